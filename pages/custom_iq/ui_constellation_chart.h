#pragma once
#include "ui_vchart_plot_widget.h"

#include <QtCore/QVector>

#include <vector>

class ui_constellation_axis_t;
class ui_constellation_scatter_t;
class ui_constellation_vb_t;

// A constellation plot: I across, Q up, one symmetric range on both axes, a square plot area by
// default, symbol labels, click selection and a hover tooltip. With the viewer enabled, a double
// click opens an enlarged copy in a window of its own.
class ui_constellation_chart_t : public ui_vchart_plot_widget_t {
    Q_OBJECT
public:
    explicit ui_constellation_chart_t(QWidget* parent = nullptr);

    void set_constellation_data(const QVector<double>& x, const QVector<double>& y,
                                const std::vector<unsigned int>& symbols);
    void set_show_symbol(bool on);
    void set_viewer_enabled(bool on);
    bool get_viewer_enabled() const { return viewer_enabled; }
    void set_square_view(bool on);
    // Sets the base step of the bottom and left axes; false when the step is refused.
    bool set_tick_step(double step);
    ui_constellation_scatter_t* get_scatter() const { return scatter; }
    ui_constellation_vb_t* get_constellation_view_box() const { return view_box_; }
    ui_constellation_axis_t* get_axis(int edge) const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ui_constellation_scatter_t* scatter = nullptr;
    ui_constellation_vb_t* view_box_ = nullptr;
    ui_constellation_axis_t* bottom_axis_ = nullptr;
    ui_constellation_axis_t* left_axis_ = nullptr;
    bool viewer_enabled = false;
};
