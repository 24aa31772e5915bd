#pragma once
#include "signal_lib/lib_spectrum_work.h"
#include "signal_lib/lib_types.h"

#include <QtCore/QVector>
#include <QtWidgets/QFrame>

class ui_vchart_curve_item_t;
class ui_vchart_plot_widget_t;

// The spectrum preview: the magnitude spectrum of a waveform, normalised to 0 dB at its strongest
// component and floored at -240 dB, over the frequencies from -fs/2 to +fs/2. The sample rate fs
// is derived as the number of samples over the waveform's duration; without a usable rate (no
// waveform yet) the x axis counts bins from the centre instead.
class ui_fft_spectrum_view_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_fft_spectrum_view_t(QWidget* parent = nullptr);

    // Empties the trace and shows x from -span/2 to span/2 (integer halving), y from -240 to 0;
    // frees the arrays kept for the next update.
    void clear_fft_wave(int span);

    ui_vchart_plot_widget_t* get_plot() const { return plot_; }
    ui_vchart_curve_item_t* get_curve() const { return curve_; }

    // The x of each of the m spectrum points: evenly from -fs/2 to +fs/2 (both included), or the
    // bin offsets n - m/2 when fs = sample_points / waveform_length is not a finite positive rate.
    static QVector<double> frequency_axis(int m, dsq::fp64 waveform_length, dsq::uint32 sample_points);

public slots:
    // Computes the spectrum and draws it with both auto ranges and the y mouse on.
    void update_fft_wave(const dsq::lib_iq_data_arr_t& iqDataMap, dsq::fp64 waveformLength,
                         dsq::uint32 samplePoints);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui_vchart_plot_widget_t* plot_ = nullptr;
    ui_vchart_curve_item_t* curve_ = nullptr;
    // Frees the work arrays and the vectors shared with the curve.
    void release_work();

    // The frequency axis of the last update, shared with the curve, and what it was made for.
    QVector<double> axis_;
    // The levels shown (shared with the curve) and the transform's arrays, kept for the next
    // update of the same length.
    QVector<double> magnitudes_;
    dsq::common_lib::lib_spectrum_work_t work_;
    dsq::fp64 axis_length_ = 0;
    dsq::uint32 axis_samples_ = 0;
};
