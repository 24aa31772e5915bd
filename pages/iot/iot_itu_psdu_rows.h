#pragma once
// The PSDU rows of the G.9959 packet tree: the MAC header row shows "Off", "9 Bytes" or, with the
// sequence number, "10 Bytes", and opens ui_iot_itu_dialog_mhr_t. On OK the sequence-number state
// goes first (so a sequence number typed while enabling it is stored), then the header, then the
// MAC header state (switching the header off still clears the sequence-number state).
#include "iot_psdu_rows.h"
#include "ui_iot_itu_dialog_mhr.h"

#include "engines/iot/cfg_ITU_T_G_9959.h"

struct iot_itu_mhr_t {
    static QString text(const dsq::cfg_ITU_T_G_9959_t& cfg)
    {
        return iot_page::mac_header_row_text(cfg.get_mac_header_state(), cfg.get_sequence_number_state() ? 10 : 9);
    }

    static bool edit(dsq::cfg_ITU_T_G_9959_t& cfg, QWidget* parent)
    {
        const bool header_on = cfg.get_mac_header_state();
        const bool sequence_number_on = cfg.get_sequence_number_state();
        ui_iot_itu_dialog_mhr_t dialog(cfg.get_mac_header(), sequence_number_on, header_on, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dsq::ITU_T_G_9959_mac_header_t header;
        bool sequence_number = false;
        bool header_state = false;
        dialog.get_mac_header(header, sequence_number, header_state);
        cfg.set_sequence_number_state(sequence_number && header_state);
        cfg.set_mac_header(header);
        cfg.set_mac_header_state(header_state);
        return true;
    }
};

using iot_itu_psdu_rows_t = iot_cfg_psdu_rows_t<dsq::cfg_ITU_T_G_9959_t, iot_itu_mhr_t>;
