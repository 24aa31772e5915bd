// The OFDM waveform setup tree on a real configuration: the preset values, the configuration's
// clamps after each edit, which rows each switch shows, the filter mask and offset dialogs opened
// from their rows, and which edits report a change.
#include "ofdm_test_support.h"
#include "ui_ofdm_filter_mask_dialog.h"
#include "ui_ofdm_multi_carrier_offset_dialog.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "gui/widgets/ui_grid_layout.h"
#include "gui/widgets/ui_tree_item.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ofdm_test;
using namespace brimvale_test;

namespace {

// Each test gets a fresh preset configuration and a tree already refreshed from it.
class waveform_tree : public testing::Test {
protected:
    // The name is set before preset(), and the first test still reads "kept", so the preset leaves
    // the waveform name alone. The refresh comes last so the rows start out showing the preset
    // values.
    waveform_tree() : tree(&cfg)
    {
        cfg.files.set_waveform_name("kept");
        cfg.preset();
        tree.refresh_from_cfg();
    }
    QString text(ui_line_widget_t* row) const { return row->line_edit->text(); }
    int samples_per_frame() const
    {
        // Total sample points divided by the frame count as unsigned 64-bit integers, then cast to
        // int. The clamp table uses it as the ceiling the CFR block size is held to.
        return int(cfg.baseband.get_total_sample_points() / std::uint64_t(cfg.baseband.get_waveform_frame_number()));
    }
    // Opens the dialog that a row launches and answers it with the given callback.
    void open_and(ui_line_widget_t* row, const std::function<void(QWidget*)>& answer)
    {
        // Created before the emit, so it is already waiting when the row opens its dialog.
        modal_dialog_handler_t handler(answer);
        // A row opens its dialog on focus-in, so emitting the line edit's sig_focus_in acts as the
        // user clicking into the row.
        emit row->line_edit->sig_focus_in();
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on
        // to its next check after a failure here.
        ASSERT_TRUE(handler.wait());
    }

    // Declared before tree because members are built in declaration order, so cfg already exists
    // when tree(&cfg) runs in the initializer list.
    cfg_t cfg;
    ui_ofdm_waveform_setup_tree_t tree;
};

TEST(waveform_tree_texts, filter_mask_text)
{
    // Each point becomes its frequency in MHz and its level, joined by a comma, and points are
    // joined by semicolons in the given order, so -12.5e6 Hz reads -12.5.
    EXPECT_EQ(ui_ofdm_waveform_setup_tree_t::filter_mask_text(
                  {{-12.5e6, -100}, {-10e6, 0}, {10e6, 0}, {12.5e6, -100}}),
              "-12.5,-100;-10,0;10,0;12.5,-100");
    // Long values are shortened: 1234.5678901e6 Hz shows as 1234.56789 and -3.1234567 as -3.12346.
    EXPECT_EQ(ui_ofdm_waveform_setup_tree_t::filter_mask_text({{1234.5678901e6, -3.1234567}}),
              "1234.56789,-3.12346");
    // An empty mask gives an empty text, with no separator.
    EXPECT_EQ(ui_ofdm_waveform_setup_tree_t::filter_mask_text({}), "");
}

TEST(waveform_tree_texts, block_size_of_a_typed_number)
{
    // block_size_of drops the fraction toward zero, so 1000.9 gives 1000 and -7.9 gives -7. Values
    // beyond int are held at INT_MAX or INT_MIN, so 3e9 gives INT_MAX.
    const struct {
        double typed;
        int size;
    } cases[] = {{1000.9, 1000}, {-7.9, -7}, {3e9, INT_MAX}, {-3e9, INT_MIN}, {0, 0}};
    // The typed value is streamed with any failure, to show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(ui_ofdm_waveform_setup_tree_t::block_size_of(c.typed), c.size) << c.typed;
}

// Checks the preset as the rows show it, then that each switch reveals only its own rows.
TEST_F(waveform_tree, a_preset_configuration_and_its_switches)
{
    EXPECT_EQ(text(tree.get_waveform_name()), "kept");
    EXPECT_EQ(tree.get_frame_number()->spin_box->value(), 1);
    EXPECT_EQ(tree.get_oversampling()->spin_box->value(), 4);
    EXPECT_EQ(current(tree.get_mirror()), "Off");
    EXPECT_EQ(current(tree.get_cfr_enable()), "Off");
    EXPECT_EQ(current(tree.get_multicarrier_enable()), "Off");
    EXPECT_EQ(items(tree.get_carrier_phases()), (QStringList{"Fixed", "Random"}));
    // The total point count comes straight from the configuration, and this row, like the length
    // row, is read-only.
    EXPECT_EQ(text(tree.get_total_points()), QString::number(cfg.baseband.get_total_sample_points()));
    EXPECT_FALSE(tree.get_total_points()->isEnabled());
    EXPECT_FALSE(tree.get_waveform_length()->isEnabled());
    // Only the seconds suffix of the length is checked, not the number.
    EXPECT_TRUE(text(tree.get_waveform_length()).endsWith("s"));
    // With CFR and multicarrier both Off, every CFR and multicarrier row starts hidden.
    for (QWidget* row : std::initializer_list<QWidget*>{tree.get_cfr_target(), tree.get_cfr_iterations(),
                                                        tree.get_cfr_cancel(), tree.get_cfr_block_size(),
                                                        tree.get_filter_mask(), tree.get_carrier_count(),
                                                        tree.get_carrier_phases(), tree.get_frequency_offsets(),
                                                        tree.get_power_offsets()})
        EXPECT_TRUE(row->isHidden());

    // Index 1 turns CFR On, and its rows appear with the preset values. The filter mask row shows
    // too, while the carrier count stays hidden because it follows the multicarrier switch.
    choose(tree.get_cfr_enable(), 1);
    EXPECT_EQ(text(tree.get_cfr_target()), "8 dB");
    EXPECT_EQ(tree.get_cfr_iterations()->spin_box->value(), 10);
    EXPECT_EQ(text(tree.get_cfr_cancel()), "100 %");
    EXPECT_EQ(text(tree.get_cfr_block_size()), "1000");
    EXPECT_EQ(text(tree.get_filter_mask()), "-12.5,-100;-10,0;10,0;12.5,-100");
    EXPECT_FALSE(tree.get_filter_mask()->isHidden());
    EXPECT_TRUE(tree.get_carrier_count()->isHidden());

    // Multicarrier On shows one carrier with Random phase and zero frequency and power offsets.
    choose(tree.get_multicarrier_enable(), 1);
    EXPECT_EQ(text(tree.get_carrier_count()), "1");
    EXPECT_EQ(current(tree.get_carrier_phases()), "Random");
    EXPECT_EQ(text(tree.get_frequency_offsets()), "0Hz");
    EXPECT_EQ(text(tree.get_power_offsets()), "0");
    EXPECT_FALSE(tree.get_power_offsets()->isHidden());
    // Turning CFR back Off hides its rows again, even with multicarrier still On.
    choose(tree.get_cfr_enable(), 0);
    EXPECT_TRUE(tree.get_cfr_target()->isHidden());
    // A refresh only reads the configuration, so it must not report a change.
    EXPECT_FALSE(reports_change(cfg, [&] { tree.refresh_from_cfg(); }));
}

// The cases share one tree and run in order, so each starts from the value the previous one left.
// For example, the papr "no number" case expects 7.13 dB because the case before it stored 7.125.
TEST_F(waveform_tree, edits_show_the_configurations_clamps)
{
    // CFR goes On first so its rows are shown.
    choose(tree.get_cfr_enable(), 1);
    // Taken once with the preset frame count; the frame cases end back on 1 before the block cases
    // use this as the block size ceiling.
    const int spf = samples_per_frame();
    const struct {
        const char* what;
        std::function<void(ui_ofdm_waveform_setup_tree_t&)> edit;
        std::function<QString(ui_ofdm_waveform_setup_tree_t&)> shown;
        QString expected;
    } cases[] = {
        {"frames 0", [](auto& t) { spin(t.get_frame_number(), 0); },
         [](auto& t) { return QString::number(t.get_frame_number()->spin_box->value()); }, "1"},
        {"frames -4", [](auto& t) { spin(t.get_frame_number(), -4); },
         [](auto& t) { return QString::number(t.get_frame_number()->spin_box->value()); }, "1"},
        {"frames 301", [](auto& t) { spin(t.get_frame_number(), 301); },
         [](auto& t) { return QString::number(t.get_frame_number()->spin_box->value()); }, "300"},
        {"frames 1", [](auto& t) { spin(t.get_frame_number(), 1); },
         [](auto& t) { return QString::number(t.get_frame_number()->spin_box->value()); }, "1"},
        {"ratio 200", [](auto& t) { spin(t.get_oversampling(), 200); },
         [](auto& t) { return QString::number(t.get_oversampling()->spin_box->value()); }, "128"},
        {"ratio 4", [](auto& t) { spin(t.get_oversampling(), 4); },
         [](auto& t) { return QString::number(t.get_oversampling()->spin_box->value()); }, "4"},
        {"iterations 0", [](auto& t) { spin(t.get_cfr_iterations(), 0); },
         [](auto& t) { return QString::number(t.get_cfr_iterations()->spin_box->value()); }, "1"},
        {"iterations 25", [](auto& t) { spin(t.get_cfr_iterations(), 25); },
         [](auto& t) { return QString::number(t.get_cfr_iterations()->spin_box->value()); }, "20"},
        {"iterations 5", [](auto& t) { spin(t.get_cfr_iterations(), 5); },
         [](auto& t) { return QString::number(t.get_cfr_iterations()->spin_box->value()); }, "5"},
        // The configuration takes a negative count as its minimum.
        {"iterations -1", [](auto& t) { spin(t.get_cfr_iterations(), -1); },
         [](auto& t) { return QString::number(t.get_cfr_iterations()->spin_box->value()); }, "1"},
        {"papr 2", [](auto& t) { type(t.get_cfr_target(), "2"); },
         [](auto& t) { return t.get_cfr_target()->line_edit->text(); }, "3 dB"},
        {"papr 150", [](auto& t) { type(t.get_cfr_target(), "150"); },
         [](auto& t) { return t.get_cfr_target()->line_edit->text(); }, "100 dB"},
        {"papr 7.125", [](auto& t) { type(t.get_cfr_target(), "7.125 dB"); },
         [](auto& t) { return t.get_cfr_target()->line_edit->text(); }, "7.13 dB"},
        {"papr no number", [](auto& t) { type(t.get_cfr_target(), "dB"); },
         [](auto& t) { return t.get_cfr_target()->line_edit->text(); }, "7.13 dB"},
        {"cancel 120", [](auto& t) { type(t.get_cfr_cancel(), "120"); },
         [](auto& t) { return t.get_cfr_cancel()->line_edit->text(); }, "100 %"},
        {"cancel 1e999", [](auto& t) { type(t.get_cfr_cancel(), "1e999"); },
         [](auto& t) { return t.get_cfr_cancel()->line_edit->text(); }, "100 %"},
        {"block 3g", [](auto& t) { type(t.get_cfr_block_size(), "3g"); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, QString::number(spf)},
        {"block 500", [](auto& t) { type(t.get_cfr_block_size(), "500"); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, "500"},
        {"block above", [spf](auto& t) { type(t.get_cfr_block_size(), QString::number(spf + 10)); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, QString::number(spf)},
        {"block -5", [](auto& t) { type(t.get_cfr_block_size(), "-5"); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, "20"},
        {"block 500 again", [](auto& t) { type(t.get_cfr_block_size(), "500"); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, "500"},
        {"block no digits", [](auto& t) { type(t.get_cfr_block_size(), "k"); },
         [](auto& t) { return t.get_cfr_block_size()->line_edit->text(); }, "20"},
    };
    // SCOPED_TRACE adds the case name to any failure in the two lines below it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The block size row treats text without digits like -5, ending at the minimum of 20,
        // whereas the CFR target row keeps its old value when given "dB".
        c.edit(tree);
        // Each result is read back from the row after the edit, so it is what the row shows after
        // the configuration's clamp, not the text that was typed.
        EXPECT_EQ(c.shown(tree), c.expected);
    }
}

// An oversampling change rebuilds the mask from the new ratio, dropping a mask set by hand.
TEST_F(waveform_tree, the_oversampling_ratio_replaces_an_edited_mask)
{
    choose(tree.get_cfr_enable(), 1);
    // Set directly in the configuration, so a refresh is needed before the row shows it as 1,-1.
    cfg.baseband.set_cfr_filter_mask({{1e6, -1}});
    tree.refresh_from_cfg();
    EXPECT_EQ(text(tree.get_filter_mask()), "1,-1");
    spin(tree.get_oversampling(), 1);
    // At ratio 1 the rebuilt mask has its pass and stop edges both at ±10 MHz, unlike the preset's
    // ±12.5 MHz stop edges at ratio 4.
    EXPECT_EQ(text(tree.get_filter_mask()), "-10,-100;-10,0;10,0;10,-100");
}

// Checks where the two offset rows sit in the grid of the Multicarrier node.
TEST_F(waveform_tree, power_offsets_sit_below_the_frequency_offsets)
{
    // The node is looked up by its title, and the test stops if there is none.
    ui_tree_item_t* node = tree.find_node("Multicarrier");
    ASSERT_NE(node, nullptr);
    const auto cell = [node](QWidget* row) {
        // Positions start at -1, so a row the grid does not hold cannot match an expected cell.
        int r = -1, c = -1, rs = 0, cs = 0;
        node->get_grid()->getItemPosition(node->get_grid()->indexOf(row), &r, &c, &rs, &cs);
        return std::make_pair(r, c);
    };
    // Frequency offsets are in row 1 and power offsets directly below in row 2, both in column 1.
    EXPECT_EQ(cell(tree.get_frequency_offsets()), std::make_pair(1, 1));
    EXPECT_EQ(cell(tree.get_power_offsets()), std::make_pair(2, 1));
    // Column 0 of row 2 holds nothing, so the power offset row has no separate cell on its left.
    EXPECT_EQ(node->get_grid()->itemAtPosition(2, 0), nullptr);
}

TEST_F(waveform_tree, the_name_is_stored_as_typed_without_a_change_report)
{
    // The name contains a comma, a non-ASCII letter, markup characters and more than 31
    // characters, and none of them is changed or cut on storing.
    const QString name = QString::fromUtf8("Welle, \xc3\xa4 & <1> with a name longer than 31 chars");
    // Typing the name stores it but reports no change to the configuration.
    EXPECT_FALSE(reports_change(cfg, [&] { type(tree.get_waveform_name(), name); }));
    // Stored as the UTF-8 bytes of the typed text.
    EXPECT_EQ(cfg.files.get_waveform_name(), name.toUtf8().toStdString());
    EXPECT_EQ(text(tree.get_waveform_name()), name);
    // The tooltip carries the full name.
    EXPECT_EQ(tree.get_waveform_name()->line_edit->toolTip(), name);
    // Picking Mirror On reports a change once; picking the same item again reports none.
    EXPECT_TRUE(reports_change(cfg, [&] { choose(tree.get_mirror(), 1); }));
    EXPECT_FALSE(reports_change(cfg, [&] { choose(tree.get_mirror(), 1); }));
}

TEST_F(waveform_tree, filter_mask_row_opens_its_dialog_and_refreshes_after_ok_only)
{
    choose(tree.get_cfr_enable(), 1);
    // Remembered so the Cancel case can be checked against it.
    const QString shown = text(tree.get_filter_mask());
    // A change behind the tree's back shows only when the tree refreshes.
    cfg.baseband.set_cfr_target(50);
    // Cancel path: a point is removed inside the dialog, then the dialog is cancelled.
    open_and(tree.get_filter_mask(), [](QWidget* dialog) {
        auto* mask = qobject_cast<ui_ofdm_filter_mask_dialog_t*>(dialog);
        ASSERT_NE(mask, nullptr);
        mask->get_tool("Remove")->trigger();
        mask->get_cancel_button()->click();
    });
    // After Cancel the tree is not refreshed, so the mask text is unchanged and the target still
    // shows 8 dB, not the 50 stored behind its back.
    EXPECT_EQ(text(tree.get_filter_mask()), shown);
    EXPECT_EQ(text(tree.get_cfr_target()), "8 dB");
    // The configuration still holds all four preset points.
    EXPECT_EQ(cfg.baseband.get_cfr_filter_mask().size(), 4u);

    // OK path: the first point is selected and removed, then OK is clicked.
    const bool reported = reports_change(cfg, [&] {
        open_and(tree.get_filter_mask(), [](QWidget* dialog) {
            auto* mask = qobject_cast<ui_ofdm_filter_mask_dialog_t*>(dialog);
            ASSERT_NE(mask, nullptr);
            // Selecting row 0 makes Remove delete the lowest-frequency point, the one at -12.5
            // MHz.
            mask->get_table()->setCurrentIndex(mask->get_model()->index(0, 0));
            mask->get_tool("Remove")->trigger();
            mask->get_ok_button()->click();
        });
    });
    // OK reports a change and refreshes the whole tree, so the mask drops to three points and the
    // target row now shows the 50 dB set earlier.
    EXPECT_TRUE(reported);
    EXPECT_EQ(text(tree.get_filter_mask()), "-10,0;10,0;12.5,-100");
    EXPECT_EQ(text(tree.get_cfr_target()), "50 dB");
}

// Both offset rows open the same carrier dialog.
TEST_F(waveform_tree, offset_rows_open_the_carrier_dialog)
{
    // Multicarrier goes On so the offset rows are shown.
    choose(tree.get_multicarrier_enable(), 1);
    // Add followed by Cancel, from either row, leaves the carrier count at 1.
    for (ui_line_widget_t* row : {tree.get_frequency_offsets(), tree.get_power_offsets()}) {
        open_and(row, [](QWidget* dialog) {
            auto* carriers = qobject_cast<ui_ofdm_multi_carrier_offset_dialog_t*>(dialog);
            ASSERT_NE(carriers, nullptr);
            carriers->get_tool("Add")->trigger();
            carriers->get_cancel_button()->click();
        });
        EXPECT_EQ(text(tree.get_carrier_count()), "1");
    }
    // Two adds and OK give three carriers, each with zero frequency and power offset, and both
    // offset rows and the count are updated.
    open_and(tree.get_power_offsets(), [](QWidget* dialog) {
        auto* carriers = qobject_cast<ui_ofdm_multi_carrier_offset_dialog_t*>(dialog);
        ASSERT_NE(carriers, nullptr);
        carriers->get_tool("Add")->trigger();
        carriers->get_tool("Add")->trigger();
        carriers->get_ok_button()->click();
    });
    EXPECT_EQ(text(tree.get_carrier_count()), "3");
    EXPECT_EQ(text(tree.get_frequency_offsets()), "0Hz,0Hz,0Hz");
    EXPECT_EQ(text(tree.get_power_offsets()), "0,0,0");
    // After the dialog closes, focus is not left on the frequency offsets field.
    EXPECT_FALSE(tree.get_frequency_offsets()->line_edit->hasFocus());
}

} // namespace
