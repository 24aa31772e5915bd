#pragma once
// Row helpers of the Bluetooth packet trees: placing rows, flags in spin boxes, and a
// spin value as the non-negative number a field takes.
#include "gui/widgets/ui_grid_layout.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QStackedLayout>

#include <cstdint>

namespace bluetooth_page {

inline void place(ui_grid_layout_t* grid, QWidget* row, int grid_row, int column)
{
    grid->add_widget(row, grid_row, column, Qt::AlignLeft);
}

inline ui_spin_widget_t* spin_row(const QString& label, bool from_zero = false)
{
    auto* row = new ui_spin_widget_t(label);
    if (from_zero)
        row->spin_box->setMinimum(0);
    return row;
}

inline void show_flag(ui_spin_widget_t* row, bool on)
{
    row->spin_box->setValue(on ? 1 : 0);
}

inline bool flag_value(const ui_spin_widget_t* row)
{
    return row->spin_box->value() > 0;
}

// Negatives give 0; the field's width saturates it further.
inline std::uint64_t spin_value(const ui_spin_widget_t* row)
{
    const int value = row->spin_box->value();
    return value < 0 ? 0 : std::uint64_t(value);
}

// Makes `page` current and fits it and the node's container to the rows it shows now (hidden rows
// take no room).
inline void show_stack_page(QStackedLayout* stack, QWidget* container, QWidget* page)
{
    stack->setCurrentWidget(page);
    page->layout()->invalidate();
    const int height = page->sizeHint().height();
    page->setFixedHeight(height);
    container->setFixedHeight(height);
}

} // namespace bluetooth_page
