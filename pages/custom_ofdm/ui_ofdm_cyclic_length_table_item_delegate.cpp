/*
 * Creates one editor per column of the cyclic length table, and none for any other column.
 */
#include "ui_ofdm_cyclic_length_table_item_delegate.h"

#include "gui/widgets/ui_double_spin_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_spin_box.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>

QWidget* ui_ofdm_cyclic_length_table_item_delegate_t::create_column_editor(QWidget* parent,
                                                                           const QModelIndex& index) const
{
    switch (index.column()) {
    case 0: {
        auto* edit = new ui_line_edit_t(parent);
        // Letters are allowed so "All" and "Others" can be typed; spaces are not, and the text
        // must hold at least one character.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("^[0-9a-zA-Z:,]+$"), edit));
        edit->set_display_text(index.data().toString(), true);
        return edit;
    }
    case 1: {
        ui_double_spin_box_t* spin = double_spin_editor(parent, index, 0, 100, 4);
        spin->setSuffix(" %");
        return spin;
    }
    case 2: {
        auto* spin = new ui_spin_box_t(parent);
        spin->setRange(0, k_max_samples);
        // Starts from the Qt::UserRole value and allows 0 to k_max_samples; store_cell later caps
        // the value at the FFT length.
        spin->setValue(index.data(Qt::UserRole).toInt());
        return spin;
    }
    default:
        return nullptr;
    }
}
