// The dirty-transmitter dialogs: the rows of the configuration's sets, one editor per column with
// its range, one commit per changed editor and none for an untouched one, and the LE sets shown
// through the same table and clamped by the LE configuration after OK.
#include "gui_test_support.h"
#include "tree_test_support.h"
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"
#include "ui_bluetooth_le_dirty_transmitter_dialog.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/widgets/ui_double_spin_box.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_item_delegate.h"
#include "gui/widgets/ui_table_view.h"

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>

using namespace brimvale_test;
using br_dialog_t = ui_bluetooth_br_dirty_transmitter_dialog_t;
using le_dialog_t = ui_bluetooth_le_dirty_transmitter_dialog_t;

namespace {

// Reads the display text of every column of one row, left to right. LE dialogs pass too, since
// they convert to br_dialog_t.
QStringList row_texts(const br_dialog_t& dialog, int row)
{
    QStringList texts;
    for (int column = 0; column < dialog.get_model()->columnCount(); ++column)
        texts << dialog.get_model()->index(row, column).data().toString();
    return texts;
}

// Forwards to the shared helper with the dialog's table, so tests can pass the dialog itself.
void set_cell(br_dialog_t& dialog, int row, int column, double value)
{
    brimvale_test::set_cell(dialog.get_table(), row, column, value);
}

// Column 1 is the State column, and its editor is a combo. Pending events are processed after the
// index change, before the caller reads the sets.
void choose_state(br_dialog_t& dialog, int row, int index)
{
    auto* list = qobject_cast<QComboBox*>(open_editor(dialog.get_table(), row, 1));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

// Each test starts with the dialog holding the sets of a fresh BR/EDR configuration, loaded in the
// constructor.
class br_dialog_test : public testing::Test {
protected:
    br_dialog_test() { dialog.set_dirty_transmitter_params(cfg.get_dirty_transmitter_params()); }
    dsq::cfg_bluetooth_br_edr_t cfg;
    br_dialog_t dialog;
};

} // namespace

TEST_F(br_dialog_test, window_and_the_ten_default_sets)
{
    EXPECT_EQ(dialog.windowTitle(), "Dirty Transmitter Window");
    EXPECT_EQ(dialog.size(), QSize(920, 300));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.get_ok_button()->autoDefault());
    EXPECT_FALSE(dialog.get_cancel_button()->autoDefault());
    EXPECT_EQ(dialog.get_ok_button()->width(), 80);
    QStringList titles;
    for (int column = 0; column < 5; ++column)
        titles << dialog.get_model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Index", "State", "Frequency Offset[Hz]", "Modulation Index",
                                   "Symbol Timing Error[ppm]"}));
    ASSERT_EQ(dialog.get_model()->rowCount(), 10);
    // Each row shows a 1-based Index, State as On or Off, and the numbers as stored; for example,
    // set 1 is 75000 Hz, 0.28 and -20 ppm.
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"1", "On", "75000", "0.28", "-20"}));
    EXPECT_EQ(row_texts(dialog, 2), (QStringList{"3", "On", "-2000", "0.29", "20"}));
    EXPECT_EQ(row_texts(dialog, 9), (QStringList{"10", "On", "-75000", "0.35", "20"}));
    // An empty list clears every row.
    dialog.set_dirty_transmitter_params({});
    EXPECT_EQ(dialog.get_model()->rowCount(), 0);
}

TEST_F(br_dialog_test, editors_and_their_ranges)
{
    // The Index column opens no editor.
    EXPECT_EQ(open_editor(dialog.get_table(), 0, 0), nullptr);
    const struct {
        int column;
        double min, max;
    } ranges[] = {{2, -200000, 200000}, {3, 0.05, 0.95}, {4, -50, 50}};
    for (const auto& r : ranges) {
        QWidget* editor = open_editor(dialog.get_table(), 1, r.column);
        auto* box = qobject_cast<QAbstractSpinBox*>(editor);
        ASSERT_NE(box, nullptr) << r.column;
        if (auto* d = qobject_cast<QDoubleSpinBox*>(editor)) {
            EXPECT_DOUBLE_EQ(d->minimum(), r.min);
            EXPECT_DOUBLE_EQ(d->maximum(), r.max);
            EXPECT_EQ(d->decimals(), 6);
        } else {
            auto* s = qobject_cast<QSpinBox*>(editor);
            EXPECT_EQ(s->minimum(), int(r.min));
            EXPECT_EQ(s->maximum(), int(r.max));
        }
        // Return closes each editor before the next one opens.
        press_return(editor);
    }
    auto* list = qobject_cast<QComboBox*>(open_editor(dialog.get_table(), 1, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Off");
    // Row 1's state is On, so its combo opens at index 1.
    EXPECT_EQ(list->currentIndex(), 1);
}

TEST_F(br_dialog_test, each_column_commits_into_its_field)
{
    set_cell(dialog, 0, 2, 250000); // the editor stops at its bound
    set_cell(dialog, 1, 3, 0.5);
    set_cell(dialog, 2, 4, -7);
    // Index 0 of the state combo is Off.
    choose_state(dialog, 3, 0);
    const auto sets = dialog.get_dirty_transmitter_params();
    EXPECT_EQ(sets[0].frequency_offset, 200000);
    EXPECT_DOUBLE_EQ(sets[1].modulation_index, 0.5);
    EXPECT_EQ(sets[2].symbol_timing_error, -7);
    EXPECT_FALSE(sets[3].state);
    // The model's text follows the committed state.
    EXPECT_EQ(row_texts(dialog, 3)[1], "Off");
    choose_state(dialog, 3, 1);
    EXPECT_TRUE(dialog.get_dirty_transmitter_params()[3].state);
    // The other fields of the edited sets stayed.
    EXPECT_EQ(sets[1].frequency_offset, 14000);
    EXPECT_EQ(sets[0].symbol_timing_error, -20);
}

// The model shows 0.1234567 to six decimals. Opening the editor and pressing Return with no change
// must emit no sig_data_modified, so the seventh decimal survives.
TEST_F(br_dialog_test, an_untouched_editor_commits_nothing)
{
    auto sets = cfg.get_dirty_transmitter_params();
    sets[4].modulation_index = 0.1234567;
    dialog.set_dirty_transmitter_params(sets);
    EXPECT_EQ(row_texts(dialog, 4)[3], "0.123457");
    auto* delegate = qobject_cast<ui_table_item_delegate_t*>(dialog.get_table()->itemDelegateForColumn(3));
    ASSERT_NE(delegate, nullptr);
    QSignalSpy commits(delegate, &ui_table_item_delegate_t::sig_data_modified);
    press_return(open_editor(dialog.get_table(), 4, 3));
    EXPECT_EQ(commits.count(), 0);
    // This comparison is exact: the stored value is still 0.1234567, not the shown 0.123457.
    EXPECT_EQ(dialog.get_dirty_transmitter_params()[4].modulation_index, 0.1234567);
    set_cell(dialog, 4, 3, 0.5);
    // A real change commits once, and the row shows the new value without trailing zeros.
    EXPECT_EQ(commits.count(), 1);
    EXPECT_EQ(row_texts(dialog, 4)[3], "0.5");
}

// exec runs the dialog modally. The handler edits set 1 and presses a button from inside that
// event loop.
TEST_F(br_dialog_test, cancel_and_ok_through_exec)
{
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* d = static_cast<br_dialog_t*>(shown);
            set_cell(*d, 0, 2, 1000);
            d->get_cancel_button()->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    modal_dialog_handler_t handler([](QWidget* shown) {
        auto* d = static_cast<br_dialog_t*>(shown);
        set_cell(*d, 0, 2, 1000);
        d->get_ok_button()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Through OK, the edit is kept in the dialog's sets.
    EXPECT_EQ(dialog.get_dirty_transmitter_params()[0].frequency_offset, 1000);
}

// An LE dialog starts empty and then shows LE sets in the same table, with the same editors.
TEST(le_dialog_test, le_sets_share_the_table_and_the_configuration_clamps_after_ok)
{
    dsq::cfg_bluetooth_le_t cfg;
    le_dialog_t dialog;
    EXPECT_EQ(dialog.get_model()->rowCount(), 0);
    dialog.set_dirty_transmitter_params(cfg.get_dirty_transmitter_params());
    ASSERT_EQ(dialog.get_model()->rowCount(), 10);
    EXPECT_EQ(row_texts(dialog, 0)[0], "1");
    // The BR/EDR ranges hold in the LE dialog too.
    set_cell(dialog, 0, 2, 150000);
    set_cell(dialog, 0, 3, 0.9);
    choose_state(dialog, 1, 0);
    const auto edited = dialog.get_dirty_transmitter_params();
    // 150000 is inside the editor's ±200000 range, which is the same in the LE dialog.
    EXPECT_EQ(edited[0].frequency_offset, 150000);
    EXPECT_DOUBLE_EQ(edited[0].modulation_index, 0.9);
    EXPECT_FALSE(edited[1].state);
    // Called through the base class, the getter returns nothing: the LE sets are not kept in the
    // base's list.
    EXPECT_TRUE(static_cast<br_dialog_t&>(dialog).get_dirty_transmitter_params().empty());
    // The LE configuration clamps as it stores: 150000 Hz becomes 100000, and 0.9 becomes 0.55.
    cfg.set_dirty_transmitter_params(edited);
    const auto stored = cfg.get_dirty_transmitter_params();
    EXPECT_EQ(stored[0].frequency_offset, 100000);
    EXPECT_DOUBLE_EQ(stored[0].modulation_index, 0.55);
    // A fresh LE dialog given the stored sets shows the clamped values.
    le_dialog_t reopened;
    reopened.set_dirty_transmitter_params(stored);
    EXPECT_EQ(row_texts(reopened, 0)[2], "100000");
    EXPECT_EQ(row_texts(reopened, 0)[3], "0.55");
}
