/*
 * Builds the basic OFDM settings tree in three nodes, with each row an editor bound to one setting
 * of cfg_->settings. The constructor fills the key-to-text tables, builds the nodes and connects
 * every editor to its setter. When the parent has the resource view slots, it also connects the
 * refresh signal to them by name. Editors write to the configuration as they change.
 * refresh_from_cfg works the other way: it sets every row from the configuration inside a refresh
 * scope, shows or hides the rows that depend on switches, and then emits the signal. Cyclic
 * lengths appear as read-only summaries and are edited through a modal dialog.
 */
#include "ui_ofdm_basic_setup_tree.h"

#include "gui/widgets/tree_rows.h"
#include "ui_ofdm_cyclic_length_dialog.h"
#include "ui_ofdm_filter_editor_dialog.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_grid_layout.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;

namespace {

const char* const k_general_node = "General Settings";
const char* const k_ofdm_node = "OFDM Settings";
const char* const k_spectrum_node = "Spectrum Control";
// This is the key of "User Defined" in filter_type_texts_, and choosing it opens the filter editor
// first.
constexpr int k_user_defined_filter = 4;

} // namespace

ui_ofdm_basic_setup_tree_t::ui_ofdm_basic_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_ofdm_setup_tree_t(cfg, parent)
{
    // Each table pairs a configuration value with its combo text. The same table fills a combo,
    // selects its entry from a setting, and turns a chosen index back into the setting's value.
    on_off_texts_ = {{false, tr("Off")}, {true, tr("On")}};
    power_reference_texts_ = {{0, tr("First Symbol")},
                              {1, tr("Preamble Symbol(s)")},
                              {2, tr("All Symbol(s) ")},
                              {3, tr("All Burst Symbol(s)")}};
    filter_type_texts_ = {
        {0, tr("Rectangle")}, {1, tr("Hanning")}, {2, tr("Flat Top")}, {3, tr("Blackman")}, {4, tr("User Defined")}};
    window_method_texts_ = {{0, tr("Centered at Symbol Boundary")}, {1, tr("Starting at Symbol Boundary")}};
    _build_general_node();
    _build_ofdm_node();
    _build_spectrum_node();
    // Editors are connected only after every row exists. In the loop below, "1" is the prefix Qt's
    // SLOT macro puts on a signature, so each named slot that the parent has is connected to the
    // one signal.
    _connect_editors();
    // By name: the page's slots are not known here. A parent without them gets no connection.
    for (const char* slot : {"update_resource_mapping()", "update_resource_modulation()"})
        if (parent && parent->metaObject()->indexOfSlot(slot) >= 0)
            connect(this, SIGNAL(sig_update_resource_mapping_view()), parent,
                    QByteArray("1").append(slot).constData());
}

void ui_ofdm_basic_setup_tree_t::_build_general_node()
{
    idle_interval_ = line_row("Idle Interval", line_value_time);
    sample_frequency_ = line_row("System Sample Frequency", line_value_frequency);
    half_shift_ = new ui_combo_widget_t("Half Subcarrier Shift");
    fill_combo(half_shift_, on_off_texts_);
    half_shift_value_ = new ui_spin_widget_t("Shifted Half Subcarriers Number");
    initial_phase_ = line_row("Initial Phase", line_value_number);

    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t(content);
    grid->add_widget(idle_interval_, 0, 0, Qt::AlignLeft);
    grid->add_widget(sample_frequency_, 0, 1, Qt::AlignLeft);
    grid->add_widget(half_shift_, 1, 0, Qt::AlignLeft);
    // One cell, two rows: the refresh shows the one that applies.
    grid->add_widget(half_shift_value_, 1, 1, Qt::AlignLeft);
    grid->add_widget(initial_phase_, 1, 1, Qt::AlignLeft);
    // This node holds one widget laid out as a grid, while the other two nodes take their rows one
    // by one.
    add_node(k_general_node, content);
}

void ui_ofdm_basic_setup_tree_t::_build_ofdm_node()
{
    fft_length_ = new ui_spin_widget_t("FFT Length");
    symbol_number_ = new ui_spin_widget_t("Number of OFDM Symbols");
    // Cyclic lengths are not typed in: these rows show a summary and open a dialog when used.
    cyclic_prefix_ = read_only_row("Cyclic Prefix  Length");
    cyclic_suffix_ = read_only_row("Cyclic Suffix Length");
    guard_lower_ = new ui_spin_widget_t("Guard Lower Subcarriers");
    guard_upper_ = new ui_spin_widget_t("Guard Upper Subcarriers");
    for (ui_spin_widget_t* guard : {guard_lower_, guard_upper_})
        guard->spin_box->setSuffix(" Subcarriers");
    subcarrier_spacing_ = line_row("Subcarrier Spacing", line_value_frequency);
    // Spacing and bandwidth only show values taken from the settings, and no editor is connected
    // to them.
    subcarrier_spacing_->setEnabled(false);
    signal_bandwidth_ = line_row("Actual Signal Bandwidth", line_value_frequency);
    signal_bandwidth_->setEnabled(false);
    power_reference_ = new ui_combo_widget_t("Power Reference Type");
    fill_combo(power_reference_, power_reference_texts_);

    add_node(k_ofdm_node);
    for (QWidget* row : std::initializer_list<QWidget*>{fft_length_, symbol_number_, cyclic_prefix_, cyclic_suffix_,
                                                        guard_lower_, guard_upper_, subcarrier_spacing_,
                                                        signal_bandwidth_, power_reference_})
        add_item(k_ofdm_node, row);
}

void ui_ofdm_basic_setup_tree_t::_build_spectrum_node()
{
    filter_enabled_ = new ui_combo_widget_t("Filter Enabled");
    fill_combo(filter_enabled_, on_off_texts_);
    filter_type_ = new ui_combo_widget_t("Filter Type");
    fill_combo(filter_type_, filter_type_texts_);
    filter_length_ = new ui_spin_widget_t("Filter Length");
    filter_cutoff_ = line_row("Filter Cutoff  Frequency", line_value_frequency);
    window_beta_ = line_row("Window Beta", line_value_number);
    window_method_ = new ui_combo_widget_t("Windowing Method");
    fill_combo(window_method_, window_method_texts_);

    add_node(k_spectrum_node);
    for (QWidget* row : std::initializer_list<QWidget*>{filter_enabled_, filter_type_, filter_length_, filter_cutoff_,
                                                        window_beta_, window_method_})
        add_item(k_spectrum_node, row);
}

void ui_ofdm_basic_setup_tree_t::_connect_editors()
{
    // Each lambda only calls its setter; nothing here refreshes the tree.
    connect_line(idle_interval_, [this](double v) { cfg_->settings.set_frame_idle_interval(v); });
    connect_line(sample_frequency_, [this](double v) { cfg_->settings.set_system_sample_frequency(v); });
    connect_line(initial_phase_, [this](double v) { cfg_->settings.set_initial_phase(v); });
    connect_line(filter_cutoff_, [this](double v) { cfg_->settings.set_baseband_filter_cutoff_frequency(v); });
    connect_line(window_beta_, [this](double v) { cfg_->settings.set_window_beta(v); });
    connect_spin(half_shift_value_, [this](int v) { cfg_->settings.set_half_subcarrier_shift_value(v); });
    connect_spin(fft_length_, [this](int v) { cfg_->settings.set_fft_length(v); });
    connect_spin(symbol_number_, [this](int v) { cfg_->settings.set_frame_symbol_number(v); });
    connect_spin(guard_lower_, [this](int v) { cfg_->settings.set_guard_lower_subcarrier(v); });
    connect_spin(guard_upper_, [this](int v) { cfg_->settings.set_guard_upper_subcarrier(v); });
    connect_spin(filter_length_, [this](int v) { cfg_->settings.set_baseband_filter_length(v); });
    // A combo gives an index, which is turned back into the setting's value through the same table
    // that filled it.
    connect_combo(half_shift_, [this](int i) {
        cfg_->settings.set_half_subcarrier_shift_enable(key_at(on_off_texts_, i));
    });
    connect_combo(power_reference_, [this](int i) {
        cfg_->settings.set_power_reference_type(key_at(power_reference_texts_, i));
    });
    connect_combo(filter_enabled_, [this](int i) {
        cfg_->settings.set_baseband_filter_enable(key_at(on_off_texts_, i));
    });
    // The filter type goes through _choose_filter_type, which may open the coefficient editor
    // before the type is stored.
    connect_combo(filter_type_, [this](int i) { _choose_filter_type(key_at(filter_type_texts_, i)); });
    connect_combo(window_method_, [this](int i) {
        cfg_->settings.set_window_method(key_at(window_method_texts_, i));
    });
    // Using either cyclic summary opens the dialog in that summary's mode, and the summary text
    // itself is never parsed.
    connect_dialog_field(this, cyclic_prefix_->line_edit,
                         [this] { _open_cyclic_dialog(ui_ofdm_cyclic_length_dialog_t::prefix_mode); });
    connect_dialog_field(this, cyclic_suffix_->line_edit,
                         [this] { _open_cyclic_dialog(ui_ofdm_cyclic_length_dialog_t::suffix_mode); });
}

// The editor stores its coefficients while the previous type still holds, so a first switch to
// "User Defined" takes the coefficient count as filter length. The type is set whatever the
// editor's answer.
void ui_ofdm_basic_setup_tree_t::_choose_filter_type(int key)
{
    if (key == k_user_defined_filter) {
        ui_ofdm_filter_editor_dialog_t dialog(cfg_, find_main_window());
        dialog.exec();
    }
    cfg_->settings.set_baseband_filter_type(key);
}

void ui_ofdm_basic_setup_tree_t::_open_cyclic_dialog(int mode)
{
    if (!cfg_ || is_refreshing())
        return;
    {
        // The dialog lives in a block of its own, so it is destroyed before the tree reads the
        // settings again.
        ui_ofdm_cyclic_length_dialog_t dialog(cfg_, mode, find_main_window());
        dialog.exec();
    }
    // Refreshing shows the new summaries and emits the view signal.
    refresh_from_cfg();
}

QString ui_ofdm_basic_setup_tree_t::cyclic_summary(const std::vector<custom_ofdm_cyclic_length_t>& entries,
                                                   double default_factor, int fft_length)
{
    // Converts a length factor into a sample count for this FFT length.
    const auto samples = [fft_length](double factor) {
        return QString::number(ui_ofdm_cyclic_length_dialog_t::samples_of(factor, fft_length));
    };
    QString text;
    // Each entry adds its sample count, its symbol list in brackets, and "; ".
    for (const custom_ofdm_cyclic_length_t& entry : entries)
        text += samples(entry.get_length_factor()) + "(" +
                QString::fromStdString(entry.get_symbol_index_list_string()) + "); ";
    // When there are entries and the default is 0, the last "; " is removed and no default is
    // shown, so one entry of 80 samples reads "80(list)". Otherwise the default's count ends the
    // text, as in "80(list); 72", or stands alone when there are no entries.
    if (!entries.empty() && default_factor == 0)
        text.chop(2);
    else
        text += samples(default_factor);
    return text;
}

void ui_ofdm_basic_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    {
        // Values and visibility are set within the scope. The signal is emitted only after the
        // scope ends, once per refresh.
        refresh_scope_t scope(*this);
        _refresh_values();
        _refresh_visibility();
    }
    emit sig_update_resource_mapping_view();
}

void ui_ofdm_basic_setup_tree_t::_refresh_values()
{
    const auto& s = cfg_->settings;
    // The FFT length is read once, and both the spin box and the two cyclic summaries use it.
    const int fft = s.get_fft_length();
    idle_interval_->line_edit->set_value(s.get_frame_idle_interval(), 6);
    sample_frequency_->line_edit->set_value(s.get_system_sample_frequency(), 6);
    select_key(half_shift_, on_off_texts_, s.get_half_subcarrier_shift_enable());
    half_shift_value_->spin_box->setValue(s.get_half_subcarrier_shift_value());
    initial_phase_->line_edit->set_value(s.get_initial_phase(), 1, QString::fromUtf8(" \u00b0"));
    fft_length_->spin_box->setValue(fft);
    symbol_number_->spin_box->setValue(s.get_frame_symbol_number());
    cyclic_prefix_->line_edit->set_display_text(
        cyclic_summary(s.get_cyclic_prefix_length_config(), s.get_cyclic_prefix_default_length(), fft), true);
    cyclic_suffix_->line_edit->set_display_text(
        cyclic_summary(s.get_cyclic_suffix_length_config(), s.get_cyclic_suffix_default_length(), fft), true);
    guard_lower_->spin_box->setValue(s.get_guard_lower_subcarrier());
    guard_upper_->spin_box->setValue(s.get_guard_upper_subcarrier());
    subcarrier_spacing_->line_edit->set_value(s.get_subcarrier_spacing(), 6);
    signal_bandwidth_->line_edit->set_value(s.get_occupied_bandwidth(), 6);
    select_key(power_reference_, power_reference_texts_, s.get_power_reference_type());
    select_key(filter_enabled_, on_off_texts_, s.get_baseband_filter_enable());
    select_key(filter_type_, filter_type_texts_, s.get_baseband_filter_type());
    filter_length_->spin_box->setValue(s.get_baseband_filter_length());
    filter_cutoff_->line_edit->set_value(s.get_baseband_filter_cutoff_frequency(), 6);
    window_beta_->line_edit->set_value(s.get_window_beta(), 6);
    select_key(window_method_, window_method_texts_, s.get_window_method());
}

void ui_ofdm_basic_setup_tree_t::_refresh_visibility()
{
    const auto& s = cfg_->settings;
    // With the half-subcarrier shift on, the shared grid cell shows the shift value; with it off,
    // the cell shows the initial phase.
    const bool shift = s.get_half_subcarrier_shift_enable();
    initial_phase_->setVisible(!shift);
    half_shift_value_->setVisible(shift);
    // With the filter off, its type, length and cutoff rows are hidden, while window beta and
    // method stay visible.
    const bool filter = s.get_baseband_filter_enable();
    for (QWidget* row : std::initializer_list<QWidget*>{filter_type_, filter_length_, filter_cutoff_})
        row->setVisible(filter);
}
