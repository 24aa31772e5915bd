/*
 * Builds the O-QPSK/BPSK packet setup tree and keeps it in step with the configuration. The
 * constructor first creates the rows of the three nodes, then connects them. Each connected editor
 * passes its value to one setter of the configuration. refresh_from_cfg writes every row back from
 * the configuration within one refresh scope. The PSDU rows are owned by m_psdu, which receives
 * the pointer to the configuration pointer and is reached through the forwarding slot and the
 * dialog opener.
 */
#include "ui_iot_802154qpsk_packet_setup.h"

#include "iot_page_conversions.h"
#include "iot_shown_values.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"

#include <QtCore/QDebug>

#include <cmath>

using namespace iot_page;

namespace {

const char* const k_general_node = "General Settings";
const char* const k_ppdu_node = "PPDU Settings";
const char* const k_impairments_node = "Impairments";
// The preamble is shown as this many octets of hexadecimal text.
constexpr std::size_t k_preamble_octets = 4;

} // namespace

// m_psdu receives the address of cfg_, not its value, so it reads whichever configuration pointer
// the tree holds when it is used.
ui_iot_802154qpsk_packet_setup_t::ui_iot_802154qpsk_packet_setup_t(cfg_t* cfg, QWidget* parent)
    : ui_iot_packet_setup_tree_t(cfg, parent),
      m_psdu(iot_psdu_layout_t::oqpsk_bpsk(), this, &cfg_),
      m_phy_scheme_texts(iot_screen_texts().oqpsk_phy_scheme),
      m_band_texts(iot_screen_texts().oqpsk_band)
{
    // The nodes appear in the order these calls add them. Connections come last because they need
    // every row to exist.
    _init_general_settings();
    _init_ppdu_settings();
    _init_impairments();
    _init_connections();
}

ui_iot_802154qpsk_packet_setup_t::~ui_iot_802154qpsk_packet_setup_t() = default;

void ui_iot_802154qpsk_packet_setup_t::_init_general_settings()
{
    m_phy_scheme = combo_row("PHY Scheme", m_phy_scheme_texts);
    m_idle_interval = line_row("Idle Interval", line_value_time);
    m_data_rate = spin_row("Data Rate", " kb/s");
    // The data rate is only shown. It is derived by the configuration and written back on each
    // refresh.
    m_data_rate->setEnabled(false);
    m_frequency_band = combo_row("Frequency Band", m_band_texts);
    add_node(k_general_node);
    add_rows(k_general_node, {m_phy_scheme, m_idle_interval, m_data_rate, m_frequency_band});
}

void ui_iot_802154qpsk_packet_setup_t::_init_ppdu_settings()
{
    m_preamble = derived_row("Preamble (Hex)");
    m_sfd = derived_row("SFD (Hex)");
    m_phr = derived_row("PHR (Hex)");
    add_node(k_ppdu_node);
    add_rows(k_ppdu_node, {m_preamble, m_sfd, m_phr});
    // The PSDU rows are added only after the PPDU node exists, following its three header rows.
    m_psdu.add_to_tree();
}

void ui_iot_802154qpsk_packet_setup_t::_init_impairments()
{
    m_symbol_timing_error = spin_row("Symbol Timing Error", " ppm");
    m_frequency_offset = spin_row("Frequency Offset", " Hz");
    add_node(k_impairments_node);
    add_rows(k_impairments_node, {m_symbol_timing_error, m_frequency_offset});
}

void ui_iot_802154qpsk_packet_setup_t::_init_connections()
{
    // The combo index is turned into the configuration's code through the text list, so the list
    // order need not match the code values.
    connect_combo(m_phy_scheme, [this](int index) { cfg_->set_phy_scheme(key_at(m_phy_scheme_texts, index)); });
    connect_edited_number(m_idle_interval->line_edit, [this](double seconds) { cfg_->set_idle_interval_time(seconds); });
    connect_combo(m_frequency_band, [this](int index) { cfg_->set_frequency_band(key_at(m_band_texts, index)); });
    // The two impairments keep their trace line of the value handed over.
    connect_edited_spin(m_symbol_timing_error->spin_box, [this](int ppm) {
        // The value logged is the one handed to the setter on the next line.
        qDebug() << ppm;
        cfg_->set_symbol_timing_error(ppm);
    });
    connect_edited_spin(m_frequency_offset->spin_box, [this](int hz) {
        qDebug() << hz;
        // The spin box holds whole hertz; the setter takes a double.
        cfg_->set_frequency_offset(double(hz));
    });
    // The PSDU rows get this tree's slot for PN-type changes and a callback that opens the MAC
    // header dialog.
    m_psdu.connect_editors(this, &ui_iot_802154qpsk_packet_setup_t::pntype_changed,
                           [this] { _open_mac_header_dialog(); });
}

void ui_iot_802154qpsk_packet_setup_t::refresh_from_cfg()
{
    // Without a configuration, nothing is shown and the rows keep what they held.
    if (!cfg_)
        return;
    // The scope lives until the method returns, so it spans every row written below, PSDU rows
    // included.
    refresh_scope_t scope(*this);
    const cfg_t& cfg = *cfg_;
    _refresh_general_settings(cfg);
    _refresh_ppdu_header(cfg);
    m_psdu.refresh();
    show_spin_value(m_symbol_timing_error->spin_box, int(cfg.get_symbol_timing_error()));
    // The offset is truncated toward zero: 12.9 Hz shows 12 and -12.9 Hz shows -12.
    show_spin_value(m_frequency_offset->spin_box, int(std::trunc(cfg.get_frequency_offset())));
}

void ui_iot_802154qpsk_packet_setup_t::_refresh_general_settings(const cfg_t& cfg)
{
    const int scheme = int(cfg.get_phy_scheme());
    select_key(m_phy_scheme, m_phy_scheme_texts, scheme);
    select_key(m_frequency_band, m_band_texts, int(cfg.get_frequency_band()));
    // The rate is held in b/s and shown in kb/s, truncated: 250000 shows 250.
    m_data_rate->spin_box->setValue(int(std::trunc(cfg.get_data_rate() / 1000.0)));
    // The idle interval is shown with 6 as its precision argument.
    show_value(m_idle_interval->line_edit, cfg.get_idle_interval_time(), 6);
    // BPSK has no 780 MHz and no 2450 MHz band; the list keeps its four texts.
    const bool oqpsk = scheme != dsq::k_phy_bpsk;
    // The two bands are only disabled, not removed, so the item indices stay the same for
    // select_key.
    m_frequency_band->combo_box->set_item_enabled(dsq::k_band_780, oqpsk);
    m_frequency_band->combo_box->set_item_enabled(dsq::k_band_2450, oqpsk);
}

void ui_iot_802154qpsk_packet_setup_t::_refresh_ppdu_header(const cfg_t& cfg)
{
    // The preamble value is written as k_preamble_octets octets of hexadecimal text.
    m_preamble->line_edit->set_display_text(hex_octets_text(cfg.get_preamble(), k_preamble_octets), true);
    m_sfd->line_edit->set_display_text(hex_octet_text(cfg.get_sfd()), true);
    m_phr->line_edit->set_display_text(hex_octet_text(cfg.get_phr()), true);
}

void ui_iot_802154qpsk_packet_setup_t::pntype_changed(const QString& item)
{
    m_psdu.pntype_changed(item);
}

void ui_iot_802154qpsk_packet_setup_t::_open_mac_header_dialog()
{
    m_psdu.open_mac_header_dialog();
}
