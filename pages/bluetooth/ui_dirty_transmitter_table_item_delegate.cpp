/*
 * Builds an editor for each editable column of a dirty-transmitter row, seeded from the cell's
 * Qt::UserRole value; the two integer columns share one symmetric spin-box helper.
 */
#include "ui_dirty_transmitter_table_item_delegate.h"

#include "bluetooth_screen_texts.h"

#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_spin_box.h"

namespace {

// A spin box limited to plus or minus bound, e.g. bound 50 gives -50 to 50, starting at the cell's
// integer value.
ui_spin_box_t* spin_editor(QWidget* parent, int bound, const QVariant& start)
{
    auto* spin = new ui_spin_box_t(parent);
    spin->setRange(-bound, bound);
    spin->setValue(start.toInt());
    return spin;
}

} // namespace

QWidget* ui_dirty_transmitter_table_item_delegate_t::create_column_editor(QWidget* parent,
                                                                          const QModelIndex& index) const
{
    // The exact value behind the cell's text: an index shown as 0.123457 starts at 0.1234567.
    const QVariant start = index.data(Qt::UserRole);
    switch (index.column()) {
    case dirty_column_state: {
        auto* list = new ui_combo_box_t(parent);
        list->addItems(bluetooth_screen_texts().on_off.values());
        // Entry 1 stands for true, so the on/off text list must keep its off entry first.
        list->setCurrentIndex(start.toBool() ? 1 : 0);
        return list;
    }
    case dirty_column_frequency_offset:
        return spin_editor(parent, k_max_offset_hz, start);
    case dirty_column_modulation_index:
        // This editor is given the index itself rather than start, with 6 decimals.
        return double_spin_editor(parent, index, k_min_index, k_max_index, 6);
    case dirty_column_timing_error:
        return spin_editor(parent, k_max_timing_error_ppm, start);
    default:
        return nullptr;
    }
}
