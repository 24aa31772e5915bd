// The three MAC-header dialogs: their field table's name and row labels, and the state box picked
// as the user does, read back from the dialog and, through each packet tree that opens one, from
// the configuration after OK.
#include "iot_test_support.h"

#include "ui_iot_802154fsk_dialog_mhr.h"
#include "ui_iot_802154fsk_packet_setup.h"
#include "ui_iot_802154qpsk_dialog_mhr.h"
#include "ui_iot_802154qpsk_packet_setup.h"
#include "ui_iot_itu_dialog_mhr.h"
#include "ui_iot_itu_packet_setup.h"
#include "ui_iot_ofdm_packet_setup.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>

namespace {

using namespace brimvale_test;
using iot_test::quietly;

// One dialog under test: a name for failure messages, a factory that takes the starting MAC header
// state, and the expected column-0 labels in row order.
struct dialog_case_t {
    const char* name;
    std::function<std::unique_ptr<ui_iot_dialog_mhr_base_t>(bool header_on)> make;
    QStringList labels;
};

// Each call builds the three cases afresh, and each factory gives a new dialog over a
// default-constructed configuration's MAC frame or header.
std::vector<dialog_case_t> dialogs()
{
    return {
        {"SUN FSK/OFDM",
         [](bool on) {
             return std::make_unique<ui_iot_802154fsk_dialog_mhr_t>(
                 dsq::cfg_802_15_4_sun_fsk_t().get_general_mac_frame(), on);
         },
         {"MAC Header", "Frame Control (Octets: 0/1/2)", "Sequence Number (Octets: 0/1)",
          "Destination PAN Identifier (Octets: 0/2)", "Destination Address (Octets: 0/1/2/8)",
          "Source PAN Identifier (Octets: 0/2)", "Source Address (Octets: 0/1/2/8)"}},
        {"O-QPSK/BPSK",
         [](bool on) {
             return std::make_unique<ui_iot_802154qpsk_dialog_mhr_t>(
                 dsq::cfg_802_15_4_oqpsk_bpsk_t().get_general_mac_frame(), on);
         },
         {"MAC Header", "Frame Control (Octets: 1/2)", "Sequence Number (Octets: 0/1)",
          "Destination PAN Identifier (Octets: 0/2)", "Destination Address (Octets: 0/2/8)",
          "Source PAN Identifier (Octets: 0/2)", "Source Address (Octets: 0/2/8)",
          "Auxiliary Security Header (Octets: 0/5/6/10/14)", "Header IEs", "Payload IEs"}},
        {"G.9959",
         [](bool on) {
             // The G.9959 dialog takes an extra sequence-number flag, held false here; its label
             // list still has a Sequence Number row.
             const bool sequence_number = false;
             return std::make_unique<ui_iot_itu_dialog_mhr_t>(dsq::cfg_ITU_T_G_9959_t().get_mac_header(),
                                                              sequence_number, on);
         },
         {"MAC Header", "Home ID (Octets: 4)", "Source Node ID (Octets: 1)", "Frame Control (Octets: 2)",
          "Length (Octets: 1)", "Sequence Number (Octets: 1)", "Destination Node ID (Octets: 1)"}},
    };
}

// Collects every item text of a box in index order, so it can be compared with an expected list.
QStringList texts_of(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The dialogs' held MAC header state, whichever dialog it is.
bool held_state(ui_iot_dialog_mhr_base_t& dialog)
{
    // Only on is returned; the frame, the header and the sequence flag just receive the dialog's
    // other outputs.
    bool on = false;
    bool sequence_number = false;
    dsq::mac_general_frame_t frame;
    dsq::ITU_T_G_9959_mac_header_t header;
    // The pointer cast yields null for the two 802.15.4 dialogs, which then take the reference
    // cast; a dialog of neither type would make that cast throw std::bad_cast.
    if (auto* itu = dynamic_cast<ui_iot_itu_dialog_mhr_t*>(&dialog))
        itu->get_mac_header(header, sequence_number, on);
    else
        dynamic_cast<ui_iot_802154_dialog_mhr_t&>(dialog).get_mac_header(frame, on);
    return on;
}

TEST(iot_mhr_dialog_lists, every_dialog_names_its_field_table)
{
    for (const dialog_case_t& c : dialogs()) {
        const auto dialog = c.make(true);
        // The table is checked by its object name, then found again with findChild, which searches
        // all descendants, and both must give the widget that get_table returns.
        EXPECT_EQ(dialog->get_table()->objectName(), QString("SequenceBuildTable")) << c.name;
        EXPECT_EQ(dialog->findChild<QTableWidget*>("SequenceBuildTable"), dialog->get_table()) << c.name;
    }
}

TEST(iot_mhr_dialog_lists, row_labels_in_order)
{
    for (const dialog_case_t& c : dialogs()) {
        const auto dialog = c.make(true);
        QStringList labels;
        // Reads column 0 of every row, so a missing, extra or reordered row fails the list
        // comparison below.
        for (int row = 0; row < dialog->get_table()->rowCount(); ++row)
            labels << dialog->get_table()->item(row, 0)->text();
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// "Off" holds false and disables every field, "On" holds true; each picked after the other.
TEST(iot_mhr_dialog_lists, the_state_box_holds_what_was_picked)
{
    // Each dialog is built twice, once starting On and once starting Off.
    for (const dialog_case_t& c : dialogs())
        for (const bool start : {true, false}) {
            const auto dialog = c.make(start);
            dialog->show();
            QComboBox* box = dialog->get_state_box();
            // Off is index 0 and On is index 1, so index 1 is the item that holds true.
            EXPECT_EQ(texts_of(box), QStringList({"Off", "On"})) << c.name;
            EXPECT_EQ(box->currentText(), start ? "On" : "Off") << c.name;
            // The first pick is always the item not shown: starting On, index 0 (Off) is picked
            // and then 1 (On); starting Off, the reverse.
            const int first = start ? 0 : 1;
            for (const int index : {first, 1 - first}) {
                // Outside a lambda, ASSERT_TRUE ends the whole test on a failed pick.
                ASSERT_TRUE(iot_test::pick(box, index)) << c.name;
                EXPECT_EQ(held_state(*dialog), index == 1) << c.name << " item " << index;
                // Field 0 is expected to be enabled only after On is picked.
                EXPECT_EQ(dialog->get_field(0)->isEnabled(), index == 1) << c.name << " item " << index;
            }
            dialog->hide();
        }
}

// The tree opens its dialog from the MAC header row; the picked state reaches the configuration on OK.
template <class tree_t>
bool state_committed(const QString& mac_header_row, bool start, int index)
{
    // Each call makes a new configuration and tree, so each commit starts only from the given
    // state.
    typename tree_t::cfg_t cfg;
    quietly([&] { cfg.set_mac_header_state(start); });
    tree_t tree(&cfg);
    quietly([&] { tree.refresh_from_cfg(); });
    // Runs on the modal dialog once it is shown: it picks the item, then presses OK.
    modal_dialog_handler_t handler([&](QWidget* shown) {
        auto* dialog = dynamic_cast<ui_iot_dialog_mhr_base_t*>(shown);
        // Inside the handler ASSERT_NE leaves only the handler, so the caller's checks still run.
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(iot_test::pick(dialog->get_state_box(), index));
        dialog->get_ok_button()->click();
    });
    ui_line_widget_t* row = find_row<ui_line_widget_t>(&tree, mac_header_row);
    EXPECT_NE(row, nullptr) << mac_header_row.toStdString();
    // Returning start for a missing row makes the caller's check fail too, since each case expects
    // the opposite of its start.
    if (!row)
        return start;
    // Focus entering the row's edit opens the dialog, so the handler has to exist before this
    // emit.
    emit row->line_edit->sig_focus_in();
    quietly([&] { handler.wait(); });
    // The row must read "Off" exactly when the committed state is false.
    EXPECT_EQ(row->line_edit->text() == "Off", !cfg.get_mac_header_state()) << mac_header_row.toStdString();
    return cfg.get_mac_header_state();
}

TEST(iot_mhr_dialog_lists, each_tree_commits_the_picked_state)
{
    struct case_t {
        const char* tree;
        std::function<bool(bool start, int index)> commit;
    };
    // The MAC header row caption differs by tree: with or without a space before the bracket, or
    // plain "MAC Header" for SUN OFDM.
    const case_t cases[] = {
        {"SUN FSK",
         [](bool s, int i) { return state_committed<ui_iot_802154fsk_packet_setup_t>("MHR(MAC Header)", s, i); }},
        {"O-QPSK/BPSK",
         [](bool s, int i) { return state_committed<ui_iot_802154qpsk_packet_setup_t>("MHR (MAC Header)", s, i); }},
        {"G.9959", [](bool s, int i) { return state_committed<ui_iot_itu_packet_setup_t>("MHR(MAC Header)", s, i); }},
        {"SUN OFDM", [](bool s, int i) { return state_committed<ui_iot_ofdm_packet_setup_t>("MAC Header", s, i); }},
    };
    for (const case_t& c : cases) {
        // Each commit changes the state: start On and pick Off (index 0), then start Off and pick
        // On (index 1).
        EXPECT_FALSE(c.commit(true, 0)) << c.tree << ": \"Off\" picked";
        EXPECT_TRUE(c.commit(false, 1)) << c.tree << ": \"On\" picked";
    }
}

} // namespace
