#pragma once
// The basic OFDM settings of the custom OFDM page: idle interval, sample frequency, half-subcarrier
// shift or initial phase, FFT length, symbols, cyclic prefix and suffix, guards, power reference,
// baseband filter and symbol window. Every edit makes one call on the settings facet and the tree
// then redraws from the configuration, so it shows what the configuration stored.
#include "ui_ofdm_setup_tree.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {
class custom_ofdm_cyclic_length_t;
}
} // namespace dsq

class ui_ofdm_basic_setup_tree_t : public ui_ofdm_setup_tree_t {
    Q_OBJECT
public:
    // The parent is the page: its slots update_resource_mapping() and update_resource_modulation()
    // follow every refresh. Reads nothing from cfg until the first refresh.
    ui_ofdm_basic_setup_tree_t(cfg_t* cfg, QWidget* parent = nullptr);

    // Re-reads every row and which rows apply, then emits sig_update_resource_mapping_view().
    void refresh_from_cfg() override;

    // "16" (the default alone), "8(0:3)" (entries only, default 0), "8(0:3); 16": the length in
    // samples of each entry with its symbols, then that of the default factor.
    static QString cyclic_summary(const std::vector<dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t>& entries,
                                  double default_factor, int fft_length);

    ui_line_widget_t* get_idle_interval() const { return idle_interval_; }
    ui_line_widget_t* get_sample_frequency() const { return sample_frequency_; }
    ui_combo_widget_t* get_half_shift() const { return half_shift_; }
    ui_spin_widget_t* get_half_shift_value() const { return half_shift_value_; }
    ui_line_widget_t* get_initial_phase() const { return initial_phase_; }
    ui_spin_widget_t* get_fft_length() const { return fft_length_; }
    ui_spin_widget_t* get_symbol_number() const { return symbol_number_; }
    ui_line_widget_t* get_cyclic_prefix() const { return cyclic_prefix_; }
    ui_line_widget_t* get_cyclic_suffix() const { return cyclic_suffix_; }
    ui_spin_widget_t* get_guard_lower() const { return guard_lower_; }
    ui_spin_widget_t* get_guard_upper() const { return guard_upper_; }
    ui_line_widget_t* get_subcarrier_spacing() const { return subcarrier_spacing_; }
    ui_line_widget_t* get_signal_bandwidth() const { return signal_bandwidth_; }
    ui_combo_widget_t* get_power_reference() const { return power_reference_; }
    ui_combo_widget_t* get_filter_enabled() const { return filter_enabled_; }
    ui_combo_widget_t* get_filter_type() const { return filter_type_; }
    ui_spin_widget_t* get_filter_length() const { return filter_length_; }
    ui_line_widget_t* get_filter_cutoff() const { return filter_cutoff_; }
    ui_line_widget_t* get_window_beta() const { return window_beta_; }
    ui_combo_widget_t* get_window_method() const { return window_method_; }

signals:
    void sig_update_resource_mapping_view();

private:
    void _build_general_node();
    void _build_ofdm_node();
    void _build_spectrum_node();
    void _connect_editors();
    void _choose_filter_type(int key);
    void _open_cyclic_dialog(int mode);
    void _refresh_values();
    void _refresh_visibility();

    QMap<bool, QString> on_off_texts_;
    QMap<int, QString> power_reference_texts_;
    QMap<int, QString> filter_type_texts_;
    QMap<int, QString> window_method_texts_;

    ui_line_widget_t* idle_interval_ = nullptr;
    ui_line_widget_t* sample_frequency_ = nullptr;
    ui_combo_widget_t* half_shift_ = nullptr;
    ui_spin_widget_t* half_shift_value_ = nullptr;
    ui_line_widget_t* initial_phase_ = nullptr;
    ui_spin_widget_t* fft_length_ = nullptr;
    ui_spin_widget_t* symbol_number_ = nullptr;
    ui_line_widget_t* cyclic_prefix_ = nullptr;
    ui_line_widget_t* cyclic_suffix_ = nullptr;
    ui_spin_widget_t* guard_lower_ = nullptr;
    ui_spin_widget_t* guard_upper_ = nullptr;
    ui_line_widget_t* subcarrier_spacing_ = nullptr;
    ui_line_widget_t* signal_bandwidth_ = nullptr;
    ui_combo_widget_t* power_reference_ = nullptr;
    ui_combo_widget_t* filter_enabled_ = nullptr;
    ui_combo_widget_t* filter_type_ = nullptr;
    ui_spin_widget_t* filter_length_ = nullptr;
    ui_line_widget_t* filter_cutoff_ = nullptr;
    ui_line_widget_t* window_beta_ = nullptr;
    ui_combo_widget_t* window_method_ = nullptr;
};
