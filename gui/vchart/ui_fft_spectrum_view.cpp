#include "ui_fft_spectrum_view.h"

#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/lib_spectrum_work.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/lib_window_function.h"
#include "signal_lib/plib.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_preview_axes.h"

#include <cmath>

namespace {

// Magnitudes below this floor show as -240 dB.
constexpr double k_magnitude_floor = 1e-12;
// The passes around the one-thread transform (windowed copy, powers, levels, block extremes) stay
// on the calling thread: they are bound by memory, so more threads gain little on an idle machine
// and, on a busy one, wait for their slowest worker (a spectrum of 2^20 points took three times
// as long on eight workers as on one).
constexpr int k_spectrum_workers = 1;

} // namespace

ui_fft_spectrum_view_t::ui_fft_spectrum_view_t(QWidget* parent) : QFrame(parent)
{
    // No layout: the plot is placed over the whole view on every resize.
    plot_ = new ui_vchart_plot_widget_t(this);
    curve_ = new ui_vchart_curve_item_t;
    curve_->set_clip_to_view(true);
    install_preview_axes(plot_->get_plot_item(), 32, QStringLiteral("Frequency(Hz)"), QStringLiteral("Magnitude(dB)"));
    plot_->get_plot_item()->add_item(curve_);
}

vchart_even_axis_t ui_fft_spectrum_view_t::frequency_even_axis(int m, dsq::fp64 waveform_length,
                                                               dsq::uint32 sample_points)
{
    const double fs = double(sample_points) / waveform_length;
    const bool have_rate = std::isfinite(waveform_length) && waveform_length > 0 && std::isfinite(fs) && fs > 0;
    // n * fs / (m - 1) - fs / 2; a configuration without a waveform yet has no rate: bins from the
    // centre keep the axis finite.
    if (have_rate && m > 1)
        return {fs, double(m - 1), fs / 2};
    return {1.0, 1.0, double(m / 2)};
}

ui_fft_spectrum_view_t::prepared_t ui_fft_spectrum_view_t::prepare_fft_wave(const dsq::lib_iq_data_arr_t& iqDataMap,
                                                                            dsq::fp64 waveformLength,
                                                                            dsq::uint32 samplePoints,
                                                                            prepared_t recycled)
{
    using dsq::common_lib::lib_fourier_transform_t;
    const int m = int(lib_fourier_transform_t::spectrum_length(iqDataMap.size()));
    const int workers = k_spectrum_workers;
    const double floor_db = dsq::common_lib::plib_t::amplitude_to_db(k_magnitude_floor, k_magnitude_floor);
    dsq::common_lib::lib_spectrum_work_t work;
    const std::pair<void*, std::size_t> earlier = vchart_curve_data_t::take_block(std::move(recycled.levels));
    work.adopt(earlier.first, earlier.second);
    // A failed or stopped transform shows nothing, never the last spectrum.
    if (!lib_fourier_transform_t::get_spectrum_db(iqDataMap, dsq::common_lib::lib_window_function_t::k_rectangle,
                                                  floor_db, workers, work))
        return {};
    // The levels stay in the array they were computed in, without the half it no longer needs.
    const std::pair<void*, std::size_t> array = work.detach();
    const std::size_t count = std::size_t(m);
    const std::size_t bytes =
        dsq::common_lib::lib_array_memory_t::shrink(array.first, array.second, count * sizeof(double));
    const vchart_even_axis_t axis = frequency_even_axis(m, waveformLength, samplePoints);
    prepared_t spectrum{std::make_shared<const vchart_curve_data_t>(array.first, bytes, count, axis, workers)};
    if (dsq::stop_requested())
        return {};
    return spectrum;
}

void ui_fft_spectrum_view_t::show_fft_wave(prepared_t spectrum)
{
    curve_->set_even_data(std::move(spectrum.levels));
    ui_vchart_view_box_t* view_box = plot_->get_plot_item()->get_view_box();
    view_box->set_x_auto_range(true);
    view_box->set_y_auto_range(true);
    view_box->set_y_mouse_enabled(true);
}

ui_fft_spectrum_view_t::prepared_t ui_fft_spectrum_view_t::park_fft_wave()
{
    return {curve_->park_even_data()};
}

void ui_fft_spectrum_view_t::update_fft_wave(const dsq::lib_iq_data_arr_t& iqDataMap, dsq::fp64 waveformLength,
                                             dsq::uint32 samplePoints)
{
    show_fft_wave(prepare_fft_wave(iqDataMap, waveformLength, samplePoints));
}

void ui_fft_spectrum_view_t::clear_fft_wave(int span)
{
    curve_->set_data({}, {});
    ui_vchart_view_box_t* view_box = plot_->get_plot_item()->get_view_box();
    view_box->set_y_mouse_enabled(false);
    const int half = span / 2;
    view_box->set_x_range(-half, half);
    view_box->set_y_range(-240.0, 0.0);
}

void ui_fft_spectrum_view_t::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    plot_->setGeometry(0, 0, width(), height());
}
