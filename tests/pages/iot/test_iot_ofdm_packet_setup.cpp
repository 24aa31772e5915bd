// The SUN OFDM packet tree on a real configuration: a fresh page, what the option, windowing,
// filter and FCS type move, entries clamped or refused, the header dialog's commit, and the HCS
// shown checked against a CRC-8 computed here by long division over the PHR fields shown.
#include "iot_test_support.h"

#include "ui_iot_802154_dialog_mhr.h"
#include "ui_iot_ofdm_packet_setup.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using namespace brimvale_test;
using iot_test::choose_text;
using iot_test::quietly;

// CRC-8 x^8 + x^2 + x + 1 by polynomial long division: the first eight message bits inverted
// (the register preset to ones), eight zero bits appended, the remainder inverted. Bits in the
// order sent; the first remainder bit is the most significant.
unsigned crc8_by_long_division(const std::vector<int>& message)
{
    // Coefficients run from x^8 down to x^0, with 1 at x^8, x^2, x and 1.
    const std::array<int, 9> divisor = {1, 0, 0, 0, 0, 0, 1, 1, 1};
    std::vector<int> work = message;
    // Needs at least eight message bits; phr_bits always gives 22.
    for (int i = 0; i < 8; ++i)
        work[i] ^= 1;
    // The eight appended zero bits make room for the remainder.
    work.resize(message.size() + 8, 0);
    // Each 1 still leading in the message part is cancelled by XOR with the divisor; the last step
    // reaches index size+7, which is still inside work.
    for (std::size_t i = 0; i < message.size(); ++i)
        if (work[i])
            for (std::size_t j = 0; j < divisor.size(); ++j)
                work[i + j] ^= divisor[j];
    unsigned remainder = 0;
    // The remainder is read from the eight appended positions, first bit most significant.
    for (std::size_t i = message.size(); i < work.size(); ++i)
        remainder = (remainder << 1) | unsigned(work[i]);
    // ~ flips the whole unsigned, so the mask keeps only the eight inverted remainder bits.
    return ~remainder & 0xFFu;
}

// The 22 header bits before the HCS in the order sent, each field most significant bit first:
// MCS (5 bits), reserved, Frame Length (11 bits), two reserved, scrambler seed index (2 bits),
// reserved.
std::vector<int> phr_bits(unsigned mcs, unsigned frame_length, unsigned scrambler)
{
    // Starting from zeros leaves the reserved bits 5, 17, 18 and 21 at 0.
    std::vector<int> bits(22, 0);
    // Writes the low width bits of value from position first, most significant first: MCS 3 over
    // five bits gives 0,0,0,1,1 at bits 0 to 4; higher bits of value are dropped.
    const auto put = [&bits](int first, int width, unsigned value) {
        for (int k = 0; k < width; ++k)
            bits[first + k] = int((value >> (width - 1 - k)) & 1u);
    };
    put(0, 5, mcs);
    // The frame length takes bits 6 to 16, so the largest length it can hold is 2047.
    put(6, 11, frame_length);
    put(19, 2, scrambler);
    return bits;
}

class ofdm_packet : public cfg_tree_fixture_t<ui_iot_ofdm_packet_setup_t> {
protected:
    // nth chooses among rows that share a caption, with 0 being the first.
    QString text(const QString& caption, int nth = 0) { return line(caption, nth)->line_edit->text(); }
    int value(const QString& caption) { return spin_row(caption)->spin_box->value(); }
    ui_line_widget_t* alpha_row()
    {
        // The filter row is captioned "BT" for Gaussian and "Alpha" for the Nyquist filters; when
        // no BT row is found, the Alpha row is used.
        auto* row = find_row<ui_line_widget_t>(&tree, "BT");
        return row ? row : line("Alpha");
    }
    ui_spin_widget_t* data_length() { return spin_row("Data Length (Octets)"); }
    int data_maximum()
    {
        // Asks for 65535 and reads back the clamped value; this leaves the data length at its
        // maximum, which later checks rely on.
        quietly([&] { spin(data_length(), 65535); });
        return value("Data Length (Octets)");
    }
    void choose(const QString& caption, const QString& item)
    {
        quietly([&] { choose_text(combo(caption)->combo_box, item); });
    }
    // A PHR summary row: second under the captions that the PSDU node's read-only rows share.
    QString phr(const QString& caption)
    {
        // These captions also appear under the PSDU node, so the PHR row is the second one; MCS,
        // Frame Length and HCS appear only once.
        const bool shared = caption == "Modulation and Coding" || caption == "Padding Bits" ||
                            caption == "Number of OFDM Symbols";
        return text(caption, shared ? 1 : 0);
    }
};

TEST_F(ofdm_packet, a_fresh_configuration)
{
    EXPECT_EQ(current(combo("Option")), "Option 2");
    EXPECT_EQ(text("FFT Size"), "64");
    EXPECT_EQ(text("Idle Interval"), "1 ms");
    EXPECT_EQ(value("Windowing Length"), 16);
    EXPECT_EQ(current(combo("Filter for STF Symbols")), "On");
    EXPECT_EQ(current(combo("Filter")), "None");
    EXPECT_FALSE(alpha_row()->isVisibleTo(&tree));
    EXPECT_EQ(current(combo("MCS")), "3");
    EXPECT_EQ(text("Modulation and Coding"), "QPSK 1/2 rate coded");
    EXPECT_EQ(current(combo("Scrambler")), "00 (Seed 000010111)");
    EXPECT_EQ(value("OFDM Interleaving"), 0);
    EXPECT_EQ(current(combo("FCS Type")), "0 = 4-octets");
    EXPECT_EQ(text("MAC Header"), "Off");
    EXPECT_EQ(value("Data Length (Octets)"), 1024);
    EXPECT_EQ(current(combo("Data Mode")), "Continuous");
    EXPECT_EQ(current(combo("MAC FCS")), "On");
    EXPECT_EQ(text("Padding Bits"), "26");
    EXPECT_EQ(text("Number of OFDM Symbols"), "172");
    // The PHR's MCS follows the option (0 under Option 2), not the MCS list above, which shows 3.
    EXPECT_EQ(phr("MCS"), "0");
    // The PHR text is cut to 31 characters plus "...", while the tooltip keeps all 47.
    EXPECT_EQ(phr("Modulation and Coding"), "BPSK 1/2 rate coded and 4x freq...");
    const QString whole = "BPSK 1/2 rate coded and 4x frequency repetition";
    EXPECT_EQ(line("Modulation and Coding", 1)->line_edit->toolTip(), whole);
    EXPECT_EQ(whole.size(), 47);
    // 1028 is the 1024 data octets plus the 4-octet FCS.
    EXPECT_EQ(phr("Frame Length"), "1028 Octet(s)");
    // 0xF6 is the CRC-8 of MCS 3, length 1028 and scrambler 0, which the HCS test also checks
    // directly.
    EXPECT_EQ(phr("HCS"), "0xF6");
    EXPECT_EQ(phr("Padding Bits"), "0");
    EXPECT_EQ(phr("Number of OFDM Symbols"), "6");
    // Frame Length follows the data length, the FCS type and the header, so its row is disabled.
    EXPECT_FALSE(row("Frame Length")->isEnabled());
    EXPECT_EQ(items(combo("MCS")).size(), 7);
}

TEST_F(ofdm_packet, the_option_moves_fft_size_windowing_and_phr_mcs)
{
    struct case_t {
        const char* option;
        const char* fft;
        const char* phr_mcs;
    };
    const case_t cases[] = {
        {"Option 1", "128", "0"}, {"Option 2", "64", "0"}, {"Option 3", "32", "1"}, {"Option 4", "16", "2"}};
    for (const case_t& c : cases) {
        choose("Option", c.option);
        EXPECT_EQ(text("FFT Size"), c.fft) << c.option;
        EXPECT_EQ(phr("MCS"), c.phr_mcs) << c.option;
    }
    // The loop ends on Option 4, whose PHR MCS of 2 reads as QPSK with 2x repetition.
    EXPECT_EQ(phr("Modulation and Coding"), "QPSK 1/2 rate coded and 2x freq...");
    choose("MCS", "6");
    // MCS 6 is stored even under Option 4.
    EXPECT_EQ(cfg.get_mcs_level(), dsq::k_ofdm_mcs6) << "every MCS under every option";
    choose("Option", "Option 2");
    quietly([&] { spin(spin_row("Windowing Length"), 100); });
    EXPECT_EQ(value("Windowing Length"), 100);
    choose("Option", "Option 4");
    // Option 4 lowers the windowing length to 32, and going back to Option 2 leaves 32 rather than
    // restoring 100.
    EXPECT_EQ(value("Windowing Length"), 32);
    choose("Option", "Option 2");
    EXPECT_EQ(value("Windowing Length"), 32);
    const int before = changes;
    choose("Option", "Option 2");
    EXPECT_EQ(changes, before) << "the current option changes nothing";
}

TEST_F(ofdm_packet, entries_are_clamped_by_the_configuration)
{
    struct spin_case_t {
        const char* row;
        int entry;
        int shown;
    };
    // Windowing is clamped to 16..128: 17 is shown as 18 and -1 as the maximum. Interleaving keeps
    // 0 or 1. A data length of -1 or 70000 both land on 2043, which is the 2047 frame maximum less
    // the 4-octet FCS.
    const spin_case_t spins[] = {
        {"Windowing Length", 15, 16},  {"Windowing Length", 17, 18},    {"Windowing Length", 129, 128},
        {"Windowing Length", -1, 128}, {"OFDM Interleaving", 5, 1},     {"OFDM Interleaving", 0, 0},
        {"Data Length (Octets)", -1, 2043}, {"Data Length (Octets)", 70000, 2043},
    };
    for (const spin_case_t& c : spins) {
        quietly([&] { spin(spin_row(c.row), c.entry); });
        EXPECT_EQ(value(c.row), c.shown) << c.row << " " << c.entry;
    }
    struct idle_case_t {
        const char* entry;
        unsigned us;
        const char* shown;
    };
    // An idle interval over the limit, or a negative one, is stored as 200000 us and shown as "200
    // ms"; 250 us is kept as entered.
    const idle_case_t idles[] = {{"300 ms", 200000, "200 ms"}, {"250 us", 250, "250 us"}, {"-1", 200000, "200 ms"}};
    for (const idle_case_t& c : idles) {
        quietly([&] { type(line("Idle Interval"), c.entry); });
        EXPECT_EQ(cfg.get_idle_interval(), c.us) << c.entry;
        EXPECT_EQ(text("Idle Interval"), c.shown) << c.entry;
    }
}

TEST_F(ofdm_packet, each_filter_keeps_its_own_bt_or_alpha)
{
    // Gaussian starts with a BT of 0.6.
    choose("Filter", "Gaussian");
    EXPECT_TRUE(alpha_row()->isVisibleTo(&tree));
    EXPECT_EQ(alpha_row()->label->text(), "BT");
    EXPECT_EQ(alpha_row()->line_edit->text(), "0.6");
    choose("Filter", "Root Nyquist");
    EXPECT_EQ(alpha_row()->label->text(), "Alpha");
    EXPECT_EQ(alpha_row()->line_edit->text(), "0.5");
    // A Root Nyquist alpha of 0.3 survives a trip through Nyquist, whose own value stays 0.5.
    quietly([&] { type(alpha_row(), "0.3"); });
    choose("Filter", "Nyquist");
    EXPECT_EQ(alpha_row()->line_edit->text(), "0.5");
    choose("Filter", "Root Nyquist");
    EXPECT_EQ(alpha_row()->line_edit->text(), "0.3");
    choose("Filter", "None");
    EXPECT_FALSE(alpha_row()->isVisibleTo(&tree));
}

TEST_F(ofdm_packet, bt_and_alpha_entries)
{
    struct case_t {
        const char* filter;
        const char* entry;
        double stored;
        const char* shown;
    };
    // Gaussian BT is clamped to 0.1..1, and both Nyquist alphas have a floor of 0.01; the last
    // case leaves 0.35 for the checks after the loop.
    const case_t cases[] = {
        {"Gaussian", "2", 1.0, "1"},        {"Gaussian", "0", 0.1, "0.1"},        {"Root Nyquist", "0", 0.01, "0.01"},
        {"Nyquist", "0", 0.01, "0.01"},     {"Gaussian", "0.35", 0.35, "0.35"},
    };
    for (const case_t& c : cases) {
        choose("Filter", c.filter);
        quietly([&] { type(alpha_row(), c.entry); });
        EXPECT_DOUBLE_EQ(cfg.get_filter_alpha(), c.stored) << c.filter << " " << c.entry;
        EXPECT_EQ(alpha_row()->line_edit->text(), c.shown) << c.filter << " " << c.entry;
    }
    const QValidator* validator = alpha_row()->line_edit->validator();
    ASSERT_NE(validator, nullptr);
    // The loop variable is not const, since QValidator::validate takes the text by non-const
    // reference.
    for (QString refused : {"-1", "1e3", "1.2.3", "0,5"}) {
        int position = 0;
        EXPECT_EQ(validator->validate(refused, position), QValidator::Invalid) << refused.toStdString();
    }
    const int before = changes;
    // Clearing the text reports no change and keeps the 0.35 from the last case.
    quietly([&] { type(alpha_row(), ""); });
    EXPECT_EQ(changes, before) << "an empty text calls nothing";
    EXPECT_DOUBLE_EQ(cfg.get_filter_alpha(), 0.35);
    quietly([&] { cfg.set_filter_alpha(0.1234567); });
    tree.refresh_from_cfg();
    // The value is shown with six significant digits.
    EXPECT_EQ(alpha_row()->line_edit->text(), "0.123457");
    emit alpha_row()->line_edit->editingFinished();
    // Finishing editing without touching the text keeps the full stored value, so the rounded text
    // is not written back.
    EXPECT_DOUBLE_EQ(cfg.get_filter_alpha(), 0.1234567) << "an untouched text stores nothing";
}

TEST_F(ofdm_packet, fcs_type_and_header_move_frame_length_and_data_maximum)
{
    choose("FCS Type", "1 = 2-octets");
    EXPECT_EQ(phr("Frame Length"), "1026 Octet(s)");
    // With the 2-octet FCS the maximum is 2047 - 2 = 2045.
    EXPECT_EQ(data_maximum(), 2045);
    choose("FCS Type", "0 = 4-octets");
    EXPECT_EQ(value("Data Length (Octets)"), 2043) << "lowered to the new maximum";
    quietly([&] { spin(data_length(), 1024); });

    modal_dialog_handler_t handler([&](QWidget* shown) {
        auto* dialog = dynamic_cast<ui_iot_802154_dialog_mhr_t*>(shown);
        ASSERT_NE(dialog, nullptr);
        // Index 1 is "On".
        brimvale_test::choose(dialog->get_state_box(), 1);
        dialog->get_ok_button()->click();
    });
    emit line("MAC Header")->line_edit->sig_focus_in();
    quietly([&] { handler.wait(); });
    // The header adds 23 octets: the frame length becomes 1024 + 4 + 23 = 1051, and the data
    // maximum drops to 2043 - 23 = 2020.
    EXPECT_EQ(text("MAC Header"), "23 Bytes");
    EXPECT_EQ(phr("Frame Length"), "1051 Octet(s)");
    EXPECT_EQ(data_maximum(), 2020);
}

TEST_F(ofdm_packet, stf_filtering_chosen_again_reports_again)
{
    // The fresh state is already On, yet both picks are reported, so changes reaches 2.
    choose("Filter for STF Symbols", "On");
    choose("Filter for STF Symbols", "On");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(cfg.get_stf_filter_state());
    choose("Filter for STF Symbols", "Off");
    EXPECT_FALSE(cfg.get_stf_filter_state());
    const int before = changes;
    // Unlike the STF list, re-choosing the current item of these lists reports nothing.
    for (const char* caption : {"Filter", "MCS", "Scrambler", "FCS Type"})
        choose(caption, current(combo(caption)));
    EXPECT_EQ(changes, before) << "the current item of the bounded lists changes nothing";
}

TEST_F(ofdm_packet, hcs_shown_is_the_crc8_of_the_phr_fields_shown)
{
    choose("MCS", "5");
    choose("Scrambler", "10 (Seed 101110111)");
    choose("FCS Type", "1 = 2-octets");
    // MCS 5, scrambler index 2, the 2-octet FCS and 333 data octets give a frame length of 333 + 2
    // = 335.
    quietly([&] { spin(data_length(), 333); });
    const QString hcs_before_scrambler = phr("HCS");
    const unsigned mcs = current(combo("MCS")).toUInt();
    // The scrambler's index is its seed index, so "10" gives 2.
    const unsigned scrambler = unsigned(combo("Scrambler")->combo_box->currentIndex());
    // Takes the number before the first space of "335 Octet(s)".
    const unsigned length = phr("Frame Length").section(' ', 0, 0).toUInt();
    EXPECT_EQ(length, 335u);
    const unsigned hcs = crc8_by_long_division(phr_bits(mcs, length, scrambler));
    // QString::number gives hex without leading zeros, upper-cased here to match the row's format.
    EXPECT_EQ(phr("HCS"), "0x" + QString::number(hcs, 16).toUpper());
    choose("Scrambler", "01 (Seed 000011100)");
    EXPECT_NE(phr("HCS"), hcs_before_scrambler);
    EXPECT_EQ(phr("Frame Length"), "335 Octet(s)") << "the scrambler leaves the length";
    // The scrambler index is now 1, with the MCS and length unchanged.
    EXPECT_EQ(phr("HCS"), "0x" + QString::number(crc8_by_long_division(phr_bits(mcs, length, 1)), 16).toUpper());
    // The division itself, on headers whose check values are known.
    EXPECT_EQ(crc8_by_long_division(phr_bits(3, 1028, 0)), 0xF6u);
    EXPECT_EQ(crc8_by_long_division(phr_bits(0, 0, 0)), 0xB4u);
    EXPECT_EQ(crc8_by_long_division(phr_bits(6, 2047, 3)), 0x25u);
}

TEST_F(ofdm_packet, a_bt_row_hidden_under_the_focus_writes_nothing)
{
    choose("Filter", "Gaussian");
    tree.show();
    // The window must be exposed and active before the edit can take focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    QLineEdit* edit = alpha_row()->line_edit;
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    // setText does not emit editingFinished, so 0.9 is in the edit but not committed.
    edit->setText("0.9");
    quietly([&] { cfg.set_filter_type(dsq::k_ofdm_filter_none); });
    const int before = changes;
    // The refresh hides the focused BT row; the hidden edit losing focus must not write its 0.9.
    tree.refresh_from_cfg();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alpha_row()->isVisibleTo(&tree));
    EXPECT_EQ(changes, before);
    quietly([&] { cfg.set_filter_type(dsq::k_ofdm_filter_gaussian); });
    // Back on Gaussian the stored BT is still 0.6, not the 0.9 left in the hidden edit.
    EXPECT_DOUBLE_EQ(cfg.get_filter_alpha(), 0.6);
    tree.hide();
}

} // namespace
