#pragma once
// The G.9959 page: its configuration through the waveform setup tree and the packet tree.
#include "ui_iot_itu_packet_setup.h"
#include "ui_iot_itu_t_g_waveform_setup.h"
#include "ui_iot_page_base.h"

#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "gui/shell/ui_two_tree_page.h"

using ui_iot_itu_page_frame_t =
    ui_two_tree_page_t<dsq::cfg_ITU_T_G_9959_t, ui_iot_itu_t_g_waveform_setup_t, ui_iot_itu_packet_setup_t,
                       ui_iot_page_base_t>;

class ui_iot_itu_page_t : public ui_iot_itu_page_frame_t {
    Q_OBJECT
public:
    explicit ui_iot_itu_page_t(QWidget* parent = nullptr);
};
