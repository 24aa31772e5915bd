#pragma once
// The packet setup tree of the SUN FSK page, in five nodes: "FSK Settings" (rate, modulation,
// index, idle interval and its ramp), "SHR (Synchronization Header)" (preamble and SFD), "PHR (PHY
// Header)" (the normal PHR or, with the mode switch on, the mode-switch PHR, both decoded from the
// configuration's packed words), "PSDU" ("Encoding" with the mode switch on: FEC, interleaving,
// padding and the PSDU rows) and "Impairments". Every edit calls one setter and re-reads all
// rows; the configuration clamps and derives, the tree shows what it kept.
#include "iot_802154_psdu_rows.h"
#include "iot_screen_texts.h"
#include "ui_iot_packet_setup_tree.h"

#include "engines/iot/cfg_802_15_4_sun_fsk.h"

#include <cstdint>

class QValidator;
class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

namespace iot_page {
struct phr_field_t;
}

class ui_iot_802154fsk_packet_setup_t : public ui_iot_packet_setup_tree_t<dsq::cfg_802_15_4_sun_fsk_t> {
    Q_OBJECT
public:
    // Reads nothing from cfg until the first refresh (the first show).
    explicit ui_iot_802154fsk_packet_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_802154fsk_packet_setup_t() override;

    void refresh_from_cfg() override;

    const iot_sun_fsk_psdu_rows_t& psdu_rows() const { return m_psdu; }

public slots:
    void pntype_changed(const QString& item);

private:
    void _open_mac_header_dialog();
    void _init_fsk_settings();
    void _init_shr();
    void _init_phr();
    void _init_psdu();
    void _init_impairments();
    void _connect_fsk_settings();
    void _connect_shr();
    void _connect_phr();
    void _connect_encoding_and_impairments();

    void _refresh_fsk_settings(const cfg_t& cfg);
    void _refresh_shr(const cfg_t& cfg);
    void _refresh_phr(const cfg_t& cfg);
    void _refresh_normal_phr(std::uint16_t phr);
    void _refresh_mode_switch_phr(std::uint32_t phr);
    void _show_phr_layout(bool mode_switch);
    void _refresh_encoding(const cfg_t& cfg);
    void _refresh_impairments(const cfg_t& cfg);

    // The normal PHR with one flag set or cleared, to set_normal_phr.
    void _set_normal_phr_flag(iot_page::phr_field_t field, bool set);
    // A New Mode spin box: its entry into the given new mode, to set_mode_switch_phr.
    void _connect_new_mode(ui_spin_widget_t* row, iot_page::phr_field_t field);

    // "FSK Settings"
    ui_line_widget_t* m_data_rate = nullptr;
    ui_combo_widget_t* m_modulation = nullptr;
    ui_line_widget_t* m_modulation_index = nullptr;
    ui_line_widget_t* m_idle_interval = nullptr;
    ui_spin_widget_t* m_ramp_symbols = nullptr;
    ui_combo_widget_t* m_ramp_mode = nullptr;
    // "SHR (Synchronization Header)"
    ui_line_widget_t* m_preamble_sequence = nullptr;
    ui_spin_widget_t* m_preamble_length = nullptr;
    ui_spin_widget_t* m_sfd_index = nullptr;
    ui_combo_widget_t* m_sfd_customized = nullptr;
    ui_line_widget_t* m_sfd_sequence = nullptr;
    QValidator* m_bit_validator = nullptr; // shared by the two sequence editors
    // "PHR (PHY Header)"
    ui_combo_widget_t* m_mode_switch = nullptr;
    ui_combo_widget_t* m_fcs_type = nullptr;
    ui_combo_widget_t* m_data_whitening = nullptr;
    ui_spin_widget_t* m_frame_length = nullptr;
    ui_spin_widget_t* m_parameter_entry = nullptr;
    ui_combo_widget_t* m_new_mode_fec = nullptr;
    ui_spin_widget_t* m_page = nullptr;
    ui_spin_widget_t* m_modulation_scheme = nullptr;
    ui_spin_widget_t* m_mode = nullptr;
    ui_line_widget_t* m_checksum = nullptr;
    ui_line_widget_t* m_parity_check = nullptr;
    // "PSDU" / "Encoding"
    ui_combo_widget_t* m_fec = nullptr;
    ui_combo_widget_t* m_interleaving = nullptr;
    ui_line_widget_t* m_padding_bits = nullptr;
    iot_sun_fsk_psdu_rows_t m_psdu;
    // "Impairments"
    ui_spin_widget_t* m_symbol_timing_error = nullptr;
    ui_spin_widget_t* m_frequency_offset = nullptr;
    ui_spin_widget_t* m_deviation_scaling = nullptr;
    ui_line_widget_t* m_gaussian_bt = nullptr;

    // The lists' texts by code (the PSDU rows keep their own three).
    const iot_code_texts_t m_modulation_texts;
    const iot_code_texts_t m_ramp_texts;
    const iot_code_texts_t m_sfd_customized_texts;
    const iot_code_texts_t m_mode_switch_texts;
    const iot_code_texts_t m_data_whitening_texts;
    const iot_code_texts_t m_interleaving_texts;
    const iot_code_texts_t m_new_mode_fec_texts;
    const iot_code_texts_t m_fcs_type_texts;
    const iot_code_texts_t m_fec_texts;
};
