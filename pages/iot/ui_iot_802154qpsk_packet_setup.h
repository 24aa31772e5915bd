#pragma once
// The packet setup tree of the O-QPSK/BPSK page: "General Settings" (scheme, idle interval, the
// derived data rate, band), "PPDU Settings" (the fixed preamble and SFD and the derived PHR in
// hexadecimal, then the PSDU rows) and "Impairments". Every edit calls one setter and re-reads all
// rows; the configuration clamps and re-limits the band, the tree shows what it kept.
#include "iot_802154_psdu_rows.h"
#include "iot_screen_texts.h"
#include "ui_iot_packet_setup_tree.h"

#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"

class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_iot_802154qpsk_packet_setup_t : public ui_iot_packet_setup_tree_t<dsq::cfg_802_15_4_oqpsk_bpsk_t> {
    Q_OBJECT
public:
    // Reads nothing from cfg until the first refresh (the first show).
    explicit ui_iot_802154qpsk_packet_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_802154qpsk_packet_setup_t() override;

    void refresh_from_cfg() override;

    const iot_oqpsk_bpsk_psdu_rows_t& psdu_rows() const { return m_psdu; }

public slots:
    void pntype_changed(const QString& item);

private:
    void _open_mac_header_dialog();
    void _init_general_settings();
    void _init_ppdu_settings();
    void _init_impairments();
    void _init_connections();
    void _refresh_general_settings(const cfg_t& cfg);
    void _refresh_ppdu_header(const cfg_t& cfg);

    ui_combo_widget_t* m_phy_scheme = nullptr;
    ui_line_widget_t* m_idle_interval = nullptr;
    ui_spin_widget_t* m_data_rate = nullptr;
    ui_combo_widget_t* m_frequency_band = nullptr;
    ui_line_widget_t* m_preamble = nullptr;
    ui_line_widget_t* m_sfd = nullptr;
    ui_line_widget_t* m_phr = nullptr;
    iot_oqpsk_bpsk_psdu_rows_t m_psdu;
    ui_spin_widget_t* m_symbol_timing_error = nullptr;
    ui_spin_widget_t* m_frequency_offset = nullptr;

    // The lists' texts by code (the PSDU rows keep their own three).
    const iot_code_texts_t m_phy_scheme_texts;
    const iot_code_texts_t m_band_texts;
};
