#pragma once
#include "ui_vchart_picture.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QVector>
#include <QtGui/QColor>

class ui_vchart_view_box_t;

// One axis on an edge of a plot item (ui_vchart_edge_t). It follows its linked view box's x range
// (top and bottom edges) or y range (left and right edges) and records, in root coordinates, the
// tick labels and the inner grid lines (bottom and left axes only), the axis line along the view
// box's side and the title. Mouse drags and wheel turns over the axis pan and zoom the view box
// along the axis.
class ui_vchart_axis_item_t : public ui_vchart_picture_t {
    Q_OBJECT
    Q_PROPERTY(QColor axisColor READ get_axis_color WRITE set_axis_color)
    Q_PROPERTY(QColor gridColor READ get_grid_color WRITE set_grid_color)
    Q_PROPERTY(QColor textColor READ get_text_color WRITE set_text_color)
public:
    explicit ui_vchart_axis_item_t(int edge, QWidget* parent = nullptr);

    void draw_picture() override;
    virtual QVector<double> tick_values(const double& min, const double& max, int count);
    virtual QVector<QString> tick_labels(const QVector<double>& values);
    virtual QVector<int> tick_positions(const QRect& view, int count);
    virtual void draw_labels_and_grid(QPainter* painter, const QRect& view, const QVector<QString>& labels,
                                      const QVector<int>& positions);
    virtual void draw_axis_line(QPainter* painter, const QRect& view);
    virtual void draw_title(QPainter* painter);

    // Each drops the recorded drawing and asks for a repaint.
    void set_label(const QString& label);
    void set_max_tick_count(int count);
    void set_label_precision(int precision);
    int get_max_tick_count() const { return max_tick_count_; }
    const QString& get_label() const { return label_; }
    int get_edge() const { return edge_; }
    double get_range_min() const { return range_min_; }
    double get_range_max() const { return range_max_; }

    // Follows vb's range in the axis's direction from its next range change or resize on.
    void set_linked_view(ui_vchart_view_box_t* vb);
    ui_vchart_view_box_t* get_linked_view() const { return linked_view_.data(); }
    // The linked view box's scene rectangle; a null rectangle without one.
    QRect get_linked_view_rect() const;
    // r collapsed onto the side of the axis's edge.
    QRect get_edge_line(const QRect& r) const;
    // The axis value under the item pixel.
    double pixel_to_value(const QPoint& p) const;
    // The number of ticks that fit on the view (with label precision 1, whole steps only).
    int compute_tick_count(const QRect& view) const;
    void draw_ticks(QPainter* painter, const QRect& view);

    QColor get_axis_color() const;
    QColor get_grid_color() const;
    QColor get_text_color() const;
    void set_axis_color(const QColor& colour);
    void set_grid_color(const QColor& colour);
    void set_text_color(const QColor& colour);

public slots:
    void linked_view_changed(ui_vchart_view_box_t* vb);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    QFont _font() const;

    const int edge_;
    QPointer<ui_vchart_view_box_t> linked_view_;
    double range_min_ = 0;
    double range_max_ = 0;
    int max_tick_count_ = 11;
    int label_precision_ = 4;
    QString label_;
    QPointF press_point_;
    QRectF view_at_press_;
};
