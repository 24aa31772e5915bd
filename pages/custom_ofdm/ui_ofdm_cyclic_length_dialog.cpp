/*
 * Edits a cyclic prefix or suffix length table, chosen by mode, over rows copied from the
 * settings. The constructor loads the FFT length, symbol count, default factor and entries before
 * it builds the tools and layout, so the rows exist before the first update_table. Typed cells go
 * through store_cell to the static set_row_* helpers, which keep the percent and sample columns
 * consistent. after_update reports a symbol named in more than one row and turns OK off meanwhile.
 * write_to_cfg folds the "All"/"Others" row into the default factor and writes every other row as
 * an entry.
 */
#include "ui_ofdm_cyclic_length_dialog.h"

#include "ui_ofdm_cyclic_length_table_item_delegate.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/custom_ofdm/cfg_custom_ofdm_common.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_push_button.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <string>

using dsq::custom_ofdm_mod::cfg_custom_ofdm_common_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;

namespace {

// Labels of the default-length row: "All" when it is the only row, "Others" after entries;
// is_default_row accepts either.
const char* const k_all = "All";
const char* const k_others = "Others";

// Any mode other than suffix_mode is named "CP".
QString mode_name(int mode)
{
    return mode == ui_ofdm_cyclic_length_dialog_t::suffix_mode ? QStringLiteral("CS") : QStringLiteral("CP");
}

QStringList column_titles(int mode)
{
    // For suffix_mode the headers are "Symbol Index", "CS Length(%)" and "CS Length".
    return {QStringLiteral("Symbol Index"), mode_name(mode) + " Length(%)", mode_name(mode) + " Length"};
}

bool is_default_row(const QString& symbols)
{
    return symbols == k_all || symbols == k_others;
}

} // namespace

ui_ofdm_cyclic_length_dialog_t::ui_ofdm_cyclic_length_dialog_t(cfg_t* cfg_, int mode, QWidget* parent)
    : ui_ofdm_table_dialog_t(QString(), cfg_, column_titles(mode), false,
                             [](QObject* owner) { return new ui_ofdm_cyclic_length_table_item_delegate_t(owner); },
                             parent),
      mode_(mode)
{
    // Must be filled before _build_tools, whose preset menu texts read it.
    mode_names_ = {{prefix_mode, "CP"}, {suffix_mode, "CS"}};
    // Fills rows_ before update_table, because every cell is read from rows_.
    load_from_cfg();
    _build_tools();
    setWindowTitle(mode_ == suffix_mode ? tr("Cyclic Suffix Length") : tr("Cyclic Prefix Length"));
    // Created hidden; after_update shows it only while there is a duplicate message.
    error_label_ = new ui_label_t(this);
    error_label_->setObjectName("Error");
    error_label_->hide();
    build_layout(error_label_);
    resize(450, 300);
    update_table();
}

void ui_ofdm_cyclic_length_dialog_t::load_from_cfg()
{
    const auto& settings = cfg->settings;
    // FFT length and symbol count are kept for converting percent to samples and for bounding
    // typed symbol lists.
    symbol_count_ = settings.get_frame_symbol_number();
    fft_length_ = settings.get_fft_length();
    const bool suffix = mode_ == suffix_mode;
    default_factor_ = suffix ? settings.get_cyclic_suffix_default_length() : settings.get_cyclic_prefix_default_length();
    rows_ = rows_from_entries(suffix ? settings.get_cyclic_suffix_length_config()
                                     : settings.get_cyclic_prefix_length_config(),
                              default_factor_, fft_length_);
}

void ui_ofdm_cyclic_length_dialog_t::_build_tools()
{
    add_tool(tr("Add"), [this] {
        // Each Add row names symbol 0 at 0 %, so a second Add, or an Add while another row names
        // symbol 0, shows the duplicate error until the row is edited.
        rows_.append({QStringLiteral("0"), 0, 0});
        show_appended_row();
    });
    set_remove_tool(add_tool(tr("Remove"), [this] { remove_current_row(); }));

    auto* preset = preset_button_ = new QToolButton(this);
    preset->setText(tr("Preset   "));
    preset->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(preset);
    const QString name = mode_names_.value(mode_);
    // For a prefix table the items read "1/8 CP for All Symbols" and "1/4 CP for All Symbols".
    menu->addAction(QStringLiteral("1/8 ") + name + " for All Symbols", this, [this] { _apply_preset(0.125); });
    menu->addAction(QStringLiteral("1/4 ") + name + " for All Symbols", this, [this] { _apply_preset(0.25); });
    preset->setMenu(menu);
    get_tool_bar()->addWidget(preset);
}

void ui_ofdm_cyclic_length_dialog_t::_apply_preset(double factor)
{
    // Replaces every row with one "All" row: factor 0.125 and FFT length 1024 give 12.5 % and 128
    // samples.
    rows_ = {{k_all, factor * 100, samples_of(factor, fft_length_)}};
    update_table();
}

int ui_ofdm_cyclic_length_dialog_t::samples_of(double factor, int fft_length)
{
    // Truncates toward zero: FFT length 1000 with factor 0.0625 gives 62.5, shown as 62.
    return int(std::trunc(double(fft_length) * factor));
}

QVector<ui_ofdm_cyclic_length_dialog_t::row_t>
ui_ofdm_cyclic_length_dialog_t::rows_from_entries(const std::vector<custom_ofdm_cyclic_length_t>& entries,
                                                  double default_factor, int fft_length)
{
    QVector<row_t> rows;
    for (const custom_ofdm_cyclic_length_t& entry : entries) {
        const QString symbols = QString::fromStdString(entry.get_symbol_index_list_string());
        // Entries whose symbol list text is empty get no row.
        if (!symbols.isEmpty())
            rows.append({symbols, entry.get_length_factor() * 100, samples_of(entry.get_length_factor(), fft_length)});
    }
    // With entries and a default of 0 no default row is added; with no entries an "All" row is
    // added even at 0, e.g. default 0.25 and FFT length 64 give "All", 25, 16.
    if (default_factor == 0 && !rows.isEmpty())
        return rows;
    rows.append({rows.isEmpty() ? k_all : k_others, default_factor * 100, samples_of(default_factor, fft_length)});
    return rows;
}

void ui_ofdm_cyclic_length_dialog_t::set_row_percent(row_t& row, double percent, int fft_length)
{
    row.percent = percent;
    // Rounds halves away from zero, unlike samples_of: FFT length 100 and 12.5 % give 13 samples.
    row.samples = int(std::round(double(fft_length) * percent / 100));
}

void ui_ofdm_cyclic_length_dialog_t::set_row_samples(row_t& row, int samples, int fft_length)
{
    // Samples are capped at the FFT length (200 typed with FFT 128 gives 128 and 100 %); an FFT
    // length of 0 gives 0 samples and 0 % without dividing.
    row.samples = std::min(samples, fft_length);
    row.percent = fft_length > 0 ? double(row.samples) / fft_length * 100 : 0;
}

bool ui_ofdm_cyclic_length_dialog_t::set_row_symbols(row_t& row, const QString& text, int symbol_count)
{
    // Text starting with a letter is matched anywhere in it, "all" before "other"; any other word
    // leaves the row unchanged.
    if (!text.isEmpty() && text.at(0).isLetter()) {
        if (text.contains("all", Qt::CaseInsensitive))
            row.symbols = k_all;
        else if (text.contains("other", Qt::CaseInsensitive))
            row.symbols = k_others;
        else
            return false;
        return true;
    }
    if (text.isEmpty())
        return false;
    std::vector<dsq::int32> indices;
    std::string normalised;
    // Indices are bounded to 0 through symbol_count - 1; an empty normalised result keeps the old
    // symbols, and store_cell ignores the returned flag.
    cfg_custom_ofdm_common_t::get_bounded_index_list(text.toStdString(), indices, normalised, 0, symbol_count - 1);
    if (normalised.empty())
        return false;
    row.symbols = QString::fromStdString(normalised);
    return true;
}

QString ui_ofdm_cyclic_length_dialog_t::duplicate_message(const QVector<row_t>& rows)
{
    // Symbols named by earlier rows; each row is checked against them before its own are added.
    std::vector<dsq::int32> claimed;
    for (const row_t& row : rows) {
        std::vector<dsq::int32> indices;
        std::string normalised;
        cfg_custom_ofdm_common_t::get_unique_index_list(row.symbols.toStdString(), indices, normalised);
        // The symbol reported is the first already-claimed one, in claim order, that the current
        // row names again.
        for (dsq::int32 symbol : claimed)
            if (std::find(indices.begin(), indices.end(), symbol) != indices.end())
                return QStringLiteral("Error: Multiple definitions for symbol %1").arg(symbol);
        for (dsq::int32 symbol : indices)
            dsq::common_lib::append_if_absent(claimed, symbol);
    }
    return QString();
}

QString ui_ofdm_cyclic_length_dialog_t::cell_text(int row, int column) const
{
    const row_t& r = rows_[row];
    switch (column) {
    case 0:
        return r.symbols;
    case 1:
        // Six significant digits: 12.5 shows as "12.5 %", 100/3 as "33.3333 %".
        return QString::number(r.percent, 'g', 6) + " %";
    default:
        return QString::number(r.samples);
    }
}

QVariant ui_ofdm_cyclic_length_dialog_t::cell_value(int row, int column) const
{
    // Raw numbers for the numeric columns; the symbol column gives no value.
    if (column == 1)
        return rows_[row].percent;
    if (column == 2)
        return rows_[row].samples;
    return QVariant();
}

void ui_ofdm_cyclic_length_dialog_t::store_cell(int row, int column, const QVariant& data)
{
    row_t& r = rows_[row];
    // Editing either length column recomputes the other from the FFT length read at load.
    if (column == 0)
        set_row_symbols(r, data.toString(), symbol_count_);
    else if (column == 1)
        set_row_percent(r, data.toDouble(), fft_length_);
    else if (column == 2)
        set_row_samples(r, data.toInt(), fft_length_);
}

void ui_ofdm_cyclic_length_dialog_t::after_update()
{
    const QString message = duplicate_message(rows_);
    // OK stays disabled while any symbol is claimed twice.
    get_ok_button()->setEnabled(message.isEmpty());
    error_label_->set_text(message);
    error_label_->setVisible(!message.isEmpty());
}

void ui_ofdm_cyclic_length_dialog_t::write_to_cfg()
{
    std::vector<custom_ofdm_cyclic_length_t> entries;
    // Starts from the loaded default, so it is kept when no "All"/"Others" row remains; with
    // several such rows the last one wins.
    double default_factor = default_factor_;
    for (const row_t& row : rows_) {
        if (is_default_row(row.symbols)) {
            default_factor = row.percent / 100;
            continue;
        }
        custom_ofdm_cyclic_length_t entry(0.0);
        // The symbol list is set against the symbol count read at load.
        entry.set_symbol_index_list(symbol_count_, row.symbols.toStdString());
        entry.set_length_factor(row.percent / 100);
        entries.push_back(entry);
    }
    auto& settings = cfg->settings;
    // The entries and the default factor go to the prefix or suffix settings chosen by mode.
    if (mode_ == suffix_mode) {
        settings.set_cyclic_suffix_length_config(entries);
        settings.set_cyclic_suffix_default_length(default_factor);
    } else {
        settings.set_cyclic_prefix_length_config(entries);
        settings.set_cyclic_prefix_default_length(default_factor);
    }
}
