/*
 * Builds the LE parameter tree from the shared nodes with the LE drift rates, no extra impairment
 * rows and a packets-per-set list that writes the chosen entry's key straight to the
 * configuration; refresh redraws the shared rows and that list inside one refresh scope, and does
 * nothing without a configuration.
 */
#include "ui_bluetooth_le_param_setup_tree.h"

ui_bluetooth_le_param_setup_tree_t::ui_bluetooth_le_param_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_bluetooth_param_setup_tree_t(cfg, parent)
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    packets_per_set_ = combo_row("Number of Packets per Set", t.le_packets_per_set);
    init_shared_nodes(t.le_drift_rate, {}, packets_per_set_);
    connect_combo(packets_per_set_, [this](int index) {
        cfg_->set_number_of_packets_per_set(key_at(bluetooth_screen_texts().le_packets_per_set, index));
    });
}

ui_bluetooth_le_param_setup_tree_t::~ui_bluetooth_le_param_setup_tree_t() = default;

void ui_bluetooth_le_param_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    refresh_shared();
    select_key(packets_per_set_, bluetooth_screen_texts().le_packets_per_set, cfg_->get_number_of_packets_per_set());
}
