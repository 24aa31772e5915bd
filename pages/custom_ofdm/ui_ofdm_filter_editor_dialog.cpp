/*
 * Edits the coefficients of the user-defined baseband filter on a copy of the complex array from
 * the settings, showing and editing only the real parts. The constructor registers Insert as the
 * grow tool and Remove as the remove tool, then Clear, Import and Export, before it builds the
 * layout. Typing, inserting, clearing and importing change only the copy; write_to_cfg stores it
 * in the settings.
 */
#include "ui_ofdm_filter_editor_dialog.h"

#include "ui_ofdm_filter_editor_table_item_delegate.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_table_view.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

#include <cmath>

ui_ofdm_filter_editor_dialog_t::ui_ofdm_filter_editor_dialog_t(cfg_t* cfg_, QWidget* parent)
    : ui_ofdm_table_dialog_t(
          tr("Filter Editor Window"), cfg_, {QStringLiteral("Index"), QStringLiteral("Value")}, true,
          [](QObject* owner) { return new ui_ofdm_filter_editor_table_item_delegate_t(owner); }, parent)
{
    set_grow_tool(add_tool(tr("Insert"), [this] { insert_coefficient(); }));
    set_remove_tool(add_tool(tr("Remove"), [this] { remove_current_row(); }));
    add_tool(tr("Clear"), [this] { clear_coefficients(); });
    add_tool(tr("Import"), [this] { import_file(); });
    add_tool(tr("Export"), [this] { export_file(); });
    coefficients_ = cfg->settings.get_baseband_filter_user_data();
    build_layout();
    resize(450, 300);
    update_table();
}

QString ui_ofdm_filter_editor_dialog_t::export_text(const dsq::lib_iq_data_arr_t& coefficients)
{
    QStringList parts;
    // Imaginary parts are dropped; 0.1234567 is written as 0.123457.
    for (const auto& value : coefficients)
        parts << QString::number(value.real(), 'g', 6);
    return parts.join(',');
}

bool ui_ofdm_filter_editor_dialog_t::parse_import_text(const QString& text, dsq::lib_iq_data_arr_t& coefficients)
{
    dsq::lib_iq_data_arr_t read;
    // Empty parts are kept so that "1,,2", a trailing comma or blank text fail the parse instead
    // of being skipped.
    for (const QString& part : text.trimmed().split(',', Qt::KeepEmptyParts)) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        // Text parsed as infinity or NaN is also rejected.
        if (!ok || !std::isfinite(value))
            return false;
        read.emplace_back(value, 0.0);
    }
    // The output is replaced only after every part has been read.
    coefficients = std::move(read);
    return true;
}

QString ui_ofdm_filter_editor_dialog_t::cell_text(int row, int column) const
{
    if (column == 0)
        return QString::number(row);
    return QString::number(coefficients_[std::size_t(row)].real(), 'g', 6);
}

QVariant ui_ofdm_filter_editor_dialog_t::cell_value(int row, int column) const
{
    return column == 1 ? QVariant(coefficients_[std::size_t(row)].real()) : QVariant();
}

void ui_ofdm_filter_editor_dialog_t::store_cell(int row, int column, const QVariant& data)
{
    if (column == 1)
        coefficients_[std::size_t(row)] = {data.toDouble(), 0.0};
}

void ui_ofdm_filter_editor_dialog_t::insert_coefficient()
{
    // Nothing is inserted at k_max_coefficients rows.
    if (row_count() >= k_max_coefficients)
        return;
    // After the current row; at the start when there is none (row -1).
    const int at = std::min(std::max(get_table()->currentIndex().row() + 1, 0), row_count());
    coefficients_.insert(coefficients_.begin() + at, std::complex<double>(0.0, 0.0));
    update_table();
    // Moves the current cell to the value of the new coefficient.
    set_current_cell(at, 1);
}

void ui_ofdm_filter_editor_dialog_t::clear_coefficients()
{
    // Clear leaves one coefficient of 1.0, not an empty table.
    coefficients_ = {{1.0, 0.0}};
    update_table();
}

void ui_ofdm_filter_editor_dialog_t::import_file()
{
    const QString name = get_open_file_name(find_main_window(), tr("Import"), QString(), QStringLiteral("*.txt"));
    if (name.isEmpty())
        return;
    QByteArray bytes;
    dsq::lib_iq_data_arr_t read;
    QString problem;
    // Each check runs only when the earlier ones passed, so the message names the first problem
    // found.
    if (!read_capped_file(name, k_max_file_bytes, bytes))
        problem = tr("Cannot read file %1.").arg(QDir::toNativeSeparators(name));
    else if (!parse_import_text(QString::fromUtf8(bytes), read))
        problem = tr("The file %1 does not hold a list of numbers separated by commas.")
                      .arg(QDir::toNativeSeparators(name));
    else if (read.size() > std::size_t(k_max_coefficients))
        problem = tr("The filter takes at most 2048 coefficients.");
    if (!problem.isEmpty()) {
        show_message_box(this, QMessageBox::Warning, tr("Warning"), problem);
        return;
    }
    // The table changes only when the read, the parse and the count check all pass.
    coefficients_ = std::move(read);
    update_table();
}

void ui_ofdm_filter_editor_dialog_t::export_file()
{
    const QString name = get_save_file_name(find_main_window(), tr("Export"), QString(), QStringLiteral("*.txt"));
    // Writes the current copy, unsaved edits included; a cancelled dialog gives an empty name and
    // writes nothing.
    if (!name.isEmpty())
        write_text_file(name, export_text(coefficients_));
}

void ui_ofdm_filter_editor_dialog_t::write_to_cfg()
{
    cfg->settings.set_baseband_filter_user_data(coefficients_);
}
