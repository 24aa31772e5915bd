/*
 * A check box fixed at the kit's control height, whether it is built with a text or without one.
 */
#include "ui_check_box.h"

#include "ui_metrics.h"

ui_check_box_t::ui_check_box_t(QWidget* parent) : QCheckBox(parent)
{
    setFixedHeight(k_ui_control_height);
}

ui_check_box_t::ui_check_box_t(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setFixedHeight(k_ui_control_height);
}
