/*
 * Builds the Toolkit setup tree's two nodes of rows and binds each editor so that a user edit
 * makes one setter call on `cfg_` followed by `refresh_from_cfg`. `refresh_from_cfg` empties the
 * combos and rebuilds either the ASCII rows or the MAT rows from the configuration. A file field
 * opens its dialog through a queued call after focus-in. A chosen source path goes to
 * `source_reader_` when one is set, or is read in place. Either way, `take_source_read` adopts the
 * result into the configuration and reports a refusal or a partial read.
 */
#include "ui_toolkit_waveform_setup_tree.h"

#include "toolkit_import_messages.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>

#include <utility>

namespace {

// Keys that `add_node` creates and `add_item` files rows under: each row's node is found by this
// exact text.
const char* const k_import_node = "Waveform Import";
const char* const k_download_node = "Waveform Download";
// Qt's file dialog takes a filter's patterns apart by spaces: "*.txt;*.csv" would be one pattern
// that no file name matches.
const char* const k_ascii_filter = "ASCII Files (*.txt *.csv *.dat)";
const char* const k_mat_filter = "Mat-5 Files (*.mat)";

// `QMap::values` lists values in ascending key order, so in a bool map "false" is item 0 and
// "true" is item 1. For example, `mirror_texts_` gives "Off", "On".
template <class key_t>
void fill_combo(ui_combo_widget_t* row, const QMap<key_t, QString>& texts)
{
    row->combo_box->clear();
    row->combo_box->addItems(texts.values()); // key order
}

// Selecting a text the combo does not hold leaves the current item.
void select_text(ui_combo_widget_t* row, const QString& text)
{
    // `findText` returns -1 for a missing text, which is why the index is checked before use.
    const int index = row->combo_box->findText(text);
    if (index >= 0)
        row->combo_box->setCurrentIndex(index);
}

} // namespace

ui_toolkit_waveform_setup_tree_t::ui_toolkit_waveform_setup_tree_t(dsq::cfg_toolkit_t* cfg, QWidget* parent)
    : ui_tree_parameter_t(parent), cfg_(cfg)
{
    // The keys are the source type values themselves: the activated index is handed straight to
    // `set_source_file_type`, so key order must match the type numbering.
    source_file_type_texts_ = {{0, tr("Mat-File 5")}, {1, tr("ASCII/CSV/DAT")}};
    separate_q_texts_ = {{true, tr("Yes")}, {false, tr("No")}};
    data_type_texts_ = {{true, tr("Hexadecimal")}, {false, tr("Decimal")}};
    byte_order_texts_ = {{true, tr("Little Endian")}, {false, tr("Big Endian")}};
    signedness_texts_ = {{true, tr("Unsigned")}, {false, tr("Signed")}};
    swap_iq_texts_ = {{true, tr("Yes")}, {false, tr("No")}};
    mirror_texts_ = {{true, tr("On")}, {false, tr("Off")}};
    _build_import_node();
    _build_download_node();
    _connect_editors();
}

void ui_toolkit_waveform_setup_tree_t::_build_import_node()
{
    source_file_type_ = new ui_combo_widget_t("Source File Type");
    fill_combo(source_file_type_, source_file_type_texts_);
    source_file_ = new ui_line_widget_t("Source File");
    // Read-only: the path changes only through the file dialog that a focus-in opens.
    source_file_->line_edit->setReadOnly(true);
    i_data_ = new ui_combo_widget_t("I Data");
    q_data_ = new ui_combo_widget_t("Q Data");
    separate_q_file_ = new ui_combo_widget_t("Use Separate Q File");
    q_source_file_ = new ui_line_widget_t("Q Source File");
    q_source_file_->line_edit->setReadOnly(true);
    // A switch of the source type shows that type's file, which may be none yet: said so.
    for (ui_line_widget_t* row : {source_file_, q_source_file_})
        row->line_edit->setPlaceholderText(tr("No file chosen: click to choose one"));
    swap_iq_ = new ui_combo_widget_t("Swap IQ");
    data_type_ = new ui_combo_widget_t("Data Type");
    byte_order_ = new ui_combo_widget_t("Big / Little Endian");
    signedness_ = new ui_combo_widget_t("Signed / Unsigned Number");
    number_of_points_ = new ui_line_widget_t("Number of Points");
    // Disabled: the count is only shown, refreshed from the configuration.
    number_of_points_->setEnabled(false);
    sample_rate_ = new ui_line_widget_t("Sample Rate");
    // The field is edited in MHz; the setter receives Hz (see the `editingFinished` handler).
    sample_rate_->line_edit->set_value_type(line_value_number);
    sample_rate_->line_edit->setToolTip(
        QString("%1 ~ %2 MHz").arg(QString::number(0.0001), QString::number(200)));

    add_node(k_import_node);
    // Rows appear in this order under the import node, whether or not they are shown later.
    for (QWidget* row : std::initializer_list<QWidget*>{source_file_type_, source_file_, i_data_, q_data_,
                                                        separate_q_file_, q_source_file_, swap_iq_, data_type_,
                                                        byte_order_, signedness_, number_of_points_, sample_rate_})
        add_item(k_import_node, row);
}

void ui_toolkit_waveform_setup_tree_t::_build_download_node()
{
    waveform_name_ = new ui_line_widget_t("Waveform Name");
    mirror_spectrum_ = new ui_combo_widget_t("Mirror Spectrum");
    fill_combo(mirror_spectrum_, mirror_texts_);
    oversampling_ratio_ = new ui_spin_widget_t("Oversampling Ratio");
    // The spin box keeps the ratio within 1..10 before any value reaches the configuration.
    oversampling_ratio_->spin_box->setRange(1, 10);
    oversampling_ratio_->spin_box->setToolTip(QString("%1 ~ %2").arg(1).arg(10));

    add_node(k_download_node);
    add_item(k_download_node, waveform_name_);
    add_item(k_download_node, mirror_spectrum_);
    add_item(k_download_node, oversampling_ratio_);
}

void ui_toolkit_waveform_setup_tree_t::_connect_editors()
{
    // `activated` fires only on a user pick, not on `setCurrentIndex`, so the refresh that follows
    // does not re-enter these handlers.
    connect(source_file_type_->combo_box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        cfg_->set_source_file_type(index);
        refresh_from_cfg();
    });
    connect(i_data_->combo_box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        cfg_->set_i_data_index(dsq::uint32(index));
        refresh_from_cfg();
    });
    connect(q_data_->combo_box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        cfg_->set_q_data_index(dsq::uint32(index));
        refresh_from_cfg();
    });
    // Each flag combo maps item 1 to true (see `_connect_flag`).
    _connect_flag(separate_q_file_, &dsq::cfg_toolkit_t::set_separate_q_file_enable);
    _connect_flag(data_type_, &dsq::cfg_toolkit_t::set_hexadecimal_enable);
    _connect_flag(byte_order_, &dsq::cfg_toolkit_t::set_little_endian_enable);
    _connect_flag(signedness_, &dsq::cfg_toolkit_t::set_unsigned_number_enable);
    _connect_flag(swap_iq_, &dsq::cfg_toolkit_t::set_swap_iq_enable);
    _connect_flag(mirror_spectrum_, &dsq::cfg_toolkit_t::set_mirror_spectrum_enable);
    // Both file fields open a dialog instead of taking typed text.
    _connect_file_field(source_file_, &ui_toolkit_waveform_setup_tree_t::open_source_file);
    _connect_file_field(q_source_file_, &ui_toolkit_waveform_setup_tree_t::open_q_source_file);

    connect(sample_rate_->line_edit, &QLineEdit::editingFinished, this, [this] {
        // Typed MHz to Hz: 12.5 becomes 12 500 000.
        cfg_->set_sample_rate(sample_rate_->line_edit->get_value() * 1e6);
        refresh_from_cfg();
    });
    connect(waveform_name_->line_edit, &QLineEdit::editingFinished, this, [this] {
        // The name is stored as UTF-8 bytes.
        cfg_->set_waveform_name(waveform_name_->line_edit->text().toUtf8().toStdString());
        refresh_from_cfg();
    });
    // An arrow step applies at once, as typed values do when the field is left.
    auto apply_ratio = [this] {
        // Shared by both signals, so a typed value and an arrow step take the same path.
        cfg_->set_oversampling_ratio(dsq::uint32(oversampling_ratio_->spin_box->value()));
        refresh_from_cfg();
    };
    // `editingFinished` covers typed values when the field is left; `sig_stepped` covers arrow
    // steps at once.
    connect(oversampling_ratio_->spin_box, &QSpinBox::editingFinished, this, apply_ratio);
    connect(oversampling_ratio_->spin_box, &ui_spin_box_t::sig_stepped, this, apply_ratio);
}

// Binds a two-item combo to a bool setter.
void ui_toolkit_waveform_setup_tree_t::_connect_flag(ui_combo_widget_t* row, void (dsq::cfg_toolkit_t::*setter)(bool))
{
    // Relies on `fill_combo`'s key order: "false" is item 0 and "true" is item 1, so picking "On"
    // (index 1) calls `setter(true)`.
    connect(row->combo_box, QOverload<int>::of(&QComboBox::activated), this, [this, setter](int index) {
        (cfg_->*setter)(index == 1);
        refresh_from_cfg();
    });
}

void ui_toolkit_waveform_setup_tree_t::_connect_file_field(ui_line_widget_t* row,
                                                           void (ui_toolkit_waveform_setup_tree_t::*open)())
{
    // The field gives up the focus first, so closing the dialog does not bring it back and open
    // the dialog again; the dialog opens once the focus change is over.
    connect(row->line_edit, &ui_line_edit_t::sig_focus_in, this, [this, row, open] {
        // Dropping focus first keeps the dialog's closing from handing focus back and triggering
        // another open.
        row->line_edit->clearFocus();
        // A second focus-in before the queued open has run is ignored.
        if (dialog_pending_)
            return;
        // Set here and cleared only after the open function returns, so focus-ins during that call
        // are dropped.
        dialog_pending_ = true;
        // Queued so the dialog opens after the current focus change has finished.
        QMetaObject::invokeMethod(
            this,
            [this, open] {
                (this->*open)();
                dialog_pending_ = false;
            },
            Qt::QueuedConnection);
    });
}

std::string ui_toolkit_waveform_setup_tree_t::_choose_file(const QString& filter)
{
    // An empty result means the dialog was cancelled.
    const QString chosen = get_open_file_name(find_main_window(), "Open File", QString(), filter);
    // A cancelled or vanished choice returns "" without a message.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return std::string();
    const std::string path = toolkit_path_bytes(chosen);
    // A folder, pipe or device is refused with the generic import warning.
    if (!toolkit_is_readable_source(path)) {
        warn_toolkit_import_failed();
        return std::string();
    }
    return path;
}

void ui_toolkit_waveform_setup_tree_t::open_source_file()
{
    // Type 0 is the MAT source; any other type gets the ASCII/CSV/DAT filter.
    const bool ascii = cfg_->get_source_file_type() != 0;
    const std::string path = _choose_file(ascii ? k_ascii_filter : k_mat_filter);
    if (path.empty()) {
        // Restores the field's text after a cancel or refusal.
        refresh_from_cfg();
        return;
    }
    // The page reads the file in its job and later calls `take_source_read` itself, so nothing
    // more happens here.
    if (source_reader_) {
        source_reader_(path);
        return;
    }
    // With no reader set, the file is read synchronously on this thread.
    dsq::toolkit_source_read_t read = cfg_->read_source_file(path);
    take_source_read(read);
}

void ui_toolkit_waveform_setup_tree_t::take_source_read(dsq::toolkit_source_read_t& read)
{
    // A stopped read leaves both the configuration and the tree untouched.
    if (read.stopped)
        return;
    // The type the read was made for, not the current setting, decides which refusal box is shown.
    const bool ascii = read.source_type == dsq::toolkit_import_model_t::k_source_ascii;
    // `adopt_source_read` decides acceptance; the configuration then holds the error or warning
    // text reported below.
    const bool taken = cfg_->adopt_source_read(read);
    if (ascii && !taken)
        warn_toolkit_import_failed(QString::fromStdString(cfg_->get_import_error()));
    else if (!ascii && !taken)
        warn_toolkit_mat_refused(QString::fromStdString(cfg_->get_import_error()));
    else if (!cfg_->get_import_warning().empty()) // lines dropped, or variables skipped or cut short
        warn_toolkit_import_partial(QString::fromStdString(cfg_->get_import_warning()));
    // Redraws for every read that was not stopped, whether accepted or refused.
    refresh_from_cfg();
}

void ui_toolkit_waveform_setup_tree_t::open_q_source_file()
{
    // A separate Q file is always a text file, whatever the source type.
    const std::string path = _choose_file(k_ascii_filter);
    // A cancel or refusal keeps the previous Q path.
    if (!path.empty())
        cfg_->set_q_source_file_path(path);
    refresh_from_cfg();
}

void ui_toolkit_waveform_setup_tree_t::set_cfg(dsq::cfg_toolkit_t* cfg)
{
    // Not owned: the caller keeps `cfg` alive while the tree edits it.
    cfg_ = cfg;
    refresh_from_cfg();
}

void ui_toolkit_waveform_setup_tree_t::showEvent(QShowEvent* event)
{
    // Changes made to the configuration while the tree was hidden appear before it is shown.
    refresh_from_cfg();
    ui_tree_parameter_t::showEvent(event);
}

void ui_toolkit_waveform_setup_tree_t::refresh_from_cfg()
{
    // With no configuration the rows keep whatever they last showed.
    if (!cfg_)
        return;
    select_text(source_file_type_, source_file_type_texts_.value(cfg_->get_source_file_type()));
    // Cleared here; each branch below refills only the combos it shows, so the hidden ones stay
    // empty.
    for (ui_combo_widget_t* row : {i_data_, q_data_, separate_q_file_, data_type_, byte_order_, signedness_, swap_iq_})
        row->combo_box->clear();
    // The Q path is written back only when a separate Q file is in use.
    q_source_file_->line_edit->clear();
    // Type 1 is ASCII; any other value shows the MAT rows.
    if (cfg_->get_source_file_type() == 1)
        _refresh_ascii_rows();
    else
        _refresh_mat_rows();
    number_of_points_->line_edit->set_display_text(QString::number(cfg_->get_number_of_points()), true);
    // Hz shown as MHz with 6 decimals, matching the unit the field is edited in.
    sample_rate_->line_edit->set_value(cfg_->get_sample_rate() / 1e6, 6, " MHz");
    waveform_name_->line_edit->set_display_text(QString::fromStdString(cfg_->get_waveform_name()), true);
    select_text(mirror_spectrum_, mirror_texts_.value(cfg_->get_mirror_spectrum_enable()));
    oversampling_ratio_->spin_box->setValue(int(cfg_->get_oversampling_ratio()));
}

void ui_toolkit_waveform_setup_tree_t::_refresh_ascii_rows()
{
    const bool separate_q = cfg_->get_separate_q_file_enable();
    const bool hexadecimal = cfg_->get_hexadecimal_enable();
    // The ASCII and MAT paths are kept separately, so switching the type shows that type's own
    // file.
    source_file_->line_edit->set_display_text(toolkit_path_text(cfg_->get_ascii_file_path()), true);
    i_data_->hide();
    q_data_->hide();
    // The Q file row appears only when a separate Q file is chosen.
    q_source_file_->setVisible(separate_q);
    if (separate_q)
        q_source_file_->line_edit->set_display_text(toolkit_path_text(cfg_->get_q_source_file_path()), true);
    // Byte order and signedness apply only to hexadecimal data.
    byte_order_->setVisible(hexadecimal);
    signedness_->setVisible(hexadecimal);
    if (hexadecimal) {
        fill_combo(byte_order_, byte_order_texts_);
        fill_combo(signedness_, signedness_texts_);
        select_text(byte_order_, byte_order_texts_.value(cfg_->get_little_endian_enable()));
        select_text(signedness_, signedness_texts_.value(cfg_->get_unsigned_number_enable()));
    }
    for (ui_combo_widget_t* row : {separate_q_file_, data_type_, swap_iq_})
        row->show();
    fill_combo(separate_q_file_, separate_q_texts_);
    fill_combo(data_type_, data_type_texts_);
    fill_combo(swap_iq_, swap_iq_texts_);
    select_text(separate_q_file_, separate_q_texts_.value(separate_q));
    select_text(data_type_, data_type_texts_.value(hexadecimal));
    select_text(swap_iq_, swap_iq_texts_.value(cfg_->get_swap_iq_enable()));
}

void ui_toolkit_waveform_setup_tree_t::_refresh_mat_rows()
{
    source_file_->line_edit->set_display_text(toolkit_path_text(cfg_->get_mat_file_path()), true);
    for (QWidget* row : std::initializer_list<QWidget*>{separate_q_file_, q_source_file_, data_type_, byte_order_,
                                                        signedness_, swap_iq_})
        row->hide();
    i_data_->show();
    q_data_->show();
    // Refills both lists before the stored indices select items in them.
    update_variable_lists();
    // By index: two variables may bear the same label.
    for (auto pick : {std::make_pair(i_data_, cfg_->get_i_data_index()), std::make_pair(q_data_, cfg_->get_q_data_index())})
        if (pick.second < dsq::uint32(pick.first->combo_box->count()))
            pick.first->combo_box->setCurrentIndex(int(pick.second));
}

QString ui_toolkit_waveform_setup_tree_t::variable_label(const QString& name, const std::vector<int>& dims)
{
    // Fewer than two dimensions: `{}` gives "name (0)", `{7}` gives "name (7)".
    if (dims.size() < 2)
        return QString("%1 (%2)").arg(name).arg(dims.empty() ? 0 : dims[0]);
    // A row vector of 1 x 4096 shows only its length, "iq (4096)".
    if (dims[0] == 1)
        return QString("%1 (%2)").arg(name).arg(dims[1]);
    // Columns come before rows: dims `{4096, 2}` give "iq (2x4096)".
    return QString("%1 (%2x%3)").arg(name).arg(dims[1]).arg(dims[0]);
}

void ui_toolkit_waveform_setup_tree_t::update_variable_lists()
{
    QStringList labels;
    // Labels follow the configuration's variable order, so a combo index is a variable index.
    const dsq::uint32 count = cfg_->get_mat_variable_count();
    for (dsq::uint32 i = 0; i < count; ++i) {
        const std::vector<dsq::int32> dims = cfg_->get_mat_variable_dimensions(i);
        labels << variable_label(QString::fromStdString(cfg_->get_mat_variable_name(i)),
                                 std::vector<int>(dims.begin(), dims.end()));
    }
    for (ui_combo_widget_t* row : {i_data_, q_data_}) {
        row->combo_box->clear();
        row->combo_box->addItems(labels);
    }
}
