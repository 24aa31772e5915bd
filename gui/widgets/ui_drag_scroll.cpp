/*
 * Grabs and releases QScroller's left-button gesture on an item view's viewport. With
 * overshoot_off, it also switches both overshoot policies to always off on that viewport's
 * scroller.
 */
#include "ui_drag_scroll.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScroller>

void grab_drag_scrolling(QAbstractItemView* view, bool overshoot_off)
{
    QWidget* viewport = view->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    if (overshoot_off) {
        QScroller* scroller = QScroller::scroller(viewport);
        // scrollerProperties returns a copy, so the changed properties must be written back with
        // setScrollerProperties.
        QScrollerProperties properties = scroller->scrollerProperties();
        const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
        properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
        properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
        scroller->setScrollerProperties(properties);
    }
}

void release_drag_scrolling(QAbstractItemView* view)
{
    QScroller::ungrabGesture(view->viewport());
}
