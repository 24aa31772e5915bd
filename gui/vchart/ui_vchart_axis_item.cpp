/*
 * Draws one plot axis as a recorded picture and turns mouse input over it into pans and zooms of
 * its linked view box. A range change or resize of the linked view box copies the range into
 * range_min_ and range_max_ and drops the picture. draw_picture then records it again: draw_ticks
 * picks a count, takes values from tick_values, text from tick_labels and pixels from
 * tick_positions, and hands them to draw_labels_and_grid, followed by the axis line and the title.
 * Fonts and colours live as named attributes, whose defaults are set in the constructor. A press
 * saves the point and the view rectangle, and each move pans or scales relative to that saved
 * state.
 */
#include "ui_vchart_axis_item.h"

#include "gui/widgets/number_format.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_view_box.h"
#include "vchart_helpers.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Attribute names shared by the constructor's defaults, the colour getters and setters, and the
// grid pen style read in draw_labels_and_grid.
const QString k_font = QStringLiteral("font");
const QString k_text_color = QStringLiteral("text_color");
const QString k_axis_color = QStringLiteral("axis_color");
const QString k_grid_color = QStringLiteral("grid_color");
const QString k_grid_line_style = QStringLiteral("grid_line_style");

// The largest magnitude among the values, NaN ignored; 0 for none.
double largest_magnitude(const QVector<double>& values)
{
    // Starting at 0 makes empty or all-NaN input give 0, which tick_labels reads as "no prefix".
    double largest = 0;
    for (const double v : values) {
        if (!std::isnan(v))
            largest = std::max(largest, std::abs(v));
    }
    return largest;
}

// The text of a horizontal axis's tick: `decimals` decimals at the value's own SI prefix, trailing
// zeros removed.
QString horizontal_label(double value, unsigned decimals)
{
    QString text;
    format_si_value(value, text, decimals, false);
    trim_trailing_zeros(text);
    return text;
}

// Ticks are computed from the range's ends: one that should be zero may miss it by the rounding of
// the largest end ("116.42 p" on a span of MHz). Such values are zero.
QVector<double> snap_near_zero(QVector<double> values)
{
    // The tolerance scales with the largest tick. For ticks up to 1e6 it is about 8 × 2.2e-16 ×
    // 1e6 ≈ 1.8e-9, so a computed 1.16e-10 becomes 0. On empty input it is 0, and only exact zeros
    // qualify.
    const double tolerance = 8 * std::numeric_limits<double>::epsilon() * largest_magnitude(values);
    for (double& v : values) {
        if (std::abs(v) <= tolerance)
            v = 0;
    }
    return values;
}

// True when neighbouring labels differ wherever their values do.
bool labels_tell_apart(const QVector<double>& values, const QVector<QString>& labels)
{
    // Only neighbours are compared: equal values may share a label, and labels must be at least as
    // many as values, as distinct_labels makes them.
    for (int i = 1; i < values.size(); ++i) {
        if (values[i] != values[i - 1] && labels[i] == labels[i - 1])
            return false;
    }
    return true;
}

// Labels from first_digits on, one digit more until neighbours read apart (a deep zoom needs more
// digits than the default).
template <typename format_t>
QVector<QString> distinct_labels(const QVector<double>& values, unsigned first_digits, format_t format)
{
    constexpr unsigned k_max_digits = 17;
    QVector<QString> labels;
    // The bound is at least first_digits, so one pass always runs. When no digit count separates
    // the labels, those of the last pass are returned.
    for (unsigned digits = first_digits; digits <= std::max(first_digits, k_max_digits); ++digits) {
        labels.clear();
        labels.reserve(values.size());
        for (const double v : values)
            labels.append(format(v, digits));
        if (labels_tell_apart(values, labels))
            break;
    }
    return labels;
}

} // namespace

ui_vchart_axis_item_t::ui_vchart_axis_item_t(int edge, QWidget* parent) : ui_vchart_picture_t(parent), edge_(edge)
{
    // A 12-pixel font, grey text and axis, and dark dashed grid lines. An axis on a horizontal
    // edge gets a fixed height of 30 and one on a vertical edge a fixed width of 30. Any other
    // edge is left unsized.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    set_attribute(k_font, font);
    set_attribute(k_text_color, QColor(QStringLiteral("#888")));
    set_attribute(k_axis_color, QColor(QStringLiteral("#888")));
    set_attribute(k_grid_color, QColor(48, 48, 48));
    set_attribute(k_grid_line_style, int(Qt::DashLine));
    if (is_horizontal_edge(edge))
        setFixedHeight(30);
    else if (is_vertical_edge(edge))
        setFixedWidth(30);
}

void ui_vchart_axis_item_t::set_label(const QString& label)
{
    label_ = label;
    // Dropping the picture makes the next paint record it again with the new title.
    v_clear_picture();
    update();
}

void ui_vchart_axis_item_t::set_max_tick_count(int count)
{
    max_tick_count_ = count;
    v_clear_picture();
    update();
}

void ui_vchart_axis_item_t::set_label_precision(int precision)
{
    label_precision_ = precision;
    v_clear_picture();
    update();
}

void ui_vchart_axis_item_t::set_linked_view(ui_vchart_view_box_t* vb)
{
    // Cuts every connection from the previous view box to this axis, so the axis follows only one
    // view box at a time.
    if (linked_view_)
        disconnect(linked_view_.data(), nullptr, this, nullptr);
    linked_view_ = vb;
    if (!vb)
        return;
    if (is_horizontal_edge(edge_))
        connect(vb, &ui_vchart_view_box_t::sig_x_range_changed, this, &ui_vchart_axis_item_t::linked_view_changed);
    else if (is_vertical_edge(edge_))
        connect(vb, &ui_vchart_view_box_t::sig_y_range_changed, this, &ui_vchart_axis_item_t::linked_view_changed);
    // A resize moves tick pixels even when the range stays the same, so it also refreshes the
    // axis.
    connect(vb, &ui_vchart_view_box_t::sig_vb_resized, this, &ui_vchart_axis_item_t::linked_view_changed);
}

void ui_vchart_axis_item_t::linked_view_changed(ui_vchart_view_box_t* vb)
{
    if (!vb)
        return;
    vchart_range_t range;
    if (is_horizontal_edge(edge_))
        range = vb->get_x_range();
    else if (is_vertical_edge(edge_))
        range = vb->get_y_range();
    else
        return;
    // Only the range is copied here. The pixels come from the view box's scene rectangle each time
    // the picture is drawn.
    range_min_ = range.first;
    range_max_ = range.second;
    v_clear_picture();
    update();
}

QRect ui_vchart_axis_item_t::get_linked_view_rect() const
{
    return linked_view_ ? linked_view_->scene_rect() : QRect();
}

QRect ui_vchart_axis_item_t::get_edge_line(const QRect& r) const
{
    switch (edge_) {
    case ui_vchart_edge_top:
        return QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top()));
    case ui_vchart_edge_bottom:
        return QRect(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
    case ui_vchart_edge_left:
        return QRect(QPoint(r.left(), r.top()), QPoint(r.left(), r.bottom()));
    case ui_vchart_edge_right:
        return QRect(QPoint(r.right(), r.top()), QPoint(r.right(), r.bottom()));
    default:
        return QRect(0, 0, 0, 0);
    }
}

double ui_vchart_axis_item_t::pixel_to_value(const QPoint& p) const
{
    const QPoint q = map_to_root(p);
    const QRect view = get_linked_view_rect();
    const double span = range_max_ - range_min_;
    if (is_horizontal_edge(edge_))
        return range_min_ + span * (q.x() - view.left()) / (view.right() - view.left() + 1);
    if (is_vertical_edge(edge_))
        return range_min_ + span * (view.bottom() - q.y()) / (view.bottom() - view.top() + 1);
    return 0;
}

int ui_vchart_axis_item_t::compute_tick_count(const QRect& view) const
{
    if (max_tick_count_ <= 0)
        return 0;
    const QFontMetrics metrics(_font());
    int fallback = 0;
    // Tries counts from the maximum downwards. A vertical axis needs one font height per tick and
    // a horizontal one 32 pixels per tick.
    for (int count = max_tick_count_; count >= 1; --count) {
        bool fits = false;
        if (is_vertical_edge(edge_))
            fits = double(count) * metrics.height() <= view.bottom() - view.top() + 1;
        else if (is_horizontal_edge(edge_))
            fits = double(count) * 32 <= view.right() - view.left() + 1;
        if (!fits)
            continue;
        if (label_precision_ != 1)
            return count;
        // Whole steps only, tested in doubles so that huge spans cannot overflow; the single tick
        // (a division by zero) never has one.
        const double step = (range_max_ - range_min_) / (count - 1);
        if (std::isfinite(step) && step == std::trunc(step))
            return count;
        fallback = count;
    }
    return fallback;
}

QVector<double> ui_vchart_axis_item_t::tick_values(const double& min, const double& max, int count)
{
    QVector<double> values;
    if (count <= 0)
        return values;
    values.reserve(count);
    // The first tick is exactly min. The others are min + i × span / (count − 1), so with 5 ticks
    // over 0 to 8 they are 0, 2, 4, 6 and 8.
    values.append(min);
    const double span = max - min;
    for (int i = 1; i < count; ++i) {
        const double offset = i * span;
        // Beyond the largest double the ends are weighted instead, so every value stays finite.
        const double t = double(i) / (count - 1);
        // For example, min −1e308 and max 1e308 overflow span and offset. With 3 ticks, the middle
        // one becomes −1e308 × 0.5 + 1e308 × 0.5 = 0.
        values.append(std::isfinite(offset) ? min + offset / (count - 1) : min * (1 - t) + max * t);
    }
    return values;
}

QVector<QString> ui_vchart_axis_item_t::tick_labels(const QVector<double>& raw_values)
{
    const QVector<double> values = snap_near_zero(raw_values);
    if (is_horizontal_edge(edge_))
        return distinct_labels(values, 2, horizontal_label);
    if (!is_vertical_edge(edge_))
        return QVector<QString>();
    // One prefix for all labels, chosen by the largest magnitude.
    const double largest = largest_magnitude(values);
    QString suffix;
    double scale = 1;
    if (largest != 0) {
        QList<double> thresholds;
        QList<int> keys;
        const int key = get_si_prefix_key(largest, thresholds, keys);
        // Key 8 leaves the values unscaled and the labels without a suffix.
        if (key != 8) {
            suffix = QStringLiteral(" ") + si_prefix_names().value(key);
            scale = si_prefix_scale(key);
        }
    }
    // A negative precision counts as 0 significant digits, and deeper zooms add digits until
    // neighbours read apart.
    return distinct_labels(values, unsigned(std::max(label_precision_, 0)), [&](double v, unsigned digits) {
        return format_significant(v * scale, digits) + suffix;
    });
}

QVector<int> ui_vchart_axis_item_t::tick_positions(const QRect& view, int count)
{
    QVector<int> positions;
    if (count <= 0 || (!is_horizontal_edge(edge_) && !is_vertical_edge(edge_)))
        return positions;
    const bool horizontal = is_horizontal_edge(edge_);
    // Vertical positions run from the bottom up, so the first tick (min) sits at the bottom.
    // Values are truncated, so view left 0, right 100 and 5 ticks give 0, 25, 50, 75 and 100.
    const double start = horizontal ? view.left() : view.bottom();
    const double end = horizontal ? view.right() : view.top();
    positions.reserve(count);
    for (int i = 0; i < count; ++i)
        positions.append(count == 1 ? int(start) : int(start + i * (end - start) / (count - 1)));
    return positions;
}

void ui_vchart_axis_item_t::draw_picture()
{
    const QRect view = get_linked_view_rect();
    if (view.isNull())
        return;
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(_font());
    int extent = 0;
    if (is_horizontal_edge(edge_))
        extent = std::abs(view.right() - view.left());
    else if (is_vertical_edge(edge_))
        extent = std::abs(view.bottom() - view.top());
    // A side of zero length records nothing, not even the line or the title.
    if (extent == 0)
        return;
    draw_ticks(&painter, view);
    draw_axis_line(&painter, view);
    draw_title(&painter);
}

void ui_vchart_axis_item_t::draw_ticks(QPainter* painter, const QRect& view)
{
    // Labels that need more digits are wider: a horizontal axis drops ticks until neighbours
    // no longer touch.
    constexpr int k_label_gap = 6;
    const QFontMetrics metrics(_font());
    // Counts below 2 draw no labels and no grid.
    for (int count = compute_tick_count(view); count > 1; --count) {
        const QVector<QString> labels = tick_labels(tick_values(range_min_, range_max_, count));
        int widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        const double spacing = double(view.right() - view.left()) / (count - 1);
        // Vertical axes take the first count. Two ticks are drawn even if they overlap. For
        // example, width 300 with 11 ticks gives spacing 30; a widest label of 28 plus the 6-pixel
        // gap exceeds it, so 10 ticks are tried.
        if (!is_horizontal_edge(edge_) || widest + k_label_gap <= spacing || count == 2) {
            draw_labels_and_grid(painter, view, labels, tick_positions(view, count));
            return;
        }
    }
}

void ui_vchart_axis_item_t::draw_labels_and_grid(QPainter* painter, const QRect& view,
                                                 const QVector<QString>& labels, const QVector<int>& positions)
{
    // Top and right axes show only the axis line; their title is not drawn either.
    if (edge_ != ui_vchart_edge_bottom && edge_ != ui_vchart_edge_left)
        return;
    const QPen text_pen(get_text_color());
    QPen grid_pen(get_grid_color());
    grid_pen.setStyle(Qt::PenStyle(get_attribute(k_grid_line_style).toInt()));
    const QFontMetrics metrics(painter->font());
    const int h = metrics.height();
    const int n = std::min(labels.size(), positions.size());
    const bool bottom = edge_ == ui_vchart_edge_bottom;
    for (int i = 0; i < n; ++i) {
        const int position = positions[i];
        // The first and last ticks lie on the view's edges, where the axis line and the frame
        // already run, so only the inner ticks get grid lines.
        if (i >= 1 && i <= n - 2) {
            painter->setPen(grid_pen);
            if (bottom)
                painter->drawLine(position, view.top(), position, view.bottom());
            else
                painter->drawLine(view.left(), position, view.right(), position);
        }
        const int w = metrics.horizontalAdvance(labels[i]);
        QRect box;
        if (bottom) {
            // Centres the label box on the tick, starting 2 pixels below the view.
            const int left = position - (w - 1) / 2;
            box = QRect(QPoint(left, view.bottom() + 2), QSize(w, h));
        } else {
            int top = position - (h - 1) / 2;
            // The end labels are shifted inwards: the lowest box ends 2 pixels below the view's
            // bottom and the highest starts 2 pixels above its top. The others are centred on
            // their tick.
            if (i == 0)
                top = view.bottom() + 2 - (h - 1);
            else if (i == n - 1)
                top = view.top() - 2;
            // The right-aligned box ends 4 pixels left of the view.
            box = QRect(QPoint(view.left() - 4 - (w - 1), top), QSize(w, h));
        }
        painter->setPen(text_pen);
        painter->drawText(box, bottom ? int(Qt::AlignHCenter | Qt::AlignVCenter) : int(Qt::AlignRight), labels[i]);
    }
}

void ui_vchart_axis_item_t::draw_axis_line(QPainter* painter, const QRect& view)
{
    painter->setPen(QPen(get_axis_color(), 1, Qt::SolidLine));
    // get_edge_line collapses the view onto one side, so its corners are the line's ends.
    const QRect line = get_edge_line(view);
    if (is_horizontal_edge(edge_) || is_vertical_edge(edge_))
        painter->drawLine(line.topLeft(), line.bottomRight());
}

void ui_vchart_axis_item_t::draw_title(QPainter* painter)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(get_text_color());
    const QRect own = get_root_rect();
    if (edge_ == ui_vchart_edge_bottom) {
        painter->drawText(own, Qt::AlignHCenter | Qt::AlignBottom, label_);
    } else if (edge_ == ui_vchart_edge_left) {
        // After moving the origin to the bottom-left corner and turning by −90°, text runs
        // upwards. The box's width is the item's height and its height the item's width.
        painter->translate(own.left(), own.bottom());
        painter->rotate(-90);
        painter->drawText(QRect(QPoint(0, 0), QPoint(own.bottom() - own.top(), own.right() - own.left())),
                          Qt::AlignHCenter | Qt::AlignTop, label_);
    }
}

QFont ui_vchart_axis_item_t::_font() const
{
    return get_attribute(k_font).value<QFont>();
}

QColor ui_vchart_axis_item_t::get_axis_color() const
{
    return get_attribute(k_axis_color).value<QColor>();
}

QColor ui_vchart_axis_item_t::get_grid_color() const
{
    return get_attribute(k_grid_color).value<QColor>();
}

QColor ui_vchart_axis_item_t::get_text_color() const
{
    return get_attribute(k_text_color).value<QColor>();
}

// Stores the colour only; it shows once the picture is next recorded.
void ui_vchart_axis_item_t::set_axis_color(const QColor& colour)
{
    set_attribute(k_axis_color, colour);
}

void ui_vchart_axis_item_t::set_grid_color(const QColor& colour)
{
    set_attribute(k_grid_color, colour);
}

void ui_vchart_axis_item_t::set_text_color(const QColor& colour)
{
    set_attribute(k_text_color, colour);
}

void ui_vchart_axis_item_t::mousePressEvent(QMouseEvent* event)
{
    if (!linked_view_)
        return;
    // Moves are measured from this point and this view rectangle, not from the previous move, so a
    // drag does not build up rounding.
    press_point_ = QPointF(event->localPos().toPoint());
    view_at_press_ = linked_view_->get_view_rect();
}

void ui_vchart_axis_item_t::mouseMoveEvent(QMouseEvent* event)
{
    // Release resets the press point to (0, 0), which this check reads as no drag in progress.
    if (!linked_view_ || (press_point_.x() == 0 && press_point_.y() == 0))
        return;
    const QRect view = get_linked_view_rect();
    const QRectF current_view(view.left(), view.top(), view.right() - view.left() + 1, view.bottom() - view.top() + 1);
    const QRectF& pressed_view = view_at_press_;
    const QPoint current = event->localPos().toPoint();
    // Both the press point and the current point are mapped through the current view rectangle
    // into the one saved at press.
    const QPointF pressed_at = map_point_between_rects(current_view, map_to_root(press_point_.toPoint()), pressed_view);
    const bool horizontal = is_horizontal_edge(edge_);
    if (event->buttons() == Qt::LeftButton) {
        const QPointF now_at = map_point_between_rects(current_view, map_to_root(current), pressed_view);
        if (horizontal)
            linked_view_->translate_view(pressed_at.x() - now_at.x(), 0, pressed_view);
        else
            linked_view_->translate_view(0, pressed_at.y() - now_at.y(), pressed_view);
    } else if (event->buttons() == Qt::RightButton) {
        if (horizontal)
            linked_view_->scale_view(std::pow(1.02, press_point_.x() - current.x()), 1, pressed_at, pressed_view);
        else
            linked_view_->scale_view(1, std::pow(1.02, current.y() - press_point_.y()), pressed_at, pressed_view);
    }
}

void ui_vchart_axis_item_t::mouseReleaseEvent(QMouseEvent*)
{
    if (!linked_view_)
        return;
    press_point_ = QPointF();
}

void ui_vchart_axis_item_t::wheelEvent(QWheelEvent* event)
{
    if (!linked_view_)
        return;
    const QPoint angle = event->angleDelta();
    // Wheels that turn only sideways report x, so their delta is used. A zero delta counts as
    // negative.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Each notch scales by 0.5 forwards or 2 backwards, about the axis value under the cursor,
    // with an empty rectangle instead of a saved view.
    const double factor = delta > 0 ? 0.5 : 2.0;
    const double value = pixel_to_value(event->position().toPoint());
    if (is_horizontal_edge(edge_))
        linked_view_->scale_view(factor, 1, QPointF(value, 0), QRectF());
    else
        linked_view_->scale_view(1, factor, QPointF(0, value), QRectF());
}
