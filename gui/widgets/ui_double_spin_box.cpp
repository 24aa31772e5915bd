/*
 * A double spin box fixed at control height and 200 pixels wide, with six decimals, that emits
 * sig_stepped after each step.
 */
#include "ui_double_spin_box.h"

#include "ui_metrics.h"
#include "ui_wheel_guard.h"

ui_double_spin_box_t::ui_double_spin_box_t(QWidget* parent) : QDoubleSpinBox(parent)
{
    setFixedHeight(k_ui_control_height);
    ui_wheel_guard_t::install(this);
    setFixedWidth(200);
    setDecimals(6);
}

void ui_double_spin_box_t::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    // Emitted after the base has applied the step, so receivers already read the new value.
    emit sig_stepped(steps);
}
