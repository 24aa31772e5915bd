/*
 * Sets up the setup-tree grid: 85 px between columns, 5 px between rows, no margins, and never
 * below its minimum size.
 */
#include "ui_grid_layout.h"

ui_grid_layout_t::ui_grid_layout_t(QWidget* parent) : QGridLayout(parent)
{
    setHorizontalSpacing(85);
    setVerticalSpacing(5);
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetMinimumSize);
}

void ui_grid_layout_t::add_widget(QWidget* widget, int row, int column, Qt::Alignment alignment)
{
    // Only forwards to QGridLayout::addWidget.
    QGridLayout::addWidget(widget, row, column, alignment);
}
