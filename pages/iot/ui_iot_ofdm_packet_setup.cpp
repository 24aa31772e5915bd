/*
 * Builds the SUN OFDM packet tree and keeps its rows in step with the configuration. The
 * constructor creates the three sections in tree order (OFDM settings, then PSDU with the shared
 * PSDU rows placed inside it, then the PHR summary), and only then wires each editable row to one
 * setter on cfg_. The PSDU rows get their own editors, pntype slot and MAC header dialog through
 * m_psdu. refresh_from_cfg re-reads the sections in the same order.
 */
#include "ui_iot_ofdm_packet_setup.h"

#include "iot_bit_text.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"


namespace {

const char* const k_ofdm = "OFDM Settings";
const char* const k_psdu = "PSDU";
const char* const k_phr = "PHR (PHY Header) Info";

// Plain base-10 text for the derived count rows, for example 48 becomes "48".
QString decimal(unsigned value)
{
    return QString::number(value);
}

} // namespace

// m_psdu is handed this and the address of cfg_, the base member set just before it. The init
// calls must come in this order: add_rows appends, so their order is the tree's order, and the
// connections need every row created first.
ui_iot_ofdm_packet_setup_t::ui_iot_ofdm_packet_setup_t(cfg_t* cfg, QWidget* parent)
    : ui_iot_packet_setup_tree_t(cfg, parent),
      m_option_texts(iot_screen_texts().ofdm_option),
      m_stf_filter_texts(iot_screen_texts().on_off_codes),
      m_filter_texts(iot_screen_texts().ofdm_filter),
      m_mcs_texts(iot_screen_texts().ofdm_mcs),
      m_scrambler_texts(iot_screen_texts().ofdm_scrambler),
      m_fcs_type_texts(iot_screen_texts().fcs_type),
      m_psdu(iot_psdu_layout_t::sun_ofdm(), this, &cfg_)
{
    _init_ofdm_settings();
    _init_psdu();
    _init_phr_info();
    _init_connections();
}

ui_iot_ofdm_packet_setup_t::~ui_iot_ofdm_packet_setup_t() = default;

void ui_iot_ofdm_packet_setup_t::_init_ofdm_settings()
{
    m_option = combo_row("Option", m_option_texts);
    m_fft_size = derived_row("FFT Size");
    // Typed as a time; the connection converts it to whole microseconds, and the refresh turns
    // microseconds back into seconds.
    m_idle_interval = line_row("Idle Interval", line_value_time);
    m_windowing_length = new ui_spin_widget_t("Windowing Length");
    m_stf_filter = combo_row("Filter for STF Symbols", m_stf_filter_texts);
    m_filter = combo_row("Filter", m_filter_texts);
    // Unsigned decimals only: no sign, no exponent, one decimal point at most.
    m_filter_alpha = new ui_line_widget_t("BT");
    // The pattern admits no sign or exponent, so a negative value cannot be typed here.
    m_filter_alpha->line_edit->setValidator(
        iot_page::make_pattern_validator("[0-9]*\\.?[0-9]*", m_filter_alpha->line_edit));
    add_node(k_ofdm);
    add_rows(k_ofdm,
             {m_option, m_fft_size, m_idle_interval, m_windowing_length, m_stf_filter, m_filter, m_filter_alpha});
}

// Rows are appended in the order they are added, so the shared PSDU rows land between "FCS Type"
// and "Padding Bits".
void ui_iot_ofdm_packet_setup_t::_init_psdu()
{
    m_mcs = combo_row("MCS", m_mcs_texts);
    m_modulation_coding = derived_row("Modulation and Coding");
    m_scrambler = combo_row("Scrambler", m_scrambler_texts);
    m_interleaving = new ui_spin_widget_t("OFDM Interleaving");
    m_fcs_type = combo_row("FCS Type", m_fcs_type_texts);
    add_node(k_psdu);
    add_rows(k_psdu, {m_mcs, m_modulation_coding, m_scrambler, m_interleaving, m_fcs_type});
    m_psdu.add_to_tree();
    m_padding_bits = derived_row("Padding Bits");
    m_symbols = derived_row("Number of OFDM Symbols");
    add_rows(k_psdu, {m_padding_bits, m_symbols});
}

// Every PHR row is disabled and has no connection; refresh is the only thing that fills it.
void ui_iot_ofdm_packet_setup_t::_init_phr_info()
{
    m_phr.mcs = derived_row("MCS");
    m_phr.modulation_coding = derived_row("Modulation and Coding");
    m_phr.frame_length = derived_row("Frame Length");
    m_phr.hcs = derived_row("HCS");
    m_phr.padding_bits = derived_row("Padding Bits");
    m_phr.symbols = derived_row("Number of OFDM Symbols");
    add_node(k_phr);
    add_rows(k_phr, {m_phr.mcs, m_phr.modulation_coding, m_phr.frame_length, m_phr.hcs, m_phr.padding_bits,
                     m_phr.symbols});
}

void ui_iot_ofdm_packet_setup_t::_init_connections()
{
    // The combo index is mapped through the option texts to the option's key, so the list order
    // need not follow the enum.
    connect_combo(m_option,
                  [this](int index) { cfg_->set_option(dsq::sun_ofdm_option_t(key_at(m_option_texts, index))); });
    connect_idle_interval(m_idle_interval->line_edit, [this](std::uint32_t us) { cfg_->set_idle_interval(us); });
    connect_edited_count<std::uint32_t>(m_windowing_length->spin_box,
                                        [this](std::uint32_t samples) { cfg_->set_windowing_length(samples); });
    // The setter stores and reports on every call, so choosing the current item blinks again.
    connect_combo(m_stf_filter,
                  [this](int index) { cfg_->set_stf_filter_state(key_at(m_stf_filter_texts, index) == 0); });
    // Here the combo index itself is passed as the filter enum value.
    connect_combo(m_filter, [this](int index) { cfg_->set_filter_type(dsq::sun_ofdm_filter_type_t(index)); });
    connect_edited_text(m_filter_alpha->line_edit, [this](ui_line_edit_t* edit) { _on_filter_alpha_edited(edit); });
    connect_combo(m_mcs, [this](int index) { cfg_->set_mcs_level(dsq::sun_ofdm_mcs_t(index)); });
    connect_combo(m_scrambler, [this](int index) { cfg_->set_scrambler(dsq::sun_ofdm_scrambler_seed_t(index)); });
    // Any positive spin value enables interleaving, and the refresh shows it as 1 or 0.
    connect_edited_spin(m_interleaving->spin_box, [this](int value) { cfg_->set_interleaving(value > 0); });
    connect_combo(m_fcs_type, [this](int index) { cfg_->set_fcs_type(dsq::sun_ofdm_fcs_type_t(index)); });
    // The pntype slot and the dialog callback are this class's members, which forward to m_psdu.
    m_psdu.connect_editors(this, &ui_iot_ofdm_packet_setup_t::pntype_changed, [this] { _open_mac_header_dialog(); });
}

// An emptied field (or a lone decimal point) calls nothing; the next refresh shows the value again.
void ui_iot_ofdm_packet_setup_t::_on_filter_alpha_edited(ui_line_edit_t* edit)
{
    // Reached only when the text differs from what the last refresh showed.
    bool ok = false;
    const double alpha = edit->text().toDouble(&ok);
    if (ok)
        cfg_->set_filter_alpha(alpha);
}

// A slot of this QObject, so that m_psdu can connect it by member pointer.
void ui_iot_ofdm_packet_setup_t::pntype_changed(const QString& item)
{
    m_psdu.pntype_changed(item);
}

void ui_iot_ofdm_packet_setup_t::_open_mac_header_dialog()
{
    m_psdu.open_mac_header_dialog();
}

// Without a configuration nothing is read. Otherwise all three sections are refreshed under a
// single refresh_scope_t.
void ui_iot_ofdm_packet_setup_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    _refresh_ofdm_settings();
    _refresh_psdu();
    _refresh_phr_info();
}

void ui_iot_ofdm_packet_setup_t::_refresh_ofdm_settings()
{
    select_key(m_option, m_option_texts, int(cfg_->get_option()));
    m_fft_size->line_edit->set_display_text(decimal(cfg_->get_fft_size()), true);
    // The stored value is in microseconds and is shown in seconds: 1500 becomes 0.0015.
    iot_page::show_value(m_idle_interval->line_edit, cfg_->get_idle_interval() / 1e6);
    // The unsigned count passes through saturate<int> to fit the spin box's int value.
    iot_page::show_spin_value(m_windowing_length->spin_box, saturate<int>(cfg_->get_windowing_length()));
    select_key(m_stf_filter, m_stf_filter_texts, cfg_->get_stf_filter_state() ? 0 : 1);
    const dsq::sun_ofdm_filter_type_t filter = cfg_->get_filter_type();
    select_key(m_filter, m_filter_texts, int(filter));
    // With no filter the alpha row is hidden and keeps its old label. Gaussian shows "BT"; any
    // other filter shows "Alpha".
    m_filter_alpha->setVisible(filter != dsq::k_ofdm_filter_none);
    if (filter != dsq::k_ofdm_filter_none)
        m_filter_alpha->label->set_text(filter == dsq::k_ofdm_filter_gaussian ? "BT" : "Alpha");
    // The value is written even while the row is hidden, with 6 significant digits: 0.25 shows as
    // "0.25" and 1234567 as "1.23457e+06".
    iot_page::show_text(m_filter_alpha->line_edit, QString::number(cfg_->get_filter_alpha(), 'g', 6));
}

void ui_iot_ofdm_packet_setup_t::_refresh_psdu()
{
    select_key(m_mcs, m_mcs_texts, int(cfg_->get_mcs_level()));
    m_modulation_coding->line_edit->set_display_text(QString::fromStdString(cfg_->get_modulation_coding()), true);
    select_key(m_scrambler, m_scrambler_texts, int(cfg_->get_scrambler()));
    iot_page::show_spin_value(m_interleaving->spin_box, cfg_->get_interleaving() ? 1 : 0);
    select_key(m_fcs_type, m_fcs_type_texts, int(cfg_->get_fcs_type()));
    // Refreshed between the FCS row and the padding rows, the same order as in the tree.
    m_psdu.refresh();
    m_padding_bits->line_edit->set_display_text(decimal(cfg_->get_padding_bits()), true);
    m_symbols->line_edit->set_display_text(decimal(cfg_->get_number_of_ofdm_symbols()), true);
}

void ui_iot_ofdm_packet_setup_t::_refresh_phr_info()
{
    // The header summary is read once and every row is filled from that one copy.
    const dsq::sun_ofdm_phr_info_t phr = cfg_->get_phr_info();
    // The PHR MCS level is shown with the same texts as the PSDU's MCS list.
    m_phr.mcs->line_edit->set_display_text(m_mcs_texts.value(phr.phr_mcs_level), true);
    m_phr.modulation_coding->line_edit->set_display_text(QString::fromStdString(phr.phr_modulation_coding), true);
    // For example, 30 shows as "30 Octet(s)".
    m_phr.frame_length->line_edit->set_display_text(decimal(phr.frame_length) + " Octet(s)", true);
    // Upper-case hex without zero padding: 42 shows as "0x2A" and 5 as "0x5".
    m_phr.hcs->line_edit->set_display_text("0x" + QString::number(phr.hcs, 16).toUpper(), true);
    m_phr.padding_bits->line_edit->set_display_text(decimal(phr.phr_padding_bits), true);
    m_phr.symbols->line_edit->set_display_text(decimal(phr.phr_number_of_ofdm_symbols), true);
}
