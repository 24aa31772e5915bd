#pragma once
// The "Packet" tree of the G.9959 page: the rate with what it fixes (modulation, coding,
// separation, end-of-frame delimiter), idle and ramps ("General Settings"); PPDU length, preamble,
// start-of-frame delimiter, the PSDU rows and the end-of-frame delimiter ("PPDU Settings"); timing,
// offset, deviation scaling and Gaussian BT ("Impairments"). Every edit calls one setter and the
// tree re-reads all rows; bounds and derived values live in the configuration.
#include "iot_itu_psdu_rows.h"
#include "ui_iot_packet_setup_tree.h"

class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_iot_itu_packet_setup_t : public ui_iot_packet_setup_tree_t<dsq::cfg_ITU_T_G_9959_t> {
    Q_OBJECT
public:
    // Reads nothing from cfg until the first refresh (the first show).
    explicit ui_iot_itu_packet_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_itu_packet_setup_t() override;

    void refresh_from_cfg() override;

    const iot_itu_psdu_rows_t& psdu_rows() const { return m_psdu; }

public slots:
    void pntype_changed(const QString& item);

private:
    void _init_general_settings();
    void _init_ppdu_settings();
    void _init_impairments();
    void _init_connections();
    void _open_mac_header_dialog();
    void _refresh_general_settings();
    void _refresh_ppdu_settings();
    void _refresh_impairments();

    ui_combo_widget_t* m_data_rate = nullptr;
    iot_code_texts_t m_rate_texts;
    ui_combo_widget_t* m_modulation = nullptr;
    iot_code_texts_t m_modulation_texts;
    ui_combo_widget_t* m_coding = nullptr;
    iot_code_texts_t m_coding_texts;
    ui_line_widget_t* m_separation = nullptr;
    iot_code_texts_t m_separation_texts;
    ui_line_widget_t* m_idle_interval = nullptr;
    ui_spin_widget_t* m_ramp_symbols = nullptr;
    ui_combo_widget_t* m_ramp_mode = nullptr;
    iot_code_texts_t m_ramp_texts;
    ui_line_widget_t* m_ppdu_length = nullptr;
    ui_spin_widget_t* m_preamble_length = nullptr;
    ui_line_widget_t* m_sof = nullptr;
    ui_combo_widget_t* m_eof = nullptr;
    iot_code_texts_t m_eof_texts;
    iot_itu_psdu_rows_t m_psdu;
    ui_spin_widget_t* m_symbol_timing_error = nullptr;
    ui_spin_widget_t* m_frequency_offset = nullptr;
    ui_spin_widget_t* m_deviation_scaling = nullptr;
    ui_line_widget_t* m_gaussian_bt = nullptr;
};
