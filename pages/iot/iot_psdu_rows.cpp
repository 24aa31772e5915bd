/*
 * Builds the six PSDU rows, connects their editors to the configuration through the virtual
 * accessors, and rereads the rows on refresh. Each value edit goes through _apply, which does
 * nothing while the tree refreshes. Otherwise it calls the tree's refresh_from_cfg afterwards, so
 * the rows show what the configuration actually stored. The USER data type and the MAC header row
 * open modal editors instead, and their results are committed only after OK.
 */
#include "iot_psdu_rows.h"

#include "iot_bit_text.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"


#include <string>

// Each layout is a function-local static, built on first use and shared by every tree of that
// protocol; the rows' constructor copies it into m_layout.
const iot_psdu_layout_t& iot_psdu_layout_t::sun_fsk()
{
    static const iot_psdu_layout_t layout{"PSDU", "PHY Payload", "MHR(MAC Header)", "Data Length(Octets)",
                                          " Octet(s)", false};
    return layout;
}

const iot_psdu_layout_t& iot_psdu_layout_t::oqpsk_bpsk()
{
    static const iot_psdu_layout_t layout{"PPDU Settings", "PSDU", "MHR (MAC Header)", "Data Length (Octets)",
                                          QString(), false};
    return layout;
}

const iot_psdu_layout_t& iot_psdu_layout_t::g9959()
{
    static const iot_psdu_layout_t layout{"PPDU Settings", "PSDU", "MHR(MAC Header)", "Data Length (Octets)",
                                          QString(), false};
    return layout;
}

const iot_psdu_layout_t& iot_psdu_layout_t::sun_ofdm()
{
    static const iot_psdu_layout_t layout{"PSDU", "PHY Payload", "MAC Header", "Data Length (Octets)", QString(),
                                          true};
    return layout;
}

iot_psdu_rows_t::iot_psdu_rows_t(const iot_psdu_layout_t& layout, ui_setup_tree_t* tree)
    : m_layout(layout), m_tree(tree), m_texts(iot_screen_texts())
{
    // The summary cannot be typed into; it only shows the header size and opens the dialog through
    // the handler connected in connect_editors.
    m_mac_header = new ui_line_widget_t(m_layout.mac_header_label);
    m_mac_header->line_edit->setReadOnly(true);
    m_data_type = combo_row("Data Type", m_texts.pn_type);
    m_data_length = new ui_spin_widget_t(m_layout.data_length_label);
    m_data_length->spin_box->setSuffix(m_layout.data_length_suffix);
    m_seed = new ui_line_widget_t("Seed (Hex)");
    // Both validators are built once and owned by the seed editor. _refresh_seed swaps between
    // them as the PN type changes, rather than creating a new one on each refresh.
    const auto seed_validator = [this](int pn_type) {
        return iot_page::make_pattern_validator(iot_page::seed_pattern(pn_type), m_seed->line_edit);
    };
    m_seed_pn9_validator = seed_validator(k_iot_pn9);
    m_seed_wide_validator = seed_validator(0);
    m_data_mode = combo_row("Data Mode", m_texts.data_mode);
    m_mac_fcs = combo_row("MAC FCS", m_texts.mac_fcs);
}

iot_psdu_rows_t::~iot_psdu_rows_t() = default;

ui_line_edit_t* iot_psdu_rows_t::mac_header_edit() const
{
    return m_mac_header->line_edit;
}

void iot_psdu_rows_t::add_to_tree()
{
    m_tree->add_sub_items(m_layout.node_title, m_layout.sub_title,
                          {m_mac_header, m_data_type, m_seed, m_data_length, m_data_mode, m_mac_fcs});
}

void iot_psdu_rows_t::_connect_value_editors()
{
    connect(m_seed->line_edit, &QLineEdit::editingFinished, this, [this] {
        _apply([this] {
            if (iot_page::text_edited(m_seed->line_edit))
                pn_setup()->set_pn_seed(iot_page::seed_of_text(m_seed->line_edit->text()));
        });
    });
    connect(m_data_length->spin_box, &QAbstractSpinBox::editingFinished, this, [this] {
        _apply([this] {
            if (iot_page::spin_edited(m_data_length->spin_box))
                set_data_length(m_data_length->spin_box->value());
        });
    });
    connect(m_data_mode->combo_box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // Key 0 of the data-mode texts means continuous; refresh selects key 0 for continuous, so
        // an edit and the following redraw agree.
        _apply([this, index] { set_continuous_mode(key_at(m_texts.data_mode, index) == 0); });
    });
    connect(m_mac_fcs->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { _apply([this, index] { set_fcs_state(key_at(m_texts.mac_fcs, index) == 0); }); });
}

void iot_psdu_rows_t::_apply(const std::function<void()>& edit)
{
    // Signals raised while the tree is refreshing its widgets are ignored here, so a refresh never
    // writes its own shown values back into the configuration.
    if (m_tree->is_refreshing() || !has_cfg())
        return;
    edit();
    // The redraw shows the value the configuration kept, which can differ from the typed one: a
    // length of 300 on an 8-bit setter saturates and shows 255.
    m_tree->refresh_from_cfg();
}

void iot_psdu_rows_t::refresh()
{
    if (!has_cfg())
        return;
    m_mac_header->line_edit->set_display_text(mac_header_text(), true);
    const int pn_type = pn_setup()->get_pn_type();
    select_key(m_data_type, m_texts.pn_type, pn_type);
    iot_page::show_spin_value(m_data_length->spin_box, data_length());
    select_key(m_data_mode, m_texts.data_mode, continuous_mode() ? 0 : 1);
    m_mac_fcs->combo_box->setCurrentIndex(fcs_state() ? 0 : 1);
    // The seed comes last because its enabled state and validator depend on the PN type just read.
    _refresh_seed(pn_type);
}

void iot_psdu_rows_t::_refresh_seed(int pn_type)
{
    ui_line_edit_t* edit = m_seed->line_edit;
    // USER bits take no seed: the row is disabled and keeps its last validator, but it still shows
    // the node's seed.
    const bool user_bits = pn_type == k_iot_pn_user;
    edit->setEnabled(!user_bits);
    if (!user_bits)
        edit->setValidator(pn_type == k_iot_pn9 ? m_seed_pn9_validator : m_seed_wide_validator);
    iot_page::show_text(edit, iot_page::seed_text(pn_setup()->get_pn_seed()));
}

void iot_psdu_rows_t::pntype_changed(const QString& item)
{
    if (m_tree->is_refreshing() || !has_cfg())
        return;
    // A text not found among the PN types maps to 0, the default given to key().
    const int pn_type = m_texts.pn_type.key(item, 0);
    // USER is not set here; the editor sets it only on OK, so on Cancel the refresh below shows
    // the previous type in the combo again.
    if (pn_type == k_iot_pn_user)
        _edit_user_bits();
    else
        pn_setup()->set_pn_type(pn_type);
    m_tree->refresh_from_cfg();
}

void iot_psdu_rows_t::_edit_user_bits()
{
    QWidget* parent = m_layout.pattern_editor_on_tree ? static_cast<QWidget*>(m_tree) : find_main_window();
    ui_dialog_custom_bit_pattern_editor_t editor(parent);
    std::string bits;
    pn_setup()->get_user_defined_bits(bits);
    editor.set_bit_pattern(QString::fromUtf8(bits.c_str()));
    // has_cfg is checked again because the configuration may have been unbound while the modal
    // editor ran.
    if (editor.exec() != QDialog::Accepted || !has_cfg())
        return;
    // The node may have been replaced while the editor ran (a preset): fetch it again.
    pn_setup()->set_user_defined_bits(editor.get_bit_pattern().toUtf8().toStdString());
    pn_setup()->set_pn_type(k_iot_pn_user);
}

void iot_psdu_rows_t::open_mac_header_dialog()
{
    if (!has_cfg())
        return;
    // The tree is redrawn only after OK, since a cancelled dialog commits nothing.
    if (edit_mac_header(find_main_window()))
        m_tree->refresh_from_cfg();
}
