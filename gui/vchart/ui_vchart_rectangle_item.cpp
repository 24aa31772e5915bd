/*
 * Draws the item's data as filled rectangles, each built from two consecutive data points taken as
 * opposite corners. get_pixel_rects converts those points to pixels through data_to_pixel, using
 * the view box's ranges and scene rect, and keeps the result until rebuild empties it. paint draws
 * from that cache after apply_style sets a solid brush and a pen, both in the "brush_color"
 * colour.
 */
#include "ui_vchart_rectangle_item.h"

#include "vchart_helpers.h"

#include <QtGui/QBrush>
#include <QtGui/QPainter>
#include <QtGui/QPen>

ui_vchart_rectangle_item_t::ui_vchart_rectangle_item_t(QWidget* parent) : ui_vchart_data_item_t(parent)
{
    set_attribute(QStringLiteral("brush_color"), QColor(QStringLiteral("#FFD700")));
}

const QVector<ui_vchart_rectangle_item_t::corner_pair_t>& ui_vchart_rectangle_item_t::get_pixel_rects()
{
    // An empty cache stands for "not computed", so data with fewer than two points, or no view
    // box, is recomputed on every call.
    if (pixel_rects_.isEmpty())
        _compute_pixel_rects();
    return pixel_rects_;
}

void ui_vchart_rectangle_item_t::_compute_pixel_rects()
{
    pixel_rects_.clear();
    if (!get_view_box())
        return;
    const vchart_range_t x_range = get_view_x_range();
    const vchart_range_t y_range = get_view_y_range();
    const QRect scene = get_view_scene_rect();
    const QVector<double>& x = get_x_data();
    const QVector<double>& y = get_y_data();
    pixel_rects_.reserve(x.size() / 2);
    // Points are taken in pairs (0,1), (2,3), and so on: five points give two rectangles. y is
    // read at the same indices as x, so it must hold at least as many values.
    for (int k = 0; 2 * k + 1 < x.size(); ++k) {
        pixel_rects_.append({data_to_pixel(x[2 * k], y[2 * k], x_range, y_range, scene),
                             data_to_pixel(x[2 * k + 1], y[2 * k + 1], x_range, y_range, scene)});
    }
}

void ui_vchart_rectangle_item_t::paint(QPainter* painter)
{
    if (!get_view_box())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    apply_style(painter);
    // ReplaceClip discards any clip the caller set; restore() at the end brings it back.
    painter->setClipRect(get_view_scene_rect(), Qt::ReplaceClip);
    for (const corner_pair_t& corners : get_pixel_rects()) {
        const QPointF& a = corners.first;
        const QPointF& b = corners.second;
        // The size is b minus a, so it is negative when the second corner lies left of or above
        // the first: a=(10,20), b=(4,8) gives width -6 and height -12.
        const QRectF rect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
        painter->drawRects(&rect, 1);
    }
    painter->restore();
}

void ui_vchart_rectangle_item_t::rebuild()
{
    pixel_rects_.clear();
}

void ui_vchart_rectangle_item_t::apply_style(QPainter* painter)
{
    const QColor colour = get_attribute(QStringLiteral("brush_color")).value<QColor>();
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    painter->setPen(QPen(colour));
}
