/*
 * Maps data values to pixels, points between rectangles and rectangles about a centre, and
 * searches sample vectors. between accepts its two bounds in either order, so
 * find_bracketing_indices works the same on ascending and descending vectors. Its halving search
 * keeps the value between values[lo] and values[hi], and settle_pair resolves the last neighbour
 * pair into an exact hit or an enclosing pair.
 */
#include "vchart_helpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Inclusive at both ends; a NaN value fails both comparisons and is never between.
bool between(double value, double a, double b)
{
    return (a <= value && value <= b) || (a >= value && value >= b);
}

// The last step of the search on neighbours (i, i + 1).
void settle_pair(const QVector<double>& values, double value, int i, int& lower, int& upper)
{
    // An exact hit on either neighbour gives the same index twice; otherwise the value lies
    // strictly between them.
    if (value == values[i]) {
        lower = upper = i;
    } else if (value == values[i + 1]) {
        lower = upper = i + 1;
    } else {
        lower = i;
        upper = i + 1;
    }
}

} // namespace

QPointF data_to_pixel(double x, double y, const vchart_range_t& x_range, const vchart_range_t& y_range,
                      const QRect& rect)
{
    const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    const double x_span = x_range.second - x_range.first;
    const double y_span = y_range.second - y_range.first;
    // Integer division picks the left of two middle columns: left 0, right 99 gives 49.
    const double px = std::abs(x_span) < 1e-16 ? double((rect.left() + rect.right()) / 2)
                                               : (x - x_range.first) * (right - left) / x_span + left;
    // y is inverted: for y range (0, 10) and rows 0 to 100, y = 2.5 gives 100 - 25 = 75.
    const double py = std::abs(y_span) < 1e-16 ? double((rect.top() + rect.bottom()) / 2)
                                               : bottom - (y - y_range.first) * (bottom - top) / y_span;
    return {px, py};
}

QPointF map_point_between_rects(const QRectF& from, const QPointF& point, const QRectF& to)
{
    const double from_width = from.right() - from.left();
    const double from_height = from.bottom() - from.top();
    const double rx = from_width != 0 ? (point.x() - from.x()) / from_width : 0;
    const double ry = from_height != 0 ? (point.y() - from.y()) / from_height : 0;
    // Example: from (0, 0, 10, 10), point (5, 5), to (100, 100, 20, 20) gives rx = 0.5 and x = 100
    // + 0.5 * 20 = 110.
    return {to.x() + rx * (to.right() - to.left()), to.y() + ry * (to.bottom() - to.top())};
}

QRectF scale_rect(const QRectF& rect, double x_factor, double y_factor, QPointF centre, bool uniform)
{
    if (uniform)
        x_factor = y_factor;
    if (centre.x() == 0 && centre.y() == 0)
        centre = QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
    // Example: rect (0, 0, 10, 10), factor 2, centre (5, 5) gives x = 5 + (0 - 5) * 2 = -5 and
    // width 20.
    return QRectF(centre.x() + (rect.x() - centre.x()) * x_factor, centre.y() + (rect.y() - centre.y()) * y_factor,
                  rect.width() * x_factor, rect.height() * y_factor);
}

vchart_range_t value_range(const QVector<double>& values)
{
    // NaN samples never enter: std::min and std::max keep their first argument when the comparison
    // with NaN is false.
    vchart_range_t range{DBL_MAX, -DBL_MAX};
    for (const double v : values) {
        range.first = std::min(range.first, v);
        range.second = std::max(range.second, v);
    }
    return range;
}

bool find_bracketing_indices(const QVector<double>& values, double value, int& lower, int& upper)
{
    const int n = values.size();
    if (n == 0) {
        lower = upper = 0;
        return false;
    }
    const double first = values[0];
    const double last = values[n - 1];
    if (!between(value, first, last)) {
        // Example: [1, 2, 3] and 0 give index 0, and 5 gives index 2; for [3, 2, 1], 5 is beyond
        // the first end and gives index 0.
        const bool beyond_first = first == last || (first < last ? value < first : value > first);
        lower = upper = beyond_first ? 0 : n - 1;
        return false;
    }
    int lo = 0;
    int hi = n - 1;
    // For one sample, mid equals lo at once and the in-range value is an exact hit; for two, the
    // else branch settles the pair.
    int mid = hi / 2;
    for (;;) {
        if (between(value, values[lo], values[mid])) {
            if (lo == mid) {
                lower = upper = lo;
                return true;
            }
            if (mid == lo + 1) {
                settle_pair(values, value, lo, lower, upper);
                return true;
            }
            hi = mid;
            mid = (lo + mid) / 2;
        } else {
            if (mid + 1 == hi) {
                settle_pair(values, value, mid, lower, upper);
                return true;
            }
            lo = mid;
            mid = (mid + hi) / 2;
        }
    }
}
