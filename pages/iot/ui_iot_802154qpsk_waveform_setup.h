#pragma once
// The waveform setup tree of the O-QPSK/BPSK page.
#include "ui_iot_waveform_setup_tree.h"

#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"

class ui_iot_802154qpsk_waveform_setup_t : public ui_iot_waveform_setup_tree_t<dsq::cfg_802_15_4_oqpsk_bpsk_t> {
    Q_OBJECT
public:
    explicit ui_iot_802154qpsk_waveform_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_802154qpsk_waveform_setup_t() override;
};
