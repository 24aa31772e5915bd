#include "ui_tab_strip_area.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLayout>

#include <algorithm>

ui_tab_strip_area_t::ui_tab_strip_area_t(int min_width, int height, QWidget* parent)
    : QScrollArea(parent), min_width_(min_width), height_(height)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void ui_tab_strip_area_t::fit()
{
    QWidget* strip = widget();
    if (!strip)
        return;
    strip->resize(strip->sizeHint().width(), viewport()->height());
    updateGeometry();
    // The tabs take their places now, so that the kept one is found where it will be drawn.
    if (strip->layout())
        strip->layout()->activate();
    if (kept_)
        ensureWidgetVisible(kept_, 0, 0);
}

void ui_tab_strip_area_t::keep_in_view(QWidget* tab)
{
    kept_ = tab;
    fit();
}

QSize ui_tab_strip_area_t::sizeHint() const
{
    return QSize(widget() ? widget()->sizeHint().width() : min_width_, height_);
}

QSize ui_tab_strip_area_t::minimumSizeHint() const
{
    // No wider than the tabs, so that "+" stays next to a single short one.
    return QSize(std::min(min_width_, sizeHint().width()), 0);
}

void ui_tab_strip_area_t::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

bool ui_tab_strip_area_t::eventFilter(QObject* watched, QEvent* event)
{
    // A new tab counts only once it is shown, which comes later: the strip's layout asks again then.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fit();
    return QScrollArea::eventFilter(watched, event);
}
