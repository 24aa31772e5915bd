#pragma once
// The waveform-level settings of the custom OFDM page: name, frames, oversampling, mirror
// spectrum, crest factor reduction with its filter mask, and multicarrier copies with their
// offsets. Every edit goes straight to the configuration and the tree redraws from it; the mask
// and the offsets open their dialogs.
#include "ui_ofdm_setup_tree.h"

#include "signal_lib/lib_crest_factor_reduce_setting.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

class ui_ofdm_waveform_setup_tree_t : public ui_ofdm_setup_tree_t {
    Q_OBJECT
public:
    ui_ofdm_waveform_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);
    ~ui_ofdm_waveform_setup_tree_t() override;

    void refresh_from_cfg() override;

    // "freq MHz,response dB;..." with 10 and 6 significant digits; empty for an empty mask.
    static QString filter_mask_text(const dsq::common_lib::lib_filter_mask_t& mask);
    // A typed block size: truncated toward zero after clamping to the int range.
    static int block_size_of(double typed);

    ui_line_widget_t* get_waveform_name() const { return waveform_name_; }
    ui_spin_widget_t* get_frame_number() const { return frame_number_; }
    ui_spin_widget_t* get_oversampling() const { return oversampling_; }
    ui_line_widget_t* get_total_points() const { return total_points_; }
    ui_line_widget_t* get_waveform_length() const { return waveform_length_; }
    ui_combo_widget_t* get_mirror() const { return mirror_; }
    ui_combo_widget_t* get_cfr_enable() const { return cfr_enable_; }
    ui_line_widget_t* get_cfr_target() const { return cfr_target_; }
    ui_spin_widget_t* get_cfr_iterations() const { return cfr_iterations_; }
    ui_line_widget_t* get_cfr_cancel() const { return cfr_cancel_; }
    ui_line_widget_t* get_cfr_block_size() const { return cfr_block_size_; }
    ui_line_widget_t* get_filter_mask() const { return filter_mask_; }
    ui_combo_widget_t* get_multicarrier_enable() const { return multicarrier_enable_; }
    ui_line_widget_t* get_carrier_count() const { return carrier_count_; }
    ui_combo_widget_t* get_carrier_phases() const { return carrier_phases_; }
    ui_line_widget_t* get_frequency_offsets() const { return frequency_offsets_; }
    ui_line_widget_t* get_power_offsets() const { return power_offsets_; }

private:
    void _build_basic_node();
    void _build_cfr_node();
    void _build_multicarrier_node();
    void _connect_editors();
    void _connect_switch(ui_combo_widget_t* row, const QMap<bool, QString>& texts,
                         const std::function<void(bool)>& setter);
    template <class dialog_t>
    void _open_dialog();
    void _refresh_values();
    void _refresh_visibility();

    ui_line_widget_t* waveform_name_ = nullptr;
    ui_spin_widget_t* frame_number_ = nullptr;
    ui_spin_widget_t* oversampling_ = nullptr;
    ui_line_widget_t* total_points_ = nullptr;
    ui_line_widget_t* waveform_length_ = nullptr;
    ui_combo_widget_t* mirror_ = nullptr;
    ui_combo_widget_t* cfr_enable_ = nullptr;
    ui_line_widget_t* cfr_target_ = nullptr;
    ui_spin_widget_t* cfr_iterations_ = nullptr;
    ui_line_widget_t* cfr_cancel_ = nullptr;
    ui_line_widget_t* cfr_block_size_ = nullptr;
    ui_line_widget_t* filter_mask_ = nullptr;
    ui_combo_widget_t* multicarrier_enable_ = nullptr;
    ui_line_widget_t* carrier_count_ = nullptr;
    ui_combo_widget_t* carrier_phases_ = nullptr;
    QMap<bool, QString> phase_texts_;
    ui_line_widget_t* frequency_offsets_ = nullptr;
    ui_line_widget_t* power_offsets_ = nullptr;
    QMap<bool, QString> switch_texts_;
};
