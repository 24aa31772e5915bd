#pragma once
#include "ui_vchart_axis_item.h"
#include "ui_vchart_view_box.h"

#include <QtCore/QVector>

#include <memory>

class LibFreqUnit;
class LibTimeUnit;

// The part the two LFM frequency axes share: the points of the displayed curve, the unit objects
// that write their values ("50.00 MHz", "1.00 ms") and the drawing-office frame of the left
// edge. Instead of the numeric ticks, grid and title these axes draw dimension lines; an axis
// draws nothing while it holds fewer than two points or a total time not above 0.
class ui_frequency_axis_base_t : public ui_vchart_axis_item_t {
    Q_OBJECT
public:
    explicit ui_frequency_axis_base_t(int edge, QWidget* parent = nullptr);
    ~ui_frequency_axis_base_t() override;

    // Equal counts replace the points and drop the recorded drawing, so the change shows at the
    // next paint; different counts are refused with a debug line.
    void set_data(const QVector<double>& times, const QVector<double>& frequencies);
    const QVector<double>& get_time_points() const { return time_points; }
    const QVector<double>& get_freq_points() const { return freq_points; }

    void draw_picture() override;

    // A frequency in Hz or a time in s as number, blank and the unit that suits the magnitude.
    QString frequency_label(double hertz);
    QString time_label(double seconds);

protected:
    // The dimension lines of the axis's edge, before the axis line.
    virtual void draw_dimensions(QPainter* painter, const QRect& view) = 0;
    // The arrowed f axis along the left side of the view, 32 pixels longer upward, and its name.
    void _draw_f_axis(QPainter* painter, const QRect& view);
    // The arrow head and name of the t axis ending 32 pixels right of the view at height y.
    void _draw_t_arrow(QPainter* painter, const QRect& view, int y, int name_y);
    // A text whose right end lies 4 pixels left of the view, its baseline at y.
    void _draw_left_label(QPainter* painter, const QRect& view, const QString& text, int y);
    // Enough points to draw from.
    bool _drawable() const;

    QVector<double> time_points;
    QVector<double> freq_points;
    std::unique_ptr<LibFreqUnit> freq_unit;
    std::unique_ptr<LibTimeUnit> time_unit;
    int unit_precision = 2;
};
