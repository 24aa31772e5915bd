#include "ui_iq_waveform_view.h"

#include "ui_vchart_curve_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_preview_axes.h"

#include "signal_lib/lib_stop_request.h"
#include "signal_lib/plib.h"

#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>
#include <complex>
#include <cstdint>
#include <vector>

namespace {

// Below this many samples the split is not worth the threads.
constexpr std::size_t k_parallel_samples = std::size_t(1) << 18;
// The split goes in blocks of this many samples, between which a stop request is looked at.
constexpr std::int64_t k_stop_block = std::int64_t(1) << 16;

} // namespace

ui_iq_waveform_view_t::ui_iq_waveform_view_t(QWidget* parent) : QFrame(parent)
{
    i_plot_ = new ui_vchart_plot_widget_t(this);
    i_curve_ = _build_plot(i_plot_, QStringLiteral("I"), QColor(QStringLiteral("#599A39")));
    // The Q trace keeps the curve's own yellow pen.
    q_plot_ = new ui_vchart_plot_widget_t(this);
    q_curve_ = _build_plot(q_plot_, QStringLiteral("Q"), QColor());

    // Panning or zooming one plot horizontally moves the other; the y ranges stay apart.
    _view_box(i_plot_)->set_linked_view(_view_box(q_plot_), 1);
    _view_box(q_plot_)->set_linked_view(_view_box(i_plot_), 1);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(i_plot_);
    layout->addWidget(q_plot_);
    setLayout(layout);
}

ui_vchart_curve_item_t* ui_iq_waveform_view_t::_build_plot(ui_vchart_plot_widget_t* plot, const QString& title,
                                                           const QColor& pen)
{
    // A plot never shrinks below a readable trace; the page and the window take this minimum.
    constexpr int k_min_plot_height = 100;
    plot->setMinimumHeight(k_min_plot_height);
    ui_vchart_view_box_t* view_box = _view_box(plot);
    view_box->set_y_mouse_enabled(false);
    view_box->set_y_range(-1.0, 1.0);
    auto* curve = new ui_vchart_curve_item_t;
    curve->set_clip_to_view(true);
    if (pen.isValid())
        curve->set_attribute(QStringLiteral("pen_color"), pen);
    install_preview_axes(plot->get_plot_item(), 16, QString(), title);
    plot->get_plot_item()->add_item(curve);
    return curve;
}

ui_vchart_view_box_t* ui_iq_waveform_view_t::_view_box(ui_vchart_plot_widget_t* plot)
{
    return plot->get_plot_item()->get_view_box();
}

ui_iq_waveform_view_t::prepared_t ui_iq_waveform_view_t::prepare_iq_wave(const dsq::lib_iq_data_arr_t& iqDataMap)
{
    // The curves count their points in int; a waveform never comes near that size.
    const std::size_t n = std::min<std::size_t>(iqDataMap.size(), INT_MAX);
    vchart_values_t i_values(n); // every value is written below
    vchart_values_t q_values(n);
    const int workers = n >= k_parallel_samples ? int(dsq::common_lib::plib_t::get_thread_number()) : 1;
    const std::int64_t count = std::int64_t(n);
    const std::int64_t blocks = (count + k_stop_block - 1) / k_stop_block;
    const std::complex<double>* samples = iqDataMap.data();
    // The threads have no stop scope of their own: they are handed the request.
    const dsq::lib_stop_request_t* request = dsq::current_stop_request();
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (is_stop_requested(request))
            continue;
        const std::int64_t end = std::min(count, (b + 1) * k_stop_block);
        for (std::int64_t k = b * k_stop_block; k < end; ++k) {
            i_values[std::size_t(k)] = samples[k].real();
            q_values[std::size_t(k)] = samples[k].imag();
        }
    }
    // A stopped preparation gives no curves: nothing partial is ever shown.
    if (dsq::stop_requested())
        return {};
    // x is the sample index.
    prepared_t curves;
    curves.i = std::make_shared<const vchart_curve_data_t>(std::move(i_values), vchart_even_axis_t{}, workers);
    if (dsq::stop_requested())
        return {};
    curves.q = std::make_shared<const vchart_curve_data_t>(std::move(q_values), vchart_even_axis_t{}, workers);
    if (dsq::stop_requested())
        return {};
    return curves;
}

void ui_iq_waveform_view_t::show_iq_wave(prepared_t curves)
{
    i_curve_->set_even_data(std::move(curves.i));
    q_curve_->set_even_data(std::move(curves.q));
    _view_box(i_plot_)->set_x_auto_range(true);
    _view_box(q_plot_)->set_x_auto_range(true);
}

ui_iq_waveform_view_t::prepared_t ui_iq_waveform_view_t::park_iq_wave()
{
    return {i_curve_->park_even_data(), q_curve_->park_even_data()};
}

void ui_iq_waveform_view_t::update_iq_wave(const dsq::lib_iq_data_arr_t& iqDataMap)
{
    show_iq_wave(prepare_iq_wave(iqDataMap));
}

void ui_iq_waveform_view_t::clear_iq_wave(int points)
{
    // An empty range would print one value at every tick: no count shows the default range.
    constexpr int k_default_points = 200;
    if (points <= 0)
        points = k_default_points;
    i_curve_->set_data({}, {});
    q_curve_->set_data({}, {});
    _view_box(i_plot_)->set_x_range(0, points);
    _view_box(q_plot_)->set_x_range(0, points);
}
