#pragma once
#include "files_io/lfm_sweep_segment.h"

#include <QtWidgets/QFrame>

#include <array>
#include <vector>

class QStackedLayout;
class ui_chirp_frequency_axis_t;
class ui_custom_frequency_axis_t;
class ui_vchart_curve_item_t;
class ui_vchart_plot_widget_t;

// The display of an LFM frequency plan: 0 the chirp display (sweep mode), 1 the custom display
// (segment list).
enum axis_type_t : int { axis_type_chirp = 0, axis_type_custom = 1 };

// The "Frequency" preview of an LFM waveform: instantaneous frequency against time as a red
// polyline, with drawing-office axes, in one of two displays kept in a stacked layout.
class ui_frequency_view_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_frequency_view_t(QWidget* parent = nullptr);

    int get_current_type() const;
    ui_vchart_plot_widget_t* get_chirp_plot() const { return chirp_plot; }
    ui_vchart_plot_widget_t* get_custom_plot() const { return custom_plot; }
    ui_vchart_curve_item_t* get_chirp_curve() const { return chirp_curve; }
    ui_vchart_curve_item_t* get_custom_curve() const { return custom_curve; }
    // Axes in the order bottom, left, top, right.
    const std::array<ui_chirp_frequency_axis_t*, 4>& get_chirp_axes() const { return chirp_axes; }
    const std::array<ui_custom_frequency_axis_t*, 4>& get_custom_axes() const { return custom_axes; }

public slots:
    // Shows the segments, one after the other from time 0, in the display of the type (the
    // chirp display returns to the first start frequency at the end). An empty list or an
    // unknown type changes nothing.
    void update_frequency_wave(std::vector<dsq::lfm_sweep_segment_t> freqMap, int type);

private:
    QStackedLayout* stack_layout = nullptr;
    ui_vchart_plot_widget_t* chirp_plot = nullptr;
    ui_vchart_curve_item_t* chirp_curve = nullptr;
    std::array<ui_chirp_frequency_axis_t*, 4> chirp_axes{};
    ui_vchart_plot_widget_t* custom_plot = nullptr;
    ui_vchart_curve_item_t* custom_curve = nullptr;
    std::array<ui_custom_frequency_axis_t*, 4> custom_axes{};
};
