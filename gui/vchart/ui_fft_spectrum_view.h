#pragma once
#include "signal_lib/lib_types.h"
#include "vchart_curve_data.h"

#include <QtWidgets/QFrame>

#include <memory>

class ui_vchart_curve_item_t;
class ui_vchart_plot_widget_t;

// The spectrum preview: the magnitude spectrum of a waveform, normalised to 0 dB at its strongest
// component and floored at -240 dB, over the frequencies from -fs/2 to +fs/2. The sample rate fs
// is derived as the number of samples over the waveform's duration; without a usable rate (no
// waveform yet) the x axis counts bins from the centre instead. The work that grows with the
// waveform (window, transform, levels, their block extremes) is done by prepare_fft_wave, on any
// thread; the view only takes the result over and paints what is visible.
class ui_fft_spectrum_view_t : public QFrame {
    Q_OBJECT
public:
    // A spectrum ready to show: its levels over their implicit frequency axis; null when the
    // transform failed (shown as an empty trace).
    struct prepared_t {
        std::shared_ptr<const vchart_curve_data_t> levels;
    };

    explicit ui_fft_spectrum_view_t(QWidget* parent = nullptr);

    // Empties the trace and shows x from -span/2 to span/2 (integer halving), y from -240 to 0.
    void clear_fft_wave(int span);

    // The spectrum update_fft_wave shows, computed without touching any widget (so a page's job
    // prepares it on its worker) in one array, which the levels then keep; the array of earlier
    // levels nobody else holds (recycled) is used again. When the thread's stop request is raised
    // meanwhile, none (null levels): what was made, and the recycled array, are freed.
    static prepared_t prepare_fft_wave(const dsq::lib_iq_data_arr_t& iqDataMap, dsq::fp64 waveformLength,
                                       dsq::uint32 samplePoints, prepared_t recycled = {});
    // Shows a prepared spectrum with both auto ranges and the y mouse on.
    void show_fft_wave(prepared_t spectrum);
    // Lets go of the levels shown while new ones are prepared (the picture stays until the view
    // changes); returns them to be freed.
    prepared_t park_fft_wave();

    ui_vchart_plot_widget_t* get_plot() const { return plot_; }
    ui_vchart_curve_item_t* get_curve() const { return curve_; }

    // The x of each of the m spectrum points as a formula of the point index: evenly from -fs/2 to
    // +fs/2 (both included), or the bin offsets n - m/2 when fs = sample_points / waveform_length is
    // not a finite positive rate.
    static vchart_even_axis_t frequency_even_axis(int m, dsq::fp64 waveform_length, dsq::uint32 sample_points);

public slots:
    // Prepares the spectrum in the calling (GUI) thread and shows it: for small waveforms.
    void update_fft_wave(const dsq::lib_iq_data_arr_t& iqDataMap, dsq::fp64 waveformLength,
                         dsq::uint32 samplePoints);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui_vchart_plot_widget_t* plot_ = nullptr;
    ui_vchart_curve_item_t* curve_ = nullptr;
};
