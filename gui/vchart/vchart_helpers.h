#pragma once
// Numeric helpers of the chart items: data to pixels, mapping between rectangles, zooming, the
// range of a sample vector and the bracketing search in a sorted one.
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QVector>

#include <utility>

using vchart_range_t = std::pair<double, double>;  // lower end, upper end

// The pixel of (x, y) in the rectangle: the lower end of the y range on the bottom row, the upper
// end on the top row. An empty range (ends closer than 1e-16) puts the point in the middle.
QPointF data_to_pixel(double x, double y, const vchart_range_t& x_range, const vchart_range_t& y_range,
                      const QRect& rect);

// The point at the same relative position in `to` as `point` in `from`. A source without width
// (or height) maps every point to the left (or top) edge of the target.
QPointF map_point_between_rects(const QRectF& from, const QPointF& point, const QRectF& to);

// Each edge moves away from or towards the centre by its factor; a centre of exactly (0, 0)
// stands for the rectangle's own centre; uniform uses y_factor for both axes.
QRectF scale_rect(const QRectF& rect, double x_factor, double y_factor, QPointF centre, bool uniform);

// (min, max) of the samples; (DBL_MAX, -DBL_MAX) for none.
vchart_range_t value_range(const QVector<double>& values);

// In a vector sorted either way, the indices of the samples that enclose the value (the same index
// twice on an exact hit); true when the value lies within the vector's range. Out of range both
// indices name the nearer end.
bool find_bracketing_indices(const QVector<double>& values, double value, int& lower, int& upper);
