/*
 * Builds the SUN FSK packet-setup tree. The constructor makes the nodes and rows in display order
 * and then connects each editable row to one configuration setter. refresh_from_cfg reads every
 * value back. A combo's row index becomes a code through its held text map (key_at), and a code
 * becomes a selection through select_key. The packed PHR words are split into fields on refresh.
 * An edit rebuilds the word with one field replaced, so the other fields keep their values. m_psdu
 * adds its own rows under the PSDU node and handles the PN type and the MAC-header dialog.
 */
#include "ui_iot_802154fsk_packet_setup.h"

#include "iot_bit_text.h"
#include "iot_page_conversions.h"
#include "iot_phr_words.h"
#include "iot_shown_values.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"

#include <cmath>
#include <initializer_list>

using namespace iot_page;

namespace {

const char* const k_fsk_node = "FSK Settings";
const char* const k_shr_node = "SHR (Synchronization Header)";
const char* const k_phr_node = "PHR (PHY Header)";
const char* const k_psdu_node = "PSDU";
// Node 3 takes this title in place of "PSDU" while the mode switch is on.
const char* const k_encoding_title = "Encoding";
const char* const k_impairments_node = "Impairments";
// The sub-group under the PHR node that holds Page, Modulation Scheme and Mode. It is visible only
// with the mode switch on.
const char* const k_new_mode_group = "New Mode";
// Node positions, for the operations that take an index.
constexpr int k_phr_node_index = 2;
// Nodes are counted from 0 in add_node order (FSK 0, SHR 1, PHR 2, PSDU 3), so adding a node ahead
// of these shifts both indexes.
constexpr int k_psdu_node_index = 3;

void set_visible(std::initializer_list<QWidget*> rows, bool visible)
{
    for (QWidget* row : rows)
        row->setVisible(visible);
}

} // namespace

// Each text member is a copy of a list in the shared table. QMap copies share their data until one
// of them is written.
ui_iot_802154fsk_packet_setup_t::ui_iot_802154fsk_packet_setup_t(cfg_t* cfg, QWidget* parent)
    : ui_iot_packet_setup_tree_t(cfg, parent),
      m_psdu(iot_psdu_layout_t::sun_fsk(), this, &cfg_),
      m_modulation_texts(iot_screen_texts().sun_fsk_modulation),
      m_ramp_texts(iot_screen_texts().ramp_mode),
      m_sfd_customized_texts(iot_screen_texts().on_off_codes),
      m_mode_switch_texts(iot_screen_texts().on_off_codes),
      m_data_whitening_texts(iot_screen_texts().on_off_codes),
      m_interleaving_texts(iot_screen_texts().on_off_codes),
      m_new_mode_fec_texts(iot_screen_texts().on_off_codes),
      m_fcs_type_texts(iot_screen_texts().fcs_type),
      m_fec_texts(iot_screen_texts().sun_fsk_fec)
{
    // The order of the init calls sets the node order, which the index constants above rely on.
    // The connections are made only after every row exists.
    _init_fsk_settings();
    _init_shr();
    _init_phr();
    _init_psdu();
    _init_impairments();
    _connect_fsk_settings();
    _connect_shr();
    _connect_phr();
    _connect_encoding_and_impairments();
    // PN-type changes reach pntype_changed, and the header button opens the MAC-header dialog.
    m_psdu.connect_editors(this, &ui_iot_802154fsk_packet_setup_t::pntype_changed,
                           [this] { _open_mac_header_dialog(); });
}

ui_iot_802154fsk_packet_setup_t::~ui_iot_802154fsk_packet_setup_t() = default;

void ui_iot_802154fsk_packet_setup_t::_init_fsk_settings()
{
    m_data_rate = line_row("Data Rate", line_value_number);
    m_modulation = combo_row("Modulation", m_modulation_texts);
    m_modulation_index = line_row("Modulation Index", line_value_number);
    // The idle interval is shown in seconds but stored in microseconds: see the refresh and
    // connect_idle_interval.
    m_idle_interval = line_row("Idle Interval", line_value_time);
    m_ramp_symbols = spin_row("Ramp Symbols");
    m_ramp_mode = combo_row("Ramp Up/Down Symbol", m_ramp_texts);
    add_node(k_fsk_node);
    add_rows(k_fsk_node,
             {m_data_rate, m_modulation, m_modulation_index, m_idle_interval, m_ramp_symbols, m_ramp_mode});
}

void ui_iot_802154fsk_packet_setup_t::_init_shr()
{
    m_preamble_sequence = new ui_line_widget_t("Preamble Sequence");
    // One validator, parented to the tree, serves both bit-sequence editors.
    m_bit_validator = make_bit_text_validator(this);
    m_preamble_sequence->line_edit->setValidator(m_bit_validator);
    m_preamble_length = spin_row("Preamble Length", " Bits");
    m_sfd_index = spin_row("SFD Index");
    m_sfd_customized = combo_row("SFD Customized", m_sfd_customized_texts);
    m_sfd_sequence = new ui_line_widget_t("SFD Sequence");
    m_sfd_sequence->line_edit->setValidator(m_bit_validator);
    add_node(k_shr_node);
    add_rows(k_shr_node,
             {m_preamble_sequence, m_preamble_length, m_sfd_index, m_sfd_customized, m_sfd_sequence});
}

void ui_iot_802154fsk_packet_setup_t::_init_phr()
{
    m_mode_switch = combo_row("Mode Switch", m_mode_switch_texts);
    m_fcs_type = combo_row("FCS Type", m_fcs_type_texts);
    m_data_whitening = combo_row("Data Whitening", m_data_whitening_texts);
    m_frame_length = spin_row("Frame Length", " Octet(s)");
    // Frame Length is shown only. It has no connection, and its value comes from the normal PHR
    // word.
    m_frame_length->setEnabled(false);
    m_parameter_entry = spin_row("Mode Switch Parameter Entry");
    m_new_mode_fec = combo_row("New Mode FEC", m_new_mode_fec_texts);
    m_page = spin_row("Page");
    m_modulation_scheme = spin_row("Modulation Scheme");
    m_mode = spin_row("Mode");
    // Checksum and Parity Check only display fields taken from the mode-switch PHR word. Nothing
    // writes them back.
    m_checksum = derived_row("Checksum");
    m_parity_check = derived_row("Parity Check");
    add_node(k_phr_node);
    add_rows(k_phr_node,
             {m_mode_switch, m_fcs_type, m_data_whitening, m_frame_length, m_parameter_entry, m_new_mode_fec});
    // The calls set the row order: the first six rows, then the New Mode group, then the two
    // derived rows.
    add_sub_items(k_phr_node, k_new_mode_group, {m_page, m_modulation_scheme, m_mode});
    add_rows(k_phr_node, {m_checksum, m_parity_check});
}

void ui_iot_802154fsk_packet_setup_t::_init_psdu()
{
    m_fec = combo_row("FEC", m_fec_texts);
    m_interleaving = combo_row("Interleaving", m_interleaving_texts);
    m_padding_bits = derived_row("Padding Bits");
    add_node(k_psdu_node);
    add_rows(k_psdu_node, {m_fec, m_interleaving, m_padding_bits});
    // This must follow add_node(k_psdu_node), because the PSDU rows go under that node, after FEC,
    // Interleaving and Padding Bits.
    m_psdu.add_to_tree();
}

void ui_iot_802154fsk_packet_setup_t::_init_impairments()
{
    m_symbol_timing_error = spin_row("Symbol Timing Error", " ppm");
    m_frequency_offset = spin_row("Frequency Offset", " Hz");
    m_deviation_scaling = spin_row("Frequency Deviation Scaling", " %");
    m_gaussian_bt = line_row("Gaussian BT", line_value_number);
    add_node(k_impairments_node);
    add_rows(k_impairments_node,
             {m_symbol_timing_error, m_frequency_offset, m_deviation_scaling, m_gaussian_bt});
}

void ui_iot_802154fsk_packet_setup_t::_connect_fsk_settings()
{
    // The rate is in kb/s, the unit the refresh shows as its suffix.
    connect_edited_number(m_data_rate->line_edit, [this](double kbps) { cfg_->set_data_rate(kbps); });
    connect_combo(m_modulation, [this](int index) { cfg_->set_modulation_type(key_at(m_modulation_texts, index)); });
    connect_edited_number(m_modulation_index->line_edit, [this](double index) { cfg_->set_modulation_index(index); });
    connect_idle_interval(m_idle_interval->line_edit, [this](std::uint32_t us) { cfg_->set_idle_interval_us(us); });
    connect_edited_count<std::uint8_t>(m_ramp_symbols->spin_box,
                                       [this](std::uint8_t symbols) { cfg_->set_ramp_symbols(symbols); });
    connect_combo(m_ramp_mode, [this](int index) { cfg_->set_ramp_mode(key_at(m_ramp_texts, index)); });
}

void ui_iot_802154fsk_packet_setup_t::_connect_shr()
{
    connect_edited_text(m_preamble_sequence->line_edit,
                        [this](ui_line_edit_t* edit) { cfg_->set_preamble_sequence(bits_of_text(edit->text())); });
    connect_edited_count<std::uint16_t>(m_preamble_length->spin_box,
                                        [this](std::uint16_t bits) { cfg_->set_preamble_length(bits); });
    // Any value above 0 stores true, so an entered 2 comes back as 1 on the next refresh.
    connect_edited_spin(m_sfd_index->spin_box, [this](int index) { cfg_->set_sfd_index(index > 0); });
    // In on_off_codes, code 0 means on, so the SFD counts as customized when the chosen key is 0.
    connect_combo(m_sfd_customized,
                  [this](int index) { cfg_->set_sfd_customized(key_at(m_sfd_customized_texts, index) == 0); });
    connect_edited_text(m_sfd_sequence->line_edit,
                        [this](ui_line_edit_t* edit) { cfg_->set_sfd_sequence(bits_of_text(edit->text())); });
}

void ui_iot_802154fsk_packet_setup_t::_connect_phr()
{
    connect_combo(m_mode_switch,
                  [this](int index) { cfg_->set_mode_switch(key_at(m_mode_switch_texts, index) == 0); });
    // Code 1 ("1 = 2-octets") sets the FCS-type flag and code 0 clears it. The refresh reads the
    // field straight back as the code.
    connect_combo(m_fcs_type,
                  [this](int index) { _set_normal_phr_flag(k_phr_fcs_type, key_at(m_fcs_type_texts, index) == 1); });
    // Whitening's code 0 is "On", so that key sets the flag.
    connect_combo(m_data_whitening, [this](int index) {
        _set_normal_phr_flag(k_phr_data_whitening, key_at(m_data_whitening_texts, index) == 0);
    });
    // Reads the current mode-switch word and replaces only the parameter-entry field, so the other
    // fields keep their values.
    connect_edited_spin(m_parameter_entry->spin_box, [this](int entry) {
        const std::uint32_t phr = cfg_->get_mode_switch_phr();
        cfg_->set_mode_switch_phr(with_phr_field(phr, k_ms_parameter_entry, phr_field_entry(entry, k_ms_parameter_entry)));
    });
    connect_combo(m_new_mode_fec, [this](int index) {
        const bool on = key_at(m_new_mode_fec_texts, index) == 0;
        cfg_->set_mode_switch_phr(with_phr_flag(cfg_->get_mode_switch_phr(), k_ms_new_mode_fec, on));
    });
    // The three New Mode spin boxes differ only in the field they write.
    _connect_new_mode(m_page, k_ms_page);
    _connect_new_mode(m_modulation_scheme, k_ms_modulation_scheme);
    _connect_new_mode(m_mode, k_ms_mode);
}

void ui_iot_802154fsk_packet_setup_t::_connect_new_mode(ui_spin_widget_t* row, phr_field_t field)
{
    connect_edited_spin(row->spin_box, [this, field](int entry) {
        cfg_->set_mode_switch_phr(with_new_mode_entry(cfg_->get_mode_switch_phr(), field, entry));
    });
}

void ui_iot_802154fsk_packet_setup_t::_set_normal_phr_flag(phr_field_t field, bool set)
{
    // The normal PHR is a 16-bit word, so the result is narrowed to uint16_t before it is stored.
    cfg_->set_normal_phr(std::uint16_t(with_phr_flag(cfg_->get_normal_phr(), field, set)));
}

void ui_iot_802154fsk_packet_setup_t::_connect_encoding_and_impairments()
{
    connect_combo(m_fec, [this](int index) { cfg_->set_fec_type(key_at(m_fec_texts, index)); });
    connect_combo(m_interleaving,
                  [this](int index) { cfg_->set_interleaving_state(key_at(m_interleaving_texts, index) == 0); });
    connect_edited_spin(m_symbol_timing_error->spin_box, [this](int ppm) { cfg_->set_symbol_timing_error(ppm); });
    // The spin box holds whole Hz, and the configuration stores a double.
    connect_edited_spin(m_frequency_offset->spin_box, [this](int hz) { cfg_->set_frequency_offset(double(hz)); });
    // The percentage becomes a fraction, e.g. 50 → 0.5. The refresh turns it back with lround, so
    // 0.5 → 50.
    connect_edited_spin(m_deviation_scaling->spin_box,
                        [this](int percent) { cfg_->set_frequency_deviation_scaling(percent / 100.0); });
    connect_edited_number(m_gaussian_bt->line_edit, [this](double bt) { cfg_->set_gaussian_bt(bt); });
}

void ui_iot_802154fsk_packet_setup_t::refresh_from_cfg()
{
    // Without a configuration the rows keep whatever they last showed.
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    const cfg_t& cfg = *cfg_;
    _refresh_fsk_settings(cfg);
    _refresh_shr(cfg);
    _refresh_phr(cfg);
    _refresh_encoding(cfg);
    // The PSDU rows refresh themselves, between the encoding rows and the impairments.
    m_psdu.refresh();
    _refresh_impairments(cfg);
}

void ui_iot_802154fsk_packet_setup_t::_refresh_fsk_settings(const cfg_t& cfg)
{
    show_value(m_data_rate->line_edit, cfg.get_data_rate(), 6, " kb/s");
    select_key(m_modulation, m_modulation_texts, int(cfg.get_modulation_type()));
    show_value(m_modulation_index->line_edit, cfg.get_modulation_index(), 6);
    const std::uint32_t idle_us = cfg.get_idle_interval_us();
    // Shown in seconds, e.g. 1500 us → 0.0015.
    show_value(m_idle_interval->line_edit, idle_us / 1e6, 6);
    show_spin_value(m_ramp_symbols->spin_box, cfg.get_ramp_symbols());
    select_key(m_ramp_mode, m_ramp_texts, int(cfg.get_ramp_mode()));
    // The ramp rows are hidden while the idle interval is 0.
    set_visible({m_ramp_symbols, m_ramp_mode}, idle_us != 0);
}

void ui_iot_802154fsk_packet_setup_t::_refresh_shr(const cfg_t& cfg)
{
    show_text(m_preamble_sequence->line_edit, text_of_bits(cfg.get_preamble_sequence()));
    show_spin_value(m_preamble_length->spin_box, cfg.get_preamble_length());
    // The flag is shown as 1 or 0, to match the "index > 0" test on edit.
    show_spin_value(m_sfd_index->spin_box, cfg.get_sfd_index() ? 1 : 0);
    const bool customized = cfg.get_sfd_customized();
    select_key(m_sfd_customized, m_sfd_customized_texts, customized ? 0 : 1);
    // The sequence can be edited only while it is customized, but its text is refreshed either
    // way.
    m_sfd_sequence->setEnabled(customized);
    show_text(m_sfd_sequence->line_edit, text_of_bits(cfg.get_sfd_sequence()));
}

void ui_iot_802154fsk_packet_setup_t::_refresh_phr(const cfg_t& cfg)
{
    const bool mode_switch = cfg.get_mode_switch();
    select_key(m_mode_switch, m_mode_switch_texts, mode_switch ? 0 : 1);
    // Only the word in use is decoded. Rows of the other word keep old values, but
    // _show_phr_layout hides them.
    if (mode_switch)
        _refresh_mode_switch_phr(cfg.get_mode_switch_phr());
    else
        _refresh_normal_phr(cfg.get_normal_phr());
    _show_phr_layout(mode_switch);
}

void ui_iot_802154fsk_packet_setup_t::_refresh_normal_phr(std::uint16_t phr)
{
    // The field's value is used directly as the code: 1 selects "1 = 2-octets".
    select_key(m_fcs_type, m_fcs_type_texts, int(phr_field(phr, k_phr_fcs_type)));
    select_key(m_data_whitening, m_data_whitening_texts, phr_field(phr, k_phr_data_whitening) ? 0 : 1);
    // A plain setValue is enough here: the row is disabled, so no edit needs the shown-value
    // record.
    m_frame_length->spin_box->setValue(int(phr_field(phr, k_phr_frame_length)));
}

void ui_iot_802154fsk_packet_setup_t::_refresh_mode_switch_phr(std::uint32_t phr)
{
    show_spin_value(m_parameter_entry->spin_box, int(phr_field(phr, k_ms_parameter_entry)));
    select_key(m_new_mode_fec, m_new_mode_fec_texts, phr_field(phr, k_ms_new_mode_fec) ? 0 : 1);
    show_spin_value(m_page->spin_box, int(phr_field(phr, k_ms_page)));
    show_spin_value(m_modulation_scheme->spin_box, int(phr_field(phr, k_ms_modulation_scheme)));
    show_spin_value(m_mode->spin_box, int(phr_field(phr, k_ms_mode)));
    // The checksum is shown in binary, e.g. 5 → "101". Parity is shown in decimal.
    m_checksum->line_edit->set_display_text(QString::number(phr_field(phr, k_ms_checksum), 2), true);
    m_parity_check->line_edit->set_display_text(QString::number(phr_field(phr, k_ms_parity)), true);
}

// Nodes 2 and 3 show the normal PHR and the PSDU rows, or the mode-switch PHR and the encoding.
void ui_iot_802154fsk_packet_setup_t::_show_phr_layout(bool mode_switch)
{
    set_visible({m_fcs_type, m_data_whitening, m_frame_length}, !mode_switch);
    set_visible({m_parameter_entry, m_new_mode_fec, m_checksum, m_parity_check}, mode_switch);
    set_sub_item_visible(k_phr_node_index, k_new_mode_group, mode_switch);
    // The PSDU rows' own sub-group is hidden while the mode switch is on.
    set_sub_item_visible(k_psdu_node_index, m_psdu.layout().sub_title, !mode_switch);
    set_node_title(k_psdu_node_index, mode_switch ? k_encoding_title : k_psdu_node);
}

void ui_iot_802154fsk_packet_setup_t::_refresh_encoding(const cfg_t& cfg)
{
    const int fec = int(cfg.get_fec_type());
    select_key(m_fec, m_fec_texts, fec);
    // Interleaving is forced off without FEC and on with NRNSC.
    m_interleaving->setEnabled(fec == dsq::k_sun_fsk_fec_rsc);
    // The combo shows the configuration's state even while it is disabled.
    select_key(m_interleaving, m_interleaving_texts, cfg.get_interleaving_state() ? 0 : 1);
    // Padding is computed by the configuration and is only shown here.
    show_text(m_padding_bits->line_edit, QString::number(cfg.get_padding_bits()));
}

void ui_iot_802154fsk_packet_setup_t::_refresh_impairments(const cfg_t& cfg)
{
    show_spin_value(m_symbol_timing_error->spin_box, int(cfg.get_symbol_timing_error()));
    // trunc drops the fraction toward zero, e.g. -12.7 Hz is shown as -12.
    show_spin_value(m_frequency_offset->spin_box, int(std::trunc(cfg.get_frequency_offset())));
    show_spin_value(m_deviation_scaling->spin_box, int(std::lround(cfg.get_frequency_deviation_scaling() * 100.0)));
    show_value(m_gaussian_bt->line_edit, cfg.get_gaussian_bt(), 6);
}

// The PN-type logic lives in the PSDU rows. This slot only passes the call on.
void ui_iot_802154fsk_packet_setup_t::pntype_changed(const QString& item)
{
    m_psdu.pntype_changed(item);
}

// The PSDU rows own the MAC-header dialog and its frame record.
void ui_iot_802154fsk_packet_setup_t::_open_mac_header_dialog()
{
    m_psdu.open_mac_header_dialog();
}
