/*
 * Builds and refreshes the G.9959 packet setup tree under three nodes: general settings, PPDU
 * settings with the PSDU rows and the end-of-frame row, and impairments. Each connected editor
 * passes its value to one configuration setter. Rate, modulation and ramp mode indices are cast
 * straight to the configuration's enums, while the end-of-frame combo goes through its text list's
 * codes. refresh_from_cfg rewrites every row within one refresh scope. It also shows, hides,
 * enables or disables rows according to the rate, the modulation and the idle interval.
 */
#include "ui_iot_itu_packet_setup.h"

#include "iot_bit_text.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"


#include <cmath>

namespace {

// These are the names of the three nodes that rows are added under.
const char* const k_general = "General Settings";
const char* const k_ppdu = "PPDU Settings";
const char* const k_impairments = "Impairments";
// R1 frames go out 20 kHz above the Frequency Offset impairment.
const char* const k_r1_note = " (Freq Offset = 20kHz)";

} // namespace

// The text lists are copied from the shared screen texts. m_psdu gets the address of cfg_.
ui_iot_itu_packet_setup_t::ui_iot_itu_packet_setup_t(cfg_t* cfg, QWidget* parent)
    : ui_iot_packet_setup_tree_t(cfg, parent),
      m_rate_texts(iot_screen_texts().g9959_rate),
      m_modulation_texts(iot_screen_texts().g9959_modulation),
      m_coding_texts(iot_screen_texts().g9959_coding),
      m_separation_texts(iot_screen_texts().g9959_separation),
      m_ramp_texts(iot_screen_texts().ramp_mode),
      m_eof_texts(iot_screen_texts().on_off_codes),
      m_psdu(iot_psdu_layout_t::g9959(), this, &cfg_)
{
    // Rows are created node by node, and connections come last, once every row exists.
    _init_general_settings();
    _init_ppdu_settings();
    _init_impairments();
    _init_connections();
}

ui_iot_itu_packet_setup_t::~ui_iot_itu_packet_setup_t() = default;

void ui_iot_itu_packet_setup_t::_init_general_settings()
{
    m_data_rate = combo_row("Data Rate", m_rate_texts);
    m_modulation = combo_row("Modulation", m_modulation_texts);
    m_coding = combo_row("Coding", m_coding_texts);
    // The coding is shown only. It changes only when a refresh writes it from the configuration.
    m_coding->setEnabled(false);
    m_separation = derived_row("Separation");
    m_idle_interval = line_row("Idle Interval", line_value_time);
    m_ramp_symbols = new ui_spin_widget_t("Ramp Symbols");
    m_ramp_mode = combo_row("Ramp Up/Down Symbol", m_ramp_texts);
    add_node(k_general);
    add_rows(k_general,
             {m_data_rate, m_modulation, m_coding, m_separation, m_idle_interval, m_ramp_symbols, m_ramp_mode});
}

void ui_iot_itu_packet_setup_t::_init_ppdu_settings()
{
    m_ppdu_length = derived_row("PPDU Length (Octets)");
    m_preamble_length = new ui_spin_widget_t("Preamble Length (Octets)");
    m_sof = new ui_line_widget_t("Start of Frame Delimiter (Hex)");
    // The SOF editor admits at most two hexadecimal digits. Its validator is parented to the
    // editor.
    m_sof->line_edit->setValidator(iot_page::make_pattern_validator("[A-Fa-f0-9]{0,2}", m_sof->line_edit));
    add_node(k_ppdu);
    add_rows(k_ppdu, {m_ppdu_length, m_preamble_length, m_sof});
    // The PSDU rows are placed before the end-of-frame row, so add_item puts the End of Frame
    // Delimiter after them.
    m_psdu.add_to_tree();
    m_eof = combo_row("End of Frame Delimiter", m_eof_texts);
    add_item(k_ppdu, m_eof);
}

void ui_iot_itu_packet_setup_t::_init_impairments()
{
    m_symbol_timing_error = new ui_spin_widget_t("Symbol Timing Error");
    m_symbol_timing_error->spin_box->setSuffix(" ppm");
    m_frequency_offset = new ui_spin_widget_t("Frequency Offset");
    m_frequency_offset->spin_box->setSuffix(" Hz");
    m_deviation_scaling = new ui_spin_widget_t("Frequency Deviation Scaling");
    m_deviation_scaling->spin_box->setSuffix(" %");
    m_gaussian_bt = line_row("Gaussian BT", line_value_number);
    add_node(k_impairments);
    add_rows(k_impairments, {m_symbol_timing_error, m_frequency_offset, m_deviation_scaling, m_gaussian_bt});
}

void ui_iot_itu_packet_setup_t::_init_connections()
{
    // The combo index itself is cast to the rate type, so the list order must follow the enum
    // values that select_key shows back.
    connect_combo(m_data_rate, [this](int index) { cfg_->set_rate_type(dsq::g9959_rate_type_t(index)); });
    connect_combo(m_modulation,
                  [this](int index) { cfg_->set_modulation_type(dsq::g9959_modulation_type_t(index)); });
    connect_combo(m_ramp_mode, [this](int index) { cfg_->set_ramp_mode(dsq::iot_ramp_mode_t(index)); });
    // Code 0 means on. The refresh maps an enabled EOF back to key 0.
    connect_combo(m_eof, [this](int index) { cfg_->set_eof(key_at(m_eof_texts, index) == 0); });
    // The configuration holds microseconds. The refresh shows them in seconds, so 1500 shows
    // 0.0015.
    connect_idle_interval(m_idle_interval->line_edit, [this](std::uint32_t us) { cfg_->set_idle_interval_us(us); });
    connect_edited_text(m_sof->line_edit, [this](ui_line_edit_t* edit) {
        // Only the low eight bits of the parsed value are stored. A value of 0x1A5 would become
        // 0xA5.
        cfg_->set_sof(std::uint8_t(iot_page::seed_of_text(edit->text()) & 0xFF));
    });
    connect_edited_number(m_gaussian_bt->line_edit, [this](double bt) { cfg_->set_gaussian_bt(bt); });
    connect_edited_count<std::uint32_t>(m_ramp_symbols->spin_box,
                                        [this](std::uint32_t symbols) { cfg_->set_ramp_symbols(symbols); });
    connect_edited_count<std::uint32_t>(m_preamble_length->spin_box,
                                        [this](std::uint32_t octets) { cfg_->set_preamble_length(octets); });
    connect_edited_spin(m_symbol_timing_error->spin_box, [this](int ppm) { cfg_->set_symbol_timing_error(ppm); });
    connect_edited_spin(m_frequency_offset->spin_box, [this](int hz) { cfg_->set_frequency_offset(double(hz)); });
    connect_edited_spin(m_deviation_scaling->spin_box,
                        [this](int percent) { cfg_->set_frequency_deviation_scaling(percent / 100.0); });
    m_psdu.connect_editors(this, &ui_iot_itu_packet_setup_t::pntype_changed, [this] { _open_mac_header_dialog(); });
}

void ui_iot_itu_packet_setup_t::pntype_changed(const QString& item)
{
    m_psdu.pntype_changed(item);
}

void ui_iot_itu_packet_setup_t::_open_mac_header_dialog()
{
    m_psdu.open_mac_header_dialog();
}

void ui_iot_itu_packet_setup_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    // The scope lasts until the method returns, covering all four refresh steps.
    refresh_scope_t scope(*this);
    _refresh_general_settings();
    _refresh_ppdu_settings();
    m_psdu.refresh();
    _refresh_impairments();
}

void ui_iot_itu_packet_setup_t::_refresh_general_settings()
{
    const dsq::g9959_rate_type_t rate = cfg_->get_rate_type();
    select_key(m_data_rate, m_rate_texts, int(rate));
    // The end-of-frame choice can be changed only at rate R1.
    m_eof->setEnabled(rate == dsq::k_g9959_r1);
    const dsq::g9959_modulation_type_t modulation = cfg_->get_modulation_type();
    select_key(m_modulation, m_modulation_texts, int(modulation));
    // Gaussian BT is shown only for GFSK.
    m_gaussian_bt->setVisible(modulation == dsq::k_g9959_gfsk);
    select_key(m_coding, m_coding_texts, int(cfg_->get_coding_type()));
    // A separation code missing from the list gives an empty text. At R1, the offset note is added
    // to it.
    QString separation = m_separation_texts.value(int(cfg_->get_separation()));
    if (rate == dsq::k_g9959_r1)
        separation += k_r1_note;
    m_separation->line_edit->set_display_text(separation, true);
    const dsq::uint32 idle_us = cfg_->get_idle_interval_us();
    iot_page::show_value(m_idle_interval->line_edit, idle_us / 1e6);
    iot_page::show_spin_value(m_ramp_symbols->spin_box, saturate<int>(cfg_->get_ramp_symbols()));
    select_key(m_ramp_mode, m_ramp_texts, int(cfg_->get_ramp_mode()));
    // The ramps apply only around an idle gap.
    m_ramp_symbols->setVisible(idle_us != 0);
    // With a zero idle interval, both ramp rows are hidden.
    m_ramp_mode->setVisible(idle_us != 0);
}

void ui_iot_itu_packet_setup_t::_refresh_ppdu_settings()
{
    m_ppdu_length->line_edit->set_display_text(QString::number(cfg_->get_ppdu_length()), true);
    iot_page::show_spin_value(m_preamble_length->spin_box, saturate<int>(cfg_->get_preamble_length()));
    // The SOF is shown as uppercase hexadecimal with no leading zero: 0x0A shows "A".
    iot_page::show_text(m_sof->line_edit, QString::number(cfg_->get_sof(), 16).toUpper());
    // An enabled EOF selects code 0, the code the combo handler turns back into true.
    select_key(m_eof, m_eof_texts, cfg_->get_eof() ? 0 : 1);
}

void ui_iot_itu_packet_setup_t::_refresh_impairments()
{
    iot_page::show_spin_value(m_symbol_timing_error->spin_box, cfg_->get_symbol_timing_error());
    // The offset is truncated toward zero before it is shown.
    iot_page::show_spin_value(m_frequency_offset->spin_box, int(std::trunc(cfg_->get_frequency_offset())));
    iot_page::show_spin_value(m_deviation_scaling->spin_box,
                              int(std::lround(cfg_->get_frequency_deviation_scaling() * 100)));
    iot_page::show_value(m_gaussian_bt->line_edit, cfg_->get_gaussian_bt());
}
