/*
 * Runs the IQ values editor for one resource block. The block's cell list and stored IQ data are
 * read into a working vector, fitted to one value per cell, and shown through a model that only
 * points into that vector. Edits from the delegate, imports and clears change the vector and then
 * refresh the model. OK writes the vector back to the block, and Cancel drops it.
 */
#include "ui_ofdm_iq_values_dialog.h"

#include "ui_ofdm_iq_values_item_delegate.h"
#include "ui_ofdm_table_dialog.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_view.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtWidgets/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A part of a complex text as a number; `fallback` when it does not convert.
double part_value(const QStringList& parts, int i, double fallback)
{
    bool ok = false;
    // An index past the end of the list gives no successful conversion, so the fallback is
    // returned. An empty part, such as the one before "i" in "3+i", also falls back.
    const double value = i < parts.size() ? parts[i].toDouble(&ok) : 0.0;
    return ok ? value : fallback;
}

// Each value the block takes needs at most this many bytes in a file ("re,im," in full precision).
constexpr qint64 k_import_bytes_per_value = 32;
constexpr qint64 k_min_import_bytes = 4096;

} // namespace

ui_ofdm_iq_values_dialog_t::ui_ofdm_iq_values_dialog_t(cfg_t* cfg, int block, QWidget* parent)
    : ui_dialog_base_t(tr("IQ Values"), parent), cfg_(cfg), block_(block)
{
    // The model keeps a pointer to values_, so every change to the vector reaches the view only
    // through update_table.
    model_ = new ui_ofdm_iq_values_model_t(&values_, this);
    load_block();
    _init_table();
    _init_tools();
    ok_button_ = new ui_push_button_t(tr("OK"), this);
    cancel_button_ = new ui_push_button_t(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (ui_push_button_t* button : {ok_button_, cancel_button_}) {
        button->setAutoDefault(false);
        button->setFixedWidth(80);
        buttons->addWidget(button);
    }
    connect(ok_button_, &QPushButton::clicked, this, &ui_ofdm_iq_values_dialog_t::_on_ok_clicked);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(tool_bar_);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    set_dialog_layout(layout);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->setFocus();
    resize(450, 300);
}

void ui_ofdm_iq_values_dialog_t::_init_table()
{
    table_ = new_ofdm_table_view(this, true);
    table_->setModel(model_);
    // One delegate serves every column: it ties each editor to its own cell.
    auto* delegate = new ui_ofdm_iq_values_item_delegate_t(this);
    connect(delegate, &ui_table_item_delegate_t::sig_data_modified, this,
            &ui_ofdm_iq_values_dialog_t::_on_table_item_modified);
    table_->setItemDelegate(delegate);
}

void ui_ofdm_iq_values_dialog_t::_init_tools()
{
    tool_bar_ = new QToolBar(tr("Tools"), this);
    tool_bar_->setFixedHeight(28);
    tool_bar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(tool_bar_->addAction(tr("Import")), &QAction::triggered, this, [this] { import_file(); });
    connect(tool_bar_->addAction(tr("Export")), &QAction::triggered, this, [this] { export_file(); });
    connect(tool_bar_->addAction(tr("Clear")), &QAction::triggered, this, [this] { clear_values(); });
}

QAction* ui_ofdm_iq_values_dialog_t::get_tool(const QString& text) const
{
    for (QAction* action : tool_bar_->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void ui_ofdm_iq_values_dialog_t::load_block()
{
    const auto& cells = cfg_->resources.get_block_resource_element_list(block_);
    // Stored data shorter or longer than the cell list is repeated or cut to fit: three values
    // over five cells give v0 v1 v2 v0 v1.
    values_ = fit_values(cfg_->resources.get_block_payload_iq_data(block_), cells.size());
    model_->set_layout(build_layout(cells));
}

ui_ofdm_iq_values_model_t::layout_t ui_ofdm_iq_values_dialog_t::build_layout(const std::vector<cell_t>& cells)
{
    ui_ofdm_iq_values_model_t::layout_t layout;
    std::unordered_map<int, int> column_of, row_of;
    std::vector<std::pair<int, int>> places;
    places.reserve(cells.size());
    for (const cell_t& cell : cells) {
        // emplace inserts only the first time a symbol is seen. Its second member tells whether a
        // new column was opened, and its first gives the column either way.
        auto column = column_of.emplace(cell.symbol_index, int(layout.symbols.size()));
        if (column.second)
            layout.symbols.push_back(cell.symbol_index);
        auto row = row_of.emplace(cell.subcarrier_index, int(layout.subcarriers.size()));
        if (row.second)
            layout.subcarriers.push_back(cell.subcarrier_index);
        places.emplace_back(column.first->second, row.first->second);
    }
    const std::size_t rows = layout.subcarriers.size();
    layout.value_index.assign(rows * layout.symbols.size(), -1);
    for (std::size_t v = 0; v < places.size(); ++v)
        layout.value_index[std::size_t(places[v].first) * rows + std::size_t(places[v].second)] = int(v);
    return layout;
}

ui_ofdm_iq_values_dialog_t::values_t ui_ofdm_iq_values_dialog_t::fit_values(const values_t& values,
                                                                               std::size_t count)
{
    values_t fitted(count);
    if (values.empty())
        return fitted;
    for (std::size_t i = 0; i < count; ++i)
        fitted[i] = values[i % values.size()];
    return fitted;
}

std::complex<double> ui_ofdm_iq_values_dialog_t::parse_complex_text(const QString& text,
                                                                    const std::complex<double>& previous)
{
    // Without a trailing i the text can only be a real number, so "2.5" gives 2.5+0i. A text like
    // "3-4" does not convert and keeps the previous value.
    if (!text.endsWith(QLatin1Char('i'))) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? std::complex<double>(value, 0.0) : previous;
    }
    static const QRegularExpression separators(QStringLiteral("\\+|-|i"));
    // Splitting on +, - and i keeps empty parts, so the part count shows the shape: "3-4i" gives
    // [3, 4, ""], "-3-4i" gives [, 3, 4, ""] and "2i" gives [2, ""].
    const QStringList parts = text.split(separators, Qt::KeepEmptyParts);
    const bool leading_minus = text.startsWith(QLatin1Char('-'));
    const int minus_signs = text.count(QLatin1Char('-'));
    if (parts.size() == 4 && leading_minus) {
        // With a leading minus the real part is negated. A single minus sign means the imaginary
        // sign was +, so "-3+4i" gives (-3, 4) and "-3-4i" gives (-3, -4).
        const double im = minus_signs == 1 ? part_value(parts, 2, 1.0) : -part_value(parts, 2, 1.0);
        return {-part_value(parts, 1, 0.0), im};
    }
    if (parts.size() == 4)
        return {0.0, 0.0};
    if (leading_minus)
        return {0.0, -part_value(parts, 1, 1.0)};
    if (parts.size() == 2)
        return {0.0, part_value(parts, 0, 1.0)};
    const double im = minus_signs == 0 ? part_value(parts, 1, 1.0) : -part_value(parts, 1, 1.0);
    // Examples: "3+4i" gives (3, 4), "3-4i" gives (3, -4) and "3+i" gives (3, 1).
    return {part_value(parts, 0, 0.0), im};
}

QString ui_ofdm_iq_values_dialog_t::export_text(const values_t& values)
{
    QStringList parts;
    for (const auto& value : values)
        parts << QString::number(value.real(), 'g', 6) << QString::number(value.imag(), 'g', 6);
    return parts.join(',');
}

bool ui_ofdm_iq_values_dialog_t::parse_import_text(const QString& text, values_t& values)
{
    // The text is trimmed as a whole and each field is trimmed again, so whitespace at the ends
    // and around commas is accepted.
    const QStringList parts = text.trimmed().split(',', Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    values_t read;
    read.reserve(std::size_t(parts.size() / 2));
    // The loop stops before a last unpaired field, so "1,2,3" reads one value, 1+2i.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        bool ok_re = false, ok_im = false;
        const double re = parts[i].trimmed().toDouble(&ok_re);
        const double im = parts[i + 1].trimmed().toDouble(&ok_im);
        if (!ok_re || !ok_im || !std::isfinite(re) || !std::isfinite(im))
            return false;
        read.emplace_back(re, im);
    }
    // The caller's vector is replaced only after every pair has converted.
    values = std::move(read);
    return true;
}

void ui_ofdm_iq_values_dialog_t::update_table()
{
    model_->values_changed();
    table_->resizeColumnsToContents();
    // Column 0 holds the subcarrier index and gets a fixed narrow width after the other columns
    // fit their contents.
    table_->setColumnWidth(0, 50);
}

void ui_ofdm_iq_values_dialog_t::showEvent(QShowEvent* event)
{
    update_table();
    // The table starts on the first value column, since column 0 has no editor.
    table_->setCurrentIndex(model_->index(0, 1));
    ui_dialog_base_t::showEvent(event);
}

void ui_ofdm_iq_values_dialog_t::_on_ok_clicked()
{
    // An empty working list is not written, so the block's stored data stays as it was.
    if (!values_.empty())
        cfg_->resources.set_block_payload_iq_data(block_, values_);
    accept();
}

void ui_ofdm_iq_values_dialog_t::_on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data)
{
    // Cells without a value of the block have index -1 and are ignored.
    const int v = model_->value_index(int(row), int(column));
    if (v < 0)
        return;
    values_[std::size_t(v)] = parse_complex_text(data.toString(), values_[std::size_t(v)]);
    update_table();
}

void ui_ofdm_iq_values_dialog_t::import_file()
{
    const QString name =
        get_open_file_name(find_main_window(), tr("Import IQ Values"), QString(), QStringLiteral("*.txt"));
    if (name.isEmpty())
        return;
    // The cap scales with the block: 1000 values allow 32000 bytes, while blocks of up to 128
    // values keep the 4096-byte minimum.
    const qint64 cap = std::max(k_min_import_bytes, k_import_bytes_per_value * qint64(values_.size()));
    QByteArray bytes;
    values_t read;
    QString problem;
    if (!read_capped_file(name, cap, bytes))
        problem = tr("Cannot read file %1.").arg(QDir::toNativeSeparators(name));
    else if (!parse_import_text(QString::fromUtf8(bytes), read))
        problem = tr("The file %1 does not hold pairs of numbers separated by commas.")
                      .arg(QDir::toNativeSeparators(name));
    if (!problem.isEmpty()) {
        show_message_box(this, QMessageBox::Warning, tr("Warning"), problem);
        return;
    }
    // The imported list is fitted to the current cell count, so a short file is repeated and a
    // long one is cut.
    values_ = fit_values(read, values_.size());
    update_table();
}

void ui_ofdm_iq_values_dialog_t::export_file()
{
    const QString name =
        get_save_file_name(find_main_window(), tr("Save IQ Values"), QString(), QStringLiteral("*.txt"));
    if (!name.isEmpty())
        write_text_file(name, export_text(values_));
}

void ui_ofdm_iq_values_dialog_t::clear_values()
{
    // Clearing zeroes the values in place. The count and layout stay the same, and nothing reaches
    // the block before OK.
    std::fill(values_.begin(), values_.end(), std::complex<double>(0.0, 0.0));
    update_table();
}
