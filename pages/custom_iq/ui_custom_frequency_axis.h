#pragma once
#include "ui_frequency_axis_base.h"

// An axis of the custom (segment list) display. Bottom: the t axis along the bottom edge and one
// dimension line per segment, labelled with its duration where the label fits and dotted
// throughout where it does not. Left: the f axis with the highest and lowest frequency. Other
// edges draw nothing.
class ui_custom_frequency_axis_t : public ui_frequency_axis_base_t {
    Q_OBJECT
public:
    explicit ui_custom_frequency_axis_t(int edge, QWidget* parent = nullptr);

    void draw_axis_line(QPainter* painter, const QRect& view) override;
    void draw_segment_dimensions(QPainter* painter, const QRect& view);
    // The smallest and largest frequency point; both 0 without points.
    void get_frequency_range(double& minimum, double& maximum) const;

protected:
    void draw_dimensions(QPainter* painter, const QRect& view) override;
};
