/*
 * Gives the shared waveform setup tree the G.9959 length row label; every other row and edit comes
 * from the template.
 */
#include "ui_iot_itu_t_g_waveform_setup.h"

ui_iot_itu_t_g_waveform_setup_t::ui_iot_itu_t_g_waveform_setup_t(cfg_t* cfg, QWidget* parent)
    : ui_iot_waveform_setup_tree_t(cfg, "Waveform Lenght", parent)
{
}

ui_iot_itu_t_g_waveform_setup_t::~ui_iot_itu_t_g_waveform_setup_t() = default;
