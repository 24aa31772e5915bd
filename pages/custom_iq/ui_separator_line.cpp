/*
 * Sets only a fixed thickness and an expanding size policy, so a layout stretches the line over
 * its cell or span.
 */
#include "ui_separator_line.h"

ui_separator_line_t::ui_separator_line_t(int orientation, int thickness, QWidget* parent) : QFrame(parent)
{
    if (orientation == 1) {
        setFixedHeight(thickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else if (orientation == 2) {
        setFixedWidth(thickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}
