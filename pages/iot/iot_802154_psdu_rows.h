#pragma once
// The PSDU rows of the three IEEE 802.15.4 packet trees: the MAC header row counts the octets of
// all nine texts of the general MAC frame (a security header or IEs from a state file count too)
// and opens the tree's MHR dialog, which offers OK only for a record the configuration takes.
#include "iot_psdu_rows.h"
#include "ui_iot_802154fsk_dialog_mhr.h"
#include "ui_iot_802154qpsk_dialog_mhr.h"

#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"

template <class dialog_t>
struct iot_802154_mhr_t {
    template <class cfg_t>
    static QString text(const cfg_t& cfg)
    {
        return iot_page::mac_header_row_text(cfg.get_mac_header_state(), dsq::octet_count(cfg.get_general_mac_frame()));
    }

    // After OK: the record, then the state (in this order, as the configuration bounds the payload).
    template <class cfg_t>
    static bool edit(cfg_t& cfg, QWidget* parent)
    {
        const bool header_on = cfg.get_mac_header_state();
        dialog_t dialog(cfg.get_general_mac_frame(), header_on, parent,
                        [&cfg](const dsq::mac_general_frame_t& frame) { return cfg.check_general_mac_frame(frame); });
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dsq::mac_general_frame_t frame;
        bool state = false;
        dialog.get_mac_header(frame, state);
        cfg.set_general_mac_frame(frame);
        cfg.set_mac_header_state(state);
        return true;
    }
};

using iot_sun_fsk_psdu_rows_t =
    iot_cfg_psdu_rows_t<dsq::cfg_802_15_4_sun_fsk_t, iot_802154_mhr_t<ui_iot_802154fsk_dialog_mhr_t>>;
using iot_oqpsk_bpsk_psdu_rows_t =
    iot_cfg_psdu_rows_t<dsq::cfg_802_15_4_oqpsk_bpsk_t, iot_802154_mhr_t<ui_iot_802154qpsk_dialog_mhr_t>>;
using iot_sun_ofdm_psdu_rows_t =
    iot_cfg_psdu_rows_t<dsq::cfg_802_15_4_sun_ofdm_t, iot_802154_mhr_t<ui_iot_802154fsk_dialog_mhr_t>>;
