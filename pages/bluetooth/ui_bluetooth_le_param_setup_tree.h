#pragma once
// The LE page's parameter tree: waveform, bursting and power ramp, impairments and the
// dirty-transmitter sets with their packets per set (1, 2 or 50). Every edit calls one setter of
// the configuration and the tree redraws from it.
#include "ui_bluetooth_le_dirty_transmitter_dialog.h"
#include "ui_bluetooth_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

class ui_bluetooth_le_param_setup_tree_t
    : public ui_bluetooth_param_setup_tree_t<dsq::cfg_bluetooth_le_t, ui_bluetooth_le_dirty_transmitter_dialog_t> {
    Q_OBJECT
public:
    explicit ui_bluetooth_le_param_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_bluetooth_le_param_setup_tree_t() override;

    void refresh_from_cfg() override;

private:
    ui_combo_widget_t* packets_per_set_ = nullptr;
};
