#pragma once
// The "Basic" panel of the Custom IQ page: waveform name, number of frames and mirror spectrum,
// with the total sample count and the waveform length shown read-only. Every edit goes to one
// engine setter; the panel redraws from the engine on its sig_update_ui.
#include "ui_group_box.h"

#include <QtCore/QMap>

class QStackedLayout;
class ui_combo_box_t;
class ui_line_edit_t;
class ui_spin_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_basic_box_t : public ui_group_box_t {
public:
    // Connects itself to the engine; the first refresh comes from the engine's sig_update_ui.
    ui_basic_box_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);
    ~ui_basic_box_t() override;

    // Binds the panel to another configuration (not owned) and refreshes once.
    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    void update_ui();

    // The fields, also named "WaveformNameEdit", "FrameNumberSpin", "TotalSamplePointsEdit",
    // "WaveformLengthEdit" and "MirrorSpectrumList" for findChild.
    ui_line_edit_t* name_field = nullptr;
    ui_spin_box_t* frames_field = nullptr;
    ui_line_edit_t* sample_count_field = nullptr;
    ui_line_edit_t* length_field = nullptr;
    ui_combo_box_t* mirror_list = nullptr;
    QWidget* form_container = nullptr;
    QStackedLayout* body_stack = nullptr;

private:
    void _init_controls();
    void _init_layout();
    void connect_editors();
    void _connect_engine();
    void _on_name_edited();
    void _on_frames_edited();
    void _on_mirror_activated(int index);

    dsq::cfg_custom_iq_t* cfg = nullptr;
    QMap<bool, QString> mirror_texts;
};
