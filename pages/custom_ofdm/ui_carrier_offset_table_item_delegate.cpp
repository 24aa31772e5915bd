/*
 * Gives the carrier table a frequency text editor in column 1 and a dB spin editor in column 2. It
 * reads a frequency editor's value as hertz, clamped to plus or minus k_max_offset_hz.
 */
#include "ui_carrier_offset_table_item_delegate.h"

#include "gui/widgets/ui_line_edit.h"

#include <algorithm>
#include <cmath>

QWidget* ui_carrier_offset_table_item_delegate_t::create_column_editor(QWidget* parent,
                                                                       const QModelIndex& index) const
{
    if (index.column() == 1) {
        // No value of its own: a text without a number reads as 0 Hz.
        auto* edit = new ui_line_edit_t(parent);
        edit->set_value_type(line_value_frequency);
        edit->setText(index.data().toString());
        return edit;
    }
    if (index.column() == 2)
        return double_spin_editor(parent, index, -130, 0, 2);
    return nullptr;
}

QVariant ui_carrier_offset_table_item_delegate_t::editor_data(QWidget* editor, int column) const
{
    auto* edit = qobject_cast<ui_line_edit_t*>(editor);
    if (!edit)
        return ui_table_item_delegate_t::editor_data(editor, column);
    const double hertz = edit->get_value();
    // A value that is not finite gives an invalid QVariant. Otherwise the value is clamped, so
    // 2e11 Hz is stored as 1e11.
    if (!std::isfinite(hertz))
        return QVariant();
    return std::min(std::max(hertz, -k_max_offset_hz), k_max_offset_hz);
}
