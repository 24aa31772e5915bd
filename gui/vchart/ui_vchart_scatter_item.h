#pragma once
#include "ui_vchart_data_item.h"

#include <QtCore/QPointF>
#include <QtCore/QVector>

// Data drawn as one small filled ellipse per point, anywhere on the plot item (no clipping). The
// pixel position of every point is cached until the data, a view range, the auto-range state or
// the plot size change; the custom constellation items hit-test against that cache.
class ui_vchart_scatter_item_t : public ui_vchart_data_item_t {
public:
    explicit ui_vchart_scatter_item_t(QWidget* parent = nullptr);

    // The pixel point of every data point in root-item coordinates, in data order; computed first
    // when the cache is empty. Empty outside a plot item.
    QVector<QPointF>& get_pixel_points();

    void paint(QPainter* painter) override;
    void rebuild() override;
    void apply_style(QPainter* painter) override;

protected:
    void _compute_pixel_points();

private:
    QVector<QPointF> pixel_points_;
};
