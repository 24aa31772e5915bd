#pragma once
// The "Filter" panel of the Custom IQ page: pulse-shaping filter type, its roll-off factor (BT
// product for Gaussian) and length, and the oversampling ratio. Visibility, ranges and tooltips
// all come from the engine at each refresh. The Multitone and LFM families use no pulse shaping:
// the body is then empty.
#include "panel_form.h"
#include "ui_group_box.h"

class QFormLayout;
class QStackedLayout;
class ui_combo_box_t;
class ui_label_t;
class ui_line_edit_t;
class ui_spin_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_filter_box_t : public ui_group_box_t {
    Q_OBJECT
public:
    // Body stack pages.
    enum : int { k_page_form = k_panel_page_form, k_page_empty = k_panel_page_empty };

    // Connects itself to the engine; the first refresh comes from the engine's sig_update_ui.
    ui_filter_box_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);
    ~ui_filter_box_t() override;

    // Binds the panel to another configuration (not owned) and refreshes once.
    void set_cfg(dsq::cfg_custom_iq_t* cfg);

    ui_combo_box_t* type_list = nullptr;
    ui_label_t* alpha_label = nullptr;
    ui_line_edit_t* alpha_field = nullptr;
    ui_label_t* length_label = nullptr;
    ui_spin_box_t* length_field = nullptr;
    ui_spin_box_t* oversampling_field = nullptr;
    QFormLayout* form = nullptr;
    QStackedLayout* body_stack = nullptr;

public slots:
    void update_ui();

private:
    void _init_controls();
    void _init_layout();
    void connect_editors();
    void _connect_engine();

    dsq::cfg_custom_iq_t* cfg = nullptr;
};
