// The G.9959 packet tree on a real configuration: what each rate fixes, the header dialog's commit
// through the PSDU rows, clamped entries, untouched fields that store nothing, and rows hidden
// under the focus that write nothing.
#include "iot_test_support.h"

#include "ui_iot_itu_packet_setup.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QTableWidget>

#include <functional>

namespace {

using namespace brimvale_test;
using dialog_t = ui_iot_itu_dialog_mhr_t;
using iot_test::choose_text;
using iot_test::quietly;

// data_length and ppdu name the two rows the tests recheck after each change.
class itu_packet : public cfg_tree_fixture_t<ui_iot_itu_packet_setup_t> {
protected:
    QString text(const QString& caption) { return line(caption)->line_edit->text(); }
    int value(const QString& caption) { return spin_row(caption)->spin_box->value(); }
    ui_spin_widget_t* data_length() { return spin_row("Data Length (Octets)"); }
    QString ppdu() { return text("PPDU Length (Octets)"); }
    // The largest payload now: an entry over every bound, read back.
    int data_maximum()
    {
        quietly([&] { spin(data_length(), 255); });
        return value("Data Length (Octets)");
    }
    // Resets cfg with preset() and refreshes the tree, so each case starts from the defaults as
    // shown.
    void fresh()
    {
        cfg.preset();
        tree.refresh_from_cfg();
    }
    void choose_rate(const QString& rate) { choose_text(combo("Data Rate")->combo_box, rate); }
    // The handler is set before the focus-in on the MHR row that opens the dialog, so act runs on
    // the shown dialog and must close it. A dialog of another type fails the assertion inside the
    // handler.
    void through_header_dialog(const std::function<void(dialog_t*)>& act)
    {
        modal_dialog_handler_t handler([&](QWidget* shown) {
            auto* dialog = dynamic_cast<dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        emit line("MHR(MAC Header)")->line_edit->sig_focus_in();
        quietly([&] { handler.wait(); });
    }
};

TEST_F(itu_packet, each_rate_fixes_its_rows)
{
    struct case_t {
        const char* rate;
        const char* modulation;
        const char* coding;
        const char* separation;
        const char* eof;
        bool eof_enabled;
        bool bt_shown;
        const char* ppdu;
        int data_maximum;
    };
    // nullptr keeps the preset rate, R1-9.6kbps, without choosing anything. R1 gives FSK with
    // Manchester and an editable End of Frame Delimiter. R3 gives GFSK with NRZ, a shown Gaussian
    // BT of 0.6 and a 159-octet maximum. R2 gives FSK with NRZ.
    const case_t cases[] = {
        {nullptr, "FSK", "Manchester", "40 kHz (Freq Offset = 20kHz)", "On", true, false, "54", 54},
        {"R3-100kbps", "GFSK", "NRZ", "58 kHz", "Off", false, true, "54", 159},
        {"R2-40kbps", "FSK", "NRZ", "40 kHz", "Off", false, false, "53", 54},
    };
    for (const case_t& c : cases) {
        fresh();
        if (c.rate)
            choose_rate(c.rate);
        const QString rate = c.rate ? c.rate : "R1-9.6kbps";
        const std::string name = rate.toStdString();
        EXPECT_EQ(current(combo("Data Rate")), rate);
        EXPECT_EQ(current(combo("Modulation")), c.modulation) << name;
        EXPECT_EQ(current(combo("Coding")), c.coding) << name;
        // Coding and Separation are set by the rate and are not editable at any of the three
        // rates.
        EXPECT_FALSE(row("Coding")->isEnabled());
        EXPECT_EQ(text("Separation"), c.separation) << name;
        EXPECT_FALSE(row("Separation")->isEnabled());
        EXPECT_EQ(current(combo("End of Frame Delimiter")), c.eof) << name;
        EXPECT_EQ(row("End of Frame Delimiter")->isEnabled(), c.eof_enabled) << name;
        EXPECT_EQ(shown("Gaussian BT"), c.bt_shown) << name;
        if (c.bt_shown) {
            EXPECT_EQ(text("Gaussian BT"), "0.6");
        }
        EXPECT_EQ(ppdu(), c.ppdu) << name;
        // data_maximum runs last in each case because it rewrites the data length that PPDU Length
        // depends on.
        EXPECT_EQ(data_maximum(), c.data_maximum) << name;
    }
}

TEST_F(itu_packet, a_chosen_modulation_stays_until_the_rate_changes)
{
    choose_text(combo("Modulation")->combo_box, "GFSK");
    EXPECT_TRUE(shown("Gaussian BT"));
    const int before = changes;
    // Choosing the rate already set is not a change, so the hand-chosen GFSK and the Manchester
    // coding stay.
    choose_rate("R1-9.6kbps");
    EXPECT_EQ(changes, before) << "the same rate changes nothing";
    EXPECT_EQ(current(combo("Modulation")), "GFSK");
    EXPECT_EQ(current(combo("Coding")), "Manchester") << "coding does not follow the modulation";
    // A different rate resets the modulation to its own, FSK for R2, and Gaussian BT hides.
    choose_rate("R2-40kbps");
    EXPECT_EQ(current(combo("Modulation")), "FSK");
    EXPECT_FALSE(shown("Gaussian BT"));

    choose_rate("R3-100kbps");
    quietly([&] { spin(data_length(), 100); });
    EXPECT_EQ(cfg.get_data_length(), 100);
    // 100 fits R3 but not R1, so switching to R1 clamps it to 54.
    choose_rate("R1-9.6kbps");
    EXPECT_EQ(value("Data Length (Octets)"), 54);
}

TEST_F(itu_packet, header_dialog_commits)
{
    struct case_t {
        const char* name;
        std::function<void()> act;
        const char* header_row;
        const char* ppdu;
        int data_maximum;
    };
    // Each case starts from fresh() and captures this to reach the fixture's helpers. Checking the
    // sequence number grows the header to 10 bytes. Turning the header off shows "Off" and clears
    // the sequence-number state even though it was just checked. MAC FCS changes PPDU and the
    // maximum while the header stays 9 bytes.
    const case_t cases[] = {
        {"sequence number on",
         [this] {
             through_header_dialog([](dialog_t* d) {
                 emit d->get_table()->cellClicked(d->sequence_number_row(), 0);
                 d->get_ok_button()->click();
             });
         },
         "10 Bytes", "56", 52},
        {"header off",
         [this] {
             through_header_dialog([](dialog_t* d) {
                 emit d->get_table()->cellClicked(d->sequence_number_row(), 0);
                 choose(d->get_state_box(), 0);
                 d->get_ok_button()->click();
             });
             EXPECT_FALSE(cfg.get_sequence_number_state());
         },
         "Off", "45", 63},
        {"MAC FCS off", [this] { choose_text(combo("MAC FCS")->combo_box, "Off"); }, "9 Bytes", "53",
         55},
    };
    for (const case_t& c : cases) {
        fresh();
        c.act();
        EXPECT_EQ(text("MHR(MAC Header)"), c.header_row) << c.name;
        EXPECT_EQ(ppdu(), c.ppdu) << c.name;
        EXPECT_EQ(data_maximum(), c.data_maximum) << c.name;
    }
    // The typed sequence number itself lands in the configuration's header, not only the state.
    fresh();
    through_header_dialog([](dialog_t* d) {
        emit d->get_table()->cellClicked(d->sequence_number_row(), 0);
        type(d->get_field(dialog_t::field_sequence_number), "7C");
        d->get_ok_button()->click();
    });
    EXPECT_EQ(cfg.get_mac_header().sequence_number, "7C");
    const int before = changes;
    // Cancel after a commit leaves the change counter untouched.
    through_header_dialog([](dialog_t* d) { d->get_cancel_button()->click(); });
    EXPECT_EQ(changes, before) << "Cancel commits nothing";
}

TEST_F(itu_packet, entries_are_clamped_by_the_configuration)
{
    struct text_case_t {
        const char* row;
        const char* entry;
        const char* shown;
    };
    // SFD text is shown in upper case without a leading zero, and an empty entry becomes 0.
    // Gaussian BT is held to 0.1 to 10, and the idle interval to at most 200 ms.
    const text_case_t texts[] = {
        {"Start of Frame Delimiter (Hex)", "a5", "A5"}, {"Start of Frame Delimiter (Hex)", "05", "5"},
        {"Start of Frame Delimiter (Hex)", "", "0"},    {"Gaussian BT", "0.05", "0.1"},
        {"Gaussian BT", "20", "10"},                    {"Idle Interval", "1 s", "200 ms"},
        {"Idle Interval", "1 ms", "1 ms"},
    };
    // GFSK first, so the Gaussian BT row is shown and editable.
    choose_text(combo("Modulation")->combo_box, "GFSK");
    for (const text_case_t& c : texts) {
        quietly([&] { type(line(c.row), c.entry); });
        EXPECT_EQ(text(c.row), c.shown) << c.row << " " << c.entry;
    }
    struct spin_case_t {
        const char* row;
        int entry;
        int shown;
    };
    // Preamble length is held to 10 to 100 and ramp symbols to 1 to 10, and -1 comes back as the
    // maximum of each. Scaling is entered in percent within 50 to 150. Data length at the preset
    // rate stops at 54.
    const spin_case_t spins[] = {
        {"Preamble Length (Octets)", 5, 10},  {"Preamble Length (Octets)", 150, 100},
        {"Preamble Length (Octets)", -1, 100}, {"Ramp Symbols", 0, 1},
        {"Ramp Symbols", 25, 10},              {"Ramp Symbols", -1, 10},
        {"Symbol Timing Error", 400, 300},     {"Symbol Timing Error", -400, -300},
        {"Frequency Offset", 250000, 200000},  {"Frequency Deviation Scaling", 40, 50},
        {"Frequency Deviation Scaling", 200, 150}, {"Frequency Deviation Scaling", 57, 57},
        {"Data Length (Octets)", 200, 54},     {"Data Length (Octets)", 300, 54},
    };
    for (const spin_case_t& c : spins) {
        quietly([&] { spin(spin_row(c.row), c.entry); });
        EXPECT_EQ(value(c.row), c.shown) << c.row << " " << c.entry;
    }
    // The last entries stick: 1 ms is stored as 1000 us, 57 percent as 0.57, and the empty SFD
    // entry as 0.
    EXPECT_EQ(cfg.get_idle_interval_us(), 1000u);
    EXPECT_DOUBLE_EQ(cfg.get_frequency_deviation_scaling(), 0.57);
    EXPECT_EQ(cfg.get_sof(), 0);
    // An idle interval of 0 hides both ramp rows, and 5 us brings them back.
    quietly([&] { type(line("Idle Interval"), "0"); });
    EXPECT_FALSE(shown("Ramp Symbols"));
    EXPECT_FALSE(shown("Ramp Up/Down Symbol"));
    quietly([&] { type(line("Idle Interval"), "5 us"); });
    EXPECT_TRUE(shown("Ramp Symbols"));
    EXPECT_TRUE(shown("Ramp Up/Down Symbol"));
}

TEST_F(itu_packet, untouched_fields_store_nothing)
{
    // These values have more precision than the rows display: the offset shows truncated to 1234,
    // the scaling as 57 and the BT to six significant digits.
    quietly([&] {
        cfg.set_modulation_type(dsq::k_g9959_gfsk);
        cfg.set_frequency_offset(1234.7);
        cfg.set_frequency_deviation_scaling(0.573);
        cfg.set_gaussian_bt(0.1234567);
    });
    tree.refresh_from_cfg();
    EXPECT_EQ(value("Frequency Offset"), 1234);
    EXPECT_EQ(value("Frequency Deviation Scaling"), 57);
    EXPECT_EQ(text("Gaussian BT"), "0.123457");
    const int before = changes;
    // editingFinished on untouched rows must not write the displayed values back, so every stored
    // value keeps its full precision.
    for (const char* caption : {"Frequency Offset", "Frequency Deviation Scaling", "Ramp Symbols"})
        emit spin_row(caption)->spin_box->editingFinished();
    for (const char* caption : {"Gaussian BT", "Idle Interval", "Start of Frame Delimiter (Hex)"})
        emit line(caption)->line_edit->editingFinished();
    EXPECT_EQ(changes, before);
    EXPECT_DOUBLE_EQ(cfg.get_frequency_offset(), 1234.7);
    EXPECT_DOUBLE_EQ(cfg.get_frequency_deviation_scaling(), 0.573);
    EXPECT_DOUBLE_EQ(cfg.get_gaussian_bt(), 0.1234567);
    quietly([&] { spin(spin_row("Frequency Offset"), 1235); });
    EXPECT_DOUBLE_EQ(cfg.get_frequency_offset(), 1235.0);
}

TEST_F(itu_packet, rows_hidden_under_the_focus_write_nothing)
{
    quietly([&] { cfg.set_modulation_type(dsq::k_g9959_gfsk); });
    // Focus needs a shown, active window, so the test waits for both before moving focus.
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    struct case_t {
        const char* caption;
        std::function<void()> hide;
    };
    const case_t cases[] = {
        {"Gaussian BT", [&] { cfg.set_modulation_type(dsq::k_g9959_fsk); }},
        {"Ramp Symbols", [&] { cfg.set_idle_interval_us(0); }},
    };
    for (const case_t& c : cases) {
        // A spin box holds an internal QLineEdit, so the line edit search matches spin rows too;
        // the spin box is preferred when there is one.
        QWidget* editor = row(c.caption)->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        if (auto* box = row(c.caption)->findChild<QSpinBox*>())
            editor = box;
        editor->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(editor->hasFocus()) << c.caption;
        // The editor gets an uncommitted edit, then the configuration change hides its row on
        // refresh while it has focus. Losing the row this way must store nothing.
        if (auto* box = qobject_cast<QSpinBox*>(editor))
            box->setValue(7);
        else
            static_cast<QLineEdit*>(editor)->setText("0.9");
        quietly([&] { c.hide(); });
        const int before = changes;
        tree.refresh_from_cfg();
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown(c.caption)) << c.caption;
        EXPECT_EQ(changes, before) << c.caption;
    }
    // The uncommitted 0.9 and 7 never reached cfg, so Gaussian BT and ramp symbols keep their
    // preset values.
    EXPECT_DOUBLE_EQ(cfg.get_gaussian_bt(), 0.6);
    EXPECT_EQ(cfg.get_ramp_symbols(), 4u);
    tree.hide();
}

TEST_F(itu_packet, pn_edits_report_a_change)
{
    // Choosing PN15 stores PN type 3 in the PN setup and counts once on the page's change counter;
    // a seed edit counts again.
    choose_text(combo("Data Type")->combo_box, "PN15");
    EXPECT_EQ(cfg.pn_setup->get_pn_type(), 3);
    EXPECT_EQ(changes, 1) << "the PN node reports to the page as the configuration does";
    quietly([&] { type(line("Seed (Hex)"), "1ab"); });
    EXPECT_EQ(changes, 2);
}

TEST_F(itu_packet, a_rebound_configuration_shows_at_once)
{
    dsq::cfg_ITU_T_G_9959_t recalled;
    quietly([&] { recalled.set_rate_type(dsq::k_g9959_r3); });
    // Rebinding shows the new configuration's R3 rows without a separate refresh.
    tree.set_cfg(&recalled);
    EXPECT_EQ(current(combo("Data Rate")), "R3-100kbps");
    EXPECT_EQ(current(combo("Modulation")), "GFSK");
    EXPECT_EQ(text("Separation"), "58 kHz");
    EXPECT_FALSE(row("End of Frame Delimiter")->isEnabled());
    // Edits go to the rebound configuration, while cfg keeps its preset 32.
    quietly([&] { spin(data_length(), 100); });
    EXPECT_EQ(recalled.get_data_length(), 100);
    EXPECT_EQ(cfg.get_data_length(), 32) << "the first configuration is left alone";
}

} // namespace
