/*
 * Draws constellation points as circles and tracks one selected and one hovered point. The
 * constructor stores default style attributes under string keys, and paint reads them back on
 * every draw. paint outlines each point and can label it with its symbol value. It then fills the
 * selected point and the hovered point on top. handle_event runs hit_test on mouse presses and
 * moves to update those indices. Each setter emits sig_plot_changed only when its value really
 * changes, and set_symbols emits it every time.
 */
#include "ui_constellation_scatter.h"

#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

#include <cmath>
#include <cstdlib>

namespace {

// The keys are shared by the constructor and paint. The "::selected" and "::hovered" suffixes make
// them separate attributes, not variants of brush_color.
const QString k_pen_color = QStringLiteral("pen_color");
const QString k_text_color = QStringLiteral("text_color");
const QString k_text_size = QStringLiteral("text_size");
const QString k_brush_color = QStringLiteral("brush_color");
const QString k_brush_selected = QStringLiteral("brush_color::selected");
const QString k_brush_hovered = QStringLiteral("brush_color::hovered");
const QString k_point_radii = QStringLiteral("point_radii");

} // namespace

ui_constellation_scatter_t::ui_constellation_scatter_t(QWidget* parent) : ui_vchart_scatter_item_t(parent)
{
    set_attribute(k_pen_color, QColor(QStringLiteral("#777")));
    set_attribute(k_text_color, QColor(QStringLiteral("#ccc")));
    set_attribute(k_text_size, 12);
    set_attribute(k_brush_color, QColor(QStringLiteral("#FFD700")));
    set_attribute(k_brush_selected, QColor(QStringLiteral("#1f0")));
    set_attribute(k_brush_hovered, QColor(QStringLiteral("#f10")));
    set_attribute(k_point_radii, 4);
}

// A single test serves both paint and hit_test. The index must be valid for both coordinate
// vectors, and both values must be finite.
bool ui_constellation_scatter_t::_is_drawn(int index) const
{
    const QVector<double>& x = get_x_data();
    const QVector<double>& y = get_y_data();
    return index >= 0 && index < x.size() && index < y.size() && std::isfinite(x[index]) && std::isfinite(y[index]);
}

void ui_constellation_scatter_t::paint(QPainter* painter)
{
    if (!get_view_box())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    apply_style(painter);
    // The radius is in pixels: r = 4 gives each circle an 8 by 8 bounding box.
    const int r = get_attribute(k_point_radii).toInt();
    QFont font;
    // The size is clamped to at least one pixel, so a text_size of 0 or below still yields a
    // usable font.
    font.setPixelSize(std::max(1, get_attribute(k_text_size).toInt()));
    painter->setFont(font);
    const QPen point_pen(get_attribute(k_pen_color).value<QColor>());
    const QPen text_pen(get_text_color());
    const QVector<QPointF>& points = get_pixel_points();
    const int count = points.size();
    // If the symbol count differs from the point count, every label is left out rather than
    // attaching values to the wrong points.
    const bool labels = show_symbol && symbols.size() == std::size_t(count);
    auto circle = [&](int i) { return QRectF(points[i].x() - r, points[i].y() - r, 2 * r, 2 * r); };
    for (int i = 0; i < count; ++i) {
        if (!_is_drawn(i))
            continue;
        painter->setPen(point_pen);
        painter->drawEllipse(circle(i));
        if (labels) {
            const QPoint p = points[i].toPoint();
            painter->setPen(text_pen);
            // The text box is 100 px wide and centred on the point, starting 24 px above it. For a
            // point at (200,150) it spans x 150 to 250 from y 126. The value prints in upper-case
            // hex, so 10 shows as "A".
            painter->drawText(QRect(p.x() - 50, p.y() - 24, 100, 50), Qt::AlignHCenter | Qt::AlignTop,
                              QString::number(symbols[std::size_t(i)], 16).toUpper());
        }
    }
    // The fills come after the loop so they cover the outlines. The hovered fill is drawn last, so
    // it sits on top when both indices name the same point. An index of -1 fails _is_drawn.
    if (selection_visible && selected_index < count && _is_drawn(selected_index)) {
        painter->setBrush(QBrush(get_attribute(k_brush_selected).value<QColor>(), Qt::SolidPattern));
        painter->drawEllipse(circle(selected_index));
    }
    if (hovered_index < count && _is_drawn(hovered_index)) {
        painter->setBrush(QBrush(get_attribute(k_brush_hovered).value<QColor>(), Qt::SolidPattern));
        painter->drawEllipse(circle(hovered_index));
    }
    painter->restore();
}

int ui_constellation_scatter_t::hit_test(const QPoint& position)
{
    const int r = get_attribute(k_point_radii).toInt();
    const QVector<QPointF>& points = get_pixel_points();
    for (int i = 0; i < points.size(); ++i) {
        if (!_is_drawn(i))
            continue;
        // The test uses city-block distance, so the hit area is a diamond. With r = 4, an offset
        // of (2,2) hits but (3,2) does not, since 5 > 4. When points overlap, the lowest index
        // wins.
        if (std::abs(points[i].x() - position.x()) + std::abs(points[i].y() - position.y()) <= r)
            return i;
    }
    return -1;
}

bool ui_constellation_scatter_t::handle_event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int hit = hit_test(mouse->localPos().toPoint());
    // A press on empty space passes -1, which clears the selection.
    if (type == QEvent::MouseButtonPress) {
        set_selected_index(hit);
        return false;
    }
    // A tooltip shows only for real mouse moves, not moves synthesized from touch. An empty text
    // hides any tooltip already shown.
    if (mouse->source() == Qt::MouseEventNotSynthesized) {
        const QPoint global = mouse->screenPos().toPoint();
        if (hit >= 0)
            QToolTip::showText(global, QStringLiteral("%1\n%2").arg(get_x_data()[hit]).arg(get_y_data()[hit]));
        else
            QToolTip::showText(global, QString());
    }
    set_hovered_index(hit);
    return false;
}

void ui_constellation_scatter_t::set_show_symbol(bool on)
{
    // These early returns stop repeated moves over the same point from emitting signals and
    // repainting.
    if (show_symbol == on)
        return;
    show_symbol = on;
    emit sig_plot_changed();
}

void ui_constellation_scatter_t::set_selection_visible(bool on)
{
    if (selection_visible == on)
        return;
    selection_visible = on;
    emit sig_plot_changed();
}

void ui_constellation_scatter_t::set_selected_index(int index)
{
    if (selected_index == index)
        return;
    selected_index = index;
    // Listeners get the selection signal before the repaint request.
    emit sig_point_selected(index);
    emit sig_plot_changed();
}

void ui_constellation_scatter_t::set_hovered_index(int index)
{
    if (hovered_index == index)
        return;
    hovered_index = index;
    emit sig_point_hovered(index);
    emit sig_plot_changed();
}

void ui_constellation_scatter_t::set_symbols(const std::vector<unsigned int>& values)
{
    // There is no change check here, so every call repaints. Labels appear only if the new count
    // matches the point count.
    symbols = values;
    emit sig_plot_changed();
}

QColor ui_constellation_scatter_t::get_text_color() const
{
    return get_attribute(k_text_color).value<QColor>();
}

void ui_constellation_scatter_t::set_text_color(const QColor& colour)
{
    set_attribute(k_text_color, colour);
}
