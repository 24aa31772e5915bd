// The BR/EDR parameter tree on a real configuration: the hopping rules, CLK and sequence entries,
// the drift lists and kHz conversions, the dirty-transmitter dialog opened by "On", and the
// configuration's limits shown at once.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"
#include "ui_bluetooth_br_param_setup_tree.h"

#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_table_view.h"

#include <QtGui/QStandardItemModel>

using namespace brimvale_test;

namespace {

using br_param_tree = bluetooth_test::tree_fixture_t<ui_bluetooth_br_param_setup_tree_t>;

// "State" rows: the drift state, the dirty-transmitter state, the hopping state.
const int k_drift = 0;
// k_dirty and k_hopping are the indices that combo("State", …) takes to pick among the three
// "State" combos; k_drift is the first.
const int k_dirty = 1;
const int k_hopping = 2;

} // namespace

// With hopping off, only Hop Channel is editable. Turning hopping on swaps that: it enables Hop
// Selection and CLK Start and disables Hop Channel. Hop Selection 0 shows CLK Start, and 1 shows
// User Sequence in its place.
TEST_F(br_param_tree, hopping_rules)
{
    EXPECT_FALSE(row("Hop Selection")->isEnabled());
    EXPECT_FALSE(row("CLK Start")->isEnabled());
    EXPECT_FALSE(row("User Sequence")->isEnabled());
    EXPECT_TRUE(row("Hop Channel")->isEnabled());
    // In each state combo, index 1 is On and index 0 is Off; the last test reads "Off" back after
    // choosing 0.
    choose(combo("State", k_hopping), 1);
    EXPECT_TRUE(cfg.get_frequency_hopping_state());
    EXPECT_TRUE(row("Hop Selection")->isEnabled());
    EXPECT_TRUE(shown("CLK Start"));
    EXPECT_TRUE(row("CLK Start")->isEnabled());
    EXPECT_FALSE(shown("User Sequence"));
    EXPECT_FALSE(row("Hop Channel")->isEnabled());
    choose(combo("Hop Selection"), 1);
    EXPECT_EQ(cfg.get_hop_selection(), 1);
    EXPECT_FALSE(shown("CLK Start"));
    EXPECT_TRUE(shown("User Sequence"));
    // Off keeps which of the two is shown.
    choose(combo("State", k_hopping), 0);
    EXPECT_TRUE(shown("User Sequence"));
    EXPECT_FALSE(row("User Sequence")->isEnabled());
    // Hopping is off again, so Hop Channel takes input. 300 is past its top of 78, so both the
    // configuration and the box hold 78.
    spin(spin_row("Hop Channel"), 300);
    EXPECT_EQ(cfg.get_hop_channel(), 78);
    EXPECT_EQ(spin_row("Hop Channel")->spin_box->value(), 78);
}

TEST_F(br_param_tree, clk_start_and_user_sequence_entries)
{
    choose(combo("State", k_hopping), 1);
    // The CLK Start row shows the stored clock as 0x followed by seven hex digits.
    EXPECT_EQ(line("CLK Start")->line_edit->text(), "0x0000000");
    const struct {
        const char* text;
        unsigned stored;
    } clocks[] = {{"1a", 26}, {"0x1A", 26}, {"zz", 0}, {"0xFFFFFFFFF", 0x0FFFFFFF}};
    for (const auto& c : clocks) {
        type(line("CLK Start"), c.text);
        EXPECT_EQ(cfg.get_hop_clk_state(), c.stored) << c.text;
    }
    // The row is rewritten from the stored value, so the nine digits typed come back as seven.
    EXPECT_EQ(line("CLK Start")->line_edit->text(), "0xFFFFFFF");
    choose(combo("Hop Selection"), 1);
    const struct {
        const char* text;
        std::vector<std::uint8_t> stored;
        const char* shown;
    } sequences[] = {{"3,,7,", {3, 7}, "3,7"}, {"90", {78}, "78"}, {"300,1", {78, 1}, "78,1"}};
    for (const auto& c : sequences) {
        type(line("User Sequence"), c.text);
        EXPECT_EQ(cfg.get_user_hop_sequence(), c.stored) << c.text;
        EXPECT_EQ(line("User Sequence")->line_edit->text(), c.shown) << c.text;
    }
    // The configuration keeps its sequence when given none; the row shows it again.
    type(line("User Sequence"), "");
    EXPECT_EQ(line("User Sequence")->line_edit->text(), "78,1");
}

TEST_F(br_param_tree, drift_lists_and_kilohertz_rows)
{
    // The Rate list stores Hz: index 3 ("10 kHz") gives 10000, and index 2 gives 1600, which is
    // the default.
    EXPECT_EQ(items(combo("Rate")), (QStringList{"300 Hz", "500 Hz", "1.6 kHz", "10 kHz"}));
    EXPECT_EQ(items(combo("Type")), (QStringList{"Linear", "Sine"}));
    EXPECT_EQ(current(combo("Rate")), "1.6 kHz");
    choose(combo("Rate"), 3);
    EXPECT_EQ(cfg.get_frequency_drift_rate(), 10000);
    choose(combo("Rate"), 2);
    EXPECT_EQ(cfg.get_frequency_drift_rate(), 1600);
    // The configuration is changed behind the tree, so refresh_from_cfg is needed before the row
    // shows it. The box holds whole kHz, so 2500 Hz reads as 2.
    cfg.set_frequency_drift_deviation(2500);
    tree.refresh_from_cfg();
    EXPECT_EQ(spin_row("Deviation")->spin_box->value(), 2);
    EXPECT_EQ(spin_row("Deviation")->spin_box->suffix(), " kHz");
    // Typed kHz are multiplied by 1000, so 3 stores 3000 Hz.
    spin(spin_row("Deviation"), 3);
    EXPECT_EQ(cfg.get_frequency_drift_deviation(), 3000);
    spin(spin_row("Deviation"), 3000000); // x 1000 overflows 32 bits: saturates, then the bound
    // The deviation's upper bound is 100000 Hz, which is 100 kHz in the box.
    EXPECT_EQ(cfg.get_frequency_drift_deviation(), 100000);
    // The offset's lower bound is -100000 Hz, shown as -100 kHz, even for the most negative value
    // the box takes.
    spin(spin_row("Frequency Offset"), -2147483647);
    EXPECT_EQ(cfg.get_frequency_offset(), -100000);
    EXPECT_EQ(spin_row("Frequency Offset")->spin_box->value(), -100);
    EXPECT_FALSE(shown("Deviation")); // the "Frequency Drift" sub-group starts closed
    EXPECT_EQ(spin_row("Power Ramp")->spin_box->suffix(), QString::fromUtf8(" μs"));
}

TEST_F(br_param_tree, limits_and_texts_shown_at_once)
{
    // Oversampling Ratio has a floor of 2, so 1 is stored and shown as 2.
    spin(spin_row("Oversampling Ratio"), 1);
    EXPECT_EQ(cfg.get_oversampling_ratio(), 2u);
    EXPECT_EQ(spin_row("Oversampling Ratio")->spin_box->value(), 2);
    EXPECT_EQ(spin_row("Number of Packets per Set")->spin_box->minimum(), 1);
    // Packets per set run from 1 to 50, so 500 is shown as 50.
    spin(spin_row("Number of Packets per Set"), 500);
    EXPECT_EQ(spin_row("Number of Packets per Set")->spin_box->value(), 50);
    // Relative Power is shown with its unit appended to the number.
    EXPECT_EQ(line("Relative Power")->line_edit->text(), "0 dB");
    type(line("Modulation Index"), "abc"); // no number: the shown value is kept
    EXPECT_DOUBLE_EQ(cfg.get_modulation_index(), 0.315);
    EXPECT_EQ(line("Modulation Index")->line_edit->text(), "0.315");
    EXPECT_EQ(current(combo("I/Q Map")), "Normal");
    // Total Sample Points is read-only and mirrors the configuration's own value.
    EXPECT_FALSE(row("Total Sample Points")->isEnabled());
    EXPECT_EQ(line("Total Sample Points")->line_edit->text(), QString::number(cfg.get_total_sample_points()));
}

TEST_F(br_param_tree, dirty_transmitter_on_opens_the_sets_and_off_does_not)
{
    // Snapshot of the default sets, compared with the stored sets after Cancel.
    const auto defaults = cfg.get_dirty_transmitter_params();
    {
        // The handler runs on the modal dialog that choosing On opens. It edits set 1 and then
        // cancels, so the edit must not reach the configuration.
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* dialog = qobject_cast<ui_bluetooth_br_dirty_transmitter_dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->get_model()->rowCount(), 10);
            auto sets = dialog->get_dirty_transmitter_params();
            sets[0].frequency_offset = 1234;
            dialog->set_dirty_transmitter_params(sets);
            dialog->get_cancel_button()->click();
        });
        choose(combo("State", k_dirty), 1);
    }
    // Cancel still leaves the state On, yet every set stays as it was.
    EXPECT_TRUE(cfg.get_dirty_transmitter_state());
    EXPECT_EQ(cfg.get_dirty_transmitter_params(), defaults);
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* dialog = qobject_cast<ui_bluetooth_br_dirty_transmitter_dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            auto sets = dialog->get_dirty_transmitter_params();
            sets[9].symbol_timing_error = -3;
            dialog->set_dirty_transmitter_params(sets);
            dialog->get_ok_button()->click();
        });
        choose(combo("State", k_dirty), 1); // on again: the dialog opens again
    }
    EXPECT_EQ(cfg.get_dirty_transmitter_params()[9].symbol_timing_error, -3);
    // Off writes the state without opening the dialog, so no modal widget is left open.
    choose(combo("State", k_dirty), 0);
    EXPECT_FALSE(cfg.get_dirty_transmitter_state());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(current(combo("State", k_dirty)), "Off");
    // The drift state is not moved by any of the dirty-transmitter changes.
    EXPECT_EQ(current(combo("State", k_drift)), "Off");
}
