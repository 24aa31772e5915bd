#pragma once
// The multitone parameters of the modulation panel: spacing (low pass mode) or start and stop
// frequencies (band mode), tone count and, while the notch is on, its edges in Hz.
#include <QtWidgets/QFrame>

class QFormLayout;
class ui_label_t;
class ui_line_edit_t;
class ui_spin_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_multitone_info_view_t : public QFrame {
    Q_OBJECT
public:
    ui_multitone_info_view_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);

    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    void update_ui();
    QFormLayout* get_form() const { return form; }

    ui_line_edit_t* sample_rate_edit = nullptr;
    ui_line_edit_t* freq_spacing_edit = nullptr;
    ui_line_edit_t* start_freq_edit = nullptr;
    ui_line_edit_t* stop_freq_edit = nullptr;
    ui_line_edit_t* notch_start_edit = nullptr;
    ui_line_edit_t* notch_stop_edit = nullptr;
    ui_spin_box_t* tone_number_box = nullptr;

private:
    void _connect_engine();
    void _show_rows(bool band_mode, bool notch);

    dsq::cfg_custom_iq_t* cfg = nullptr;
    QFormLayout* form = nullptr;
    ui_label_t* sample_rate_label = nullptr;
    ui_label_t* freq_spacing_label = nullptr;
    ui_label_t* start_freq_label = nullptr;
    ui_label_t* stop_freq_label = nullptr;
    ui_label_t* tone_number_label = nullptr;
    ui_label_t* notch_start_label = nullptr;
    ui_label_t* notch_stop_label = nullptr;
};
