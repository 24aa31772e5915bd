#pragma once
// The six PSDU rows that every IEEE 802.15.4 and G.9959 packet setup tree shows as one closed
// sub-group of a node: the MAC header summary (its focus opens the protocol's MAC-header dialog),
// "Data Type" (PN9, PN15 or USER bits), "Seed (Hex)", the payload length, "Data Mode" and
// "MAC FCS". What differs between the trees is an iot_psdu_layout_t (the four are below).
//
// Use from a packet tree (a ui_cfg_setup_tree_t over its configuration), in this order:
//   1. hold an iot_cfg_psdu_rows_t (aliases at the end) built with the layout, the tree and the
//      address of the tree's cfg_ pointer, so a rebound configuration is followed;
//   2. after adding the layout's node, call add_to_tree() where the rows belong;
//   3. call connect_editors(this, &tree::pntype_changed, [this] { _open_mac_header_dialog(); }):
//      the tree keeps the slot pntype_changed(const QString&) and the handler
//      _open_mac_header_dialog, which forward to pntype_changed() and open_mac_header_dialog();
//   4. call refresh() inside the tree's refresh_from_cfg (within its refresh scope).
// Every edit calls the configuration's setters and then the tree's refresh_from_cfg. The PN setup
// node is reached through the configuration's pn_setup at every call (a preset replaces it).
#include "iot_page_conversions.h"
#include "iot_screen_texts.h"
#include "iot_shown_values.h"

#include "engines/iot/cfg_pn_setup_facet.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_setup_tree.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QComboBox>

#include <cstdint>
#include <functional>
#include <utility>

class QValidator;
class ui_line_edit_t;
class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

// What one tree's PSDU rows look like.
struct iot_psdu_layout_t {
    QString node_title;         // the node that holds the sub-group
    QString sub_title;          // the sub-group's button
    QString mac_header_label;
    QString data_length_label;
    QString data_length_suffix; // after the length in its spin box
    bool pattern_editor_on_tree = false; // the bit-pattern editor's parent: the tree, else the main window

    static const iot_psdu_layout_t& sun_fsk();
    static const iot_psdu_layout_t& oqpsk_bpsk();
    static const iot_psdu_layout_t& g9959();
    static const iot_psdu_layout_t& sun_ofdm();
};

// The rows without the configuration: widgets, texts, validators, the edits' plumbing.
class iot_psdu_rows_t : public QObject {
public:
    ~iot_psdu_rows_t() override;

    // Places the six rows as the layout's closed sub-group of its node (which must exist).
    void add_to_tree();
    template <class host_t>
    void connect_editors(host_t* host, void (host_t::*pntype_slot)(const QString&),
                         const std::function<void()>& open_mac_header_dialog)
    {
        QObject::connect(m_data_type->combo_box, &QComboBox::textActivated, host, pntype_slot);
        connect_dialog_field(host, mac_header_edit(), open_mac_header_dialog);
        _connect_value_editors();
    }
    // Re-reads the six rows; part of the tree's refresh. Nothing without a configuration.
    void refresh();
    // "Data Type" chosen by its text: PN9 or PN15 set at once; USER opens the bit-pattern editor
    // on the node's user bits and sets the bits and the type only on OK.
    void pntype_changed(const QString& item);
    // Runs the protocol's MAC-header dialog on copies and commits them only on OK.
    void open_mac_header_dialog();

    const iot_psdu_layout_t& layout() const { return m_layout; }
    ui_line_widget_t* mac_header_row() const { return m_mac_header; }
    ui_combo_widget_t* data_type_row() const { return m_data_type; }
    ui_line_widget_t* seed_row() const { return m_seed; }
    ui_spin_widget_t* data_length_row() const { return m_data_length; }
    ui_combo_widget_t* data_mode_row() const { return m_data_mode; }
    ui_combo_widget_t* mac_fcs_row() const { return m_mac_fcs; }

protected:
    iot_psdu_rows_t(const iot_psdu_layout_t& layout, ui_setup_tree_t* tree);

    // The configuration's side, given by iot_cfg_psdu_rows_t.
    virtual bool has_cfg() const = 0;
    virtual dsq::cfg_pn_setup_facet_t* pn_setup() const = 0;
    virtual QString mac_header_text() const = 0;
    // True when the dialog ended with OK and its result was handed over.
    virtual bool edit_mac_header(QWidget* parent) = 0;
    virtual int data_length() const = 0;
    virtual void set_data_length(long long entry) = 0;
    virtual bool continuous_mode() const = 0;
    virtual void set_continuous_mode(bool on) = 0;
    virtual bool fcs_state() const = 0;
    virtual void set_fcs_state(bool on) = 0;

private:
    ui_line_edit_t* mac_header_edit() const;
    void _connect_value_editors();
    // Runs an edit and refreshes the tree, unless a refresh runs or there is no configuration.
    void _apply(const std::function<void()>& edit);
    void _refresh_seed(int pn_type);
    void _edit_user_bits();

    iot_psdu_layout_t m_layout;
    ui_setup_tree_t* m_tree;
    const iot_screen_texts_t& m_texts;
    ui_line_widget_t* m_mac_header = nullptr;
    ui_combo_widget_t* m_data_type = nullptr;
    ui_line_widget_t* m_seed = nullptr;
    ui_spin_widget_t* m_data_length = nullptr;
    ui_combo_widget_t* m_data_mode = nullptr;
    ui_combo_widget_t* m_mac_fcs = nullptr;
    // One per pattern, owned by the seed editor: PN9 and the others.
    QValidator* m_seed_pn9_validator = nullptr;
    QValidator* m_seed_wide_validator = nullptr;
};

// The rows over a configuration class. mhr_t gives the MAC-header row text and runs the dialog:
//   static QString text(const cfg_t&);
//   static bool edit(cfg_t&, QWidget* parent);   // true after OK and the commit
template <class cfg_type, class mhr_t>
class iot_cfg_psdu_rows_t : public iot_psdu_rows_t {
public:
    using cfg_t = cfg_type;

    // cfg: the address of the tree's configuration pointer, read at every call.
    iot_cfg_psdu_rows_t(const iot_psdu_layout_t& layout, ui_setup_tree_t* tree, cfg_t* const* cfg)
        : iot_psdu_rows_t(layout, tree), m_cfg(cfg)
    {
    }

protected:
    // The setter's own width: 8 bits on O-QPSK/BPSK and G.9959, 16 on the SUN trees.
    using length_t = decltype(std::declval<cfg_t&>().get_data_length());

    bool has_cfg() const override { return *m_cfg != nullptr; }
    dsq::cfg_pn_setup_facet_t* pn_setup() const override { return (*m_cfg)->pn_setup.get(); }
    QString mac_header_text() const override { return mhr_t::text(**m_cfg); }
    bool edit_mac_header(QWidget* parent) override { return mhr_t::edit(**m_cfg, parent); }
    int data_length() const override { return int((*m_cfg)->get_data_length()); }
    void set_data_length(long long entry) override
    {
        (*m_cfg)->set_data_length(iot_page::unsigned_entry<length_t>(entry));
    }
    bool continuous_mode() const override { return (*m_cfg)->get_continuous_mode(); }
    void set_continuous_mode(bool on) override { (*m_cfg)->set_continuous_mode(on); }
    bool fcs_state() const override { return (*m_cfg)->get_fcs_state(); }
    void set_fcs_state(bool on) override { (*m_cfg)->set_fcs_state(on); }

private:
    cfg_t* const* m_cfg;
};
