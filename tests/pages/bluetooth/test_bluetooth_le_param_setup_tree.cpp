// The LE parameter tree on a real configuration: its lists and their keys, the kHz rows, a text
// without a number, the configuration's lower limit shown at once and the LE dirty-transmitter
// dialog opened by "On".
#include "bluetooth_test_support.h"
#include "ui_bluetooth_le_dirty_transmitter_dialog.h"
#include "ui_bluetooth_le_param_setup_tree.h"

#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_view.h"

#include <QtGui/QStandardItemModel>

using namespace brimvale_test;

namespace {

using le_param_tree = bluetooth_test::tree_fixture_t<ui_bluetooth_le_param_setup_tree_t>;

// As the second argument of combo("State", ...), index 1 picks the second row captioned "State".
const int k_dirty = 1; // the second "State" row

} // namespace

// Picking an entry writes its value, not its index: entry 2 of the packet count writes 50 and Rate
// entry 1 writes 750. The LE tree has no Relative Power or Hop Selection row.
TEST_F(le_param_tree, lists_and_their_keys)
{
    EXPECT_EQ(items(combo("Number of Packets per Set")), (QStringList{"1", "2", "50"}));
    choose(combo("Number of Packets per Set"), 2);
    EXPECT_EQ(cfg.get_number_of_packets_per_set(), 50);
    EXPECT_EQ(current(combo("Number of Packets per Set")), "50");
    EXPECT_EQ(items(combo("Rate")), (QStringList{"625 Hz", "750 Hz", "1250 Hz"}));
    choose(combo("Rate"), 1);
    EXPECT_EQ(cfg.get_frequency_drift_rate(), 750);
    EXPECT_EQ(items(combo("I/Q Map")), (QStringList{"Normal", "Invert"}));
    EXPECT_EQ(find_row<ui_line_widget_t>(&tree, "Relative Power"), nullptr);
    EXPECT_EQ(find_row<ui_combo_widget_t>(&tree, "Hop Selection"), nullptr);
}

// -2500 Hz shows as -2 kHz and 4 kHz is written as 4000 Hz. The largest int for Deviation is
// stored as 100000 Hz. An oversampling ratio of 1 is not kept: the spin shows the configuration's
// value, which is above 1. The text "abc" changes neither the stored index nor the shown text.
TEST_F(le_param_tree, kilohertz_rows_and_entries_the_configuration_limits)
{
    cfg.set_frequency_offset(-2500);
    tree.refresh_from_cfg();
    EXPECT_EQ(spin_row("Frequency Offset")->spin_box->value(), -2);
    spin(spin_row("Frequency Offset"), 4);
    EXPECT_EQ(cfg.get_frequency_offset(), 4000);
    spin(spin_row("Deviation"), 2147483647);
    EXPECT_EQ(cfg.get_frequency_drift_deviation(), 100000);
    spin(spin_row("Oversampling Ratio"), 1);
    EXPECT_EQ(spin_row("Oversampling Ratio")->spin_box->value(), cfg.get_oversampling_ratio());
    EXPECT_GT(cfg.get_oversampling_ratio(), 1);
    const double index = cfg.get_modulation_index();
    const QString shown = line("Modulation Index")->line_edit->text();
    type(line("Modulation Index"), "abc");
    EXPECT_EQ(cfg.get_modulation_index(), index);
    EXPECT_EQ(line("Modulation Index")->line_edit->text(), shown);
}

// Choosing "On" opens a modal dialog, and the handler acts on it while choose() runs. Cancel still
// leaves the state on but keeps the parameters. OK stores the edited first row limited to 100000
// and 0.55. Choosing "Off" sets the state off and leaves no modal dialog open.
TEST_F(le_param_tree, dirty_transmitter_on_opens_the_le_sets_and_off_does_not)
{
    const auto defaults = cfg.get_dirty_transmitter_params();
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* dialog = dynamic_cast<ui_bluetooth_le_dirty_transmitter_dialog_t*>(shown);
            // A failed ASSERT here returns only from the lambda, not from the test.
            ASSERT_NE(dialog, nullptr);
            set_cell(dialog->get_table(), 0, 2, 150000);
            dialog->get_cancel_button()->click();
        });
        choose(combo("State", k_dirty), 1);
    }
    EXPECT_TRUE(cfg.get_dirty_transmitter_state());
    EXPECT_EQ(cfg.get_dirty_transmitter_params(), defaults);
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* dialog = dynamic_cast<ui_bluetooth_le_dirty_transmitter_dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            // The dialog's table holds ten rows.
            EXPECT_EQ(dialog->get_model()->rowCount(), 10);
            set_cell(dialog->get_table(), 0, 2, 150000);
            set_cell(dialog->get_table(), 0, 3, 0.9);
            dialog->get_ok_button()->click();
        });
        choose(combo("State", k_dirty), 1);
    }
    EXPECT_EQ(cfg.get_dirty_transmitter_params()[0].frequency_offset, 100000);
    EXPECT_DOUBLE_EQ(cfg.get_dirty_transmitter_params()[0].modulation_index, 0.55);
    choose(combo("State", k_dirty), 0);
    EXPECT_FALSE(cfg.get_dirty_transmitter_state());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
