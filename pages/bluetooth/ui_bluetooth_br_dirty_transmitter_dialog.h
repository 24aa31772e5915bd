#pragma once
// "Dirty Transmitter Window": the ten dirty-transmitter sets of a BR/EDR configuration as a table,
// one row per set. The dialog edits its own copy only; the caller stores the copy after OK. The
// LE dialog derives from it and shows its sets through the same rows.
#include "gui/widgets/ui_dialog_base.h"

#include "engines/bluetooth/br_edr_dirty_transmitter_set.h"

#include <QtCore/QVariant>

#include <cstdint>
#include <vector>

class QStandardItemModel;
class ui_push_button_t;
class ui_table_view_t;

class ui_bluetooth_br_dirty_transmitter_dialog_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    using set_t = dsq::br_edr_dirty_transmitter_set_t;

    explicit ui_bluetooth_br_dirty_transmitter_dialog_t(QWidget* parent = nullptr);
    ~ui_bluetooth_br_dirty_transmitter_dialog_t() override;

    void set_dirty_transmitter_params(const std::vector<set_t>& sets);
    std::vector<set_t> get_dirty_transmitter_params() const;

    ui_table_view_t* get_table() const { return table_view; }
    QStandardItemModel* get_model() const { return item_model; }
    ui_push_button_t* get_ok_button() const { return ok_button; }
    ui_push_button_t* get_cancel_button() const { return cancel_button; }

    // What a cell of a set shows, and a committed cell value applied to a set.
    static QString cell_text(const set_t& set, int row, int column);
    static void store_cell(set_t& set, int column, const QVariant& data);

protected:
    virtual void _update_table();
    // Fills the model from these rows: the one table code of both dialogs.
    void show_rows(const std::vector<set_t>& rows);
    virtual void _init_connections();

protected slots:
    virtual void _on_table_item_modified(uint32_t row, uint32_t column, const QVariant& data);

private:
    void _init_table_view();

    ui_table_view_t* table_view = nullptr;
    QStandardItemModel* item_model = nullptr;
    ui_push_button_t* ok_button = nullptr;
    ui_push_button_t* cancel_button = nullptr;
    std::vector<set_t> dirty_transmitter_params;
};
