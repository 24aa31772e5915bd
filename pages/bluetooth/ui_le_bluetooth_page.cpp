/*
 * Constructs the LE page, passing "Parameters Setup" to its two-tree base.
 */
#include "ui_le_bluetooth_page.h"

ui_le_bluetooth_page_t::ui_le_bluetooth_page_t(QWidget* parent)
    : ui_le_bluetooth_page_base_t("Parameters Setup", parent)
{
}
