#pragma once
// What the IEEE 802.15.4 and G.9959 packet setup trees share beyond ui_cfg_setup_tree_t: the PSDU
// rows over the tree's configuration (rows_t, an iot_cfg_psdu_rows_t), and value rows whose
// finished edit reaches the setter only when the user changed what the last refresh showed
// (iot_shown_values.h), so passing through a field never cuts a recalled value to its shown
// digits. The tree still refreshes after every finished edit.
//
// A named tree adds its nodes (the layout's node before add_psdu_rows), keeps the Qt slot
// pntype_changed(const QString&) forwarding to psdu_rows, calls connect_psdu_rows with it and
// refreshes the rows with refresh_psdu_rows inside its refresh scope.
#include "iot_psdu_rows.h"
#include "iot_shown_values.h"

#include "gui/widgets/ui_cfg_setup_tree.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <functional>
#include <initializer_list>

template <class rows_t>
class ui_iot_packet_setup_tree_t : public ui_cfg_setup_tree_t<typename rows_t::cfg_t> {
public:
    using cfg_t = typename rows_t::cfg_t;

    const iot_psdu_rows_t& psdu_rows() const { return m_psdu; }

protected:
    // Reads nothing from cfg until the first refresh (the first show).
    ui_iot_packet_setup_tree_t(cfg_t* cfg, const iot_psdu_layout_t& layout, QWidget* parent)
        : ui_cfg_setup_tree_t<cfg_t>(cfg, parent), m_psdu(layout, this, &this->cfg_)
    {
    }

    void add_psdu_rows() { m_psdu.add_to_tree(); }
    template <class tree_t>
    void connect_psdu_rows(tree_t* tree, void (tree_t::*pntype_slot)(const QString&))
    {
        m_psdu.connect_editors(tree, pntype_slot, [this] { _open_mac_header_dialog(); });
    }
    void refresh_psdu_rows() { m_psdu.refresh(); }
    void forward_pntype_changed(const QString& item) { m_psdu.pntype_changed(item); }

    // The rows as the node's next items, in order.
    void add_rows(const QString& node_title, std::initializer_list<QWidget*> rows)
    {
        for (QWidget* row : rows)
            this->add_item(node_title, row);
    }

    static ui_spin_widget_t* spin_row(const QString& label, const QString& suffix = QString())
    {
        auto* row = new ui_spin_widget_t(label);
        row->spin_box->setSuffix(suffix);
        return row;
    }

    // The typed number (ui_line_edit_t::get_value) of a row shown with iot_page::show_value or
    // show_text; text without a number or a non-finite one stores nothing.
    void connect_shown_line(ui_line_widget_t* row, const std::function<void(double)>& setter)
    {
        this->connect_line(row, [row, setter](double value) {
            if (iot_page::text_edited(row->line_edit))
                setter(value);
        });
    }

    // The value of a spin box shown with iot_page::show_spin_value.
    void connect_shown_spin(ui_spin_widget_t* row, const std::function<void(int)>& setter)
    {
        this->connect_spin(row, [row, setter](int value) {
            if (iot_page::spin_edited(row->spin_box))
                setter(value);
        });
    }

    // The text of a row shown with iot_page::show_text.
    void connect_shown_text(ui_line_widget_t* row, const std::function<void(const QString&)>& setter)
    {
        QObject::connect(row->line_edit, &QLineEdit::editingFinished, this, [this, row, setter] {
            this->apply_edit([row, setter] {
                if (iot_page::text_edited(row->line_edit))
                    setter(row->line_edit->text());
            });
        });
    }

private:
    void _open_mac_header_dialog() { m_psdu.open_mac_header_dialog(); }

    rows_t m_psdu;
};
