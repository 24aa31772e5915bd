#include "ui_bluetooth_br_param_setup_tree.h"

#include "bluetooth_page_conversions.h"
#include "bluetooth_screen_texts.h"
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_grid_layout.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <initializer_list>

using namespace bluetooth_page;

namespace {

const char* const k_basic_node = "Basic";
const char* const k_bursting_node = "Bursting and Power Ramp";
const char* const k_impairments_node = "Impairments";
const char* const k_dirty_node = "Dirty Transmitter";
const char* const k_hopping_node = "Frequency Hopping";

ui_combo_widget_t* switch_row(const QString& label)
{
    return combo_row(label, bluetooth_screen_texts().on_off);
}

ui_spin_widget_t* spin_row(const QString& label, const QString& suffix)
{
    auto* row = new ui_spin_widget_t(label);
    row->spin_box->setSuffix(suffix);
    return row;
}

} // namespace

ui_bluetooth_br_param_setup_tree_t::ui_bluetooth_br_param_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_cfg_setup_tree_t(cfg, parent)
{
    _init_basic_node();
    _init_bursting_node();
    _init_impairments_node();
    _init_dirty_transmitter_node();
    _init_frequency_hopping_node();
    _init_connections();
}

ui_bluetooth_br_param_setup_tree_t::~ui_bluetooth_br_param_setup_tree_t() = default;

void ui_bluetooth_br_param_setup_tree_t::_init_basic_node()
{
    waveform_name_ = new ui_line_widget_t("Waveform Name");
    total_sample_points_ = new ui_line_widget_t("Total Sample Points");
    total_sample_points_->setEnabled(false);
    waveform_length_ = line_row("Waveform Length", line_value_time);
    waveform_length_->setEnabled(false);
    iq_map_ = combo_row("I/Q Map", bluetooth_screen_texts().iq_map);
    oversampling_ratio_ = new ui_spin_widget_t("Oversampling Ratio");
    add_node(k_basic_node);
    for (QWidget* row : std::initializer_list<QWidget*>{waveform_name_, total_sample_points_, waveform_length_,
                                                        iq_map_, oversampling_ratio_})
        add_item(k_basic_node, row);
}

void ui_bluetooth_br_param_setup_tree_t::_init_bursting_node()
{
    bursting_active_ = switch_row("Bursting Active");
    power_ramp_ = spin_row("Power Ramp", QString::fromUtf8(" μs"));
    ramp_settling_ = spin_row("Ramp Settling", QString::fromUtf8(" μs"));
    add_node(k_bursting_node);
    for (QWidget* row : std::initializer_list<QWidget*>{bursting_active_, power_ramp_, ramp_settling_})
        add_item(k_bursting_node, row);
}

void ui_bluetooth_br_param_setup_tree_t::_init_impairments_node()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    modulation_index_ = line_row("Modulation Index", line_value_number);
    drift_state_ = switch_row("State");
    drift_type_ = combo_row("Type", t.drift_type);
    drift_deviation_ = spin_row("Deviation", " kHz");
    drift_rate_ = combo_row("Rate", t.br_edr_drift_rate);
    frequency_offset_ = spin_row("Frequency Offset", " kHz");
    symbol_timing_error_ = spin_row("Symbol Timing Error", " ppm");
    relative_power_ = line_row("Relative Power", line_value_number);
    add_node(k_impairments_node);
    add_item(k_impairments_node, modulation_index_);
    add_sub_items(k_impairments_node, "Frequency Drift", {drift_state_, drift_type_, drift_deviation_, drift_rate_});
    for (QWidget* row : std::initializer_list<QWidget*>{frequency_offset_, symbol_timing_error_, relative_power_})
        add_item(k_impairments_node, row);
}

void ui_bluetooth_br_param_setup_tree_t::_init_dirty_transmitter_node()
{
    dirty_state_ = switch_row("State");
    packets_per_set_ = new ui_spin_widget_t("Number of Packets per Set");
    packets_per_set_->spin_box->setMinimum(1);
    add_node(k_dirty_node);
    add_item(k_dirty_node, dirty_state_);
    add_item(k_dirty_node, packets_per_set_);
}

void ui_bluetooth_br_param_setup_tree_t::_init_frequency_hopping_node()
{
    hopping_state_ = switch_row("State");
    hop_selection_ = combo_row("Hop Selection", bluetooth_screen_texts().hop_selection);
    clk_start_ = new ui_line_widget_t("CLK Start");
    user_sequence_ = new ui_line_widget_t("User Sequence");
    hop_channel_ = new ui_spin_widget_t("Hop Channel");
    hop_channel_->spin_box->setMinimum(0);
    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t;
    content->setLayout(grid);
    grid->add_widget(hopping_state_, 0, 0, Qt::AlignLeft);
    grid->add_widget(hop_selection_, 0, 1, Qt::AlignLeft);
    // At most one of the two is shown, by the hop selection.
    grid->add_widget(clk_start_, 1, 0, Qt::AlignLeft);
    grid->add_widget(user_sequence_, 1, 0, Qt::AlignLeft);
    grid->add_widget(hop_channel_, 1, 1, Qt::AlignLeft);
    add_node(k_hopping_node, content);
    clk_start_->hide();
}

void ui_bluetooth_br_param_setup_tree_t::_init_connections()
{
    connect(waveform_name_->line_edit, &QLineEdit::editingFinished, this, [this] {
        apply_edit([this] { cfg_->set_waveform_name(waveform_name_->line_edit->text().toUtf8().toStdString()); });
    });
    connect_combo(iq_map_, [this](int index) { cfg_->set_iq_map(index); });
    connect_spin(oversampling_ratio_, [this](int v) { cfg_->set_oversampling_ratio(saturate<dsq::uint32>(v)); });
    connect_combo(bursting_active_, [this](int index) { cfg_->set_bursting_active(index == 1); });
    connect_spin(power_ramp_, [this](int v) { cfg_->set_power_ramp(saturate<dsq::uint32>(v)); });
    connect_spin(ramp_settling_, [this](int v) { cfg_->set_power_settling(saturate<dsq::uint32>(v)); });
    connect_line(modulation_index_, [this](double v) { cfg_->set_modulation_index(v); });
    connect_combo(drift_state_, [this](int index) { cfg_->set_frequency_drift_state(index == 1); });
    connect_combo(drift_type_, [this](int index) { cfg_->set_frequency_drift_type(index); });
    connect_spin(drift_deviation_, [this](int v) { cfg_->set_frequency_drift_deviation(khz_to_hz(v)); });
    connect_combo(drift_rate_, [this](int index) {
        cfg_->set_frequency_drift_rate(key_at(bluetooth_screen_texts().br_edr_drift_rate, index));
    });
    connect_spin(frequency_offset_, [this](int v) { cfg_->set_frequency_offset(khz_to_hz(v)); });
    connect_spin(symbol_timing_error_, [this](int v) { cfg_->set_symbol_timing_error(v); });
    connect_line(relative_power_, [this](double v) { cfg_->set_relative_power(v); });
    connect(dirty_state_->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            &ui_bluetooth_br_param_setup_tree_t::_on_dirty_transmitter_state_activated);
    connect_spin(packets_per_set_, [this](int v) { cfg_->set_number_of_packets_per_set(saturate<dsq::uint32>(v)); });
    connect_combo(hopping_state_, [this](int index) { cfg_->set_frequency_hopping_state(index == 1); });
    connect_combo(hop_selection_, [this](int index) { cfg_->set_hop_selection(index); });
    connect(clk_start_->line_edit, &QLineEdit::editingFinished, this,
            &ui_bluetooth_br_param_setup_tree_t::_on_clk_start_editing_finished);
    connect(user_sequence_->line_edit, &QLineEdit::editingFinished, this,
            &ui_bluetooth_br_param_setup_tree_t::_on_user_sequence_editing_finished);
    connect_spin(hop_channel_, [this](int v) { cfg_->set_hop_channel(saturate<std::uint8_t>(v)); });
}

void ui_bluetooth_br_param_setup_tree_t::_on_dirty_transmitter_state_activated(int index)
{
    apply_edit([this, index] {
        cfg_->set_dirty_transmitter_state(index == 1);
        if (index != 1)
            return;
        ui_bluetooth_br_dirty_transmitter_dialog_t dialog(find_main_window());
        dialog.set_dirty_transmitter_params(cfg_->get_dirty_transmitter_params());
        if (dialog.exec() == QDialog::Accepted)
            cfg_->set_dirty_transmitter_params(dialog.get_dirty_transmitter_params());
    });
}

void ui_bluetooth_br_param_setup_tree_t::_on_clk_start_editing_finished()
{
    apply_edit([this] { cfg_->set_hop_clk_state(hex_text_to<dsq::uint32>(clk_start_->line_edit->text())); });
}

void ui_bluetooth_br_param_setup_tree_t::_on_user_sequence_editing_finished()
{
    apply_edit([this] { cfg_->set_user_hop_sequence(hop_sequence_from_text(user_sequence_->line_edit->text())); });
}

void ui_bluetooth_br_param_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    waveform_name_->line_edit->set_display_text(QString::fromUtf8(cfg_->get_waveform_name().c_str()), true);
    total_sample_points_->line_edit->set_display_text(QString::number(qulonglong(cfg_->get_total_sample_points())),
                                                      true);
    waveform_length_->line_edit->set_value(cfg_->get_waveform_length(), 6);
    select_key(iq_map_, t.iq_map, cfg_->get_iq_map());
    oversampling_ratio_->spin_box->setValue(saturate<int>(cfg_->get_oversampling_ratio()));
    select_key(bursting_active_, t.on_off, cfg_->get_bursting_active());
    power_ramp_->spin_box->setValue(saturate<int>(cfg_->get_power_ramp()));
    ramp_settling_->spin_box->setValue(saturate<int>(cfg_->get_power_settling()));
    modulation_index_->line_edit->set_value(cfg_->get_modulation_index(), 6);
    select_key(drift_state_, t.on_off, cfg_->get_frequency_drift_state());
    select_key(drift_type_, t.drift_type, cfg_->get_frequency_drift_type());
    drift_deviation_->spin_box->setValue(hz_to_khz(cfg_->get_frequency_drift_deviation()));
    select_key(drift_rate_, t.br_edr_drift_rate, cfg_->get_frequency_drift_rate());
    frequency_offset_->spin_box->setValue(hz_to_khz(cfg_->get_frequency_offset()));
    symbol_timing_error_->spin_box->setValue(cfg_->get_symbol_timing_error());
    relative_power_->line_edit->set_value(cfg_->get_relative_power(), 2, " dB");
    select_key(dirty_state_, t.on_off, cfg_->get_dirty_transmitter_state());
    packets_per_set_->spin_box->setValue(saturate<int>(cfg_->get_number_of_packets_per_set()));
    select_key(hopping_state_, t.on_off, cfg_->get_frequency_hopping_state());
    select_key(hop_selection_, t.hop_selection, cfg_->get_hop_selection());
    clk_start_->line_edit->set_hex_value(cfg_->get_hop_clk_state(), 7);
    user_sequence_->line_edit->set_display_text(hop_sequence_text(cfg_->get_user_hop_sequence()), true);
    hop_channel_->spin_box->setValue(cfg_->get_hop_channel());
    _refresh_hopping();
}

void ui_bluetooth_br_param_setup_tree_t::_refresh_hopping()
{
    const bool hopping = cfg_->get_frequency_hopping_state();
    for (QWidget* row : std::initializer_list<QWidget*>{hop_selection_, clk_start_, user_sequence_})
        row->setEnabled(hopping);
    hop_channel_->setEnabled(!hopping);
    if (!hopping)
        return;
    const bool user_defined = cfg_->get_hop_selection() == 1;
    clk_start_->setVisible(!user_defined);
    user_sequence_->setVisible(user_defined);
}
