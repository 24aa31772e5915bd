/*
 * Builds the waveform setup tree's three nodes, connects each editor to one setter on the
 * configuration, and redraws the rows from it. An edit goes straight to cfg_->files or
 * cfg_->baseband. refresh_from_cfg rewrites every row, then shows the crest factor reduction and
 * multicarrier rows only while those features are on. The filter mask and offset rows open dialogs
 * that edit the configuration themselves, and the tree refreshes only when such a dialog is
 * accepted. The build steps must run before _connect_editors, which uses the row pointers they
 * set.
 */
#include "ui_ofdm_waveform_setup_tree.h"

#include "gui/widgets/tree_rows.h"
#include "ui_ofdm_filter_mask_dialog.h"
#include "ui_ofdm_multi_carrier_offset_dialog.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Each title names its node in add_node and again in every add_item that puts a row under it.
const char* const k_basic_node = "Basic";
const char* const k_cfr_node = "Crest Factor Reduction";
const char* const k_multicarrier_node = "Multicarrier";

} // namespace

ui_ofdm_waveform_setup_tree_t::ui_ofdm_waveform_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_ofdm_setup_tree_t(cfg, parent)
{
    // Each map both fills its combo and gives the bool behind each entry; the switches read it
    // back through key_at and select_key.
    switch_texts_ = {{true, tr("On")}, {false, tr("Off")}};
    phase_texts_ = {{true, tr("Random")}, {false, tr("Fixed")}};
    _build_basic_node();
    _build_cfr_node();
    _build_multicarrier_node();
    _connect_editors();
}

ui_ofdm_waveform_setup_tree_t::~ui_ofdm_waveform_setup_tree_t() = default;

void ui_ofdm_waveform_setup_tree_t::_build_basic_node()
{
    waveform_name_ = new ui_line_widget_t("Waveform Name");
    frame_number_ = new ui_spin_widget_t("Number of Frames");
    oversampling_ = new ui_spin_widget_t("Oversampling Ratio");
    total_points_ = line_row("Total Sample Points", line_value_none);
    waveform_length_ = line_row("Waveform Length", line_value_time);
    // Total points and waveform length have no setter connected, so they are disabled and only
    // show configuration values.
    total_points_->setEnabled(false);
    waveform_length_->setEnabled(false);
    mirror_ = new ui_combo_widget_t("Mirror Spectrum");
    fill_combo(mirror_, switch_texts_);
    add_node(k_basic_node);
    for (QWidget* row : std::initializer_list<QWidget*>{waveform_name_, frame_number_, oversampling_, total_points_,
                                                        waveform_length_, mirror_})
        add_item(k_basic_node, row);
}

void ui_ofdm_waveform_setup_tree_t::_build_cfr_node()
{
    cfr_enable_ = new ui_combo_widget_t("Crest Factor Reduction");
    fill_combo(cfr_enable_, switch_texts_);
    cfr_target_ = line_row("Target PAPR", line_value_number);
    cfr_iterations_ = new ui_spin_widget_t("Max Iteration");
    cfr_cancel_ = line_row("Cancelling Percent", line_value_number);
    cfr_block_size_ = line_row("Block Size", line_value_integer);
    // The filter mask text is not typed; it is rewritten from the configuration after the filter
    // mask dialog is accepted.
    filter_mask_ = read_only_row("Filter Mask");
    add_node(k_cfr_node);
    for (QWidget* row : std::initializer_list<QWidget*>{cfr_enable_, cfr_target_, cfr_iterations_, cfr_cancel_,
                                                        cfr_block_size_, filter_mask_})
        add_item(k_cfr_node, row);
}

void ui_ofdm_waveform_setup_tree_t::_build_multicarrier_node()
{
    multicarrier_enable_ = new ui_combo_widget_t("Multicarrier Enabled");
    fill_combo(multicarrier_enable_, switch_texts_);
    carrier_count_ = line_row("Number of Carriers", line_value_none);
    // The carrier count is display-only like the basic totals; nothing in this tree sets it.
    carrier_count_->setEnabled(false);
    carrier_phases_ = new ui_combo_widget_t("Carrier phases");
    fill_combo(carrier_phases_, phase_texts_);
    frequency_offsets_ = read_only_row("Frequency Offsets");
    power_offsets_ = read_only_row("Power Offsets");
    add_node(k_multicarrier_node);
    // The left cell under the offsets stays empty, so both offsets share the right column.
    for (QWidget* row : std::initializer_list<QWidget*>{multicarrier_enable_, carrier_count_, carrier_phases_,
                                                        frequency_offsets_, nullptr, power_offsets_})
        add_item(k_multicarrier_node, row);
}

void ui_ofdm_waveform_setup_tree_t::_connect_switch(ui_combo_widget_t* row, const QMap<bool, QString>& texts,
                                                    const std::function<void(bool)>& setter)
{
    // The map is captured by reference, which holds because both maps are members that live as
    // long as the tree and its connections. key_at turns the chosen index back into that map's
    // bool.
    connect_combo(row, [&texts, setter](int index) { setter(key_at(texts, index)); });
}

void ui_ofdm_waveform_setup_tree_t::_connect_editors()
{
    // The name is stored as UTF-8 bytes and read back with fromStdString in _refresh_values.
    connect_text(waveform_name_->line_edit, [this] {
        cfg_->files.set_waveform_name(waveform_name_->line_edit->text().toUtf8().toStdString());
    });
    connect_spin(frame_number_, [this](int v) { cfg_->baseband.set_waveform_frame_number(v); });
    connect_spin(oversampling_, [this](int v) { cfg_->baseband.set_oversampling_ratio(v); });
    connect_spin(cfr_iterations_, [this](int v) { cfg_->baseband.set_cfr_iteration_max(v); });
    _connect_switch(mirror_, switch_texts_, [this](bool on) { cfg_->baseband.set_mirror_spectrum_enable(on); });
    _connect_switch(cfr_enable_, switch_texts_, [this](bool on) { cfg_->baseband.set_cfr_enable(on); });
    _connect_switch(multicarrier_enable_, switch_texts_,
                    [this](bool on) { cfg_->baseband.set_multicarrier_enable(on); });
    _connect_switch(carrier_phases_, phase_texts_,
                    [this](bool on) { cfg_->baseband.set_multicarrier_phase_random(on); });
    connect_line(cfr_target_, [this](double v) { cfg_->baseband.set_cfr_target(v); });
    connect_line(cfr_cancel_, [this](double v) { cfg_->baseband.set_cfr_cancel_percent(v); });
    // The block size arrives as a double from the line edit and is turned into an int by
    // block_size_of before the setter sees it.
    connect_line(cfr_block_size_, [this](double v) { cfg_->baseband.set_cfr_block_size(block_size_of(v)); });
    connect_dialog_field(this, filter_mask_->line_edit, [this] { _open_dialog<ui_ofdm_filter_mask_dialog_t>(); });
    // Both offset rows open the same dialog, because it edits frequency and power offsets
    // together.
    for (ui_line_widget_t* row : {frequency_offsets_, power_offsets_})
        connect_dialog_field(this, row->line_edit, [this] { _open_dialog<ui_ofdm_multi_carrier_offset_dialog_t>(); });
}

template <class dialog_t>
void ui_ofdm_waveform_setup_tree_t::_open_dialog()
{
    // Without a configuration no dialog opens.
    if (!cfg_)
        return;
    dialog_t dialog(cfg_, find_main_window());
    // On accept every row is redrawn, since the dialog may have changed several values; a rejected
    // dialog leaves nothing to refresh.
    if (dialog.exec() == QDialog::Accepted)
        refresh_from_cfg();
}

int ui_ofdm_waveform_setup_tree_t::block_size_of(double typed)
{
    // Clamping to the int range before truncating keeps the conversion in range. For example, 1e12
    // gives INT_MAX, 64.9 gives 64 and -3.7 gives -3.
    return int(std::trunc(std::min(std::max(typed, double(INT_MIN)), double(INT_MAX))));
}

QString ui_ofdm_waveform_setup_tree_t::filter_mask_text(const dsq::common_lib::lib_filter_mask_t& mask)
{
    // Each point becomes "MHz,response;", so a point at 2e6 Hz with response -3 gives "2,-3". chop
    // removes the last semicolon, and an empty mask gives an empty text.
    QString text;
    for (const auto& point : mask)
        text += QString::number(point.frequency / 1e6, 'g', 10) + "," + QString::number(point.response, 'g', 6) + ";";
    text.chop(1);
    return text;
}

void ui_ofdm_waveform_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    // The scope stays alive across both steps, so values and visibility are rewritten inside one
    // refresh.
    refresh_scope_t scope(*this);
    _refresh_values();
    _refresh_visibility();
}

void ui_ofdm_waveform_setup_tree_t::_refresh_values()
{
    const auto& b = cfg_->baseband;
    waveform_name_->line_edit->set_display_text(QString::fromStdString(cfg_->files.get_waveform_name()), true);
    frame_number_->spin_box->setValue(b.get_waveform_frame_number());
    oversampling_->spin_box->setValue(b.get_oversampling_ratio());
    // The cast to qulonglong picks the unsigned 64-bit overload of QString::number for the sample
    // count.
    total_points_->line_edit->set_display_text(QString::number(qulonglong(b.get_total_sample_points())), true);
    waveform_length_->line_edit->set_value(b.get_waveform_length(), 6);
    select_key(mirror_, switch_texts_, b.get_mirror_spectrum_enable());
    select_key(cfr_enable_, switch_texts_, b.get_cfr_enable());
    // The target and cancel percent are shown with two digits and a unit suffix, which the line
    // edit adds to the text.
    cfr_target_->line_edit->set_value(b.get_cfr_target(), 2, " dB");
    cfr_iterations_->spin_box->setValue(b.get_cfr_iteration_max());
    cfr_cancel_->line_edit->set_value(b.get_cfr_cancel_percent(), 2, " %");
    cfr_block_size_->line_edit->set_display_text(QString::number(b.get_cfr_block_size()), true);
    filter_mask_->line_edit->set_display_text(filter_mask_text(b.get_cfr_filter_mask()), true);
    select_key(multicarrier_enable_, switch_texts_, b.get_multicarrier_enable());
    carrier_count_->line_edit->set_display_text(QString::number(b.get_multicarrier_count()), true);
    select_key(carrier_phases_, phase_texts_, b.get_multicarrier_phase_random());
    frequency_offsets_->line_edit->set_display_text(
        QString::fromStdString(b.get_multicarrier_frequency_offset_text()), true);
    power_offsets_->line_edit->set_display_text(QString::fromStdString(b.get_multicarrier_power_offset_text()), true);
}

void ui_ofdm_waveform_setup_tree_t::_refresh_visibility()
{
    // Visibility follows only the two feature switches; the hidden rows still received their
    // values in _refresh_values.
    const bool cfr = cfg_->baseband.get_cfr_enable();
    for (QWidget* row : std::initializer_list<QWidget*>{cfr_target_, cfr_iterations_, cfr_cancel_, cfr_block_size_,
                                                        filter_mask_})
        row->setVisible(cfr);
    const bool multicarrier = cfg_->baseband.get_multicarrier_enable();
    // The enable combo stays visible when multicarrier is off, so it can be switched on again.
    for (QWidget* row : std::initializer_list<QWidget*>{carrier_count_, carrier_phases_, frequency_offsets_,
                                                        power_offsets_})
        row->setVisible(multicarrier);
}
