#pragma once
// The "Packet" tree of the SUN OFDM page: option with its FFT size, idle interval, windowing, STF
// filtering and the pulse filter with its BT or alpha ("OFDM Settings"); MCS, scrambler,
// interleaving, FCS type, the PSDU rows and the PSDU's pad bits and symbol count ("PSDU"); and a
// read-only summary of the PHY header ("PHR (PHY Header) Info"). Every edit calls one setter and
// the tree re-reads all rows; bounds and derived values live in the configuration.
#include "iot_802154_psdu_rows.h"
#include "ui_iot_packet_setup_tree.h"

class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_iot_ofdm_packet_setup_t : public ui_iot_packet_setup_tree_t<dsq::cfg_802_15_4_sun_ofdm_t> {
    Q_OBJECT
public:
    // Reads nothing from cfg until the first refresh (the first show).
    explicit ui_iot_ofdm_packet_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_ofdm_packet_setup_t() override;

    void refresh_from_cfg() override;

    const iot_sun_ofdm_psdu_rows_t& psdu_rows() const { return m_psdu; }

public slots:
    void pntype_changed(const QString& item);

private:
    // The PHY header summary, one read-only row each.
    struct phr_rows_t {
        ui_line_widget_t* mcs = nullptr;
        ui_line_widget_t* modulation_coding = nullptr;
        ui_line_widget_t* frame_length = nullptr;
        ui_line_widget_t* hcs = nullptr;
        ui_line_widget_t* padding_bits = nullptr;
        ui_line_widget_t* symbols = nullptr;
    };

    void _init_ofdm_settings();
    void _init_psdu();
    void _init_phr_info();
    void _init_connections();
    void _on_filter_alpha_edited(ui_line_edit_t* edit);
    void _open_mac_header_dialog();
    void _refresh_ofdm_settings();
    void _refresh_psdu();
    void _refresh_phr_info();

    ui_combo_widget_t* m_option = nullptr;
    iot_code_texts_t m_option_texts;
    ui_line_widget_t* m_fft_size = nullptr;
    ui_line_widget_t* m_idle_interval = nullptr;
    ui_spin_widget_t* m_windowing_length = nullptr;
    ui_combo_widget_t* m_stf_filter = nullptr;
    iot_code_texts_t m_stf_filter_texts;
    ui_combo_widget_t* m_filter = nullptr;
    iot_code_texts_t m_filter_texts;
    ui_line_widget_t* m_filter_alpha = nullptr;
    ui_combo_widget_t* m_mcs = nullptr;
    iot_code_texts_t m_mcs_texts;
    ui_line_widget_t* m_modulation_coding = nullptr;
    ui_combo_widget_t* m_scrambler = nullptr;
    iot_code_texts_t m_scrambler_texts;
    ui_spin_widget_t* m_interleaving = nullptr;
    ui_combo_widget_t* m_fcs_type = nullptr;
    iot_code_texts_t m_fcs_type_texts;
    iot_sun_ofdm_psdu_rows_t m_psdu;
    ui_line_widget_t* m_padding_bits = nullptr;
    ui_line_widget_t* m_symbols = nullptr;
    phr_rows_t m_phr;
};
