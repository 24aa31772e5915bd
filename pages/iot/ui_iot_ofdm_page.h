#pragma once
// The IEEE 802.15.4 SUN OFDM page: its configuration through the waveform setup tree and the
// packet tree.
#include "ui_iot_ofdm_packet_setup.h"
#include "ui_iot_ofdm_waveform_setup.h"
#include "ui_iot_page_base.h"

#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "gui/shell/ui_two_tree_page.h"

using ui_iot_ofdm_page_frame_t =
    ui_two_tree_page_t<dsq::cfg_802_15_4_sun_ofdm_t, ui_iot_ofdm_waveform_setup_t, ui_iot_ofdm_packet_setup_t,
                       ui_iot_page_base_t>;

class ui_iot_ofdm_page_t : public ui_iot_ofdm_page_frame_t {
    Q_OBJECT
public:
    explicit ui_iot_ofdm_page_t(QWidget* parent = nullptr);
};
