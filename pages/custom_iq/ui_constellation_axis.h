#pragma once
#include "ui_vchart_axis_item.h"
#include "ui_vchart_view_box.h"

// An axis of a constellation chart: ticks at 0 and at the multiples of a step that lie in the
// range, the step being the smallest multiple of the base step whose labels neither exceed the
// room along the axis nor overlap. Every tick has a grid line and a label; there is no title.
class ui_constellation_axis_t : public ui_vchart_axis_item_t {
    Q_OBJECT
public:
    explicit ui_constellation_axis_t(int edge, QWidget* parent = nullptr);

    void draw_picture() override;
    void draw_labels_and_grid(QPainter* painter, const QRect& view, const QVector<QString>& labels,
                              const QVector<int>& positions) override;

    // A step that is not finite or not above 0 is refused (false); otherwise the ticks are
    // drawn again with it.
    bool set_tick_step(double step);
    double get_tick_step() const { return tick_step; }

    // The labels and positions of the last recorded picture (for inspection).
    const QVector<QString>& get_last_labels() const { return last_labels_; }
    const QVector<int>& get_last_positions() const { return last_positions_; }

private:
    // The pixel of the value along the axis.
    int _pixel_of(double t, const QRect& view) const;
    // 0 and the multiples of v within the range, with their pixels.
    void _place_ticks(double v, const QRect& view, QVector<QString>& labels, QVector<int>& positions) const;
    // The tick labels and pixel positions for the view rectangle in the painter's font.
    void _select_ticks(const QRect& view, const QFontMetrics& fm, QVector<QString>& labels,
                       QVector<int>& positions) const;

    double tick_step = 0.5;
    QVector<QString> last_labels_;
    QVector<int> last_positions_;
};
