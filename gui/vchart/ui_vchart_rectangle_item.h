#pragma once
#include "ui_vchart_data_item.h"

#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtCore/QVector>

// Data read in pairs of points, each pair two opposite corners of one filled rectangle, drawn
// clipped to the view box with an outline in the fill colour. A trailing point without a partner
// is ignored. The corner pixels are cached until the data, a view range, the auto-range state or
// the plot size change.
class ui_vchart_rectangle_item_t : public ui_vchart_data_item_t {
public:
    using corner_pair_t = QPair<QPointF, QPointF>;

    explicit ui_vchart_rectangle_item_t(QWidget* parent = nullptr);

    // The corner pixels of every rectangle in root-item coordinates; computed first when the
    // cache is empty. Empty outside a plot item.
    const QVector<corner_pair_t>& get_pixel_rects();

    void paint(QPainter* painter) override;
    void rebuild() override;
    void apply_style(QPainter* painter) override;

protected:
    void _compute_pixel_rects();

private:
    QVector<corner_pair_t> pixel_rects_;
};
