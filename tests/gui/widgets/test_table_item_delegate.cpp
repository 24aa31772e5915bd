// The shared cell delegate of the table dialogs: each editor reports for its own cell, at most
// once, and only when the user changed what it showed; the model is never written by it.
#include "gui/widgets/ui_double_spin_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_table_item_delegate.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QTableView>

namespace {

// Column 0 a text field, column 1 a double spin box clamped to 0..10 starting at the cell's
// number, column 2 an integer spin box, column 3 no editor.
class test_delegate_t : public ui_table_item_delegate_t {
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override
    {
        switch (index.column()) {
        case 0: {
            auto* edit = new ui_line_edit_t(parent);
            edit->setText(index.data().toString());
            return edit;
        }
        case 1: {
            auto* spin = new ui_double_spin_box_t(parent);
            spin->setRange(0, 10);
            spin->setDecimals(2);
            spin->setValue(index.data().toDouble());
            return spin;
        }
        case 2: {
            auto* spin = new ui_spin_box_t(parent);
            spin->setValue(index.data().toInt());
            return spin;
        }
        default:
            return nullptr;
        }
    }
};

class table_delegate : public testing::Test {
protected:
    table_delegate() : model(3, 4), delegate(&view), reports(&delegate, &ui_table_item_delegate_t::sig_data_modified)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                model.setItem(row, column, new QStandardItem(column == 1 ? "12.345" : QString::number(row)));
        view.setModel(&model);
        view.setItemDelegate(&delegate);
    }
    QWidget* open(int row, int column)
    {
        const QModelIndex index = model.index(row, column);
        view.edit(index);
        return view.indexWidget(index);
    }
    QWidget* create(int row, int column)
    {
        return delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(row, column));
    }
    QList<QVariant> report(int i) const { return reports.at(i); }

    QStandardItemModel model;
    QTableView view;
    test_delegate_t delegate;
    QSignalSpy reports;
};

TEST_F(table_delegate, a_changed_editor_reports_once_for_its_own_cell)
{
    auto* edit = qobject_cast<QLineEdit*>(open(2, 0));
    ASSERT_NE(edit, nullptr);
    edit->setText("changed");
    QTest::keyClick(edit, Qt::Key_Return);
    emit edit->editingFinished();  // the focus leaving finishes it again
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(report(0)[0].toUInt(), 2u);
    EXPECT_EQ(report(0)[1].toUInt(), 0u);
    EXPECT_EQ(report(0)[2].toString(), "changed");
    // The model keeps its text: the owner rebuilds it from its own list.
    EXPECT_EQ(model.index(2, 0).data().toString(), "2");
}

TEST_F(table_delegate, two_open_editors_keep_their_own_cells)
{
    auto* first = qobject_cast<ui_spin_box_t*>(create(0, 2));
    auto* second = qobject_cast<ui_spin_box_t*>(create(1, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->setValue(40);
    second->setValue(50);
    emit first->editingFinished();
    emit second->editingFinished();
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(report(0)[0].toUInt(), 0u);
    EXPECT_EQ(report(0)[2].toInt(), 40);
    EXPECT_EQ(report(1)[0].toUInt(), 1u);
    EXPECT_EQ(report(1)[2].toInt(), 50);
    delete first;
    delete second;
}

TEST_F(table_delegate, an_untouched_editor_reports_nothing)
{
    // The cell reads 12.345; the editor opened at its bound 10 and was left alone.
    auto* spin = qobject_cast<QDoubleSpinBox*>(open(1, 1));
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->value(), 10);
    QTest::keyClick(spin, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count(), 0);
    QWidget* edit = open(0, 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(open(0, 3), nullptr);
    // A changed value reports, as a double.
    spin = qobject_cast<QDoubleSpinBox*>(open(1, 1));
    ASSERT_NE(spin, nullptr);
    spin->setValue(2.5);
    QTest::keyClick(spin, Qt::Key_Return);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(report(0)[2].toDouble(), 2.5);
}

} // namespace
