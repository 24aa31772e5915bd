/*
 * Draws the chirp display's axes on the frequency axis base. draw_dimensions draws only the sweep
 * dimension lines, and draw_axis_line draws the t arrow or the f axis with its labels. Both return
 * at once when _drawable() is false. The sweep time comes from time_points[1], and the bandwidth
 * from freq_points[1] minus freq_points[0].
 */
#include "ui_chirp_frequency_axis.h"

#include "ui_vchart_edge.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

ui_chirp_frequency_axis_t::ui_chirp_frequency_axis_t(int edge, QWidget* parent) : ui_frequency_axis_base_t(edge, parent)
{
}

void ui_chirp_frequency_axis_t::draw_dimensions(QPainter* painter, const QRect& view)
{
    draw_sweep_dimensions(painter, view);
}

void ui_chirp_frequency_axis_t::draw_sweep_dimensions(QPainter* painter, const QRect& view)
{
    if (!_drawable())
        return;
    // w and h are right minus left and bottom minus top, one pixel less than the rectangle's size.
    const int l = view.left(), t = view.top(), r = view.right(), b = view.bottom();
    const int w = r - l, h = b - t;
    const QFontMetrics fm = painter->fontMetrics();
    if (edge_ == ui_vchart_edge_bottom) {
        // For w = 400 the line runs from l to l + 100 at b + 10, with end ticks from b + 4 to b +
        // 16.
        const int end = l + w / 4;
        painter->drawLine(l, b + 10, end, b + 10);
        painter->drawLine(l, b + 4, l, b + 16);
        painter->drawLine(end, b + 4, end, b + 16);
        const QString text = QStringLiteral("SweepTime = ") + time_label(time_points[1]);
        // l + w / 8 is the middle of the dimension line, so the text is centred under it, below
        // the ticks.
        painter->drawText(QPoint(l + w / 8 - fm.horizontalAdvance(text) / 2, b + 26), text);
    } else if (edge_ == ui_vchart_edge_left) {
        // q insets both ends: for h = 240 the line runs from t + 20 to b - 20.
        const int q = h / 12;
        painter->drawLine(r + 10, t + q, r + 10, b - q);
        painter->drawLine(r + 4, t + q, r + 16, t + q);
        painter->drawLine(r + 4, b - q, r + 16, b - q);
        // The difference keeps its sign, so a segment that falls in frequency gives a negative
        // value.
        const QString text = QStringLiteral("SweepBandwidth = ") + frequency_label(freq_points[1] - freq_points[0]);
        painter->drawText(QPoint(r + 20, t + h / 4 + 4), text);
    }
}

void ui_chirp_frequency_axis_t::draw_axis_line(QPainter* painter, const QRect& view)
{
    if (!_drawable())
        return;
    const int t = view.top(), b = view.bottom();
    const int h = b - t;
    if (edge_ == ui_vchart_edge_bottom) {
        _draw_t_arrow(painter, view, (t + b) / 2, t + h / 2 + 12);
    } else if (edge_ == ui_vchart_edge_left) {
        _draw_f_axis(painter, view);
        const double first = freq_points[0];
        const double second = freq_points[1];
        // max and min put the higher frequency at the top whichever way the segment sweeps. The
        // top and bottom labels line up with the ends of the bandwidth line at h / 12.
        _draw_left_label(painter, view, frequency_label(std::max(first, second)), t + h / 12 + 4);
        _draw_left_label(painter, view, frequency_label((first + second) * 0.5), t + h / 2);
        _draw_left_label(painter, view, frequency_label(std::min(first, second)), b - h / 12);
    }
}
