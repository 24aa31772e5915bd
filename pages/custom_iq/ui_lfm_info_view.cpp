/*
 * Edits the LFM parameters of a custom IQ engine. Chirp mode shows sample rate, sweep time,
 * bandwidth, frequency offset and sweep type in a form. Segment mode shows sample rate, segment
 * count, total time and a table of segments. Each editor, on finishing, converts its display unit
 * to the engine's and calls the matching engine setter; the engine's sig_update_ui then drives
 * update_ui, which refills every field, rebuilds the table and reshuffles the visible rows. Typed
 * table cells are split into number and unit and case-corrected, and any table rebuild during that
 * edit is deferred to the event loop.
 */
#include "ui_lfm_info_view.h"

#include <QtGui/QFontMetrics>

#include <algorithm>

#include "lib_freq_unit.h"
#include "lib_time_unit.h"
#include "ui_separator_line.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_drag_scroll.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

namespace {

// Unit keys of the unit objects.
constexpr int k_hz = 0;
constexpr int k_khz = 1;
constexpr int k_mhz = 2;
constexpr int k_ghz = 3;
constexpr int k_ns = 0;
constexpr int k_us = 1;
constexpr int k_ms = 2;
constexpr int k_s = 3;

// Case corrections of typed unit texts, applied in order; empty pairs do nothing.
const char* const k_freq_corrections[5][2] = {{"g", "G"}, {"m", "M"}, {"K", "k"}, {"h", "H"}, {"Z", "z"}};
// Example for both arrays: "mhz" becomes "Mhz" then "MHz", "KHZ" becomes "kHZ" then "kHz", and
// "MS" becomes "mS" then "ms".
const char* const k_time_corrections[5][2] = {{"N", "n"}, {"U", "u"}, {"M", "m"}, {"S", "s"}, {"", ""}};

ui_line_edit_t* make_value_edit(QWidget* parent)
{
    auto* edit = new ui_line_edit_t(parent);
    edit->set_value_type(line_value_number);
    edit->setMinimumWidth(0);
    edit->setMaximumWidth(200);
    return edit;
}

QString range_tooltip(std::pair<double, double> range, double scale)
{
    return QStringLiteral("%1 ~ %2 MHz").arg(range.first / scale).arg(range.second / scale);
}

} // namespace

ui_lfm_info_view_t::ui_lfm_info_view_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent) : QFrame(parent), cfg(cfg_)
{
    // Table values get 3 decimals in kHz, MHz, GHz, ms and us. The Hz and s keys keep what the
    // constructor arguments gave them.
    freq_unit = std::make_unique<LibFreqUnit>(k_hz, 0.0, 0);
    for (int unit : {k_khz, k_mhz, k_ghz})
        freq_unit->set_decimals(unit, 3);
    time_unit = std::make_unique<LibTimeUnit>(k_s, 0.0, 3);
    for (int unit : {k_ms, k_us})
        time_unit->set_decimals(unit, 3);
    _init_form();
    _init_table();
    separator = new ui_separator_line_t(1, 4, this);
    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // The form sits on row 0, the separator on row 1 and the table on row 2; _show_rows later
    // removes and restores rows 1 and 2.
    grid->addLayout(form, 0, 0);
    grid->addWidget(separator, 1, 0);
    grid->addWidget(table, 2, 0);

    // The lambda reads cfg each time it runs, so after set_cfg every editor writes to the new
    // engine.
    auto engine = [this] { return cfg->get_engine(); };
    // Edits are shown in MHz and ms while the engine takes Hz and s: typing 2.5 into the sweep
    // time sends 0.0025, and typing 20 into the bandwidth sends 20e6.
    connect(sample_rate_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_lfm_sample_rate(sample_rate_edit->get_value() * 1e6); });
    connect(sweep_time_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_lfm_sweep_time(sweep_time_edit->get_value() / 1000); });
    connect(band_width_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_lfm_band_width(band_width_edit->get_value() * 1e6); });
    connect(freq_offset_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_lfm_freq_offset(freq_offset_edit->get_value() * 1e6); });
    // activated fires only on a user choice, so setCurrentIndex in update_ui does not echo back to
    // the engine. The item data 0, 1 or 2 is what gets sent.
    connect(sweep_type_box->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [=](int) { engine()->set_lfm_sweep_type(sweep_type_box->combo_box->currentData().toInt()); });
    connect(segments_box, &QAbstractSpinBox::editingFinished, this,
            [=] { engine()->set_lfm_segments(dsq::uint32(segments_box->value())); });
    connect(table, &QTableWidget::itemChanged, this, &ui_lfm_info_view_t::itemChanged);
    _connect_engine();
}

ui_lfm_info_view_t::~ui_lfm_info_view_t() = default;

void ui_lfm_info_view_t::_init_form()
{
    sample_rate_label = new ui_label_t(tr("Sample Rate:"), this);
    sweep_time_label = new ui_label_t(tr("Sweep Time:"), this);
    band_width_label = new ui_label_t(tr("Bandwidth:"), this);
    freq_offset_label = new ui_label_t(tr("Freq Offset:"), this);
    sweep_type_label = new ui_label_t(tr("Sweep Type:"), this);
    segments_label = new ui_label_t(tr("Segments:"), this);
    total_time_label = new ui_label_t(tr("Total Sweep Time:"), this);
    sample_rate_edit = make_value_edit(this);
    sweep_time_edit = make_value_edit(this);
    sweep_time_edit->setToolTip(QStringLiteral("0.00001 ~ 1000"));
    band_width_edit = make_value_edit(this);
    band_width_edit->setToolTip(QStringLiteral("0.0001 ~ Sample Rate"));
    freq_offset_edit = make_value_edit(this);
    freq_offset_edit->setToolTip(QStringLiteral("-SweepBandwidth/2 ~ SweepBandwidth/2"));
    sweep_type_box = new ui_combo_widget_t(this);
    sweep_type_box->combo_box->addItem(tr("Triangle"), 0);
    sweep_type_box->combo_box->addItem(tr("Up"), 1);
    sweep_type_box->combo_box->addItem(tr("Down"), 2);
    segments_box = new ui_spin_box_t(this);
    segments_box->setMinimumWidth(0);
    segments_box->setMaximumWidth(200);
    segments_box->setToolTip(QStringLiteral("1 ~ 100"));
    total_time_edit = make_value_edit(this);
    // Total time is display only: it is disabled and unfocusable, and no editor connection is made
    // for it.
    total_time_edit->setEnabled(false);
    total_time_edit->setFocusPolicy(Qt::NoFocus);
    form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    // grid does not exist yet, so this call only fills the form with the chirp rows and hides the
    // segment ones.
    _show_rows(false);
}

void ui_lfm_info_view_t::_init_table()
{
    table = new QTableWidget(0, 3, this);
    table->setObjectName(QStringLiteral("lfmListTable"));
    const QStringList headers = {tr("Freq Start"), tr("Freq End"), tr("Duration")};
    for (int column = 0; column < 3; ++column) {
        auto* item = new QTableWidgetItem(headers[column]);
        item->setTextAlignment(Qt::AlignCenter);
        table->setHorizontalHeaderItem(column, item);
    }
    table->setSortingEnabled(false);
    QHeaderView* horizontal = table->horizontalHeader();
    horizontal->setSectionResizeMode(QHeaderView::Stretch);
    horizontal->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    horizontal->setTextElideMode(Qt::ElideMiddle);
    horizontal->setSectionsClickable(false);
    horizontal->setEnabled(false);
    horizontal->setHighlightSections(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    // A cell opens for editing on a double click or on a click on an already selected cell; a
    // changed cell then emits itemChanged.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalScrollBar()->setObjectName(QStringLiteral("table_scrollbar"));
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grab_drag_scrolling(table, false);
    _fit_table_width(headers);
}

void ui_lfm_info_view_t::_fit_table_width(const QStringList& headers)
{
    // The widest texts a cell shows (frequencies up to half the largest sample rate, durations
    // below a second): every column keeps room for them and its header, so nothing is elided.
    const QStringList widest_values = {QStringLiteral("-100.000 MHz"), QStringLiteral("-100.000 MHz"),
                                       QStringLiteral("999.999 ms")};
    constexpr int k_cell_padding = 16;
    // Polishing first applies the style, so the fonts measured below are the ones the table will
    // draw with.
    table->ensurePolished();
    const QFontMetrics header_metrics(table->horizontalHeader()->font());
    const QFontMetrics cell_metrics(table->font());
    // Each column takes the wider of its header and its widest value, plus 16 pixels of padding;
    // the frame width is added for both sides.
    int total = 0;
    for (int column = 0; column < headers.size(); ++column)
        total += std::max(header_metrics.horizontalAdvance(headers[column]),
                          cell_metrics.horizontalAdvance(widest_values.value(column))) +
                 k_cell_padding;
    table->setMinimumWidth(total + 2 * table->frameWidth());
}

void ui_lfm_info_view_t::_connect_engine()
{
    // UniqueConnection stops a repeated call with the same engine, as from set_cfg, from adding a
    // second connection.
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_lfm_info_view_t::update_ui,
            Qt::UniqueConnection);
}

void ui_lfm_info_view_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    _connect_engine();
    update_ui();
}

void ui_lfm_info_view_t::update_ui()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    sample_rate_edit->set_value(engine->get_lfm_sample_rate() / 1e6, 6, QStringLiteral(" MHz"));
    sample_rate_edit->setToolTip(range_tooltip(engine->get_lfm_sample_rate_range(), 1e6));
    sweep_time_edit->set_value(engine->get_lfm_sweep_time() * 1000, 6, QStringLiteral(" ms"));
    band_width_edit->set_value(engine->get_lfm_band_width() / 1e6, 6, QStringLiteral(" MHz"));
    freq_offset_edit->set_value(engine->get_lfm_freq_offset() / 1e6, 6, QStringLiteral(" MHz"));
    sweep_type_box->combo_box->setCurrentIndex(engine->get_lfm_sweep_type());
    const auto segments = engine->get_lfm_segments_range();
    // The range is set before the value because QSpinBox clamps setValue to the current range.
    // Setting the value from code emits no editingFinished.
    segments_box->setRange(int(segments.first), int(segments.second));
    segments_box->setValue(int(engine->get_lfm_segments()));
    total_time_edit->set_value(engine->get_lfm_total_sweep_time() * 1e3, 6, QStringLiteral(" ms"));
    update_table();
    _show_rows(engine->get_lfm_mode());
}

void ui_lfm_info_view_t::_show_rows(bool segment_mode)
{
    // takeRow detaches a row without deleting its widgets; they stay children of this view and are
    // reused.
    while (form->rowCount() > 0)
        form->takeRow(0);
    struct row_t {
        QWidget* label;
        QWidget* field;
        bool shown;
    };
    const row_t rows[] = {{sample_rate_label, sample_rate_edit, true},
                          {sweep_time_label, sweep_time_edit, !segment_mode},
                          {band_width_label, band_width_edit, !segment_mode},
                          {freq_offset_label, freq_offset_edit, !segment_mode},
                          {sweep_type_label, sweep_type_box, !segment_mode},
                          {segments_label, segments_box, segment_mode},
                          {total_time_label, total_time_edit, segment_mode}};
    // Rows are re-added in the array's fixed order, so toggling modes keeps sample rate first.
    // Hidden widgets are also made invisible because, once taken out of the form, they would
    // otherwise still show at their last place.
    for (const row_t& row : rows) {
        if (row.shown)
            form->addRow(row.label, row.field);
        row.label->setVisible(row.shown);
        row.field->setVisible(row.shown);
    }
    if (!grid)
        return;
    // Segment mode puts the separator and table back only if a switch to chirp mode removed them.
    // Chirp mode takes them out of the grid, leaving the widgets alive and hidden.
    if (segment_mode && grid->indexOf(table) < 0) {
        grid->addWidget(separator, 1, 0);
        grid->addWidget(table, 2, 0);
    } else if (!segment_mode) {
        grid->removeWidget(separator);
        grid->removeWidget(table);
    }
    separator->setVisible(segment_mode);
    table->setVisible(segment_mode);
}

void ui_lfm_info_view_t::update_table()
{
    // The table is never rebuilt while it reports an edited item: that item would be deleted under
    // its own notification.
    if (in_item_changed) {
        _rebuild_later();
        return;
    }
    const std::vector<dsq::lfm_sweep_segment_t>& segments = cfg->get_engine()->get_lfm_segment_list();
    // Blocking signals keeps the newly set items from emitting itemChanged and writing back to the
    // engine.
    const QSignalBlocker blocker(table);
    table->clearContents();
    table->setRowCount(int(segments.size()));
    // The value goes in through the base unit object and is read back through the derived one,
    // which picks the unit that suits the magnitude.
    auto cell = [](libUnit& unit, double value, auto* typed) {
        unit.set_value(value);
        QString number;
        QString text;
        typed->to_best_unit_text(number, text);
        auto* item = new QTableWidgetItem(number + QLatin1Char(' ') + text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    for (int row = 0; row < int(segments.size()); ++row) {
        const dsq::lfm_sweep_segment_t& s = segments[std::size_t(row)];
        table->setItem(row, 0, cell(*freq_unit, s.start_frequency, freq_unit.get()));
        table->setItem(row, 1, cell(*freq_unit, s.stop_frequency, freq_unit.get()));
        table->setItem(row, 2, cell(*time_unit, s.duration, time_unit.get()));
    }
}

void ui_lfm_info_view_t::_rebuild_later()
{
    // At most one rebuild is queued. The flag is cleared before the rebuild, so a request made
    // during it can queue another.
    if (rebuild_queued)
        return;
    rebuild_queued = true;
    // The queued call runs from the event loop, after itemChanged has returned and the edited item
    // is no longer in use.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuild_queued = false;
            update_table();
        },
        Qt::QueuedConnection);
}

void ui_lfm_info_view_t::itemChanged(QTableWidgetItem* item)
{
    if (!item || item->tableWidget() != table)
        return;
    const int row = item->row();
    const int column = item->column();
    const QString text = item->text();
    // While this flag is set, any update_table reached from the handlers below becomes a queued
    // rebuild instead.
    in_item_changed = true;
    if (column == 0 || column == 1)
        set_segment_frequency_text(row, column == 1, text);
    else if (column == 2)
        set_segment_duration_text(row, text);
    in_item_changed = false;
}

void ui_lfm_info_view_t::split_value_and_unit(const QString& text, QString& number_text, QString& unit_text)
{
    // Example: "1.5 MHz" gives "1.5" and "MHz", and "250us" gives "250" and "us". "1e6 Hz" stops
    // at the e and gives "1" and "e6 Hz".
    int end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.') || text[end] == QLatin1Char('-')))
        ++end;
    number_text = text.left(end);
    int unit_start = end;
    while (unit_start < text.size() && text[unit_start] == QLatin1Char(' '))
        ++unit_start;
    unit_text = text.mid(unit_start);
}

bool ui_lfm_info_view_t::_read_unit_text(const QString& text, const char* const (&corrections)[5][2], libUnit& unit)
{
    QString number_text;
    QString typed_unit;
    split_value_and_unit(text, number_text, typed_unit);
    bool ok = false;
    double number = number_text.toDouble(&ok);
    // An unreadable number counts as 0 rather than refusing the edit.
    if (!ok)
        number = 0;
    QString corrected = typed_unit;
    for (const auto& pair : corrections)
        if (*pair[0])
            corrected.replace(QLatin1String(pair[0]), QLatin1String(pair[1]));
    // An unknown unit leaves the engine untouched, and the rebuild puts the engine's values back
    // into the cell.
    if (!unit.get_unit_texts().contains(corrected)) {
        update_table();
        return false;
    }
    unit.set_value_with_unit_text(number, corrected);
    // A corrected unit also triggers a rebuild, so the cell shows the table's own text instead of
    // the typed one.
    if (corrected != typed_unit)
        update_table();
    return true;
}

void ui_lfm_info_view_t::set_segment_frequency_text(int row, bool stop, const QString& text)
{
    // get_value returns the value on the scale update_table fed to set_value, which is the
    // engine's segment scale. Column 1 sends 1 to select the stop frequency.
    if (_read_unit_text(text, k_freq_corrections, *freq_unit))
        cfg->get_engine()->set_lfm_segment_frequency(dsq::uint32(row), freq_unit->get_value(), stop ? 1 : 0);
}

void ui_lfm_info_view_t::set_segment_duration_text(int row, const QString& text)
{
    // The duration goes to the engine on the same scale the table was filled from.
    if (_read_unit_text(text, k_time_corrections, *time_unit))
        cfg->get_engine()->set_lfm_segment_duration(dsq::uint32(row), time_unit->get_value());
}
