/*
 * Each constructor forwards to QPushButton and sets the shared control height as a minimum, so a
 * button may grow taller but never shorter.
 */
#include "ui_push_button.h"

#include "ui_metrics.h"

ui_push_button_t::ui_push_button_t(QWidget* parent) : QPushButton(parent)
{
    setMinimumHeight(k_ui_control_height);
}

ui_push_button_t::ui_push_button_t(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setMinimumHeight(k_ui_control_height);
}

ui_push_button_t::ui_push_button_t(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    setMinimumHeight(k_ui_control_height);
}
