/*
 * Shows one central widget in a zero-margin grid. A replacement first deletes every layout entry,
 * but not the entry's widget, so an earlier central item remains a child of this frame.
 */
#include "ui_vchart_plot_widget.h"

#include "ui_vchart_plot_item.h"

#include <QtWidgets/QGridLayout>

ui_vchart_plot_widget_t::ui_vchart_plot_widget_t(QWidget* parent, QWidget* central_item)
    : ui_vchart_graphics_view_t(parent)
{
    layout_ = new QGridLayout;
    layout_->setContentsMargins(0, 0, 0, 0);
    setLayout(layout_);
    set_central_item(central_item ? central_item : new ui_vchart_plot_item_t(this));
}

void ui_vchart_plot_widget_t::set_central_item(QWidget* item)
{
    while (QLayoutItem* entry = layout_->takeAt(0))
        delete entry;
    central_item_ = item;
    if (item)
        layout_->addWidget(item);
}

ui_vchart_plot_item_t* ui_vchart_plot_widget_t::get_plot_item() const
{
    // Returns null for any other widget, or when there is no central item.
    return qobject_cast<ui_vchart_plot_item_t*>(central_item_);
}
