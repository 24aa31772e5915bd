/*
 * Holds the curve points shared by the two LFM frequency axes and paints them into the axis's
 * recorded picture. set_data stores time and frequency vectors of equal length and drops the old
 * picture. draw_picture then draws the subclass's dimension lines and, over them, the base axis
 * line. The unit objects built in the constructor turn values into labels, and the helpers draw
 * arrowed f and t axes and right-aligned labels at fixed pixel offsets from the linked view.
 */
#include "ui_frequency_axis_base.h"

#include "lib_freq_unit.h"
#include "lib_time_unit.h"

#include <QtCore/QDebug>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cmath>

namespace {
const int k_hz = 0, k_khz = 1, k_mhz = 2, k_ghz = 3;
const int k_us = 1, k_ms = 2, k_s = 3;
} // namespace

ui_frequency_axis_base_t::ui_frequency_axis_base_t(int edge, QWidget* parent)
    : ui_vchart_axis_item_t(edge, parent),
      freq_unit(std::make_unique<LibFreqUnit>(k_hz, 0, 0)),
      time_unit(std::make_unique<LibTimeUnit>(k_s, 0, 3))
{
    // unit_precision is already 2 here because members are initialised before the body runs. The
    // Hz and s keys are not set here and keep what the constructor arguments gave them.
    for (const int key : {k_khz, k_mhz, k_ghz})
        freq_unit->set_decimals(key, unit_precision);
    for (const int key : {k_ms, k_us})
        time_unit->set_decimals(key, unit_precision);
}

ui_frequency_axis_base_t::~ui_frequency_axis_base_t() = default;

void ui_frequency_axis_base_t::set_data(const QVector<double>& times, const QVector<double>& frequencies)
{
    // Mismatched counts keep the old points, so the picture stays as it was.
    if (times.size() != frequencies.size()) {
        qDebug() << "The setting data's shape not equal!";
        return;
    }
    time_points = times;
    freq_points = frequencies;
    v_clear_picture();
    update();
}

QString ui_frequency_axis_base_t::frequency_label(double hertz)
{
    QString number, unit;
    freq_unit->set_value(hertz);
    freq_unit->to_best_unit_text(number, unit);
    return number + QLatin1Char(' ') + unit;
}

QString ui_frequency_axis_base_t::time_label(double seconds)
{
    QString number, unit;
    time_unit->set_value(seconds);
    time_unit->to_best_unit_text(number, unit);
    return number + QLatin1Char(' ') + unit;
}

bool ui_frequency_axis_base_t::_drawable() const
{
    return time_points.size() >= 2 && freq_points.size() == time_points.size() && time_points.last() > 0;
}

void ui_frequency_axis_base_t::draw_picture()
{
    const QRect view = get_linked_view_rect();
    // A null view rect or too few points leaves the picture empty.
    if (view.isNull() || !_drawable())
        return;
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(_font());
    painter.setPen(QPen(QColor(QStringLiteral("#ccc")), 1));
    draw_dimensions(&painter, view);
    draw_axis_line(&painter, view);
}

void ui_frequency_axis_base_t::_draw_f_axis(QPainter* painter, const QRect& view)
{
    const int l = view.left();
    const int t = view.top();
    // The line starts 32 pixels above the view's top, and the two short strokes meet at that tip
    // to form the arrowhead.
    painter->drawLine(l, t - 32, l, view.bottom());
    painter->drawLine(l, t - 32, l - 2, t - 30);
    painter->drawLine(l, t - 32, l + 2, t - 30);
    painter->drawText(QPoint(l + 4, t - 20), QStringLiteral("f"));
}

void ui_frequency_axis_base_t::_draw_t_arrow(QPainter* painter, const QRect& view, int y, int name_y)
{
    const int r = view.right();
    painter->drawLine(view.left(), y, r + 32, y);
    painter->drawLine(r + 30, y - 2, r + 32, y);
    painter->drawLine(r + 30, y + 2, r + 32, y);
    painter->drawText(QPoint(r + 16, name_y), QStringLiteral("t"));
}

void ui_frequency_axis_base_t::_draw_left_label(QPainter* painter, const QRect& view, const QString& text, int y)
{
    const int w = painter->fontMetrics().horizontalAdvance(text);
    // Example: a 50-pixel-wide text with the view's left edge at 90 starts at x = 36.
    painter->drawText(QPoint(view.left() - w - 4, y), text);
}
