/*
 * A dialog that shows BR/EDR dirty-transmitter sets in a five-column table and lets the user edit
 * them in place. The dialog keeps its own copy of the sets. set_dirty_transmitter_params replaces
 * the copy and redraws. Each edit a column delegate reports is stored into the copy by store_cell,
 * and the whole table is redrawn from it. get_dirty_transmitter_params returns the copy. Each cell
 * carries both its text and its raw value under Qt::UserRole. Neither OK nor Cancel touches the
 * copy, so a caller reading it after Cancel still sees the edits.
 */
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"

#include "bluetooth_screen_texts.h"
#include "ui_dirty_transmitter_table_item_delegate.h"

#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_view.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>

namespace {

// Must match the five dirty_column_t values and the five titles, since the delegate, header and
// fill loops all run to it.
const int k_columns = 5;

} // namespace

ui_bluetooth_br_dirty_transmitter_dialog_t::ui_bluetooth_br_dirty_transmitter_dialog_t(QWidget* parent)
    : ui_dialog_base_t(tr("Dirty Transmitter Window"), parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    _init_table_view();
    ok_button = add_dialog_button(tr("OK"));
    cancel_button = add_dialog_button(tr("Cancel"));
    // The table and both buttons must exist before they are laid out and connected.
    set_content_and_buttons({table_view}, {ok_button, cancel_button});
    _init_connections();
    table_view->setFocusPolicy(Qt::StrongFocus);
    table_view->setFocus(Qt::OtherFocusReason);
    resize(920, 300);
    // Fills the table from whatever the copy holds at construction; later sets arrive through
    // set_dirty_transmitter_params.
    _update_table();
}

ui_bluetooth_br_dirty_transmitter_dialog_t::~ui_bluetooth_br_dirty_transmitter_dialog_t() = default;

void ui_bluetooth_br_dirty_transmitter_dialog_t::_init_table_view()
{
    table_view = new ui_table_view_t(this);
    // The row header is styled and then hidden; the Index column shows the row number instead.
    QHeaderView* rows = table_view->verticalHeader();
    rows->setMinimumWidth(40);
    rows->setHighlightSections(false);
    rows->setDefaultSectionSize(24);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->hide();
    table_view->use_stretched_header();
    table_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each column gets its own delegate, owned by the dialog, and every delegate reports edits to
    // the same slot.
    for (int column = 0; column < k_columns; ++column) {
        auto* delegate = new ui_dirty_transmitter_table_item_delegate_t(this);
        connect(delegate, &ui_table_item_delegate_t::sig_data_modified, this,
                &ui_bluetooth_br_dirty_transmitter_dialog_t::_on_table_item_modified);
        table_view->setItemDelegateForColumn(column, delegate);
    }
    // The model starts with no rows; show_rows sizes it to the copy.
    item_model = new QStandardItemModel(0, k_columns, this);
    const QStringList titles = {tr("Index"), tr("State"), tr("Frequency Offset[Hz]"), tr("Modulation Index"),
                                tr("Symbol Timing Error[ppm]")};
    for (int column = 0; column < k_columns; ++column)
        item_model->setHeaderData(column, Qt::Horizontal, titles[column], Qt::EditRole);
    table_view->setModel(item_model);
}

void ui_bluetooth_br_dirty_transmitter_dialog_t::_init_connections()
{
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void ui_bluetooth_br_dirty_transmitter_dialog_t::set_dirty_transmitter_params(const std::vector<set_t>& sets)
{
    dirty_transmitter_params = sets;
    _update_table();
}

std::vector<ui_bluetooth_br_dirty_transmitter_dialog_t::set_t>
ui_bluetooth_br_dirty_transmitter_dialog_t::get_dirty_transmitter_params() const
{
    return dirty_transmitter_params;
}

QString ui_bluetooth_br_dirty_transmitter_dialog_t::cell_text(const set_t& set, int row, int column)
{
    switch (column) {
    case dirty_column_index:
        // The Index column shows the row's position counted from 1, not a stored field.
        return QString::number(row + 1);
    case dirty_column_state:
        return bluetooth_screen_texts().on_off.value(set.state);
    case dirty_column_frequency_offset:
        return QString::number(set.frequency_offset);
    case dirty_column_modulation_index:
        // Up to six significant digits, so 0.3333333 shows as "0.333333".
        return QString::number(set.modulation_index, 'g', 6);
    case dirty_column_timing_error:
        return QString::number(set.symbol_timing_error);
    default:
        return QString();
    }
}

void ui_bluetooth_br_dirty_transmitter_dialog_t::store_cell(set_t& set, int column, const QVariant& data)
{
    switch (column) {
    case dirty_column_state:
        // Only exactly 1 counts as on. A value of 2 or -1 stores off.
        set.state = data.toInt() == 1;
        break;
    case dirty_column_frequency_offset:
        set.frequency_offset = data.toInt();
        break;
    case dirty_column_modulation_index:
        set.modulation_index = data.toDouble();
        break;
    case dirty_column_timing_error:
        set.symbol_timing_error = data.toInt();
        break;
    // The Index column and any unknown column store nothing.
    default:
        break;
    }
}

namespace {

// The raw value kept under Qt::UserRole beside each cell's text. The Index column gets an empty
// QVariant.
QVariant cell_value(const dsq::br_edr_dirty_transmitter_set_t& set, int column)
{
    switch (column) {
    case dirty_column_state:
        return set.state;
    case dirty_column_frequency_offset:
        return set.frequency_offset;
    case dirty_column_modulation_index:
        return set.modulation_index;
    case dirty_column_timing_error:
        return set.symbol_timing_error;
    default:
        return QVariant();
    }
}

} // namespace

void ui_bluetooth_br_dirty_transmitter_dialog_t::show_rows(const std::vector<set_t>& rows)
{
    // Grows or shrinks the model to the copy's size. Existing items are reused, and only new cells
    // are created and centered.
    item_model->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < k_columns; ++column) {
            QStandardItem* item = item_model->item(row, column);
            if (!item) {
                item = new QStandardItem;
                item->setTextAlignment(Qt::AlignCenter);
                item_model->setItem(row, column, item);
            }
            item->setText(cell_text(rows[std::size_t(row)], row, column));
            item->setData(cell_value(rows[std::size_t(row)], column), Qt::UserRole);
        }
    }
}

void ui_bluetooth_br_dirty_transmitter_dialog_t::_update_table()
{
    show_rows(dirty_transmitter_params);
}

void ui_bluetooth_br_dirty_transmitter_dialog_t::_on_table_item_modified(uint32_t row, uint32_t column,
                                                                         const QVariant& data)
{
    // An out-of-range row is ignored. The table is still redrawn from the copy, so every cell
    // shows what was stored: a State edit to 2 shows "Off".
    if (row < dirty_transmitter_params.size())
        store_cell(dirty_transmitter_params[row], int(column), data);
    _update_table();
}
