/*
 * Runs the shared OFDM table dialog. The constructor builds the table, tool bar and buttons, and
 * subclasses answer row_count, cell_text, store_cell and the rest. update_table pulls every cell
 * from those answers. A delegate edit goes to store_cell and redraws at once. Cancel rejects
 * without writing, and only OK calls write_to_cfg before accepting. The widgets are placed only
 * when the subclass calls build_layout.
 */
#include "ui_ofdm_table_dialog.h"

#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_item_delegate.h"
#include "gui/widgets/ui_table_view.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>

ui_ofdm_table_dialog_t::ui_ofdm_table_dialog_t(const QString& title, cfg_t* cfg_, const QStringList& columns,
                                               bool whole_rows, const delegate_factory_t& factory, QWidget* parent)
    : ui_dialog_base_t(title, parent), cfg(cfg_)
{
    _init_table(columns, whole_rows, factory);
    tool_bar_ = new QToolBar(tr("Tools"), this);
    tool_bar_->setFixedHeight(28);
    tool_bar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both buttons are created here but laid out only by build_layout.
    ok_button_ = add_dialog_button(tr("OK"));
    cancel_button_ = add_dialog_button(tr("Cancel"));
    connect(ok_button_, &QPushButton::clicked, this, &ui_ofdm_table_dialog_t::_on_ok_clicked);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->setFocus();
}

void ui_ofdm_table_dialog_t::_init_table(const QStringList& columns, bool whole_rows,
                                         const delegate_factory_t& factory)
{
    table_ = new_ofdm_table_view(this, whole_rows);
    model_ = new QStandardItemModel(0, columns.size(), this);
    for (int column = 0; column < columns.size(); ++column) {
        // Each column gets its own delegate from the factory, parented to the dialog, and every
        // delegate reports its edits to _on_table_item_modified.
        ui_table_item_delegate_t* delegate = factory(this);
        connect(delegate, &ui_table_item_delegate_t::sig_data_modified, this,
                &ui_ofdm_table_dialog_t::_on_table_item_modified);
        table_->setItemDelegateForColumn(column, delegate);
        model_->setHeaderData(column, Qt::Horizontal, columns[column], Qt::EditRole);
    }
    table_->setModel(model_);
}

ui_table_view_t* new_ofdm_table_view(QWidget* parent, bool whole_rows)
{
    auto* table = new ui_table_view_t(parent);
    table->verticalHeader()->hide();
    table->use_stretched_header();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(whole_rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    return table;
}

QAction* ui_ofdm_table_dialog_t::add_tool(const QString& text, const std::function<void()>& handler)
{
    QAction* action = tool_bar_->addAction(text);
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    return action;
}

QAction* ui_ofdm_table_dialog_t::get_tool(const QString& text) const
{
    for (QAction* action : tool_bar_->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void ui_ofdm_table_dialog_t::build_layout(QWidget* extra)
{
    QList<QWidget*> content = {tool_bar_, table_};
    if (extra)
        content << extra;
    set_content_and_buttons(content, {ok_button_, cancel_button_});
}

QVariant ui_ofdm_table_dialog_t::cell_value(int, int) const
{
    return QVariant();
}

bool ui_ofdm_table_dialog_t::is_selectable(int) const
{
    return true;
}

void ui_ofdm_table_dialog_t::update_table()
{
    // The tool states come from the working list's row count. For example, with the default
    // min_rows of 1 and one row left, Remove is disabled.
    const int rows = row_count();
    if (remove_tool_)
        remove_tool_->setEnabled(rows > min_rows());
    if (grow_tool_)
        grow_tool_->setEnabled(rows < max_rows());
    // setRowCount adds or drops rows to match the list. Missing items are created lazily below,
    // and their alignment and selectability are set only when they are first made.
    model_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model_->columnCount(); ++column) {
            QStandardItem* item = model_->item(row, column);
            if (!item) {
                item = new QStandardItem;
                item->setTextAlignment(Qt::AlignCenter);
                if (!is_selectable(column))
                    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
                model_->setItem(row, column, item);
            }
            // The text and the exact value behind it are rewritten on every call, so the cells
            // always mirror the working list.
            item->setText(cell_text(row, column));
            item->setData(cell_value(row, column), Qt::UserRole);
        }
    }
    after_update();
    if (resize_columns()) {
        // Columns are first fitted to their contents, then set back to stretching so they fill the
        // width.
        table_->resizeColumnsToContents();
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
}

void ui_ofdm_table_dialog_t::set_current_cell(int row, int column)
{
    table_->setCurrentIndex(model_->index(row, column));
}

void ui_ofdm_table_dialog_t::remove_current_row()
{
    // With no current index the row is -1, so nothing is erased, but the table is still redrawn.
    const int row = table_->currentIndex().row();
    if (row >= 0 && row < row_count())
        erase_row(row);
    update_table();
}

void ui_ofdm_table_dialog_t::show_appended_row()
{
    update_table();
    // The subclass must already have appended the row, since row_count() - 1 is taken as the new
    // row.
    set_current_cell(row_count() - 1, 0);
}

void ui_ofdm_table_dialog_t::showEvent(QShowEvent* event)
{
    // The model is filled before a cell is made current, because an index into an empty model
    // would be invalid.
    update_table();
    set_current_cell(0, first_column());
    ui_dialog_base_t::showEvent(event);
}

void ui_ofdm_table_dialog_t::_on_ok_clicked()
{
    // write_to_cfg runs before accept, so the configuration already holds the list by the time
    // exec returns Accepted.
    write_to_cfg();
    accept();
}

void ui_ofdm_table_dialog_t::_on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data)
{
    // Delegates report positions as unsigned values; a row at or past the end of the working list
    // is ignored.
    if (row >= uint32_t(row_count()))
        return;
    store_cell(int(row), int(column), data);
    update_table();
}
