#pragma once
// The waveform setup tree of the G.9959 page.
#include "ui_iot_waveform_setup_tree.h"

#include "engines/iot/cfg_ITU_T_G_9959.h"

class ui_iot_itu_t_g_waveform_setup_t : public ui_iot_waveform_setup_tree_t<dsq::cfg_ITU_T_G_9959_t> {
    Q_OBJECT
public:
    explicit ui_iot_itu_t_g_waveform_setup_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_iot_itu_t_g_waveform_setup_t() override;
};
