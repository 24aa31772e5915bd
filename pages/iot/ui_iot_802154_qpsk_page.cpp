/*
 * Makes the QPSK page by passing the title "Waveform Setup" to its frame base.
 */
#include "ui_iot_802154_qpsk_page.h"

ui_iot_802154_qpsk_page_t::ui_iot_802154_qpsk_page_t(QWidget* parent)
    : ui_iot_802154_qpsk_page_frame_t("Waveform Setup", parent)
{
}
