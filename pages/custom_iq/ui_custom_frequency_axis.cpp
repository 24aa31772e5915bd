/*
 * Draws the time and frequency axes of the segment display. time_points holds (start, stop) pairs,
 * and its last value is the full duration. freq_points supplies the frequency range. On the bottom
 * edge, draw_axis_line draws the t arrow and draw_dimensions adds one dimension line per segment.
 * On the left edge it draws the f axis and labels the highest and lowest frequency. Both paths do
 * nothing unless _drawable() holds.
 */
#include "ui_custom_frequency_axis.h"

#include "ui_vchart_edge.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ui_custom_frequency_axis_t::ui_custom_frequency_axis_t(int edge, QWidget* parent)
    : ui_frequency_axis_base_t(edge, parent)
{
}

void ui_custom_frequency_axis_t::draw_dimensions(QPainter* painter, const QRect& view)
{
    draw_segment_dimensions(painter, view);
}

void ui_custom_frequency_axis_t::draw_segment_dimensions(QPainter* painter, const QRect& view)
{
    // Dimension lines belong under the t axis only, so every other edge returns at once.
    if (edge_ != ui_vchart_edge_bottom || !_drawable())
        return;
    const QColor colour(QStringLiteral("#ccc"));
    const QPen dotted(colour, 1, Qt::DotLine);
    const QPen solid(colour, 1, Qt::SolidLine);
    const int l = view.left(), b = view.bottom();
    const int width = view.right() - l;
    const QFontMetrics fm = painter->fontMetrics();
    painter->setPen(solid);
    painter->drawLine(l, b + 4, l, b + 16);
    // Every position is scaled by this value, so the last time point stands for the right end of
    // the view.
    const double total = time_points.last();
    // The loop reads pairs. An unpaired final value has no stop and is skipped by the loop
    // condition.
    for (int k = 0; 2 * k + 1 < time_points.size(); ++k) {
        const double start = time_points[2 * k];
        const double stop = time_points[2 * k + 1];
        // The position is the fraction of the duration times the width, rounded up. With total 10
        // and width 200, a segment from 2 to 5 gives xa = l+40 and xb = l+100.
        const int xa = l + int(std::ceil(start / total * width));
        const int xb = l + int(std::ceil(stop / total * width));
        painter->drawLine(xb, b + 4, xb, b + 16);
        const QString label = time_label(stop - start);
        const int w = fm.horizontalAdvance(label);
        // The label is drawn only if it fits with 4 px of gap on each side. In the example above,
        // 60 - 8 = 52, so it needs w < 52.
        if (xb - xa - 8 > w) {
            const int m = (xa + xb) / 2;
            painter->drawText(QPoint(m - w / 2, b + 16), label);
            painter->setPen(dotted);
            painter->drawLine(xa, b + 10, m - w / 2 - 4, b + 10);
            painter->drawLine(m + w / 2 + 4, b + 10, xb, b + 10);
        } else {
            painter->setPen(dotted);
            painter->drawLine(xa, b + 10, xb, b + 10);
        }
        // The pen returns to solid so the next segment's end tick is not dotted.
        painter->setPen(solid);
    }
}

void ui_custom_frequency_axis_t::get_frequency_range(double& minimum, double& maximum) const
{
    // Both values start from the first point rather than a fixed bound, so negative frequencies
    // are handled and an empty list gives 0 and 0.
    minimum = maximum = freq_points.isEmpty() ? 0 : freq_points.first();
    for (const double f : freq_points) {
        minimum = std::min(minimum, f);
        maximum = std::max(maximum, f);
    }
}

void ui_custom_frequency_axis_t::draw_axis_line(QPainter* painter, const QRect& view)
{
    if (!_drawable())
        return;
    const int t = view.top(), b = view.bottom();
    const int h = b - t;
    if (edge_ == ui_vchart_edge_bottom) {
        _draw_t_arrow(painter, view, b, b + 12);
    } else if (edge_ == ui_vchart_edge_left) {
        _draw_f_axis(painter, view);
        double lowest = 0, highest = 0;
        get_frequency_range(lowest, highest);
        // The labels sit one twelfth of the height inside each end. For h = 240, the highest label
        // is at t+24 and the lowest at b-20.
        _draw_left_label(painter, view, frequency_label(highest), t + h / 12 + 4);
        _draw_left_label(painter, view, frequency_label(lowest), b - h / 12);
    }
}
