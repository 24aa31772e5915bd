#pragma once
// The BR/EDR page's parameter tree: waveform, bursting and power ramp, impairments, the
// dirty-transmitter sets and frequency hopping. Every edit calls one setter of the configuration
// and the tree redraws from it, so a value the configuration clamped or ignored snaps back at once.
#include "gui/widgets/ui_cfg_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"

class ui_combo_widget_t;
class ui_line_widget_t;
class ui_spin_widget_t;

class ui_bluetooth_br_param_setup_tree_t : public ui_cfg_setup_tree_t<dsq::cfg_bluetooth_br_edr_t> {
    Q_OBJECT
public:
    explicit ui_bluetooth_br_param_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_br_param_setup_tree_t() override;

    void refresh_from_cfg() override;

private:
    void _init_basic_node();
    void _init_bursting_node();
    void _init_impairments_node();
    void _init_dirty_transmitter_node();
    void _init_frequency_hopping_node();
    void _init_connections();
    void _on_dirty_transmitter_state_activated(int index);
    void _on_clk_start_editing_finished();
    void _on_user_sequence_editing_finished();
    void _refresh_hopping();

    ui_line_widget_t* waveform_name_ = nullptr;
    ui_line_widget_t* total_sample_points_ = nullptr;
    ui_line_widget_t* waveform_length_ = nullptr;
    ui_combo_widget_t* iq_map_ = nullptr;
    ui_spin_widget_t* oversampling_ratio_ = nullptr;
    ui_combo_widget_t* bursting_active_ = nullptr;
    ui_spin_widget_t* power_ramp_ = nullptr;
    ui_spin_widget_t* ramp_settling_ = nullptr;
    ui_line_widget_t* modulation_index_ = nullptr;
    ui_combo_widget_t* drift_state_ = nullptr;
    ui_combo_widget_t* drift_type_ = nullptr;
    ui_spin_widget_t* drift_deviation_ = nullptr;
    ui_combo_widget_t* drift_rate_ = nullptr;
    ui_spin_widget_t* frequency_offset_ = nullptr;
    ui_spin_widget_t* symbol_timing_error_ = nullptr;
    ui_line_widget_t* relative_power_ = nullptr;
    ui_combo_widget_t* dirty_state_ = nullptr;
    ui_spin_widget_t* packets_per_set_ = nullptr;
    ui_combo_widget_t* hopping_state_ = nullptr;
    ui_combo_widget_t* hop_selection_ = nullptr;
    ui_line_widget_t* clk_start_ = nullptr;
    ui_line_widget_t* user_sequence_ = nullptr;
    ui_spin_widget_t* hop_channel_ = nullptr;
};
