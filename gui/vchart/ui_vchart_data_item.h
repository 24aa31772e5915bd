#pragma once
#include "ui_vchart_graphics.h"
#include "vchart_helpers.h"

#include <QtCore/QRectF>
#include <QtCore/QVector>

class ui_vchart_view_box_t;

// The base of the chart items that show data: x and y vectors of equal length and their bounds.
// Data items are hidden widgets that no layout places; the root plot item paints them and maps
// their data through its view box. Every new data set and every effective attribute change is
// announced with sig_plot_changed.
class ui_vchart_data_item_t : public ui_vchart_graphics_t {
    Q_OBJECT
public:
    explicit ui_vchart_data_item_t(QWidget* parent = nullptr);

    // Drops whatever the item caches from its data and the view (nothing here).
    virtual void rebuild();
    // Stores the data (vectors of different lengths are refused with a debug line), forgets the
    // bounds, rebuilds and emits sig_plot_changed.
    virtual void set_data(const QVector<double>& x, const QVector<double>& y);
    // Sets pen and brush from the attributes (nothing here).
    virtual void apply_style(QPainter* painter);

    const QVector<double>& get_x_data() const { return x_; }
    const QVector<double>& get_y_data() const { return y_; }
    // (min, max) of the data; inverted pairs for no data, which a union of bounds ignores.
    virtual vchart_range_t get_x_bounds() const;
    virtual vchart_range_t get_y_bounds() const;

    // The view box of the root plot item; null outside a plot item.
    const ui_vchart_view_box_t* get_view_box() const;
    // The ranges and scene rectangle of the view box of the root plot item; zero ranges and a
    // null rectangle outside a plot item.
    const vchart_range_t& get_view_x_range() const;
    const vchart_range_t& get_view_y_range() const;
    QRect get_view_scene_rect() const;

signals:
    void sig_plot_changed();

private:
    QVector<double> x_;
    QVector<double> y_;
    // Each axis's (min, max), computed at the first request after its data changed.
    mutable vchart_range_t x_bounds_;
    mutable vchart_range_t y_bounds_;
    mutable bool x_bounds_known_ = false;
    mutable bool y_bounds_known_ = false;
};
