/*
 * A radio button held at exactly the shared control height.
 */
#include "ui_radio_button.h"

#include "ui_metrics.h"

ui_radio_button_t::ui_radio_button_t(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    setFixedHeight(k_ui_control_height);
}
