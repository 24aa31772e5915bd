#pragma once
// The "Data Source" panel of the Custom IQ page: where the symbols' bits come from (PN
// sequences, a user file, a typed bit pattern), the symbol length and rate, and the bits one
// symbol carries. Every edit goes to one engine setter; the panel redraws from the engine on its
// sig_update_ui. The Multitone and LFM families carry no symbol data: the body is then empty.
#include "panel_form.h"
#include "ui_group_box.h"

class QStackedLayout;
class ui_combo_box_t;
class ui_double_spin_box_t;
class ui_label_t;
class ui_spin_box_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_data_source_box_t : public ui_group_box_t {
    Q_OBJECT
public:
    // Source codes of the engine; list position equals code.
    enum : int { k_source_user_file = 5, k_source_bit_pattern = 6 };
    // Body stack pages.
    enum : int { k_page_form = k_panel_page_form, k_page_empty = k_panel_page_empty };

    // Connects itself to the engine; the first refresh comes from the engine's sig_update_ui.
    ui_data_source_box_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);
    ~ui_data_source_box_t() override;

    // Binds the panel to another configuration (not owned) and refreshes once.
    void set_cfg(dsq::cfg_custom_iq_t* cfg);
    // Applies a choice of the source list: codes 0 to 4 at once, 5 through a file dialog, 6
    // through the bit pattern editor; a cancelled or refused choice shows the engine's source again.
    void select_data_source(int code);

    ui_combo_box_t* source_list = nullptr;
    ui_spin_box_t* symbol_length_field = nullptr;
    ui_double_spin_box_t* symbol_rate_field = nullptr;
    ui_label_t* bits_label = nullptr;
    QWidget* form_page = nullptr;
    QStackedLayout* body_stack = nullptr;

public slots:
    void update_ui();

private:
    void _init_layout();
    void connect_editors();
    void _connect_engine();
    void _select_user_file();
    void _select_bit_pattern();

    dsq::cfg_custom_iq_t* cfg = nullptr;
};
