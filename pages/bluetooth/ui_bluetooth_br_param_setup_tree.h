#pragma once
// The BR/EDR page's parameter tree: waveform, bursting and power ramp, impairments with the
// relative power, the dirty-transmitter sets and frequency hopping. Every edit calls one setter of
// the configuration and the tree redraws from it, so a value the configuration clamped or ignored
// snaps back at once.
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"
#include "ui_bluetooth_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"

class ui_bluetooth_br_param_setup_tree_t
    : public ui_bluetooth_param_setup_tree_t<dsq::cfg_bluetooth_br_edr_t, ui_bluetooth_br_dirty_transmitter_dialog_t> {
    Q_OBJECT
public:
    explicit ui_bluetooth_br_param_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_br_param_setup_tree_t() override;

    void refresh_from_cfg() override;

private:
    void _init_frequency_hopping_node();
    void _init_connections();
    void _on_clk_start_editing_finished();
    void _on_user_sequence_editing_finished();
    void _refresh_hopping();

    ui_line_widget_t* relative_power_ = nullptr;
    ui_spin_widget_t* packets_per_set_ = nullptr;
    ui_combo_widget_t* hopping_state_ = nullptr;
    ui_combo_widget_t* hop_selection_ = nullptr;
    ui_line_widget_t* clk_start_ = nullptr;
    ui_line_widget_t* user_sequence_ = nullptr;
    ui_spin_widget_t* hop_channel_ = nullptr;
};
