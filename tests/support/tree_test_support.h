#pragma once
// Driving setup trees and table dialogs as a user does: list choices (activated), typed fields
// (editingFinished), spin boxes, rows found by their caption, cell editors opened by the table and
// finished with Return.
#include "gui_test_support.h"

#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace brimvale_test {

// Picks an item as the user does, so the handler runs.
inline void choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

inline void choose(ui_combo_widget_t* row, int index)
{
    choose(row->combo_box, index);
}

// Types as the user does: the text, then the end of the edit.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

inline void type(ui_line_widget_t* row, const QString& text)
{
    type(row->line_edit, text);
}

inline void spin(ui_spin_widget_t* row, int value)
{
    row->spin_box->setValue(value);
    emit row->spin_box->editingFinished();
}

// Types over a field with the keyboard as the user does, the edit left unfinished: the field takes
// the focus, Ctrl+A selects its text and the keys replace it. False, nothing typed, when the field
// did not take the focus.
inline bool type_over(QWidget* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != field)
        return false;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    return true;
}

// What a value field shows: a spin box's value, a line edit's text.
inline QString field_text(const QWidget* field)
{
    if (auto* spin_box = qobject_cast<const QSpinBox*>(field))
        return QString::number(spin_box->value());
    auto* line = qobject_cast<const QLineEdit*>(field);
    return line ? line->text() : QString();
}

inline QString current(ui_combo_widget_t* row)
{
    return row->combo_box->currentText();
}

inline QStringList items(ui_combo_widget_t* row)
{
    QStringList texts;
    for (int i = 0; i < row->combo_box->count(); ++i)
        texts << row->combo_box->itemText(i);
    return texts;
}

// The nth row (in creation order) of that kind under `parent` whose caption is `caption`; null
// when there is none.
template <class row_t>
row_t* find_row(const QWidget* parent, const QString& caption, int nth = 0)
{
    for (row_t* row : parent->findChildren<row_t*>())
        if (row->label && row->label->text() == caption && nth-- == 0)
            return row;
    return nullptr;
}

// Opens the cell's editor as the table does on a double click; null when the cell has none.
inline QWidget* open_editor(QTableView* table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    return table->indexWidget(index);
}

// Ends an edit with Return and lets the table close the editor.
inline void press_return(QWidget* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Sets a number cell's spin box and presses Return.
inline void set_cell(QTableView* table, int row, int column, double value)
{
    QWidget* editor = open_editor(table, row, column);
    if (auto* box = qobject_cast<QDoubleSpinBox*>(editor))
        box->setValue(value);
    else if (auto* box = qobject_cast<QSpinBox*>(editor))
        box->setValue(int(value));
    else
        FAIL() << "no spin box in cell " << row << "," << column;
    press_return(editor);
}

// Shows the widget, lets it lay out and saves its screenshot (with BRIMVALE_SCREENSHOTS=1).
inline void show_and_save(QWidget* widget, const QString& name)
{
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents();
    save_screenshot(widget, name);
}

// Opens every sub-group of a tree as its button does.
inline void open_sub_groups(QWidget* tree)
{
    for (QPushButton* button : tree->findChildren<QPushButton*>())
        if (button->objectName() == "SubItemButton")
            button->click();
    QCoreApplication::processEvents();
}

// Every visible value row of the tree ends inside it.
inline void expect_rows_fit(QWidget* tree)
{
    for (QFrame* row : tree->findChildren<QFrame*>()) {
        const bool value_row = qobject_cast<ui_combo_widget_t*>(row) || qobject_cast<ui_line_widget_t*>(row) ||
                               qobject_cast<ui_spin_widget_t*>(row);
        if (value_row && row->isVisible()) {
            EXPECT_LE(row->mapTo(tree, QPoint(row->width(), 0)).x(), tree->width());
        }
    }
}

// Picks a list item as the user does: the list takes the focus, the item becomes current and both
// activation signals follow. A disabled list or item can't be picked: nothing happens and the
// answer is false.
inline bool pick(QComboBox* list, int index)
{
    const QModelIndex item = list->model()->index(index, list->modelColumn(), list->rootModelIndex());
    if (!list->isEnabled() || !item.isValid() || !(list->model()->flags(item) & Qt::ItemIsEnabled))
        return false;
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentIndex(index);
    emit list->activated(index);
    emit list->textActivated(list->itemText(index));
    return true;
}

// One list of a tree as a user meets it: `mode` brings it up (may be empty), `list` finds it (or
// opens it) before each pick, `items` are the texts it must offer in order with the code the
// configuration must store for each (read by `stored`). An item whose text is in `opens_dialog`
// opens a modal dialog, which is answered with OK; one in `refused` is offered but refused in
// this mode: the code and the text shown stay as they were.
struct list_case_t {
    QString what;
    std::function<QComboBox*()> list;
    std::vector<std::pair<QString, long long>> items;
    std::function<long long()> stored;
    std::function<void()> mode = {};
    QStringList opens_dialog = {};
    QStringList refused = {};
};

// Every list of the table offers its texts in order, and picking each item (last to first, so
// every pick changes the stored code) stores its code. With `tree`, every list box inside it must
// be in the table, bar those in `not_lists` (boxes that are no list of codes, e.g. unit choosers).
inline void expect_lists_store_codes(const std::vector<list_case_t>& cases, const QWidget* tree = nullptr,
                                     const std::vector<QComboBox*>& not_lists = {})
{
    std::set<const QComboBox*> covered(not_lists.begin(), not_lists.end());
    for (const list_case_t& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        if (c.mode)
            c.mode();
        QComboBox* list = c.list();
        ASSERT_NE(list, nullptr);
        covered.insert(list);
        QStringList offered;
        QStringList expected;
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        for (const auto& item : c.items)
            expected << item.first;
        ASSERT_EQ(offered, expected);
        for (int i = int(c.items.size()) - 1; i >= 0; --i) {
            const auto& item = c.items[std::size_t(i)];
            list = c.list(); // a table's cell editor closes after each choice
            ASSERT_NE(list, nullptr);
            const bool refused = c.refused.contains(item.first);
            const long long before = c.stored();
            const QString shown_before = list->currentText();
            std::unique_ptr<modal_dialog_handler_t> ok; // answers the dialog the item opens
            if (c.opens_dialog.contains(item.first))
                ok = std::make_unique<modal_dialog_handler_t>(
                    [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
            EXPECT_TRUE(pick(list, i)) << "disabled: " << item.first.toStdString();
            EXPECT_EQ(c.stored(), refused ? before : item.second) << "picked " << item.first.toStdString();
            EXPECT_EQ(list->currentText(), refused ? shown_before : item.first);
        }
    }
    if (!tree)
        return;
    for (const QComboBox* list : tree->findChildren<QComboBox*>())
        EXPECT_TRUE(covered.count(list)) << "a list not in the table, offering "
                                         << (list->count() ? list->itemText(0).toStdString() : std::string("nothing"));
}

// A setup tree on the page's parameter panel, as a page shows it.
template <class tree_t>
struct tree_panel_t {
    template <class cfg_t>
    explicit tree_panel_t(cfg_t* cfg, QSize size = QSize(1000, 640))
    {
        frame.setObjectName("Param");
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new tree_t(cfg);
        layout->addWidget(tree);
        frame.resize(size);
    }
    QWidget frame;
    tree_t* tree;
};

// A setup tree on a real configuration, refreshed once, with its rows found by caption and the
// configuration's change reports counted.
template <class tree_t>
class cfg_tree_fixture_t : public testing::Test {
protected:
    using cfg_t = typename tree_t::cfg_t;

    cfg_tree_fixture_t() : tree(&cfg)
    {
        cfg.set_callback([this](bool changed) { changes += changed ? 1 : 0; });
        tree.refresh_from_cfg();
    }

    ui_combo_widget_t* combo(const QString& caption, int nth = 0)
    {
        auto* row = find_row<ui_combo_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    ui_line_widget_t* line(const QString& caption, int nth = 0)
    {
        auto* row = find_row<ui_line_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    ui_spin_widget_t* spin_row(const QString& caption, int nth = 0)
    {
        auto* row = find_row<ui_spin_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    // A row of any kind by caption, for visibility and enabled checks.
    QWidget* row(const QString& caption, int nth = 0)
    {
        for (QWidget* found : std::initializer_list<QWidget*>{
                 find_row<ui_combo_widget_t>(&tree, caption, nth),
                 find_row<ui_line_widget_t>(&tree, caption, nth),
                 find_row<ui_spin_widget_t>(&tree, caption, nth)})
            if (found)
                return found;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return &tree;
    }
    bool shown(const QString& caption, int nth = 0) { return row(caption, nth)->isVisibleTo(&tree); }

    cfg_t cfg;
    tree_t tree;
    int changes = 0;
};

} // namespace brimvale_test
