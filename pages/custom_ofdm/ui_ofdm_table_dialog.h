#pragma once
// The shared frame of the custom OFDM table dialogs: a working list that only OK writes to the
// configuration, shown in a table with one delegate per column, a "Tools" tool bar and the OK and
// Cancel buttons. A dialog adds its columns, editors, tools and write-back.
#include "gui/widgets/ui_dialog_base.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <climits>
#include <cstdint>
#include <functional>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq
class QAction;
class QStandardItemModel;
class QToolBar;
class QVBoxLayout;
class ui_push_button_t;
class ui_table_item_delegate_t;
class ui_table_view_t;

// The table of the OFDM dialogs: no row header, centred fixed-height column titles, columns
// stretched to the width, single selection of cells or whole rows.
ui_table_view_t* new_ofdm_table_view(QWidget* parent, bool whole_rows);

class ui_ofdm_table_dialog_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
    using delegate_factory_t = std::function<ui_table_item_delegate_t*(QObject* parent)>;

    // The table: one column per title, a delegate from `factory` for each; `whole_rows` selects
    // rows rather than single cells.
    ui_ofdm_table_dialog_t(const QString& title, cfg_t* cfg, const QStringList& columns, bool whole_rows,
                           const delegate_factory_t& factory, QWidget* parent = nullptr);

    // Rebuilds the cell texts from the working list and the enabled state of the tools.
    void update_table();

    ui_table_view_t* get_table() const { return table_; }
    QStandardItemModel* get_model() const { return model_; }
    QToolBar* get_tool_bar() const { return tool_bar_; }
    // The tool bar action with that text, null when there is none.
    QAction* get_tool(const QString& text) const;
    ui_push_button_t* get_ok_button() const { return ok_button_; }
    ui_push_button_t* get_cancel_button() const { return cancel_button_; }

protected:
    // The working list, for the frame.
    virtual int row_count() const = 0;
    virtual QString cell_text(int row, int column) const = 0;
    // The exact value behind a rounded cell text, which an editor starts at; invalid for none.
    virtual QVariant cell_value(int row, int column) const;
    virtual void store_cell(int row, int column, const QVariant& data) = 0;
    virtual void erase_row(int row) = 0;
    virtual void write_to_cfg() = 0;
    // Rows below which "Remove" is disabled, and the most the list may hold (the "grow" tool,
    // given with set_grow_tool, is disabled there).
    virtual int min_rows() const { return 1; }
    virtual int max_rows() const { return INT_MAX; }
    // Run at the end of update_table.
    virtual void after_update() {}
    // The cell made current when the dialog shows.
    virtual int first_column() const { return 0; }
    // Whether update_table fits the columns to their contents before stretching them again.
    virtual bool resize_columns() const { return true; }
    // Cells of a column that cannot be selected.
    virtual bool is_selectable(int column) const;

    QAction* add_tool(const QString& text, const std::function<void()>& handler);
    void set_remove_tool(QAction* action) { remove_tool_ = action; }
    void set_grow_tool(QAction* action) { grow_tool_ = action; }
    // The usual "Remove": the working-list row of the current index, when there is one.
    void remove_current_row();
    // After the subclass appended a row: shows it and makes (last row, column 0) current.
    void show_appended_row();
    // Tool bar, table, the extra widget (when given) and the button row.
    void build_layout(QWidget* extra = nullptr);
    void set_current_cell(int row, int column);

    void showEvent(QShowEvent* event) override;

    cfg_t* cfg;

private slots:
    void _on_ok_clicked();
    void _on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data);

private:
    void _init_table(const QStringList& columns, bool whole_rows, const delegate_factory_t& factory);

    ui_table_view_t* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QToolBar* tool_bar_ = nullptr;
    QAction* remove_tool_ = nullptr;
    QAction* grow_tool_ = nullptr;
    ui_push_button_t* ok_button_ = nullptr;
    ui_push_button_t* cancel_button_ = nullptr;
};
