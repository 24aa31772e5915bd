/*
 * Constructs the BR/EDR page, passing "Parameters Setup" to its two-tree base.
 */
#include "ui_br_edr_bluetooth_page.h"

ui_br_edr_bluetooth_page_t::ui_br_edr_bluetooth_page_t(QWidget* parent)
    : ui_br_edr_bluetooth_page_base_t("Parameters Setup", parent)
{
}
