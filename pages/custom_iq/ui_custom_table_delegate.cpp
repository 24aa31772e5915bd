/*
 * Supplies the cell editors of the custom constellation table and turns typed text into the number
 * a cell stores. The symbol column gets a hexadecimal spin box and the other columns a validated
 * line edit, with each value limited to its column's range.
 */
#include "ui_custom_table_delegate.h"

#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace {

constexpr int k_symbol_column = 4;
constexpr int k_mag_column = 2;
constexpr int k_phase_column = 3;
constexpr double k_max_value = 1e9;

} // namespace

QWidget* ui_custom_table_delegate_t::create_column_editor(QWidget* parent, const QModelIndex& index) const
{
    // Columns past 4 get no editor from this delegate.
    if (index.column() > k_symbol_column)
        return nullptr;
    if (index.column() == k_symbol_column) {
        auto* spin = new ui_spin_box_t(parent);
        // The range is 0 to 10000 decimal, shown in base 16 as 0 to 2710.
        spin->setRange(0, 10000);
        spin->setDisplayIntegerBase(16);
        // Reads the cell's hexadecimal text, so "A" starts the box at 10; text that is not
        // hexadecimal gives 0.
        spin->setValue(index.data().toString().toInt(nullptr, 16));
        return spin;
    }
    auto* edit = new ui_line_edit_t(parent);
    // A plain C-locale number, an exponent allowed (the table shows small values as 2.5e-07).
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-]?\\d*\\.?\\d*([eE][-+]?\\d*)?$")), edit));
    edit->setText(index.data().toString());
    return edit;
}

bool ui_custom_table_delegate_t::parse_cell_text(int column, const QString& text, const QString& shown,
                                                 double& value)
{
    // editor_data passes an empty shown text, so a field left empty stores nothing.
    if (text == shown)
        return false;
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    // The validator lets partial text such as "-" or "1e" through; it fails to convert here and
    // stores nothing.
    if (!ok || !std::isfinite(v))
        return false;
    // Example: -3 in the magnitude column becomes 0, 2e10 becomes 1e9, and a phase of 270 becomes
    // 180.
    if (column == k_mag_column)
        v = std::min(std::max(v, 0.0), k_max_value);
    else if (column == k_phase_column)
        v = std::min(std::max(v, -180.0), 180.0);
    else
        v = std::min(std::max(v, -k_max_value), k_max_value);
    value = v;
    return true;
}

QVariant ui_custom_table_delegate_t::editor_data(QWidget* editor, int column) const
{
    auto* edit = qobject_cast<ui_line_edit_t*>(editor);
    if (!edit)
        return ui_table_item_delegate_t::editor_data(editor, column);
    double value = 0;
    return parse_cell_text(column, edit->text(), QString(), value) ? QVariant(value) : QVariant();
}
