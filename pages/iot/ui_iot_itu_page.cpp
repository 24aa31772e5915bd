/*
 * Constructs the G.9959 page, passing "Waveform Setup" to its two-tree frame.
 */
#include "ui_iot_itu_page.h"

ui_iot_itu_page_t::ui_iot_itu_page_t(QWidget* parent) : ui_iot_itu_page_frame_t("Waveform Setup", parent) {}
