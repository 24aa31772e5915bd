// The four waveform setup trees on real configurations: clamped counts, derived rows following
// every edit, the length row's text, the name without callback and the markers' re-choice.
#include "iot_test_support.h"

#include "ui_iot_802154fsk_waveform_setup.h"
#include "ui_iot_802154qpsk_waveform_setup.h"
#include "ui_iot_itu_t_g_waveform_setup.h"
#include "ui_iot_ofdm_waveform_setup.h"

#include <gtest/gtest.h>

namespace {

using namespace brimvale_test;
using iot_test::quietly;

// Tests the four IoT waveform setup trees, each typed test run over a real configuration owned by
// cfg_tree_fixture_t. The fixture's helpers find rows by their captions. The length row is looked
// up first as "Waveform Lenght" and then as "Waveform Length", since only the O-QPSK/BPSK tree
// uses the second caption. Tests type, spin and choose as a user would and check the clamped
// values, the derived rows and the fixture's count of callbacks. A last pair of plain tests pins
// the G.9959 defaults and each tree's length caption.
template <class tree_t>
class iot_waveform_tree : public cfg_tree_fixture_t<tree_t> {
protected:
    ui_spin_widget_t* frames() { return this->spin_row("Number of Frames"); }
    ui_spin_widget_t* ratio() { return this->spin_row("OverSampling Ratio"); }
    ui_spin_widget_t* total() { return this->spin_row("Total Sample Points"); }
    ui_line_widget_t* length()
    {
        auto* row = find_row<ui_line_widget_t>(&this->tree, "Waveform Lenght");
        return row ? row : this->line("Waveform Length");
    }
};

using trees = testing::Types<ui_iot_802154fsk_waveform_setup_t, ui_iot_802154qpsk_waveform_setup_t,
                             ui_iot_itu_t_g_waveform_setup_t, ui_iot_ofdm_waveform_setup_t>;
TYPED_TEST_SUITE(iot_waveform_tree, trees);

TYPED_TEST(iot_waveform_tree, counts_are_clamped_by_the_configuration)
{
    struct case_t {
        const char* row;
        int entry;
        int shown;
    };
    const case_t cases[] = {
        {"Number of Frames", 0, 1},    {"Number of Frames", 5000, 2000}, {"Number of Frames", -1, 2000},
        {"OverSampling Ratio", 1, 2},  {"OverSampling Ratio", 100, 64},  {"OverSampling Ratio", -3, 64},
    };
    for (const case_t& c : cases) {
        ui_spin_widget_t* row = this->spin_row(c.row);
        quietly([&] { spin(row, c.entry); });
        EXPECT_EQ(row->spin_box->value(), c.shown) << c.row << " " << c.entry;
    }
    // After the loop the frames are already at 2000, so 3000 clamps to the same value and must not
    // call back.
    const int changes = this->changes;
    quietly([&] { spin(this->frames(), 3000); });
    EXPECT_EQ(this->changes, changes) << "3000 over 2000 is no change";
    EXPECT_EQ(this->frames()->spin_box->value(), 2000);
}

TYPED_TEST(iot_waveform_tree, total_and_length_follow_frames_and_ratio)
{
    // One frame's totals are read before any edit, so the later checks can scale them: 3 frames
    // must show 3 × the samples and the length.
    std::uint64_t one_frame = 0;
    double one_length = 0;
    quietly([&] {
        one_frame = this->cfg.get_total_sample_points();
        one_length = this->cfg.get_waveform_length();
    });
    EXPECT_EQ(this->total()->spin_box->value(), int(one_frame));
    quietly([&] { spin(this->frames(), 3); });
    EXPECT_EQ(this->total()->spin_box->value(), int(3 * one_frame));
    ui_line_edit_t* length = this->length()->line_edit;
    // The length is compared with a relative tolerance of 1e-5, since the row shows a rounded
    // value.
    EXPECT_NEAR(length->get_value(), 3 * one_length, 3 * one_length * 1e-5);
    // Total samples and length are derived from frames and ratio, so their rows are disabled.
    EXPECT_FALSE(this->total()->isEnabled());
    EXPECT_FALSE(this->length()->isEnabled());
    EXPECT_TRUE(length->text().endsWith("s"));
    // The row writes a length with its prefix (value type 5).
    length->set_value(0.0012, 6);
    // The row picks the unit prefix from the value: 0.0012 s shows as "1.2 ms" and 0.000512 s as
    // "512 us".
    EXPECT_EQ(length->text(), "1.2 ms");
    length->set_value(0.000512, 6);
    EXPECT_EQ(length->text(), "512 us");
}

TYPED_TEST(iot_waveform_tree, the_name_calls_no_callback_and_a_long_one_becomes_the_tooltip)
{
    ui_line_widget_t* name = this->line("Waveform Name");
    // 32 characters plus "&<é" is over 31 and mixes markup characters with a non-ASCII one. The
    // name must come back byte-exact through UTF-8 and appear as the tooltip.
    const QString long_name = QString(32, 'n') + "&<\u00e9";
    type(name, long_name);
    EXPECT_EQ(this->changes, 0);
    EXPECT_EQ(QString::fromUtf8(this->cfg.get_waveform_name().c_str()), long_name);
    EXPECT_EQ(name->line_edit->toolTip(), long_name);
    // A 31-character name clears the tooltip, and an empty name is stored as empty.
    type(name, QString(31, 'x'));
    EXPECT_TRUE(name->line_edit->toolTip().isEmpty());
    type(name, "");
    EXPECT_EQ(this->cfg.get_waveform_name(), "");
}

TYPED_TEST(iot_waveform_tree, a_rechosen_marker_calls_back_once)
{
    ui_combo_widget_t* marker_one = this->combo("Marker 1 Source");
    ui_combo_widget_t* marker_two = this->combo("Marker 2 Source");
    EXPECT_EQ(items(marker_one), QStringList({"Waveform Start", "Frame Start"}));
    EXPECT_EQ(current(marker_one), "Waveform Start");
    EXPECT_EQ(current(marker_two), "Frame Start");
    // Marker 1 already shows index 0; re-choosing it still calls back exactly once.
    choose(marker_one, 0);
    EXPECT_EQ(this->changes, 1);
    choose(marker_two, 0);
    // Moving marker 2 from "Frame Start" to index 0 stores code 0 and adds one more callback.
    EXPECT_EQ(this->cfg.get_marker_two_source(), 0);
    EXPECT_EQ(this->changes, 2);
}

TYPED_TEST(iot_waveform_tree, a_rebound_configuration_is_shown_and_edited)
{
    typename TypeParam::cfg_t other;
    quietly([&] { other.set_number_of_frames(7); });
    // After set_cfg the tree shows `other` and edits go only to it, leaving the fixture's
    // configuration at its own ratio.
    quietly([&] { this->tree.set_cfg(&other); });
    EXPECT_EQ(this->frames()->spin_box->value(), 7);
    quietly([&] { spin(this->ratio(), 16); });
    EXPECT_EQ(other.get_oversampling_ratio(), 16u);
    EXPECT_NE(this->cfg.get_oversampling_ratio(), 16u);
    // The tree is rebound to the fixture's configuration before `other` goes out of scope, so it
    // never keeps a pointer to a destroyed configuration.
    quietly([&] { this->tree.set_cfg(&this->cfg); });
}

TEST(iot_waveform_tree_values, g9959_defaults)
{
    dsq::cfg_ITU_T_G_9959_t cfg;
    ui_iot_itu_t_g_waveform_setup_t tree(&cfg);
    quietly([&] { tree.refresh_from_cfg(); });
    // G.9959 defaults as the tree shows them: 6992 total samples, a length of "45.5208 ms" and an
    // oversampling ratio of 8.
    EXPECT_EQ(find_row<ui_spin_widget_t>(&tree, "Total Sample Points")->spin_box->value(), 6992);
    EXPECT_EQ(find_row<ui_line_widget_t>(&tree, "Waveform Lenght")->line_edit->text(), "45.5208 ms");
    EXPECT_EQ(find_row<ui_spin_widget_t>(&tree, "OverSampling Ratio")->spin_box->value(), 8);
}

TEST(iot_waveform_tree_labels, only_the_oqpsk_tree_spells_length)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t qpsk;
    dsq::cfg_802_15_4_sun_fsk_t fsk;
    dsq::cfg_802_15_4_sun_ofdm_t ofdm;
    ui_iot_802154qpsk_waveform_setup_t qpsk_tree(&qpsk);
    ui_iot_802154fsk_waveform_setup_t fsk_tree(&fsk);
    ui_iot_ofdm_waveform_setup_t ofdm_tree(&ofdm);
    dsq::cfg_ITU_T_G_9959_t itu;
    ui_iot_itu_t_g_waveform_setup_t itu_tree(&itu);
    // Only the O-QPSK/BPSK tree is looked up with "Waveform Length"; the other three are found
    // under "Waveform Lenght".
    EXPECT_NE(find_row<ui_line_widget_t>(&itu_tree, "Waveform Lenght"), nullptr);
    EXPECT_NE(find_row<ui_line_widget_t>(&qpsk_tree, "Waveform Length"), nullptr);
    EXPECT_NE(find_row<ui_line_widget_t>(&fsk_tree, "Waveform Lenght"), nullptr);
    EXPECT_NE(find_row<ui_line_widget_t>(&ofdm_tree, "Waveform Lenght"), nullptr);
}

} // namespace
