#pragma once
#include "ui_vchart_view_box.h"

#include <QtCore/QRect>

// The view box of a constellation chart: both axes share one symmetric range around the origin
// (20 % beyond the farthest point, at least +-1.2) and, while the square view is on, the data map
// onto the largest square centred in the box so that both axes have one pixel scale.
class ui_constellation_vb_t : public ui_vchart_view_box_t {
    Q_OBJECT
public:
    explicit ui_constellation_vb_t(QWidget* parent = nullptr);

    QRect scene_rect() const override;
    void update_auto_range() override;

    // Stores the flag and asks the axes and items to lay out again.
    void set_square(bool on);
    bool get_square() const { return square_view; }
    const QRect& get_square_rect() const { return square_rect; }

    // The largest square centred in the rectangle.
    static QRect centred_square(const QRect& rect);

private slots:
    void _update_square();

private:
    bool square_view = true;
    QRect square_rect;
};
