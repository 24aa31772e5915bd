/*
 * Gives a spin box control height, the wheel guard and the full int range; stepBy emits
 * sig_stepped after the base step.
 */
#include "ui_spin_box.h"

#include "ui_metrics.h"
#include "ui_wheel_guard.h"

#include <limits>

ui_spin_box_t::ui_spin_box_t(QWidget* parent) : QSpinBox(parent)
{
    setFixedHeight(k_ui_control_height);
    ui_wheel_guard_t::install(this);
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void ui_spin_box_t::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit sig_stepped(steps);
}
