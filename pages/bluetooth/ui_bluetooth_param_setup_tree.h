/*
 * Builds and refreshes the nodes both Bluetooth parameter trees share, as a template over the
 * configuration type and the dirty-transmitter dialog type. A derived tree calls init_shared_nodes
 * once with its drift-rate list and extra rows; that builds the nodes in screen order, then wires
 * each shared editable row to one configuration setter. refresh_shared pushes the configuration
 * back into those rows inside the derived tree's refresh. Frequencies are shown in kHz and stored
 * in Hz, and spin values are saturated into each setter's argument type.
 */
#pragma once
// What the BR/EDR and LE parameter trees share: the nodes "Basic", "Bursting and Power Ramp",
// "Impairments" and "Dirty Transmitter", their rows, edits and refresh, and the dirty-transmitter
// dialog opened by "On". Each tree adds its own rows (relative power and hopping for BR/EDR, the
// packets-per-set list for LE) and its drift rates.
#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_cfg_setup_tree.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <initializer_list>

// cfg_type must provide every getter and setter named below; dialog_type must be constructible
// from a parent widget and offer exec, set_dirty_transmitter_params and
// get_dirty_transmitter_params.
template <class cfg_type, class dialog_type>
class ui_bluetooth_param_setup_tree_t : public ui_cfg_setup_tree_t<cfg_type> {
public:
    using cfg_t = cfg_type;

    ui_bluetooth_param_setup_tree_t(cfg_t* cfg, QWidget* parent) : ui_cfg_setup_tree_t<cfg_type>(cfg, parent) {}

protected:
    // The shared nodes in screen order; `more_impairments` ends "Impairments" and
    // `packets_per_set` sits beside the dirty-transmitter state.
    void init_shared_nodes(const bluetooth_code_texts_t& drift_rates, std::initializer_list<QWidget*> more_impairments,
                           QWidget* packets_per_set)
    {
        // Stored as a pointer, so the list must outlive the tree; it is set first because the
        // Impairments node builds its Rate row from it.
        drift_rates_ = &drift_rates;
        _init_basic_node();
        _init_bursting_node();
        _init_impairments_node(more_impairments);
        // The State row comes first in Dirty Transmitter, with the derived tree's row after it.
        dirty_state_ = switch_row("State");
        this->add_node("Dirty Transmitter");
        this->add_item("Dirty Transmitter", dirty_state_);
        this->add_item("Dirty Transmitter", packets_per_set);
        // Wired only after every row exists, since the handlers read the row members.
        _init_shared_connections();
    }

    // The shared rows from the configuration; run inside the tree's refresh.
    void refresh_shared()
    {
        using bluetooth_page::hz_to_khz;
        using bluetooth_page::saturate;
        const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
        cfg_t* cfg = this->cfg_;
        waveform_name_->line_edit->set_display_text(QString::fromUtf8(cfg->get_waveform_name().c_str()), true);
        total_sample_points_->line_edit->set_display_text(QString::number(qulonglong(cfg->get_total_sample_points())),
                                                          true);
        waveform_length_->line_edit->set_value(cfg->get_waveform_length(), 6);
        select_key(iq_map_, t.iq_map, int(cfg->get_iq_map()));
        // Counts are saturated into int for the spin boxes.
        oversampling_ratio_->spin_box->setValue(saturate<int>(cfg->get_oversampling_ratio()));
        select_key(bursting_active_, t.on_off, cfg->get_bursting_active());
        power_ramp_->spin_box->setValue(saturate<int>(cfg->get_power_ramp()));
        ramp_settling_->spin_box->setValue(saturate<int>(cfg->get_power_settling()));
        modulation_index_->line_edit->set_value(cfg->get_modulation_index(), 6);
        select_key(drift_state_, t.on_off, cfg->get_frequency_drift_state());
        select_key(drift_type_, t.drift_type, int(cfg->get_frequency_drift_type()));
        // Deviation and offset are held in Hz and shown in kHz; the handlers convert back with
        // khz_to_hz.
        drift_deviation_->spin_box->setValue(hz_to_khz(cfg->get_frequency_drift_deviation()));
        select_key(drift_rate_, *drift_rates_, int(cfg->get_frequency_drift_rate()));
        frequency_offset_->spin_box->setValue(hz_to_khz(cfg->get_frequency_offset()));
        symbol_timing_error_->spin_box->setValue(cfg->get_symbol_timing_error());
        select_key(dirty_state_, t.on_off, cfg->get_dirty_transmitter_state());
    }

    // A spin row's value saturated into the setter's argument type.
    template <class arg_t>
    void connect_saturated(ui_spin_widget_t* row, void (cfg_t::*setter)(arg_t))
    {
        // arg_t is deduced from the setter, so one helper serves setters of any integer width; the
        // member pointer is called on the current cfg_.
        this->connect_spin(row, [this, setter](int v) { (this->cfg_->*setter)(bluetooth_page::saturate<arg_t>(v)); });
    }

    static ui_combo_widget_t* switch_row(const QString& label)
    {
        // On/Off list: the handlers treat index 1 as on and any other index as off.
        return combo_row(label, bluetooth_screen_texts().on_off);
    }

    static ui_spin_widget_t* spin_row(const QString& label, const QString& suffix)
    {
        auto* row = new ui_spin_widget_t(label);
        row->spin_box->setSuffix(suffix);
        return row;
    }

private:
    void _init_basic_node()
    {
        waveform_name_ = new ui_line_widget_t("Waveform Name");
        total_sample_points_ = new ui_line_widget_t("Total Sample Points");
        // Total Sample Points and Waveform Length are disabled and get no handler; only
        // refresh_shared writes them.
        total_sample_points_->setEnabled(false);
        waveform_length_ = this->line_row("Waveform Length", line_value_time);
        waveform_length_->setEnabled(false);
        iq_map_ = combo_row("I/Q Map", bluetooth_screen_texts().iq_map);
        oversampling_ratio_ = new ui_spin_widget_t("Oversampling Ratio");
        this->add_node("Basic");
        for (QWidget* row : std::initializer_list<QWidget*>{waveform_name_, total_sample_points_, waveform_length_,
                                                            iq_map_, oversampling_ratio_})
            this->add_item("Basic", row);
    }

    void _init_bursting_node()
    {
        bursting_active_ = switch_row("Bursting Active");
        // The suffix is built from UTF-8 so the micro sign survives.
        power_ramp_ = spin_row("Power Ramp", QString::fromUtf8(" μs"));
        ramp_settling_ = spin_row("Ramp Settling", QString::fromUtf8(" μs"));
        this->add_node("Bursting and Power Ramp");
        for (QWidget* row : std::initializer_list<QWidget*>{bursting_active_, power_ramp_, ramp_settling_})
            this->add_item("Bursting and Power Ramp", row);
    }

    void _init_impairments_node(std::initializer_list<QWidget*> more)
    {
        modulation_index_ = this->line_row("Modulation Index", line_value_number);
        drift_state_ = switch_row("State");
        drift_type_ = combo_row("Type", bluetooth_screen_texts().drift_type);
        drift_deviation_ = spin_row("Deviation", " kHz");
        drift_rate_ = combo_row("Rate", *drift_rates_);
        frequency_offset_ = spin_row("Frequency Offset", " kHz");
        symbol_timing_error_ = spin_row("Symbol Timing Error", " ppm");
        const char* const node = "Impairments";
        this->add_node(node);
        this->add_item(node, modulation_index_);
        // The four drift rows sit under a Frequency Drift sub-item of Impairments.
        this->add_sub_items(node, "Frequency Drift", {drift_state_, drift_type_, drift_deviation_, drift_rate_});
        this->add_item(node, frequency_offset_);
        this->add_item(node, symbol_timing_error_);
        // Extra rows from the derived tree close the node; they get no handler here.
        for (QWidget* row : more)
            this->add_item(node, row);
    }

    void _init_shared_connections()
    {
        using bluetooth_page::khz_to_hz;
        // The name is written once editing finishes, through apply_edit, with the text converted
        // to UTF-8.
        QObject::connect(waveform_name_->line_edit, &QLineEdit::editingFinished, this, [this] {
            this->apply_edit([this] {
                this->cfg_->set_waveform_name(waveform_name_->line_edit->text().toUtf8().toStdString());
            });
        });
        this->connect_combo(iq_map_, [this](int index) { this->cfg_->set_iq_map(index); });
        connect_saturated(oversampling_ratio_, &cfg_t::set_oversampling_ratio);
        this->connect_combo(bursting_active_, [this](int index) { this->cfg_->set_bursting_active(index == 1); });
        connect_saturated(power_ramp_, &cfg_t::set_power_ramp);
        connect_saturated(ramp_settling_, &cfg_t::set_power_settling);
        this->connect_line(modulation_index_, [this](double v) { this->cfg_->set_modulation_index(v); });
        this->connect_combo(drift_state_, [this](int index) { this->cfg_->set_frequency_drift_state(index == 1); });
        this->connect_combo(drift_type_, [this](int index) { this->cfg_->set_frequency_drift_type(index); });
        this->connect_spin(drift_deviation_,
                           [this](int v) { this->cfg_->set_frequency_drift_deviation(khz_to_hz(v)); });
        this->connect_combo(drift_rate_,
                            [this](int index) { this->cfg_->set_frequency_drift_rate(key_at(*drift_rates_, index)); });
        this->connect_spin(frequency_offset_, [this](int v) { this->cfg_->set_frequency_offset(khz_to_hz(v)); });
        this->connect_spin(symbol_timing_error_, [this](int v) { this->cfg_->set_symbol_timing_error(v); });
        this->connect_combo(dirty_state_, [this](int index) { _on_dirty_transmitter_state_activated(index); });
    }

    // "On" opens the sets, also when already on; only OK stores them. The state is written first
    // either way.
    void _on_dirty_transmitter_state_activated(int index)
    {
        // Writing the state before the dialog means Off needs no dialog, and Cancel after On still
        // leaves the state on with the old sets.
        this->cfg_->set_dirty_transmitter_state(index == 1);
        if (index != 1)
            return;
        // A modal dialog over the main window, seeded with the stored sets, lives only for this
        // call.
        dialog_type dialog(find_main_window());
        dialog.set_dirty_transmitter_params(this->cfg_->get_dirty_transmitter_params());
        if (dialog.exec() == QDialog::Accepted)
            this->cfg_->set_dirty_transmitter_params(dialog.get_dirty_transmitter_params());
    }

    // Points at the drift-rate list passed to init_shared_nodes; null before that call.
    const bluetooth_code_texts_t* drift_rates_ = nullptr;
    // Row members stay null until init_shared_nodes builds them; refresh_shared and every handler
    // use them unchecked, so that call must come first.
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
    ui_combo_widget_t* dirty_state_ = nullptr;
};
