// The O-QPSK/BPSK packet setup tree on a real configuration: defaults, scheme and band with the
// derived rate and the BPSK band items, the PHR octet following the frame, the clamps, the
// impairments' trace line and recalled values that passing through a field leaves alone.
#include "iot_test_support.h"

#include "ui_iot_802154qpsk_packet_setup.h"

#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

namespace {

using namespace brimvale_test;

// Helpers look rows up by their visible caption; cfg, tree, the changes counter and the row
// lookups come from cfg_tree_fixture_t.
class qpsk_packet_tree : public cfg_tree_fixture_t<ui_iot_802154qpsk_packet_setup_t> {
protected:
    QString text(const QString& caption) { return line(caption)->line_edit->text(); }
    int value(const QString& caption) { return spin_row(caption)->spin_box->value(); }
    // Reads the item's flags through the combo box model. A band that BPSK rules out stays in the
    // list with Qt::ItemIsEnabled cleared, so count() alone cannot tell it apart.
    bool band_enabled(int index)
    {
        QComboBox* list = combo("Frequency Band")->combo_box;
        return list->model()->flags(list->model()->index(index, 0)) & Qt::ItemIsEnabled;
    }
};

TEST_F(qpsk_packet_tree, defaults)
{
    EXPECT_EQ(text("Preamble (Hex)"), "00 00 00 00 ");
    // The size check pins the trailing space: four "00 " groups make 12 characters.
    EXPECT_EQ(text("Preamble (Hex)").size(), 12);
    EXPECT_EQ(text("SFD (Hex)"), "A7");
    EXPECT_EQ(text("PHR (Hex)"), "21");
    EXPECT_EQ(spin_row("Data Rate")->spin_box->text(), "250 kb/s");
    EXPECT_EQ(current(combo("PHY Scheme")), "O-QPSK");
    EXPECT_EQ(current(combo("Frequency Band")), "2450 MHz");
    EXPECT_EQ(text("Idle Interval"), "100 us");
    EXPECT_EQ(spin_row("Symbol Timing Error")->spin_box->text(), "0 ppm");
    EXPECT_EQ(spin_row("Frequency Offset")->spin_box->text(), "0 Hz");
    for (const char* read_only : {"Data Rate", "Preamble (Hex)", "SFD (Hex)", "PHR (Hex)"})
        EXPECT_FALSE(row(read_only)->isEnabled()) << read_only;
    EXPECT_EQ(text("MHR (MAC Header)"), "11 Bytes");
    EXPECT_EQ(items(combo("Frequency Band")), QStringList({"780 MHz", "868 MHz", "915 MHz", "2450 MHz"}));
    // Refreshing and rebinding to the same configuration only read it, so the counter must stay at
    // 0.
    tree.refresh_from_cfg();
    tree.set_cfg(&cfg);
    EXPECT_EQ(changes, 0) << "a refresh writes nothing";
}

TEST_F(qpsk_packet_tree, scheme_and_band_give_the_rate_and_the_bands_bpsk_allows)
{
    struct case_t {
        int scheme_before;
        int band_before;
        int scheme;
        const char* band;
        int kbps;
        bool outer_bands_enabled;
    };
    // Each case writes the scheme and band straight into cfg and refreshes, then picks the scheme
    // through the combo. O-QPSK at 2450 MHz (index 3) switched to BPSK lands on 915 MHz at 40
    // kb/s. From 780 MHz (index 0) it lands on 868 MHz at 20 kb/s. Going back to O-QPSK keeps 868
    // MHz at 100 kb/s, and O-QPSK at 915 MHz gives 250 kb/s.
    const case_t cases[] = {
        {0, 3, 1, "915 MHz", 40, false},
        {0, 0, 1, "868 MHz", 20, false},
        {1, 1, 0, "868 MHz", 100, true},
        {0, 2, 0, "915 MHz", 250, true},
    };
    for (const case_t& c : cases) {
        cfg.set_phy_scheme(c.scheme_before);
        cfg.set_frequency_band(c.band_before);
        tree.refresh_from_cfg();
        choose(combo("PHY Scheme"), c.scheme);
        EXPECT_EQ(current(combo("Frequency Band")), c.band) << c.scheme_before << " " << c.band_before;
        EXPECT_EQ(value("Data Rate"), c.kbps) << c.band;
        EXPECT_EQ(band_enabled(0), c.outer_bands_enabled) << c.band;
        EXPECT_EQ(band_enabled(3), c.outer_bands_enabled) << c.band;
        EXPECT_TRUE(band_enabled(1) && band_enabled(2));
        // The outer bands are disabled, not removed, so the list keeps four entries under both
        // schemes.
        EXPECT_EQ(combo("Frequency Band")->combo_box->count(), 4);
    }
    // BPSK: an outer band handed over is clamped into 868 to 915 MHz.
    choose(combo("PHY Scheme"), 1);
    // Index 3 is 2450 MHz, outside what BPSK allows, so the shown band falls back to 915 MHz;
    // index 2 below is that same band.
    choose(combo("Frequency Band"), 3);
    EXPECT_EQ(current(combo("Frequency Band")), "915 MHz");
    const int before = changes;
    choose(combo("Frequency Band"), 2);
    EXPECT_EQ(changes, before) << "the chosen band again changes nothing";
}

TEST_F(qpsk_packet_tree, phr_follows_data_length_mac_header_and_fcs)
{
    spin(spin_row("Data Length (Octets)"), 30);
    EXPECT_EQ(text("PHR (Hex)"), "2B");  // 11 + 30 + 2
    choose(combo("MAC FCS"), 1);
    // Turning the FCS off (index 1) drops its 2 octets: 41 is 0x29.
    EXPECT_EQ(text("PHR (Hex)"), "29");
    cfg.set_mac_header_state(false);
    tree.refresh_from_cfg();
    // With the header off, only the 30 data octets remain, which is 0x1E.
    EXPECT_EQ(text("PHR (Hex)"), "1E");
    EXPECT_EQ(text("MHR (MAC Header)"), "Off");
    spin(spin_row("Data Length (Octets)"), 5);
    // A length under 16 still shows two hex digits.
    EXPECT_EQ(text("PHR (Hex)"), "05");
}

TEST_F(qpsk_packet_tree, entries_are_clamped_by_the_configuration)
{
    struct case_t {
        const char* row;
        int entry;
        int shown;
    };
    // Entries past the limits come back as ±300 ppm and ±200000 Hz; values inside the limits pass
    // unchanged.
    const case_t cases[] = {
        {"Symbol Timing Error", 1000, 300},  {"Symbol Timing Error", -1000, -300},
        {"Symbol Timing Error", 12, 12},     {"Frequency Offset", 250000, 200000},
        {"Frequency Offset", -250000, -200000}, {"Frequency Offset", 77, 77},
    };
    for (const case_t& c : cases) {
        spin(spin_row(c.row), c.entry);
        EXPECT_EQ(value(c.row), c.shown) << c.row << " " << c.entry;
    }
    // 1 s is above the 200 ms ceiling, so it is stored as exactly 0.2 s and shown in milliseconds.
    // A negative entry stores 0 and shows "0 ns".
    type(line("Idle Interval"), "1 s");
    EXPECT_EQ(cfg.get_idle_interval_time(), 0.2);
    EXPECT_EQ(text("Idle Interval"), "200 ms");
    type(line("Idle Interval"), "-5 ms");
    EXPECT_EQ(cfg.get_idle_interval_time(), 0.0);
    EXPECT_EQ(text("Idle Interval"), "0 ns");
    type(line("Idle Interval"), "2.5 ms");
    EXPECT_DOUBLE_EQ(cfg.get_idle_interval_time(), 0.0025);
}

// Filled by record_debug_line while it is installed as the message handler.
QStringList g_debug_lines;

// Keeps only QtDebugMsg lines, each prefixed with its category name; "default" marks messages
// logged without a named category.
void record_debug_line(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg)
        g_debug_lines << QString(context.category) + ": " + message;
}

TEST_F(qpsk_packet_tree, impairment_edits_trace_the_value_handed_over)
{
    g_debug_lines.clear();
    // The previous handler is restored right after the two edits, so only their lines are caught.
    const QtMessageHandler previous = qInstallMessageHandler(record_debug_line);
    spin(spin_row("Symbol Timing Error"), 1000);
    spin(spin_row("Frequency Offset"), -42);
    qInstallMessageHandler(previous);
    // The trace carries the entry as handed over, 1000, not the 300 the spin box clamps it to.
    EXPECT_EQ(g_debug_lines, QStringList({"default: 1000", "default: -42"}));
}

TEST_F(qpsk_packet_tree, passing_through_fields_keeps_recalled_values)
{
    // The recalled values carry more precision than the rows show: 123.4567 us displays as
    // "123.457 us" and 1234.5 Hz as 1234.
    dsq::cfg_802_15_4_oqpsk_bpsk_t saved;
    saved.set_idle_interval_time(0.0001234567);
    saved.set_frequency_offset(1234.5);
    iot_test::recall_into(saved, cfg);
    tree.refresh_from_cfg();
    EXPECT_EQ(text("Idle Interval"), "123.457 us");
    EXPECT_EQ(value("Frequency Offset"), 1234);
    const int before = changes;
    // editingFinished without an edit must not write the displayed, rounded values back, so the
    // counter and the exact stored values stay as they were.
    emit line("Idle Interval")->line_edit->editingFinished();
    emit spin_row("Frequency Offset")->spin_box->editingFinished();
    emit spin_row("Symbol Timing Error")->spin_box->editingFinished();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(cfg.get_idle_interval_time(), 0.0001234567);
    EXPECT_EQ(cfg.get_frequency_offset(), 1234.5);
    type(line("Idle Interval"), "123 us");
    EXPECT_DOUBLE_EQ(cfg.get_idle_interval_time(), 0.000123) << "a typed value is stored";
}

TEST_F(qpsk_packet_tree, a_rebound_configuration_is_shown_and_edited)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t other;
    other.set_phy_scheme(1);
    // other is local to this test, so the tree is bound back to cfg at the end. The BPSK scheme
    // shows 915 MHz.
    tree.set_cfg(&other);
    EXPECT_EQ(current(combo("PHY Scheme")), "BPSK");
    EXPECT_EQ(current(combo("Frequency Band")), "915 MHz");
    spin(spin_row("Symbol Timing Error"), 5);
    // The edit reaches only the bound configuration.
    EXPECT_EQ(other.get_symbol_timing_error(), 5);
    EXPECT_EQ(cfg.get_symbol_timing_error(), 0);
    tree.set_cfg(&cfg);
}

} // namespace
