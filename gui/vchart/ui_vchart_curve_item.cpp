#include "ui_vchart_curve_item.h"

#include "ui_vchart_view_box.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Pixel columns that samples from x_first to x_last span on the view; 2 when that is no number.
int bucket_count(double x_first, double x_last, const vchart_range_t& x_range, const QRect& view)
{
    const double columns = double(view.right() - view.left() + 1) * (x_last - x_first) /
                           (x_range.second - x_range.first);
    if (!std::isfinite(columns) || columns < double(INT_MIN) || columns > double(INT_MAX))
        return 2;
    return int(columns);
}

// Appends the points as pixels; a point that does not map to a finite pixel breaks the line.
void append_to_path(QPainterPath& path, const QVector<QPointF>& points, const vchart_range_t& x_range,
                    const vchart_range_t& y_range, const QRect& view)
{
    bool connected = false;
    for (const QPointF& point : points) {
        const QPointF pixel = data_to_pixel(point.x(), point.y(), x_range, y_range, view);
        if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y())) {
            connected = false;
            continue;
        }
        if (connected)
            path.lineTo(pixel);
        else
            path.moveTo(pixel);
        connected = true;
    }
}

} // namespace

bool ui_vchart_curve_item_t::path_key_t::operator==(const path_key_t& other) const
{
    return x_range == other.x_range && y_range == other.y_range && scene == other.scene && clip == other.clip &&
           data_serial == other.data_serial;
}

ui_vchart_curve_item_t::ui_vchart_curve_item_t(QWidget* parent) : ui_vchart_data_item_t(parent)
{
    set_attribute(QStringLiteral("pen_color"), QColor(255, 255, 0));
    set_attribute(QStringLiteral("pen_width"), 1);
}

void ui_vchart_curve_item_t::rebuild()
{
    // The path is checked against the data and the view at every paint and built again only
    // when one of them changed, so look changes and repeated signals keep it.
}

void ui_vchart_curve_item_t::set_data(const QVector<double>& x, const QVector<double>& y)
{
    if (x.size() == y.size()) {
        ++data_serial_;
        even_data_.reset();
        parked_ = false;
    }
    ui_vchart_data_item_t::set_data(x, y);
}

void ui_vchart_curve_item_t::set_even_data(std::shared_ptr<const vchart_curve_data_t> data)
{
    // In place before the vectors empty: the change signal makes the view box read the bounds.
    even_data_ = std::move(data);
    parked_ = false;
    ++data_serial_;
    ui_vchart_data_item_t::set_data({}, {});
}

std::shared_ptr<const vchart_curve_data_t> ui_vchart_curve_item_t::park_even_data()
{
    if (!even_data_)
        return nullptr;
    // The bounds stay those of the data shown until the new data comes.
    parked_bounds_ = {even_data_->x_bounds(), even_data_->y_bounds()};
    parked_ = true;
    return std::move(even_data_);
}

const QPainterPath& ui_vchart_curve_item_t::_parked_path(const path_key_t& key)
{
    // A view that moved or resized has nothing to show until the new data arrives.
    if (!(built_ && key == built_key_)) {
        path_ = QPainterPath();
        built_ = true;
        built_key_ = key;
    }
    return path_;
}

int ui_vchart_curve_item_t::get_point_count() const
{
    return even_data_ ? int(even_data_->size()) : get_x_data().size();
}

double ui_vchart_curve_item_t::get_x_at(int i) const
{
    return even_data_ ? even_data_->x_at(std::size_t(i)) : get_x_data()[i];
}

double ui_vchart_curve_item_t::get_y_at(int i) const
{
    return even_data_ ? even_data_->y_at(std::size_t(i)) : get_y_data()[i];
}

vchart_range_t ui_vchart_curve_item_t::get_x_bounds() const
{
    if (parked_)
        return parked_bounds_.first;
    return even_data_ ? even_data_->x_bounds() : ui_vchart_data_item_t::get_x_bounds();
}

vchart_range_t ui_vchart_curve_item_t::get_y_bounds() const
{
    if (parked_)
        return parked_bounds_.second;
    return even_data_ ? even_data_->y_bounds() : ui_vchart_data_item_t::get_y_bounds();
}

void ui_vchart_curve_item_t::apply_style(QPainter* painter)
{
    QPen pen;
    pen.setColor(get_attribute(QStringLiteral("pen_color")).value<QColor>());
    pen.setWidth(get_attribute(QStringLiteral("pen_width")).toInt());
    painter->setPen(pen);
}

void ui_vchart_curve_item_t::paint(QPainter* painter)
{
    const ui_vchart_view_box_t* view_box = get_view_box();
    if (!view_box)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    apply_style(painter);
    painter->setClipRect(view_box->scene_rect(), Qt::ReplaceClip);
    const QPainterPath& path = get_path();
    if (!path.isEmpty())
        painter->drawPath(path);
    painter->restore();
}

const QPainterPath& ui_vchart_curve_item_t::get_path()
{
    if (!get_view_box())
        return path_;
    const path_key_t key = _current_key();
    if (parked_)
        return _parked_path(key);
    if (built_ && key == built_key_)
        return path_;
    _build_path(key);
    return path_;
}

ui_vchart_curve_item_t::path_key_t ui_vchart_curve_item_t::_current_key() const
{
    const ui_vchart_view_box_t* view_box = get_view_box();
    return {view_box->get_x_range(), view_box->get_y_range(), view_box->scene_rect(), clip_to_view_, data_serial_};
}

void ui_vchart_curve_item_t::_build_path(const path_key_t& key)
{
    path_ = QPainterPath();
    built_ = true;
    built_key_ = key;
    if (even_data_) {
        const QVector<QPointF> points = _even_points(key);
        path_.reserve(points.size());
        append_to_path(path_, points, key.x_range, key.y_range, key.scene);
        return;
    }
    const QVector<double>& x = get_x_data();
    const QVector<double>& y = get_y_data();
    if (x.isEmpty())
        return;
    int first = 0;
    int end = x.size();
    QVector<QPointF> points;
    if (key.clip) {
        _visible_range(key, first, end);
        if (first < end) {
            const int count = bucket_count(x[first], x[end - 1], key.x_range, key.scene);
            points = decimate_min_max(x, y, first, end, count);
        }
    } else {
        points = zip_points(x, y);
    }
    path_.reserve(points.size());
    append_to_path(path_, points, key.x_range, key.y_range, key.scene);
}

void ui_vchart_curve_item_t::_visible_range(const path_key_t& key, int& first, int& end) const
{
    const QVector<double>& x = get_x_data();
    const int last = x.size() - 1;
    first = 0;
    end = x.size();
    // Thinning needs ascending x; other data is drawn whole.
    if (!(x[0] <= x[last]))
        return;
    // A view that lies wholly beyond the data shows none of it.
    if (key.x_range.first > x[last] || key.x_range.second < x[0]) {
        end = 0;
        return;
    }
    int lower = 0;
    int upper = 0;
    // The sample at or just left of the left edge stays, and the one at or just right of the
    // right edge, so the line runs on to the view's sides.
    if (find_bracketing_indices(x, key.x_range.first, lower, upper))
        first = lower;
    if (find_bracketing_indices(x, key.x_range.second, lower, upper))
        end = std::max(upper + 1, first + 1);
}

QVector<QPointF> ui_vchart_curve_item_t::_even_points(const path_key_t& key) const
{
    const vchart_curve_data_t& data = *even_data_;
    std::size_t first = 0;
    std::size_t end = data.size();
    if (key.clip) {
        _visible_even_range(key, first, end);
        if (first >= end)
            return {};
        const int count = bucket_count(data.x_at(first), data.x_at(end - 1), key.x_range, key.scene);
        return decimate_min_max(data, first, end, count);
    }
    // Unclipped: every point, as with vectors (no preview draws this way).
    QVector<QPointF> points;
    points.reserve(int(end));
    for (std::size_t i = 0; i < end; ++i)
        points.append(QPointF(data.x_at(i), data.y_at(i)));
    return points;
}

void ui_vchart_curve_item_t::_visible_even_range(const path_key_t& key, std::size_t& first, std::size_t& end) const
{
    // The rules of _visible_range, with the bracketing found by bisection of the implicit x.
    const vchart_curve_data_t& data = *even_data_;
    first = 0;
    end = data.size();
    if (end == 0)
        return;
    const double x_first = data.x_at(0);
    const double x_last = data.x_at(end - 1);
    if (!(x_first <= x_last))
        return;
    if (key.x_range.first > x_last || key.x_range.second < x_first) {
        end = 0;
        return;
    }
    const auto within = [&](double v) { return x_first <= v && v <= x_last; };
    if (within(key.x_range.first)) {
        const std::size_t i = data.lower_index(key.x_range.first);
        first = data.x_at(i) == key.x_range.first ? i : i - 1;
    }
    if (within(key.x_range.second))
        end = std::max(data.lower_index(key.x_range.second) + 1, first + 1);
}

QVector<QPointF> zip_points(const QVector<double>& x, const QVector<double>& y)
{
    return zip_points(x, y, 0, x.size());
}

QVector<QPointF> zip_points(const QVector<double>& x, const QVector<double>& y, int first, int end)
{
    end = std::min({end, x.size(), y.size()});
    QVector<QPointF> points;
    if (first >= end)
        return points;
    points.reserve(end - first);
    for (int i = first; i < end; ++i)
        points.append(QPointF(x[i], y[i]));
    return points;
}

QVector<QPointF> decimate_min_max(const QVector<double>& x, const QVector<double>& y, int count)
{
    return decimate_min_max(x, y, 0, x.size(), count);
}

QVector<QPointF> decimate_min_max(const QVector<double>& x, const QVector<double>& y, int first, int end,
                                  int count)
{
    count = std::max(count, 2);
    end = std::min({end, x.size(), y.size()});
    if (end - first <= count)
        return zip_points(x, y, first, end);
    const double start = x[first];
    const double step = (x[end - 1] - start) / (count - 1);
    // Without a usable spacing there is nothing to bucket by.
    if (!std::isfinite(step))
        return zip_points(x, y, first, end);
    QVector<QPointF> points;
    points.reserve(2 * count);
    int j = first;
    for (int i = 0; i < count && j < end; ++i) {
        const double centre = start + i * step;
        const double upper_edge = centre + step / 2;
        const bool last_bucket = i == count - 1;
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        bool any = false;
        // A sample with NaN x is taken by the bucket that meets it and counts for nothing.
        for (; j < end && (last_bucket || !(x[j] >= upper_edge)); ++j) {
            const double v = y[j];
            if (std::isnan(v) || std::isnan(x[j]))
                continue;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            any = true;
        }
        if (!any)
            continue;
        points.append(QPointF(centre, highest));
        points.append(QPointF(centre, lowest));
    }
    return points;
}
