#pragma once
#include "ui_frequency_axis_base.h"

// An axis of the chirp display. Bottom: the sweep-time dimension line over the first quarter of
// the plot (one sweep of the four shown) and the t axis across the middle. Left: the bandwidth
// dimension line right of the plot, the f axis and the highest, middle and lowest frequency of
// the first segment. Other edges draw nothing.
class ui_chirp_frequency_axis_t : public ui_frequency_axis_base_t {
    Q_OBJECT
public:
    explicit ui_chirp_frequency_axis_t(int edge, QWidget* parent = nullptr);

    void draw_axis_line(QPainter* painter, const QRect& view) override;
    void draw_sweep_dimensions(QPainter* painter, const QRect& view);

protected:
    void draw_dimensions(QPainter* painter, const QRect& view) override;
};
