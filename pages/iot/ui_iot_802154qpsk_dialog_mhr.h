#pragma once
// The MAC-header dialog of the O-QPSK/BPSK pages (see ui_iot_802154_dialog_mhr_t).
#include "ui_iot_802154_dialog_mhr.h"

class ui_iot_802154qpsk_dialog_mhr_t : public ui_iot_802154_dialog_mhr_t {
public:
    // A null check takes the record's own rules (default_check).
    ui_iot_802154qpsk_dialog_mhr_t(const frame_t& frame, const bool& header_on, QWidget* parent = nullptr,
                                 frame_check_t check = nullptr);
    ~ui_iot_802154qpsk_dialog_mhr_t() override;
};
