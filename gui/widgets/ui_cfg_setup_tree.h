#pragma once
// A setup tree over one configuration type, held by pointer and never owned.
#include "ui_setup_tree.h"

template <class cfg_type>
class ui_cfg_setup_tree_t : public ui_setup_tree_t {
public:
    using cfg_t = cfg_type;

    // Reads nothing from cfg until the first refresh.
    ui_cfg_setup_tree_t(cfg_t* cfg, QWidget* parent) : ui_setup_tree_t(parent), cfg_(cfg) {}

    // Edits cfg from now on (not owned) and shows it.
    void set_cfg(cfg_t* cfg)
    {
        cfg_ = cfg;
        refresh_from_cfg();
    }

protected:
    bool has_cfg() const override { return cfg_ != nullptr; }

    cfg_t* cfg_;
};
