// The SUN FSK packet setup tree on a real configuration: defaults, the PHR rows decoded from and
// written to the packed words, the two layouts of the mode switch, the clamps the configuration
// applies, the FEC rows, 4FSK, the custom SFD, the idle interval's ramp rows, rows hidden while
// they hold the focus, and recalled values that passing through a field leaves alone.
#include "iot_test_support.h"

#include "iot_bit_text.h"
#include "iot_phr_words.h"
#include "ui_iot_802154fsk_packet_setup.h"

#include "gui/widgets/ui_tree_item.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

using namespace brimvale_test;
using iot_test::choose_text;

// The fixture provides the tree and configuration; these helpers find rows by caption and read
// their shown text or value.
class fsk_packet_tree : public cfg_tree_fixture_t<ui_iot_802154fsk_packet_setup_t> {
protected:
    QString text(const QString& caption) { return line(caption)->line_edit->text(); }
    int value(const QString& caption) { return spin_row(caption)->spin_box->value(); }
    QString node_title(int index) { return tree.get_node(index)->get_title(); }
    ui_spin_widget_t* data_length() { return spin_row("Data Length(Octets)"); }
    // Decodes one field from the packed mode-switch PHR word, so tests check the stored bits and
    // not only the rows.
    std::uint32_t ms_field(iot_page::phr_field_t field) { return iot_page::phr_field(cfg.get_mode_switch_phr(), field); }
};

// Checks the preset values as the rows show them, with the derived rows disabled.
TEST_F(fsk_packet_tree, defaults)
{
    EXPECT_EQ(text("Data Rate"), "100 kb/s");
    EXPECT_EQ(current(combo("Modulation")), "2FSK");
    EXPECT_EQ(text("Modulation Index"), "1");
    EXPECT_EQ(text("Idle Interval"), "1 ms");
    EXPECT_TRUE(shown("Ramp Symbols"));
    EXPECT_TRUE(shown("Ramp Up/Down Symbol"));
    EXPECT_EQ(value("Ramp Symbols"), 4);
    EXPECT_EQ(current(combo("Ramp Up/Down Symbol")), "First/Last");
    EXPECT_EQ(spin_row("Preamble Length")->spin_box->text(), "32 Bits");
    EXPECT_EQ(value("SFD Index"), 0);
    EXPECT_EQ(current(combo("SFD Customized")), "Off");
    EXPECT_FALSE(row("SFD Sequence")->isEnabled());
    EXPECT_EQ(text("SFD Sequence"), iot_page::text_of_bits(cfg.get_sfd_sequence()));
    EXPECT_EQ(current(combo("Mode Switch")), "Off");
    EXPECT_EQ(current(combo("FCS Type")), "0 = 4-octets");
    EXPECT_EQ(current(combo("Data Whitening")), "On");
    EXPECT_EQ(cfg.get_normal_phr(), 0x81F0);
    // Frame length is derived and read-only: 1039 octets with the 4-octet FCS.
    EXPECT_EQ(spin_row("Frame Length")->spin_box->text(), "1039 Octet(s)");
    EXPECT_FALSE(row("Frame Length")->isEnabled());
    EXPECT_EQ(current(combo("FEC")), "None");
    EXPECT_EQ(current(combo("Interleaving")), "Off");
    EXPECT_FALSE(row("Interleaving")->isEnabled());
    EXPECT_EQ(text("Padding Bits"), "0");
    EXPECT_FALSE(row("Padding Bits")->isEnabled());
    EXPECT_EQ(value("Symbol Timing Error"), 0);
    EXPECT_EQ(value("Frequency Offset"), 0);
    EXPECT_EQ(spin_row("Frequency Deviation Scaling")->spin_box->text(), "100 %");
    EXPECT_EQ(text("Gaussian BT"), "0.5");
    EXPECT_EQ(node_title(3), "PSDU");
    EXPECT_EQ(items(combo("FEC")), QStringList({"None", "RSC", "NRNSC"}));
    EXPECT_EQ(items(combo("Ramp Up/Down Symbol")), QStringList({"First/Last", "Center", "One", "Zero"}));
    // Neither a refresh nor rebinding the same configuration may write to it.
    EXPECT_EQ(text("MHR(MAC Header)"), "11 Bytes");
    tree.refresh_from_cfg();
    tree.set_cfg(&cfg);
    EXPECT_EQ(changes, 0) << "a refresh writes nothing";
}

TEST_F(fsk_packet_tree, fcs_type_and_whitening_edit_the_normal_phr)
{
    // Index 1 repacks the PHR from 0x81F0 to 0x81B8 and shortens the frame length by 2, from 1039
    // to 1037.
    choose(combo("FCS Type"), 1);
    EXPECT_EQ(cfg.get_normal_phr(), 0x81B8);
    EXPECT_EQ(value("Frame Length"), 1037);
    EXPECT_GT(changes, 0);
    // With that FCS the data length ceiling is 2034. Switching back to the 4-octet FCS lowers it
    // to 2032 and clamps the value already entered.
    spin(data_length(), 3000);
    EXPECT_EQ(data_length()->spin_box->value(), 2034);
    choose(combo("FCS Type"), 0);
    EXPECT_EQ(current(combo("FCS Type")), "0 = 4-octets");
    EXPECT_EQ(data_length()->spin_box->value(), 2032) << "lowered to the 4-octet maximum";
    spin(data_length(), 3000);
    EXPECT_EQ(data_length()->spin_box->value(), 2032);
    // Index 1 is Off and clears both bits under mask 0x18; back On, only 0x10 is set.
    choose(combo("Data Whitening"), 1);
    EXPECT_EQ(cfg.get_normal_phr() & 0x18, 0);
    EXPECT_EQ(current(combo("Data Whitening")), "Off");
    choose(combo("Data Whitening"), 0);
    EXPECT_EQ(cfg.get_normal_phr() & 0x18, 0x10);
}

// Mode switch On swaps the PSDU node for the Encoding node and shows the new-mode rows. Turning it
// Off brings the PSDU rows back unchanged.
TEST_F(fsk_packet_tree, mode_switch_shows_its_phr_and_the_encoding_node)
{
    // Sub-groups are opened first so Data Type is shown and its return can be checked.
    open_sub_groups(&tree);
    EXPECT_TRUE(shown("Data Type"));
    choose(combo("Mode Switch"), 0);
    EXPECT_TRUE(cfg.get_mode_switch());
    EXPECT_EQ(node_title(3), "Encoding");
    for (const char* hidden : {"FCS Type", "Data Whitening", "Frame Length", "MHR(MAC Header)", "Data Type",
                               "Data Length(Octets)", "MAC FCS"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    for (const char* visible : {"Mode Switch Parameter Entry", "New Mode FEC", "Page", "Modulation Scheme", "Mode",
                                "Checksum", "Parity Check", "FEC", "Interleaving", "Padding Bits"})
        EXPECT_TRUE(shown(visible)) << visible;
    // The check bits are shown but not entered, so their rows stay disabled.
    EXPECT_FALSE(row("Checksum")->isEnabled());
    EXPECT_FALSE(row("Parity Check")->isEnabled());

    choose(combo("Mode Switch"), 1);
    EXPECT_EQ(node_title(3), "PSDU");
    EXPECT_TRUE(shown("Data Type")) << "the open sub-group shows again";
    EXPECT_FALSE(shown("Page"));
    EXPECT_FALSE(shown("Checksum"));
    EXPECT_EQ(current(combo("FCS Type")), "0 = 4-octets");
    EXPECT_EQ(current(combo("Data Whitening")), "On");
    // The normal PHR settings survive the round trip: 4-octet FCS, whitening On and 1039 octets.
    EXPECT_EQ(value("Frame Length"), 1039);
}

// The cases run in order on one word. Each entry is clamped to its field's range, and the row and
// the decoded field must agree.
TEST_F(fsk_packet_tree, new_mode_edits_reach_the_word_and_the_check_bits_are_read_back)
{
    choose(combo("Mode Switch"), 0);
    struct case_t {
        const char* row;
        int entry;
        int shown;
        iot_page::phr_field_t field;
    };
    // Page 3 clamps to 1, scheme 7 to 3, mode 20 to 15 and parameter entry 7 to 3. Mode -1 ends at
    // 15, the top of its range, not at 0.
    const case_t cases[] = {
        {"Page", 3, 1, iot_page::k_ms_page},
        {"Modulation Scheme", 7, 3, iot_page::k_ms_modulation_scheme},
        {"Modulation Scheme", 2, 2, iot_page::k_ms_modulation_scheme},
        {"Mode", 20, 15, iot_page::k_ms_mode},
        {"Mode", 5, 5, iot_page::k_ms_mode},
        {"Mode", -1, 15, iot_page::k_ms_mode},
        {"Mode Switch Parameter Entry", 7, 3, iot_page::k_ms_parameter_entry},
        {"Mode Switch Parameter Entry", 1, 1, iot_page::k_ms_parameter_entry},
        {"Page", 0, 0, iot_page::k_ms_page},
    };
    QStringList checksums;
    for (const case_t& c : cases) {
        spin(spin_row(c.row), c.entry);
        EXPECT_EQ(value(c.row), c.shown) << c.row << " " << c.entry;
        EXPECT_EQ(ms_field(c.field), std::uint32_t(c.shown)) << c.row << " " << c.entry;
        // The Checksum row shows the checksum field in binary, and the Parity Check row shows the
        // parity field in decimal.
        EXPECT_EQ(text("Checksum"), QString::number(ms_field(iot_page::k_ms_checksum), 2)) << c.row;
        EXPECT_EQ(text("Parity Check"), QString::number(ms_field(iot_page::k_ms_parity))) << c.row;
        checksums << text("Checksum");
    }
    checksums.removeDuplicates();
    // More than two distinct checksums across the cases shows the check bits are recomputed after
    // each edit.
    EXPECT_GT(checksums.size(), 2) << "the check bits follow the fields";
    // The later edits to Page and the parameter entry left the scheme and mode fields alone.
    EXPECT_EQ(value("Modulation Scheme"), 2) << "other fields kept";
    EXPECT_EQ(value("Mode"), 15);

    // Index 0 is On and sets the New Mode FEC field to 1; index 1 is Off and clears it.
    choose(combo("New Mode FEC"), 0);
    EXPECT_EQ(ms_field(iot_page::k_ms_new_mode_fec), 1u);
    EXPECT_EQ(current(combo("New Mode FEC")), "On");
    choose(combo("New Mode FEC"), 1);
    EXPECT_EQ(ms_field(iot_page::k_ms_new_mode_fec), 0u);
    EXPECT_EQ(current(combo("New Mode FEC")), "Off");
}

// Each entry beyond a bound is shown at the configuration's limit.
TEST_F(fsk_packet_tree, entries_are_clamped_by_the_configuration)
{
    struct case_t {
        const char* row;
        int entry;
        int shown;
    };
    // For example, Ramp Symbols 0 becomes 1 and 300 becomes 10, SFD Index 7 becomes 1, and a
    // 10-bit preamble rises to 32.
    const case_t cases[] = {
        {"Ramp Symbols", 0, 1},
        {"Ramp Symbols", 300, 10},
        {"Ramp Symbols", 256, 10},
        {"Ramp Symbols", 3, 3},
        {"Frequency Deviation Scaling", 200, 150},
        {"Frequency Deviation Scaling", 10, 50},
        {"Frequency Deviation Scaling", 115, 115},
        {"SFD Index", 7, 1},
        {"SFD Index", -2, 0},
        {"Preamble Length", 70000, 8000},
        {"Preamble Length", 10, 32},
        {"Symbol Timing Error", 1000, 300},
        {"Symbol Timing Error", -1000, -300},
        {"Frequency Offset", 250000, 200000},
        {"Frequency Offset", -250000, -200000},
    };
    for (const case_t& c : cases) {
        spin(spin_row(c.row), c.entry);
        EXPECT_EQ(value(c.row), c.shown) << c.row << " " << c.entry;
    }
    // Typed texts are clamped too: Gaussian BT 5 becomes 1, modulation index 0.1 becomes 0.33, and
    // data rate 1000 becomes 400 kb/s.
    type(line("Gaussian BT"), "5");
    EXPECT_EQ(text("Gaussian BT"), "1");
    type(line("Modulation Index"), "0.1");
    EXPECT_EQ(text("Modulation Index"), "0.33");
    type(line("Data Rate"), "1000");
    EXPECT_EQ(text("Data Rate"), "400 kb/s");
    // The SFD Index -2 case left the configuration at 0.
    EXPECT_FALSE(cfg.get_sfd_index());

    // Both rows are put on their limits first, then the same out-of-range values are entered
    // again.
    spin(spin_row("Ramp Symbols"), 300);
    spin(spin_row("Frequency Offset"), -250000);
    // Counted once the values sit on their limits, so the repeated entries must add no change.
    const int before = changes;
    spin(spin_row("Ramp Symbols"), 300);
    spin(spin_row("Frequency Offset"), -250000);
    EXPECT_EQ(changes, before) << "beyond a limit the value already sits on";
}

// FEC decides interleaving. NRNSC forces it On and None forces it Off, both locking the row; only
// RSC leaves it Off and editable. Padding Bits is never editable.
TEST_F(fsk_packet_tree, fec_decides_whether_interleaving_can_be_chosen)
{
    struct case_t {
        const char* fec;
        const char* interleaving;
        bool editable;
    };
    const case_t cases[] = {
        {"NRNSC", "On", false},
        {"None", "Off", false},
        {"RSC", "Off", true},
    };
    for (const case_t& c : cases) {
        choose(combo("FEC"), combo("FEC")->combo_box->findText(c.fec));
        EXPECT_EQ(current(combo("Interleaving")), c.interleaving) << c.fec;
        EXPECT_EQ(row("Interleaving")->isEnabled(), c.editable) << c.fec;
        EXPECT_FALSE(row("Padding Bits")->isEnabled()) << c.fec;
    }
    // Under RSC interleaving can be set On, which gives 5 padding bits for the default frame.
    choose(combo("Interleaving"), 0);
    EXPECT_TRUE(cfg.get_interleaving_state());
    EXPECT_EQ(text("Padding Bits"), "5") << "odd frame length";
    // FEC None switches interleaving back Off and the padding back to 0.
    choose(combo("FEC"), 0);
    EXPECT_EQ(current(combo("Interleaving")), "Off");
    EXPECT_EQ(text("Padding Bits"), "0");
}

// 4FSK raises the preamble bounds to 64 and 16000 bits, and the 150 kb/s rate is kept.
TEST_F(fsk_packet_tree, four_fsk_moves_the_preamble_bounds)
{
    type(line("Data Rate"), "150");
    choose(combo("Modulation"), 1);
    EXPECT_EQ(current(combo("Modulation")), "4FSK");
    EXPECT_EQ(text("Data Rate"), "150 kb/s");
    EXPECT_EQ(value("Preamble Length"), 64);
    spin(spin_row("Preamble Length"), 10);
    EXPECT_EQ(value("Preamble Length"), 64);
    spin(spin_row("Preamble Length"), 20000);
    EXPECT_EQ(value("Preamble Length"), 16000);
    // Back on 2FSK the preamble shows 32, not the 8000 that clamping 16000 to the 2FSK ceiling
    // would give.
    choose(combo("Modulation"), 0);
    EXPECT_EQ(value("Preamble Length"), 32);
}

TEST_F(fsk_packet_tree, preamble_sequence_is_padded_to_octets_and_empty_restores_the_standard)
{
    const QString standard = text("Preamble Sequence");
    // A typed preamble is padded with zeros to a whole octet, so 1011 becomes 10110000.
    type(line("Preamble Sequence"), "1011");
    EXPECT_EQ(text("Preamble Sequence"), "10110000");
    // An empty text restores the standard sequence rather than storing nothing.
    type(line("Preamble Sequence"), "");
    EXPECT_EQ(text("Preamble Sequence"), standard);
    EXPECT_EQ(line("Preamble Sequence")->line_edit->validator(), line("SFD Sequence")->line_edit->validator())
        << "one validator for both sequences";
}

// Custom SFD texts are cut or zero-padded to 16 bits.
TEST_F(fsk_packet_tree, custom_sfd_is_cut_or_padded_and_the_engine_rule_holds)
{
    const QString standard = text("SFD Sequence");
    const int before = changes;
    choose(combo("SFD Customized"), 0);
    // Turning Custom On reports no change, while each of the two typed sequences below reports
    // one.
    EXPECT_EQ(changes, before) << "switching the custom SFD notifies nothing";
    EXPECT_TRUE(row("SFD Sequence")->isEnabled());
    // 20 bits are cut to the first 16.
    type(line("SFD Sequence"), "10101010101010101111");
    EXPECT_EQ(text("SFD Sequence"), "1010101010101010");
    // 4 bits are padded with twelve zeros.
    type(line("SFD Sequence"), "1011");
    EXPECT_EQ(text("SFD Sequence"), "1011000000000000");
    EXPECT_EQ(changes, before + 2);

    // A FEC change restores the standard SFD of the new coding while the custom setting stays on.
    choose(combo("FEC"), 1);
    EXPECT_EQ(current(combo("SFD Customized")), "On");
    EXPECT_EQ(text("SFD Sequence"), iot_page::text_of_bits(cfg.get_sfd_sequence()));
    EXPECT_NE(text("SFD Sequence"), "1011000000000000");
    // With FEC back on None, turning the custom SFD Off restores the standard sequence even after
    // "1" was typed, and locks the row.
    choose(combo("FEC"), 0);
    type(line("SFD Sequence"), "1");
    choose(combo("SFD Customized"), 1);
    EXPECT_EQ(text("SFD Sequence"), standard);
    EXPECT_FALSE(row("SFD Sequence")->isEnabled());
}

// Idle Interval 0 hides both ramp rows, and any other interval shows them again with the value
// they kept.
TEST_F(fsk_packet_tree, idle_interval_hides_and_shows_the_ramp_rows)
{
    spin(spin_row("Ramp Symbols"), 6);
    type(line("Idle Interval"), "0");
    EXPECT_EQ(cfg.get_idle_interval_us(), 0u);
    EXPECT_FALSE(shown("Ramp Symbols"));
    EXPECT_FALSE(shown("Ramp Up/Down Symbol"));
    // 1 s is above the limit, so it is stored as 200000 µs and shown as 200 ms.
    type(line("Idle Interval"), "1 s");
    EXPECT_EQ(cfg.get_idle_interval_us(), 200000u);
    EXPECT_EQ(text("Idle Interval"), "200 ms");
    EXPECT_TRUE(shown("Ramp Symbols"));
    EXPECT_EQ(value("Ramp Symbols"), 6);
    type(line("Idle Interval"), "2.5 ms");
    EXPECT_EQ(cfg.get_idle_interval_us(), 2500u);
    // A negative interval does not go to 0: it ends at the 200 ms maximum, as 1 s did.
    type(line("Idle Interval"), "-1 s");
    EXPECT_EQ(cfg.get_idle_interval_us(), 200000u);
    EXPECT_EQ(text("Idle Interval"), "200 ms");
}

// A value typed into a focused box that a refresh then hides is not stored, even though the hidden
// box still emits editingFinished once.
TEST_F(fsk_packet_tree, a_focused_row_hidden_by_a_refresh_writes_nothing)
{
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    ui_spin_box_t* ramp = spin_row("Ramp Symbols")->spin_box;
    ramp->setFocus();
    ASSERT_TRUE(ramp->hasFocus());
    ramp->setValue(9);  // typed, not finished
    QSignalSpy finished(ramp, &QAbstractSpinBox::editingFinished);
    type(line("Idle Interval"), "0");
    EXPECT_FALSE(ramp->isVisible());
    EXPECT_EQ(finished.count(), 1) << "hiding the focused box finishes its edit";
    // The preset 4 is kept, not the typed 9.
    EXPECT_EQ(cfg.get_ramp_symbols(), 4);

    choose(combo("Mode Switch"), 0);
    ui_spin_box_t* entry = spin_row("Mode Switch Parameter Entry")->spin_box;
    entry->setFocus();
    ASSERT_TRUE(entry->hasFocus());
    entry->setValue(2);
    // Turning the mode switch Off hides the parameter entry, and the 2 typed there must not reach
    // the PHR word.
    choose(combo("Mode Switch"), 1);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(iot_page::phr_field(cfg.get_mode_switch_phr(), iot_page::k_ms_parameter_entry), 0u);
}

// Recalled values finer than the rows can show stay exact when each field is passed through
// without an edit.
TEST_F(fsk_packet_tree, passing_through_fields_keeps_recalled_values)
{
    dsq::cfg_802_15_4_sun_fsk_t saved;
    saved.set_data_rate(2.4567891);
    saved.set_modulation_index(1.2345678);
    saved.set_frequency_offset(1234.5);
    saved.set_frequency_deviation_scaling(1.234);
    saved.set_gaussian_bt(0.12345678);
    iot_test::recall_into(saved, cfg);
    tree.refresh_from_cfg();
    const int before = changes;
    // The rows round for display: an offset of 1234.5 shows as 1234 and a scaling of 1.234 as 123
    // %.
    EXPECT_EQ(value("Frequency Offset"), 1234);
    EXPECT_EQ(value("Frequency Deviation Scaling"), 123);
    // editingFinished is emitted on every field with no typing; this must report no change and
    // leave every recalled value as it was.
    for (const char* caption : {"Data Rate", "Modulation Index", "Idle Interval", "Gaussian BT", "Preamble Sequence"})
        emit line(caption)->line_edit->editingFinished();
    for (const char* caption : {"Ramp Symbols", "Preamble Length", "SFD Index", "Symbol Timing Error",
                                "Frequency Offset", "Frequency Deviation Scaling"})
        emit spin_row(caption)->spin_box->editingFinished();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(cfg.get_data_rate(), 2.4567891);
    EXPECT_EQ(cfg.get_modulation_index(), 1.2345678);
    EXPECT_EQ(cfg.get_frequency_offset(), 1234.5);
    EXPECT_EQ(cfg.get_frequency_deviation_scaling(), 1.234);
    EXPECT_EQ(cfg.get_gaussian_bt(), 0.12345678);
    // A value actually entered replaces the recalled one.
    spin(spin_row("Frequency Offset"), 1000);
    EXPECT_EQ(cfg.get_frequency_offset(), 1000.0) << "a typed value is stored";
}

// The PSDU rows write into the bound configuration and follow set_cfg to another one.
TEST_F(fsk_packet_tree, psdu_rows_edit_the_same_configuration_and_a_rebound_one)
{
    choose_text(combo("Data Type")->combo_box, "PN15");
    EXPECT_EQ(cfg.pn_setup->get_pn_type(), 3);
    dsq::cfg_802_15_4_sun_fsk_t other;
    other.set_modulation_type(1);
    // After rebinding, the rows show other's values and edits go only to other.
    tree.set_cfg(&other);
    EXPECT_EQ(current(combo("Modulation")), "4FSK");
    EXPECT_EQ(current(combo("Data Type")), "PN9");
    spin(spin_row("Ramp Symbols"), 7);
    EXPECT_EQ(other.get_ramp_symbols(), 7);
    EXPECT_EQ(cfg.get_ramp_symbols(), 4);
    // Bound back to cfg before other, a local, goes out of scope.
    tree.set_cfg(&cfg);
}

} // namespace
