#pragma once
#include "ui_vchart_graphics.h"
#include "vchart_helpers.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QColor>

// The plot area of a chart: it owns the visible x and y ranges and everything that changes them
// (automatic ranging over the plot item's data items, integer snap, mouse pan and zoom, links to
// other view boxes). Data map onto scene_rect with y growing upwards; the view rectangle is
// (x min, y max, x max - x min, y min - y max), so its height is negative for a normal range.
// Ranges with a bound that is not finite (or at the largest double) are refused.
class ui_vchart_view_box_t : public ui_vchart_graphics_t {
    Q_OBJECT
    Q_PROPERTY(QColor background READ get_background WRITE set_background)
public:
    explicit ui_vchart_view_box_t(QWidget* parent = nullptr);

    // The area in root coordinates onto which data map.
    virtual QRect scene_rect() const;
    // Recomputes the ranges of the axes whose auto range is on from the data bounds.
    virtual void update_auto_range();
    void paint(QPainter* painter) override;

    // Store the range and, when accepted, end that axis's auto range; false when refused.
    bool set_x_range(double min, double max);
    bool set_y_range(double min, double max);
    // Both stores always run; the auto ranges end only when both were accepted.
    bool set_range(double x_min, double x_max, double y_min, double y_max);
    const vchart_range_t& get_x_range() const { return x_range_; }
    const vchart_range_t& get_y_range() const { return y_range_; }
    QRectF get_view_rect() const;

    void set_x_auto_range(bool on);
    void set_y_auto_range(bool on);
    bool get_x_auto_range() const { return x_auto_range_; }
    bool get_y_auto_range() const { return y_auto_range_; }
    // update_auto_range, then sig_status_changed.
    void refresh_auto_range();
    // The union of the data items' bounds, for the axes whose auto range is on, in view-rectangle
    // form; an axis without data has a negative x span or a positive y span.
    QRectF get_data_bounds() const;

    void set_integer_snap(bool on) { integer_snap_ = on; }
    bool get_integer_snap() const { return integer_snap_; }
    void set_x_mouse_enabled(bool on) { x_mouse_enabled_ = on; }
    void set_y_mouse_enabled(bool on) { y_mouse_enabled_ = on; }
    bool get_x_mouse_enabled() const { return x_mouse_enabled_; }
    bool get_y_mouse_enabled() const { return y_mouse_enabled_; }
    // Widens the range to even integer bounds with a span that divides into 4 or 5 steps.
    static void snap_integer_range(double& min, double& max);

    // An empty rectangle (zero width and height) stands for the current view rectangle. Only the
    // axes whose mouse interaction is enabled change, through the public setters.
    void scale_view(double x_factor, double y_factor, QPointF centre, QRectF rect);
    void translate_view(double dx, double dy, QRectF rect);

    // axes: 1 x, 2 y, 3 both; other copies its range into this box at its next change.
    void set_linked_view(ui_vchart_view_box_t* other, int axes);
    ui_vchart_view_box_t* get_x_link() const { return x_link_.data(); }
    ui_vchart_view_box_t* get_y_link() const { return y_link_.data(); }

    QColor get_background() const;
    void set_background(const QColor& colour);

signals:
    void sig_x_range_changed(ui_vchart_view_box_t* vb);
    void sig_y_range_changed(ui_vchart_view_box_t* vb);
    void sig_status_changed();
    void sig_vb_resized(ui_vchart_view_box_t* vb);
    void sig_range_changed_manually(ui_vchart_view_box_t* vb);

public slots:
    void linked_view_changed(ui_vchart_view_box_t* vb);

protected:
    // Store a range without touching the auto-range flags; false when refused.
    bool _set_x_range(double min, double max);
    bool _set_y_range(double min, double max);
    void _apply_x_auto_range(bool on);
    void _apply_y_auto_range(bool on);
    void _unlink_view(int axes);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Widget pixel to data through the given view rectangle.
    QPointF _pixel_to_data(const QPointF& pixel, const QRectF& view_rect) const;
    // The y range with its margins, aligned to the left axis's whole-numbered ticks.
    vchart_range_t _auto_y_range(double y_min, double y_max) const;

    vchart_range_t x_range_{0, 0};
    vchart_range_t y_range_{0, 0};
    bool x_auto_range_ = true;
    bool y_auto_range_ = true;
    bool x_mouse_enabled_ = true;
    bool y_mouse_enabled_ = true;
    bool integer_snap_ = false;
    QPointer<ui_vchart_view_box_t> x_link_;
    QPointer<ui_vchart_view_box_t> y_link_;
    QPointF press_point_;
    QRectF press_view_rect_;
};
