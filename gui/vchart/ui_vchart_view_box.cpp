/*
 * Keeps the visible x and y ranges of a plot area and applies every change to them. All stores go
 * through _set_x_range and _set_y_range, which refuse unstorable bounds and emit the range signals
 * only on a real change. The public setters also switch off that axis's auto range, which makes
 * update_auto_range recompute the other axis from the plot item's data items. Mouse drags and the
 * wheel map pixels to data and end in translate_view or scale_view. A link connects another box's
 * range signals to linked_view_changed.
 */
#include "ui_vchart_view_box.h"

#include "ui_vchart_axis_item.h"
#include "ui_vchart_data_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Infinities and NaN are refused, and so are the largest doubles, whose spans overflow.
bool storable_bound(double value)
{
    return std::isfinite(value) && value > -DBL_MAX && value < DBL_MAX;
}

// Adds an item's bounds to the union; a NaN bound (data holding NaN) makes the union NaN for good.
void unite(double& low, double& high, const vchart_range_t& bounds)
{
    if (std::isnan(bounds.first) || std::isnan(bounds.second)) {
        low = high = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // std::min and std::max return their first argument when a comparison with NaN fails, so a NaN
    // low or high stays NaN through every later call.
    low = std::min(low, bounds.first);
    high = std::max(high, bounds.second);
}

bool is_empty_rect(const QRectF& rect)
{
    // QRectF() has zero width and height, so callers pass it to mean "use the current view
    // rectangle". A rect with only one zero side still counts as given.
    return rect.width() == 0 && rect.height() == 0;
}

} // namespace

ui_vchart_view_box_t::ui_vchart_view_box_t(QWidget* parent) : ui_vchart_graphics_t(parent)
{
    // Move events then arrive without a button held; mouseMoveEvent drops them while no press is
    // recorded.
    setAttribute(Qt::WA_MouseTracking);
    set_attribute(QStringLiteral("background"), QColor(QStringLiteral("#000")));
}

QRect ui_vchart_view_box_t::scene_rect() const
{
    return get_root_rect();
}

bool ui_vchart_view_box_t::_set_x_range(double min, double max)
{
    if (!storable_bound(min) || !storable_bound(max))
        return false;
    // Returning without a signal when nothing changed ends the echo between two boxes linked both
    // ways.
    if (min == x_range_.first && max == x_range_.second)
        return true;
    x_range_ = {min, max};
    // The box passes itself so that linked_view_changed in a receiver can tell which of its links
    // changed.
    emit sig_x_range_changed(this);
    return true;
}

bool ui_vchart_view_box_t::_set_y_range(double min, double max)
{
    if (!storable_bound(min) || !storable_bound(max))
        return false;
    if (min == y_range_.first && max == y_range_.second)
        return true;
    y_range_ = {min, max};
    emit sig_y_range_changed(this);
    return true;
}

bool ui_vchart_view_box_t::set_x_range(double min, double max)
{
    if (!_set_x_range(min, max))
        return false;
    // Turning the flag off also reruns update_auto_range for an axis still on auto and emits
    // sig_status_changed.
    if (x_auto_range_)
        _apply_x_auto_range(false);
    return true;
}

bool ui_vchart_view_box_t::set_y_range(double min, double max)
{
    if (!_set_y_range(min, max))
        return false;
    if (y_auto_range_)
        _apply_y_auto_range(false);
    return true;
}

bool ui_vchart_view_box_t::set_range(double x_min, double x_max, double y_min, double y_max)
{
    // Both stores run before the check, so an accepted x range stays stored even when y is
    // refused.
    const bool x_accepted = _set_x_range(x_min, x_max);
    const bool y_accepted = _set_y_range(y_min, y_max);
    if (!x_accepted || !y_accepted)
        return false;
    // Both flags go off before either is applied: applying the x flag recomputes the automatic
    // ranges, and a y auto range still on would replace the y range just stored.
    const bool x_was_auto = x_auto_range_;
    const bool y_was_auto = y_auto_range_;
    x_auto_range_ = false;
    y_auto_range_ = false;
    if (x_was_auto)
        _apply_x_auto_range(false);
    if (y_was_auto)
        _apply_y_auto_range(false);
    return true;
}

QRectF ui_vchart_view_box_t::get_view_rect() const
{
    // With x 0..10 and y -1..1, this gives QRectF(0, 1, 10, -2).
    return QRectF(x_range_.first, y_range_.second, x_range_.second - x_range_.first,
                  y_range_.first - y_range_.second);
}

void ui_vchart_view_box_t::set_x_auto_range(bool on)
{
    // Only a real change recomputes and emits sig_status_changed.
    if (on != x_auto_range_)
        _apply_x_auto_range(on);
}

void ui_vchart_view_box_t::set_y_auto_range(bool on)
{
    if (on != y_auto_range_)
        _apply_y_auto_range(on);
}

void ui_vchart_view_box_t::_apply_x_auto_range(bool on)
{
    x_auto_range_ = on;
    update_auto_range();
    emit sig_status_changed();
}

void ui_vchart_view_box_t::_apply_y_auto_range(bool on)
{
    y_auto_range_ = on;
    update_auto_range();
    emit sig_status_changed();
}

void ui_vchart_view_box_t::refresh_auto_range()
{
    update_auto_range();
    emit sig_status_changed();
}

QRectF ui_vchart_view_box_t::get_data_bounds() const
{
    // The sentinels leave an axis with no contribution at width -inf (-DBL_MAX - DBL_MAX) or
    // height +inf. That includes every axis whose auto range is off.
    double x_low = DBL_MAX, x_high = -DBL_MAX, y_low = DBL_MAX, y_high = -DBL_MAX;
    if (const auto* plot = qobject_cast<const ui_vchart_plot_item_t*>(get_root_item())) {
        for (const ui_vchart_data_item_t* item : plot->get_items()) {
            if (x_auto_range_)
                unite(x_low, x_high, item->get_x_bounds());
            if (y_auto_range_)
                unite(y_low, y_high, item->get_y_bounds());
        }
    }
    // With x 2..8 and y -3..5, this gives (2, 5, 6, -8): the same form as get_view_rect.
    return QRectF(x_low, y_high, x_high - x_low, y_low - y_high);
}

vchart_range_t ui_vchart_view_box_t::_auto_y_range(double y_min, double y_max) const
{
    // The margins are 10% on each side: data 0..50 gives -5..55.
    const double span = std::abs(y_max - y_min);
    double lo = y_min - 0.1 * span;
    double hi = y_max + 0.1 * span;
    const auto* plot = qobject_cast<const ui_vchart_plot_item_t*>(get_root_item());
    ui_vchart_axis_item_t* axis = plot ? plot->get_axis(ui_vchart_edge_left) : nullptr;
    // Alignment applies only when the span exceeds the axis's tick count. With span 50 and 6
    // ticks, step = ceil(60/5) = 12, lo = floor(-5) = -5 and hi = -5 + 12*5 = 55. The factor 1.2
    // covers the two 10% margins.
    if (axis && span > axis->get_max_tick_count()) {
        const int count = axis->compute_tick_count(scene_rect());
        // With fewer than two ticks there is no step (count - 1 would be zero), so the plain
        // margins stand.
        if (count > 1) {
            const double step = std::ceil(1.2 * span / (count - 1));
            lo = std::floor(lo);
            hi = lo + step * (count - 1);
        }
    }
    return {lo, hi};
}

void ui_vchart_view_box_t::update_auto_range()
{
    if (!x_auto_range_ && !y_auto_range_)
        return;
    const QRectF bounds = get_data_bounds();
    // An axis to which no item contributes a point keeps its range (the comparisons also fail
    // for NaN spans, which only non-finite data produce).
    if (x_auto_range_ && bounds.width() >= 0) {
        double lo = bounds.left();
        // left plus width recovers the x high bound. For the y axis, top + height recovers y low.
        double hi = bounds.left() + bounds.width();
        if (integer_snap_)
            snap_integer_range(lo, hi);
        // The protected store keeps the auto flag on; the public setter would switch it off again.
        // A refused range leaves the old one.
        _set_x_range(lo, hi);
    }
    if (y_auto_range_ && bounds.height() <= 0) {
        vchart_range_t range = _auto_y_range(bounds.top() + bounds.height(), bounds.top());
        if (integer_snap_)
            snap_integer_range(range.first, range.second);
        _set_y_range(range.first, range.second);
    }
}

void ui_vchart_view_box_t::snap_integer_range(double& min, double& max)
{
    // In doubles: bounds beyond the integer types keep their exact even values.
    min = std::floor(min);
    // fmod keeps the sign, so an odd negative gives -1 and also moves down: -3 becomes -4, 3
    // becomes 2, and a max of 7 becomes 8.
    if (std::fmod(min, 2.0) != 0)
        min -= 1;
    max = std::ceil(max);
    if (std::fmod(max, 2.0) != 0)
        max += 1;
    const double span = max - min;
    const double rest = std::fmod(span, 4.0);
    // The span is even here, so rest is 0 or 2. Span 14 (not divisible by 5) grows by 2 to 16;
    // span 10 stays; spans up to 4 stay.
    if (span > 4 && rest != 0 && std::fmod(span, 5.0) != 0)
        max += 4 - rest;
}

void ui_vchart_view_box_t::scale_view(double x_factor, double y_factor, QPointF centre, QRectF rect)
{
    // A factor of 1 leaves a disabled axis unscaled; the setters below skip it as well.
    if (!x_mouse_enabled_)
        x_factor = 1;
    if (!y_mouse_enabled_)
        y_factor = 1;
    if (is_empty_rect(rect))
        rect = get_view_rect();
    const QRectF scaled = scale_rect(rect, x_factor, y_factor, centre, false);
    if (x_mouse_enabled_) {
        double lo = scaled.left();
        double hi = scaled.left() + scaled.width();
        if (integer_snap_)
            snap_integer_range(lo, hi);
        set_x_range(lo, hi);
    }
    if (y_mouse_enabled_) {
        // The view rectangle's height is negative, so top + height is the y low bound and top is
        // the high bound.
        double lo = scaled.top() + scaled.height();
        double hi = scaled.top();
        if (integer_snap_)
            snap_integer_range(lo, hi);
        set_y_range(lo, hi);
    }
}

void ui_vchart_view_box_t::translate_view(double dx, double dy, QRectF rect)
{
    if (!x_mouse_enabled_)
        dx = 0;
    if (!y_mouse_enabled_)
        dy = 0;
    // ceil rounds shifts upward: 0.3 becomes 1 and -1.5 becomes -1.
    if (integer_snap_) {
        dx = std::ceil(dx);
        dy = std::ceil(dy);
    }
    if (is_empty_rect(rect))
        rect = get_view_rect();
    // Panning goes through the public setters, so it ends the auto range of each axis it moves.
    if (x_mouse_enabled_)
        set_x_range(rect.left() + dx, rect.left() + dx + rect.width());
    if (y_mouse_enabled_)
        set_y_range(rect.top() + dy + rect.height(), rect.top() + dy);
}

void ui_vchart_view_box_t::_unlink_view(int axes)
{
    // Bit 1 stands for x and bit 2 for y. The disconnect removes every connection from that box to
    // this one.
    if ((axes & 1) && x_link_) {
        disconnect(x_link_.data(), nullptr, this, nullptr);
        x_link_ = nullptr;
    }
    if ((axes & 2) && y_link_) {
        disconnect(y_link_.data(), nullptr, this, nullptr);
        y_link_ = nullptr;
    }
}

void ui_vchart_view_box_t::set_linked_view(ui_vchart_view_box_t* other, int axes)
{
    // The old link on these axes is dropped first, so this box never follows two boxes for one
    // axis.
    _unlink_view(axes);
    if (axes & 1) {
        x_link_ = other;
        // A null other only unlinks.
        if (other)
            connect(other, &ui_vchart_view_box_t::sig_x_range_changed, this, &ui_vchart_view_box_t::linked_view_changed);
    }
    if (axes & 2) {
        y_link_ = other;
        if (other)
            connect(other, &ui_vchart_view_box_t::sig_y_range_changed, this, &ui_vchart_view_box_t::linked_view_changed);
    }
}

void ui_vchart_view_box_t::linked_view_changed(ui_vchart_view_box_t* vb)
{
    if (!vb)
        return;
    const bool x_linked = x_link_.data() == vb;
    const bool y_linked = y_link_.data() == vb;
    const vchart_range_t x = vb->get_x_range();
    const vchart_range_t y = vb->get_y_range();
    // A range that this box already shows is its own coming back through a two-way link: taking
    // it again would switch off the auto range that produced it.
    const bool x_new = x_linked && x != x_range_;
    const bool y_new = y_linked && y != y_range_;
    // One set_range call switches off both auto ranges together, so the y range just copied is not
    // replaced by an x-triggered recompute.
    if (x_linked && y_linked) {
        if (x_new || y_new)
            set_range(x.first, x.second, y.first, y.second);
    } else if (x_new) {
        set_x_range(x.first, x.second);
    } else if (y_new) {
        set_y_range(y.first, y.second);
    }
}

QColor ui_vchart_view_box_t::get_background() const
{
    return get_attribute(QStringLiteral("background")).value<QColor>();
}

void ui_vchart_view_box_t::set_background(const QColor& colour)
{
    set_attribute(QStringLiteral("background"), colour);
}

void ui_vchart_view_box_t::paint(QPainter* painter)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(get_background(), Qt::SolidPattern));
    painter->drawRect(geometry());
}

void ui_vchart_view_box_t::resizeEvent(QResizeEvent* event)
{
    ui_vchart_graphics_t::resizeEvent(event);
    // The base class handles the event first, so receivers see the new size.
    emit sig_vb_resized(this);
}

QPointF ui_vchart_view_box_t::_pixel_to_data(const QPointF& pixel, const QRectF& view_rect) const
{
    // The pixel is in widget-local coordinates, matching localPos and position in the event
    // handlers.
    return map_point_between_rects(QRectF(0, 0, width(), height()), pixel, view_rect);
}

void ui_vchart_view_box_t::mousePressEvent(QMouseEvent* event)
{
    press_view_rect_ = get_view_rect();
    // toPoint rounds to whole pixels. Ignoring the event lets the parent see the press too.
    press_point_ = QPointF(event->localPos().toPoint());
    event->ignore();
}

void ui_vchart_view_box_t::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    // (0,0) means "no press in progress", because release resets to it. A press on the top-left
    // pixel therefore starts no drag either.
    if (press_point_.x() == 0 && press_point_.y() == 0)
        return;
    const QPointF current(event->localPos().toPoint());
    if (event->buttons() == Qt::LeftButton) {
        // Both points go through the rectangle saved at press, and the shift is applied to that
        // rectangle, so each move sets the view from the press state rather than adding to the
        // previous move.
        const QPointF pressed = _pixel_to_data(press_point_, press_view_rect_);
        const QPointF now = _pixel_to_data(current, press_view_rect_);
        // Dragging right makes now.x larger, so dx is negative and the range moves left: the
        // content follows the pointer.
        translate_view(pressed.x() - now.x(), pressed.y() - now.y(), press_view_rect_);
    } else if (event->buttons() == Qt::RightButton) {
        const QPointF centre = _pixel_to_data(press_point_, press_view_rect_);
        // Each pixel multiplies the factor by 1.02, so 35 pixels give about 2.0. x uses press
        // minus current and y uses current minus press.
        const double x_factor = std::pow(1.02, press_point_.x() - current.x());
        const double y_factor = std::pow(1.02, current.y() - press_point_.y());
        scale_view(x_factor, y_factor, centre, press_view_rect_);
    }
}

void ui_vchart_view_box_t::mouseReleaseEvent(QMouseEvent* event)
{
    press_point_ = QPointF();
    press_view_rect_ = QRectF();
    event->ignore();
}

void ui_vchart_view_box_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click re-enables auto range only on axes the mouse may change.
    if (x_mouse_enabled_ && !x_auto_range_)
        _apply_x_auto_range(true);
    if (y_mouse_enabled_ && !y_auto_range_)
        _apply_y_auto_range(true);
    event->ignore();
}

void ui_vchart_view_box_t::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Vertical scrolling wins; horizontal is used when there is none. Any delta not above zero,
    // including 0, gives 2.0.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const double factor = delta > 0 ? 0.5 : 2.0;
    const QPointF centre = _pixel_to_data(QPointF(event->position().toPoint()), get_view_rect());
    // The empty rect makes scale_view work on the current view rectangle.
    scale_view(factor, factor, centre, QRectF());
}
