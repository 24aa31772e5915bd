// The multi-carrier offset dialog: frequency texts with SI prefixes, typed frequencies with their
// multipliers and the 100 GHz clamp, the 32-carrier cap, Clear, and the write-back on OK only.
#include "ofdm_test_support.h"
#include "ui_ofdm_multi_carrier_offset_dialog.h"

#include <gtest/gtest.h>

using namespace ofdm_test;

namespace {

using carriers_t = std::vector<std::pair<double, double>>;

// Each test gets a fresh configuration from the fixture.
class carrier_dialog : public testing::Test {
protected:
    cfg_t cfg;
};

// The prefix follows the magnitude (Hz, kHz, MHz, GHz) and the number keeps six significant
// digits, so 1234567 becomes "1.23457 MHz". The literal 999999.99999999999 is the same double as
// 1e6, so it shows as "1 MHz".
TEST(carrier_texts, frequency_offsets_take_the_prefix_their_magnitude_reaches)
{
    const struct {
        double hertz;
        const char* text;
    } cases[] = {
        {0, "0 Hz"},           {999, "999 Hz"},       {1.5e6, "1.5 MHz"},   {-2e5, "-200 kHz"},
        {1e3, "1 kHz"},        {2.5e9, "2.5 GHz"},    {1e11, "100 GHz"},    {-1e11, "-100 GHz"},
        {0.25, "0.25 Hz"},     {1234567, "1.23457 MHz"}, {999999.99999999999, "1 MHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui_ofdm_multi_carrier_offset_dialog_t::frequency_text(c.hertz), c.text) << c.hertz;
}

// A fresh configuration holds one carrier at 0 Hz and 0 dB. Remove stays disabled while only one
// row is left.
TEST_F(carrier_dialog, a_single_carrier_shows_one_row)
{
    ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
    EXPECT_EQ(dialog.windowTitle(), "Multi-Carrier Offset Window");
    EXPECT_EQ(column_titles(dialog), (QStringList{"Carrier Index", "Frequency", "Amplitude (dB)"}));
    ASSERT_EQ(dialog.get_model()->rowCount(), 1);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"1", "0 Hz", "0"}));
    EXPECT_FALSE(dialog.get_tool("Remove")->isEnabled());
    EXPECT_EQ(dialog.size(), QSize(600, 300));
}

// A suffix `k`, `m` or `g` multiplies the typed number, with or without "Hz" after it. Here `m`
// means mega. Typed values are clamped to ±100 GHz, so "500 GHz" stores 1e11. Empty text stores 0.
TEST_F(carrier_dialog, typed_frequencies_use_multipliers_and_are_clamped)
{
    cfg.baseband.set_multicarrier_frequency_offsets({1.5e6});
    ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
    dialog.show();
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"2.5g", 2.5e9, "2.5 GHz"},  {"500 GHz", 1e11, "100 GHz"}, {"-500g", -1e11, "-100 GHz"},
        {"1.5m", 1.5e6, "1.5 MHz"},  {"12k", 12e3, "12 kHz"},      {"-3 kHz", -3e3, "-3 kHz"},
        {"", 0, "0 Hz"},             {"750", 750, "750 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type_cell(dialog, 0, 1, c.typed);
        EXPECT_DOUBLE_EQ(dialog.get_carriers()[0].first, c.stored);
        EXPECT_EQ(row_texts(dialog, 0)[1], c.shown);
    }
    // An untouched frequency cell keeps what its text rounds away.
    dialog.close();
    cfg.baseband.set_multicarrier_frequency_offsets({1234567.0});
    ui_ofdm_multi_carrier_offset_dialog_t again(&cfg);
    again.show();
    // Committing an untouched editor keeps 1234567 rather than the 1.23457e6 its text would give.
    press_return(open_editor(again, 0, 1));
    EXPECT_DOUBLE_EQ(again.get_carriers()[0].first, 1234567.0);
    // The amplitude column takes plain numbers in dB.
    set_cell(again, 0, 2, -12.5);
    EXPECT_DOUBLE_EQ(again.get_carriers()[0].second, -12.5);
    EXPECT_EQ(row_texts(again, 0)[2], "-12.5");
}

// One starting carrier plus 31 Adds makes 32. Each Add makes the new row current. At 32 Add is
// disabled, and a further trigger adds nothing. Remove enables Add again.
TEST_F(carrier_dialog, add_stops_at_32_carriers_and_clear_leaves_one)
{
    ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
    dialog.show();
    for (int i = 1; i < 32; ++i)
        trigger(dialog, "Add");
    EXPECT_EQ(dialog.get_model()->rowCount(), 32);
    EXPECT_EQ(row_texts(dialog, 31), (QStringList{"32", "0 Hz", "0"}));
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(31, 0));
    EXPECT_FALSE(dialog.get_tool("Add")->isEnabled());
    trigger(dialog, "Add");
    EXPECT_EQ(dialog.get_model()->rowCount(), 32);
    trigger(dialog, "Remove");
    EXPECT_TRUE(dialog.get_tool("Add")->isEnabled());
    set_cell(dialog, 3, 2, -6);
    // Clear drops every carrier but one and resets it to 0 Hz and 0 dB, whatever was edited
    // before.
    trigger(dialog, "Clear");
    ASSERT_EQ(dialog.get_model()->rowCount(), 1);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"1", "0 Hz", "0"}));
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(0, 0));
}

// Both Cancel and closing the window reject the dialog, and the configuration keeps its two
// carriers. Only OK writes the frequency and power lists, with the added carrier appended to each.
TEST_F(carrier_dialog, ok_writes_both_lists_and_cancel_nothing)
{
    cfg.baseband.set_multicarrier_frequency_offsets({-1e6, 1e6});
    cfg.baseband.set_multicarrier_power_offsets({-3, -6});
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
        dialog.show();
        trigger(dialog, "Add");
        type_cell(dialog, 2, 1, "5m");
        set_cell(dialog, 2, 2, -10);
        if (cancel)
            QTest::mouseClick(dialog.get_cancel_button(), Qt::LeftButton);
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(cfg.baseband.get_multicarrier_count(), 2);
    }
    ui_ofdm_multi_carrier_offset_dialog_t dialog(&cfg);
    dialog.show();
    trigger(dialog, "Add");
    type_cell(dialog, 2, 1, "5m");
    set_cell(dialog, 2, 2, -10);
    // `reports_change` expects the configuration to report a change while OK is clicked.
    EXPECT_TRUE(reports_change(cfg, [&] { QTest::mouseClick(dialog.get_ok_button(), Qt::LeftButton); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(cfg.baseband.get_multicarrier_frequency_offsets(), (std::vector<double>{-1e6, 1e6, 5e6}));
    EXPECT_EQ(cfg.baseband.get_multicarrier_power_offsets(), (std::vector<double>{-3, -6, -10}));
}

} // namespace
