#pragma once
// Driving the custom OFDM trees and table dialogs as a user does: list choices (activated), typed
// fields (editingFinished), cell editors opened by the table and finished with Return.
#include "gui_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"
#include "ui_ofdm_table_dialog.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "gui/widgets/ui_table_item_delegate.h"
#include "gui/widgets/ui_table_view.h"
#include "gui/widgets/ui_tree_item.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QDoubleSpinBox>

namespace ofdm_test {

using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

using brimvale_test::choose;
using brimvale_test::current;
using brimvale_test::items;
using brimvale_test::press_return;
using brimvale_test::spin;
using brimvale_test::type;

// The texts of one table row.
inline QStringList row_texts(const ui_ofdm_table_dialog_t& dialog, int row)
{
    QStringList texts;
    for (int column = 0; column < dialog.get_model()->columnCount(); ++column)
        texts << dialog.get_model()->index(row, column).data().toString();
    return texts;
}

inline QStringList column_titles(const ui_ofdm_table_dialog_t& dialog)
{
    QStringList titles;
    for (int column = 0; column < dialog.get_model()->columnCount(); ++column)
        titles << dialog.get_model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// Opens the cell's editor as the table does on a double click; null when the cell has none.
inline QWidget* open_editor(ui_ofdm_table_dialog_t& dialog, int row, int column)
{
    return brimvale_test::open_editor(dialog.get_table(), row, column);
}

// Types into a text cell, replacing what it shows, and presses Return.
inline void type_cell(ui_ofdm_table_dialog_t& dialog, int row, int column, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(open_editor(dialog, row, column));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
    press_return(edit);
}

// Sets a number cell's spin box and presses Return.
inline void set_cell(ui_ofdm_table_dialog_t& dialog, int row, int column, double value)
{
    brimvale_test::set_cell(dialog.get_table(), row, column, value);
}

inline void trigger(ui_ofdm_table_dialog_t& dialog, const QString& tool)
{
    QAction* action = dialog.get_tool(tool);
    ASSERT_NE(action, nullptr) << tool.toStdString();
    action->trigger();
}

// Whether `action` makes the configuration report a change (the page's Update button would start
// blinking), starting from a configuration without a pending change.
template <class action_t>
bool reports_change(cfg_t& cfg, action_t action)
{
    int reports = 0;
    cfg._on_modified(false);
    cfg.set_callback([&reports](bool value) { reports += value ? 1 : 0; });
    action();
    cfg.set_callback({});
    return reports > 0;
}

} // namespace ofdm_test
