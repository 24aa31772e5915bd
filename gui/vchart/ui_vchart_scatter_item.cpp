/*
 * Draws the item's data as one filled ellipse per point. get_pixel_points converts every data
 * point to pixels through data_to_pixel, using the view box's ranges and scene rect. It keeps that
 * vector until rebuild clears it. paint draws from the cache with the pen and brush that
 * apply_style builds from the "pen_color", "pen_width" and "brush_color" attributes, sizing each
 * ellipse from "point_size". The accessor hands out a mutable reference to the cache.
 */
#include "ui_vchart_scatter_item.h"

#include "vchart_helpers.h"

#include <QtCore/QSize>
#include <QtGui/QBrush>
#include <QtGui/QPainter>
#include <QtGui/QPen>

ui_vchart_scatter_item_t::ui_vchart_scatter_item_t(QWidget* parent) : ui_vchart_data_item_t(parent)
{
    set_attribute(QStringLiteral("pen_color"), QColor(QStringLiteral("#888")));
    set_attribute(QStringLiteral("pen_width"), 1);
    set_attribute(QStringLiteral("brush_color"), QColor(QStringLiteral("#FFD700")));
    set_attribute(QStringLiteral("point_size"), QSize(4, 4));
}

QVector<QPointF>& ui_vchart_scatter_item_t::get_pixel_points()
{
    // Empty means "not computed": with no data or no view box, the points are recomputed on every
    // call.
    if (pixel_points_.isEmpty())
        _compute_pixel_points();
    return pixel_points_;
}

void ui_vchart_scatter_item_t::_compute_pixel_points()
{
    pixel_points_.clear();
    if (!get_view_box())
        return;
    const vchart_range_t x_range = get_view_x_range();
    const vchart_range_t y_range = get_view_y_range();
    const QRect scene = get_view_scene_rect();
    const QVector<double>& x = get_x_data();
    const QVector<double>& y = get_y_data();
    pixel_points_.reserve(x.size());
    // y is indexed alongside x, so it must be at least as long as x.
    for (int i = 0; i < x.size(); ++i)
        pixel_points_.append(data_to_pixel(x[i], y[i], x_range, y_range, scene));
}

void ui_vchart_scatter_item_t::paint(QPainter* painter)
{
    if (!get_view_box())
        return;
    // save and restore keep this item's pen, brush and render hint from leaking into later
    // painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    apply_style(painter);
    // point_size is a half extent. The default QSize(4, 4) at p=(50, 30) gives the rect (46, 26,
    // 8, 8), an 8-pixel circle centred on the point.
    const QSize size = get_attribute(QStringLiteral("point_size")).toSize();
    const double w = size.width();
    const double h = size.height();
    for (const QPointF& p : get_pixel_points())
        painter->drawEllipse(QRectF(p.x() - w, p.y() - h, 2 * w, 2 * h));
    painter->restore();
}

void ui_vchart_scatter_item_t::rebuild()
{
    // Dropping the cache makes the next paint or get_pixel_points call recompute it against the
    // current ranges and scene.
    pixel_points_.clear();
}

void ui_vchart_scatter_item_t::apply_style(QPainter* painter)
{
    QPen pen;
    pen.setColor(get_attribute(QStringLiteral("pen_color")).value<QColor>());
    pen.setWidth(get_attribute(QStringLiteral("pen_width")).toInt());
    painter->setPen(pen);
    painter->setBrush(QBrush(get_attribute(QStringLiteral("brush_color")).value<QColor>(), Qt::SolidPattern));
}
