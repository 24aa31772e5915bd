/*
 * Draws a constellation axis into the item's recorded picture. draw_picture checks the linked view
 * and the edge line, picks ticks with _select_ticks, draws the grid lines and labels, then the
 * axis line. _select_ticks grows the step from the base step until the labels fit, and falls back
 * to the origin alone. The chosen labels and pixels stay in last_labels_ and last_positions_.
 */
#include "ui_constellation_axis.h"

#include "ui_vchart_edge.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The attribute holding the grid pen style, read as an int and cast to Qt::PenStyle.
const QString k_grid_line_style = QStringLiteral("grid_line_style");
// Fit attempts with the base step before the step grows by a quarter per attempt, and the
// attempts after which only the origin is labelled: the search ends for any step and range.
const int k_linear_attempts = 1000;
const int k_max_attempts = 2000;
// Tick spacings beyond this many pixels are all "wide enough"; keeps the rounding in range.
const double k_max_spacing = 1e6;
// A step no range reaches: only the origin is labelled.
const double k_max_step = std::numeric_limits<double>::infinity();

} // namespace

ui_constellation_axis_t::ui_constellation_axis_t(int edge, QWidget* parent) : ui_vchart_axis_item_t(edge, parent) {}

bool ui_constellation_axis_t::set_tick_step(double step)
{
    if (!std::isfinite(step) || !(step > 0))
        return false;
    tick_step = step;
    // Clearing the recorded picture makes draw_picture run again with the new step on the next
    // paint.
    v_clear_picture();
    update();
    return true;
}

void ui_constellation_axis_t::draw_picture()
{
    const QRect view = get_linked_view_rect();
    if (view.isNull())
        return;
    const QRect line = get_edge_line(view);
    // An edge line that is a single point leaves no axis to draw.
    if (line.topLeft() == line.bottomRight())
        return;
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(_font());
    // Ticks are measured in the same font the painter draws with, so the fit test matches the
    // drawn text.
    _select_ticks(view, QFontMetrics(_font()), last_labels_, last_positions_);
    draw_labels_and_grid(&painter, view, last_labels_, last_positions_);
    draw_axis_line(&painter, view);
}

int ui_constellation_axis_t::_pixel_of(double t, const QRect& view) const
{
    // Horizontal values grow to the right, vertical values grow upward. With range -2..2 and a
    // view from x = 0 to 400, t = 1 maps to 300. Callers reach this only with a positive span.
    const double span = range_max_ - range_min_;
    if (is_horizontal_edge(edge_))
        return qRound((t - range_min_) * (view.right() - view.left()) / span + view.left());
    return qRound(view.bottom() - (t - range_min_) * (view.bottom() - view.top()) / span);
}

void ui_constellation_axis_t::_place_ticks(double v, const QRect& view, QVector<QString>& labels,
                                           QVector<int>& positions) const
{
    // The origin is always placed first, then multiples of v outward. With an infinite v, both
    // loops stop at once for a finite range.
    labels = {QStringLiteral("0")};
    positions = {_pixel_of(0, view)};
    // Accumulated, as the labels are read: 0.3 + 0.3 + 0.3 still reads 0.9.
    for (double t = -v; t >= range_min_; t -= v) {
        // Prepending keeps both vectors in ascending order of value.
        labels.prepend(QString::number(t, 'g', 6));
        positions.prepend(_pixel_of(t, view));
    }
    for (double t = v; t <= range_max_; t += v) {
        labels.append(QString::number(t, 'g', 6));
        positions.append(_pixel_of(t, view));
    }
}

void ui_constellation_axis_t::_select_ticks(const QRect& view, const QFontMetrics& fm, QVector<QString>& labels,
                                            QVector<int>& positions) const
{
    labels.clear();
    positions.clear();
    const bool horizontal = is_horizontal_edge(edge_);
    const double span = range_max_ - range_min_;
    // Other edges and an empty or non-finite span leave both vectors empty.
    if ((!horizontal && !is_vertical_edge(edge_)) || !std::isfinite(span) || !(span > 0))
        return;
    const double u = tick_step;
    const int room = horizontal ? view.right() - view.left() + 1 : view.bottom() - view.top() + 1;
    // w0 is at least 1, so the division cannot be by zero. For room 400 and w0 20, the horizontal
    // budget is n = 19. A vertical tick needs one text line plus 2 px.
    int w0 = std::max(1, fm.horizontalAdvance(QString::number(u, 'g', 6)));
    int n = horizontal ? room / w0 - 1 : room / (fm.height() + 2);
    // There is not room for two labels, so only the origin is labelled.
    if (n <= 1) {
        _place_ticks(k_max_step, view, labels, positions);
        return;
    }
    const QRect line = get_edge_line(view);
    const int ext = horizontal ? line.right() - line.left() : line.bottom() - line.top();
    double v = u;
    for (int attempt = 0;; ++attempt) {
        const int budget = std::max(n, 1);
        // Raises v by whole base steps until span / v fits the budget. For span 4, budget 10 and u
        // 0.3: floor((0.4 - 0.3) / 0.3) + 1 = 1, so v becomes 0.6 and 4 / 0.6 ≈ 6.7 fits.
        while (span / v > budget)
            v += (std::floor((span / budget - v) / u) + 1) * u;
        // w is the pixel distance between neighbouring ticks, capped before rounding.
        const int w = qRound(std::min(ext * v / span, k_max_spacing));
        _place_ticks(v, view, labels, positions);
        bool fits = true;
        if (horizontal) {
            // Neighbours must not overlap; the budget follows the widest label seen.
            int m = 100;
            int previous = -1;
            for (const QString& label : qAsConst(labels)) {
                const int a = fm.horizontalAdvance(label);
                if (a > w0 && a < m)
                    m = a;
                // Labels are centred on their ticks, so two neighbours collide when half of each
                // width reaches the spacing less 4 px. Widths 30 and 30 with w = 33 give 60 >= 58,
                // which does not fit.
                if (previous >= 0 && previous + a >= 2 * w - 8)
                    fits = false;
                previous = a;
            }
            w0 = std::max(m, w0);
            n = room / w0 - 1;
        } else {
            // A vertical tick fits when the spacing exceeds one text line.
            fits = fm.height() < w;
        }
        if (fits)
            return;
        if (attempt >= k_max_attempts) {
            _place_ticks(k_max_step, view, labels, positions);
            return;
        }
        // The step grows by u for the first attempts, then by a quarter of v rounded up to a
        // multiple of u. For u = 0.5 and v = 100 it adds 25, giving 125.
        v += attempt < k_linear_attempts ? u : std::ceil(v * 0.25 / u) * u;
    }
}

void ui_constellation_axis_t::draw_labels_and_grid(QPainter* painter, const QRect& view, const QVector<QString>& labels,
                                                   const QVector<int>& positions)
{
    const bool horizontal = is_horizontal_edge(edge_);
    QPen grid_pen(get_grid_color());
    grid_pen.setStyle(Qt::PenStyle(get_attribute(k_grid_line_style).toInt()));
    const QPen text_pen(get_text_color());
    const QFontMetrics fm(painter->font());
    const int h = fm.height();
    // The grid lines are cut to the view rectangle less its last row and column by hand: clip
    // changes recorded into a picture do not replay reliably.
    const QRect clip(QPoint(view.left(), view.top()), QPoint(view.right() - 1, view.bottom() - 1));
    const int n = std::min(labels.size(), positions.size());
    for (int i = 0; i < n; ++i) {
        const int p = positions[i];
        painter->setPen(grid_pen);
        // Grid lines are drawn only inside the clip, but every label is drawn, the origin
        // included.
        if (horizontal && p >= clip.left() && p <= clip.right())
            painter->drawLine(p, clip.top(), p, clip.bottom());
        else if (!horizontal && p >= clip.top() && p <= clip.bottom())
            painter->drawLine(clip.left(), p, clip.right(), p);
        painter->setPen(text_pen);
        const int a = fm.horizontalAdvance(labels[i]);
        if (horizontal)
            painter->drawText(QRect(p - (a - 1) / 2, view.bottom() + 2, a, h), Qt::AlignCenter, labels[i]);
        else
            painter->drawText(QRect(view.left() - 4 - a + 1, p - (h - 1) / 2, a, h), Qt::AlignRight | Qt::AlignVCenter,
                              labels[i]);
    }
}
