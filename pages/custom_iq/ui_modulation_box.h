#pragma once
// The "Modulation" panel of the Custom IQ page: family, type or mode within it, the family's
// options, and the information view of the family. Every edit goes to one engine setter; the
// panel redraws from the engine on its sig_update_ui.
#include "ui_group_box.h"

class QButtonGroup;
class QStackedLayout;
class ui_check_box_t;
class ui_combo_widget_t;
class ui_constellation_info_view_t;
class ui_line_edit_t;
class ui_lfm_info_view_t;
class ui_mfsk_info_view_t;
class ui_multitone_info_view_t;
class ui_push_button_t;
class ui_radio_button_t;

namespace dsq {
class cfg_custom_iq_t;
}

class ui_modulation_box_t : public ui_group_box_t {
    Q_OBJECT
public:
    ui_modulation_box_t(dsq::cfg_custom_iq_t* cfg, QWidget* parent);
    ~ui_modulation_box_t() override;

    QButtonGroup* family_group = nullptr;
    ui_radio_button_t* family_buttons[5] = {};
    ui_combo_widget_t* apsk_qam_list = nullptr;
    ui_combo_widget_t* mfsk_list = nullptr;
    ui_combo_widget_t* multitone_mode_list = nullptr;
    ui_line_edit_t* custom_name_edit = nullptr;
    ui_combo_widget_t* lfm_mode_list = nullptr;
    QStackedLayout* option_pages = nullptr;
    ui_check_box_t* gray_box = nullptr;
    ui_check_box_t* show_symbol_box = nullptr;
    ui_line_edit_t* fsk_deviation_edit = nullptr;
    ui_check_box_t* notch_box = nullptr;
    ui_check_box_t* single_side_box = nullptr;
    ui_push_button_t* edit_constellation_button = nullptr;
    QStackedLayout* views = nullptr;
    ui_constellation_info_view_t* constellation_view = nullptr;
    ui_mfsk_info_view_t* mfsk_view = nullptr;
    ui_multitone_info_view_t* multitone_view = nullptr;
    ui_lfm_info_view_t* lfm_view = nullptr;

public slots:
    void update_ui();
    void recall(dsq::cfg_custom_iq_t* cfg);

private:
    void _init_controls();
    void _init_option_pages();
    void _init_layout();
    void _fill_lists();
    void _init_connections();
    void _select_family(int id);
    int _run_constellation_dialog();

    dsq::cfg_custom_iq_t* cfg = nullptr;
};
