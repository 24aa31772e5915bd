#pragma once
#include "signal_lib/lib_types.h"
#include "vchart_curve_data.h"

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <memory>

class ui_vchart_curve_item_t;
class ui_vchart_plot_widget_t;
class ui_vchart_view_box_t;

// The I/Q preview: the I samples over the sample index in an upper plot and the Q samples in a
// lower one, with a fixed y range of -1 to 1 and x ranges linked both ways. The curves clip to the
// visible x range, so waveforms of millions of samples cost what the view shows. The samples are
// split and their block extremes built by prepare_iq_wave, on any thread; the view takes them over.
class ui_iq_waveform_view_t : public QFrame {
    Q_OBJECT
public:
    // I and Q ready to show over the sample index (implicit x).
    struct prepared_t {
        std::shared_ptr<const vchart_curve_data_t> i;
        std::shared_ptr<const vchart_curve_data_t> q;
    };

    explicit ui_iq_waveform_view_t(QWidget* parent = nullptr);

    // The curves update_iq_wave shows, built without touching any widget. When the thread's stop
    // request is raised meanwhile, none (both null): what was made is freed.
    static prepared_t prepare_iq_wave(const dsq::lib_iq_data_arr_t& iqDataMap);
    // Shows prepared curves; x follows the data again, y stays at -1 to 1.
    void show_iq_wave(prepared_t curves);
    // Lets go of the samples shown while new ones are prepared (the picture stays until the view
    // changes), so two waveforms' previews never take memory at once; returns them to be freed.
    prepared_t park_iq_wave();

    // Empties both traces and shows x from 0 to points.
    void clear_iq_wave(int points);

    ui_vchart_plot_widget_t* get_i_plot() const { return i_plot_; }
    ui_vchart_curve_item_t* get_i_curve() const { return i_curve_; }
    ui_vchart_plot_widget_t* get_q_plot() const { return q_plot_; }
    ui_vchart_curve_item_t* get_q_curve() const { return q_curve_; }

public slots:
    // Prepares in the calling (GUI) thread and shows: for small waveforms.
    void update_iq_wave(const dsq::lib_iq_data_arr_t& iqDataMap);

private:
    // A fixed y range without y mouse, the clipped curve (pen colour when valid), the axes.
    ui_vchart_curve_item_t* _build_plot(ui_vchart_plot_widget_t* plot, const QString& title, const QColor& pen);
    static ui_vchart_view_box_t* _view_box(ui_vchart_plot_widget_t* plot);

    ui_vchart_plot_widget_t* i_plot_ = nullptr;
    ui_vchart_curve_item_t* i_curve_ = nullptr;
    ui_vchart_plot_widget_t* q_plot_ = nullptr;
    ui_vchart_curve_item_t* q_curve_ = nullptr;
};
