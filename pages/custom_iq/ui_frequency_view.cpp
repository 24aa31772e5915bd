/*
 * Builds two plot widgets, one per axis type, and stacks them chirp first, then custom, so the
 * stack index equals the axis_type_t value. update_frequency_wave turns a segment list into a
 * polyline. It hands the polyline to the chosen display's curve and its bottom and left axes, then
 * raises that display.
 */
#include "ui_frequency_view.h"

#include "ui_chirp_frequency_axis.h"
#include "ui_custom_frequency_axis.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"

#include <QtWidgets/QStackedLayout>

namespace {

const int k_edges[4] = {ui_vchart_edge_bottom, ui_vchart_edge_left, ui_vchart_edge_top, ui_vchart_edge_right};

// A plot widget with the four axes (sized bottom 32 high, left 90 wide, top 32 high, right
// `right_width` wide) and a red curve, pan and zoom off.
template <typename axis_t>
ui_vchart_plot_widget_t* build_display(QWidget* parent, int right_width, ui_vchart_curve_item_t*& curve,
                                       std::array<axis_t*, 4>& axes)
{
    // The curve is created without a parent and handed to the plot by add_item. Both view-box
    // mouse flags are off, so the user can neither pan nor zoom.
    auto* plot_widget = new ui_vchart_plot_widget_t(parent, nullptr);
    ui_vchart_plot_item_t* plot = plot_widget->get_plot_item();
    plot->get_view_box()->set_x_mouse_enabled(false);
    plot->get_view_box()->set_y_mouse_enabled(false);
    curve = new ui_vchart_curve_item_t(nullptr);
    curve->set_attribute(QStringLiteral("pen_color"), QColor(255, 0, 0));
    const int sizes[4] = {32, 90, 32, right_width};
    for (int i = 0; i < 4; ++i) {
        // k_edges and sizes share an index: horizontal edges take a fixed height, vertical ones a
        // fixed width.
        axes[i] = new axis_t(k_edges[i]);
        if (is_horizontal_edge(k_edges[i]))
            axes[i]->setFixedHeight(sizes[i]);
        else
            axes[i]->setFixedWidth(sizes[i]);
        plot->set_axis(k_edges[i], axes[i]);
    }
    plot->add_item(curve);
    return plot_widget;
}

// Hands the points to the bottom and left axes and the curve and switches the auto ranges on.
template <typename axis_t>
void show_points(ui_vchart_plot_widget_t* plot_widget, ui_vchart_curve_item_t* curve,
                 const std::array<axis_t*, 4>& axes, const QVector<double>& times, const QVector<double>& freqs)
{
    // Only the bottom and left axes receive the points; the top and right axes are left as built.
    axes[0]->set_data(times, freqs);
    axes[1]->set_data(times, freqs);
    curve->set_data(times, freqs);
    ui_vchart_view_box_t* view_box = plot_widget->get_plot_item()->get_view_box();
    view_box->set_x_auto_range(true);
    view_box->set_y_auto_range(true);
}

} // namespace

ui_frequency_view_t::ui_frequency_view_t(QWidget* parent) : QFrame(parent)
{
    chirp_plot = build_display(this, 210, chirp_curve, chirp_axes);
    custom_plot = build_display(this, 90, custom_curve, custom_axes);
    stack_layout = new QStackedLayout;
    stack_layout->setContentsMargins(0, 0, 0, 0);
    stack_layout->setSpacing(8);
    stack_layout->addWidget(chirp_plot);
    stack_layout->addWidget(custom_plot);
    setLayout(stack_layout);
}

int ui_frequency_view_t::get_current_type() const
{
    return stack_layout->currentIndex();
}

void ui_frequency_view_t::update_frequency_wave(std::vector<dsq::lfm_sweep_segment_t> freqMap, int type)
{
    if (freqMap.empty() || (type != axis_type_chirp && type != axis_type_custom))
        return;
    QVector<double> times;
    QVector<double> freqs;
    // Each segment gives two points: its start frequency at its start time and its stop frequency
    // at its end time. Touching segments therefore share a time, and a step between them shows as
    // a vertical line. The chirp display adds one closing point.
    const int closing = type == axis_type_chirp ? 1 : 0;
    times.reserve(int(2 * freqMap.size()) + closing);
    freqs.reserve(int(2 * freqMap.size()) + closing);
    double t = 0;
    for (const dsq::lfm_sweep_segment_t& segment : freqMap) {
        times.append(t);
        freqs.append(segment.start_frequency);
        t += segment.duration;
        times.append(t);
        freqs.append(segment.stop_frequency);
    }
    // Example: chirp segments 1→3 MHz over 2 ms and 3→1 MHz over 2 ms give times 0, 2, 2, 4, 4 ms
    // and frequencies 1, 3, 3, 1, 1 MHz; the last point is the closing one.
    if (type == axis_type_chirp) {
        times.append(t);
        freqs.append(freqMap.front().start_frequency);
        show_points(chirp_plot, chirp_curve, chirp_axes, times, freqs);
    } else {
        show_points(custom_plot, custom_curve, custom_axes, times, freqs);
    }
    // Relies on the stack holding the chirp display at index 0 and the custom one at index 1.
    stack_layout->setCurrentIndex(type);
}
