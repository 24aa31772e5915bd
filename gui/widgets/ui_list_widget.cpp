/*
 * Sets up a list for drag and per-pixel scrolling, and releases the drag scrolling when the list
 * is destroyed.
 */
#include "ui_list_widget.h"

#include "ui_drag_scroll.h"

ui_list_widget_t::ui_list_widget_t(QWidget* parent) : QListWidget(parent)
{
    grab_drag_scrolling(this, true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

ui_list_widget_t::~ui_list_widget_t()
{
    release_drag_scrolling(this);
}
