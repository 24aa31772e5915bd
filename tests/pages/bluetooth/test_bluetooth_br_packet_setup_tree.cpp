// The BR/EDR packet tree on a real configuration: the transport list by mode, which rows each
// packet type and data type shows, the payload rows' enabled states, hex and spin entries as the
// configuration stores them, the user-bit editor, and no write from a refresh.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_br_packet_setup_tree.h"

#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_user_pattern_text_edit.h"

using namespace brimvale_test;

namespace {

// Adds to the shared tree fixture a way to reach whichever of the five packet lists is on screen.
class br_packet_tree : public bluetooth_test::tree_fixture_t<ui_bluetooth_br_packet_setup_tree_t> {
protected:
    // The packet-type list on screen.
    ui_combo_widget_t* packet_type()
    {
        // Five lists in creation order, 0 to 4; the first one shown is returned.
        for (int nth = 0; nth < 5; ++nth)
            if (shown("Packet Type", nth))
                return combo("Packet Type", nth);
        // A non-fatal failure, so the caller gets null and the test goes on.
        ADD_FAILURE() << "no packet type list shown";
        return nullptr;
    }
    // The assertion leaves only this helper; the calling test keeps running.
    void choose_text(ui_combo_widget_t* list, const QString& text)
    {
        const int index = items(list).indexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        choose(list, index);
    }
};

} // namespace

// A fresh tree shows Basic Rate ACL with DH1, in the third packet list, and building it reports no
// change.
TEST_F(br_packet_tree, dh1_defaults)
{
    EXPECT_EQ(current(combo("Bluetooth Mode")), "Basic Rate");
    EXPECT_EQ(current(combo("Transport Mode")), "ACL");
    EXPECT_EQ(current(packet_type()), "DH1");
    EXPECT_EQ(combo("Packet Type", 2), packet_type());
    EXPECT_EQ(spin_row("Occupied Slots")->spin_box->value(), 1);
    EXPECT_FALSE(row("Occupied Slots")->isEnabled());
    EXPECT_EQ(current(combo("Modulation Type")), "GFSK");
    EXPECT_FALSE(row("Modulation Type")->isEnabled());
    EXPECT_EQ(current(combo("Packet Data Type")), "Standard");
    // The LAP shows as six upper-case hex digits, e.g. a stored 0x1234 reads "0x001234".
    EXPECT_EQ(line("LAP")->line_edit->text(), "0x" + QString::number(cfg.get_lap(), 16).toUpper().rightJustified(6, '0'));
    EXPECT_EQ(spin_row("PayLoad Length")->spin_box->value(), int(cfg.get_user_payload_length()));
    EXPECT_EQ(current(combo("Payload Data")), "PN9");
    // Captions are matched exactly as written, trailing space included.
    EXPECT_TRUE(shown("LLID "));
    EXPECT_FALSE(shown("LAP")); // BD_ADDR starts closed
    EXPECT_FALSE(shown("Total Symbol Number"));
    EXPECT_EQ(changes, 0);
}

// Switching modes keeps the transport code: eSCO is index 0 in Enhanced Data Rate and stores 1,
// and back in Basic Rate it is still selected.
TEST_F(br_packet_tree, transport_list_follows_the_mode)
{
    EXPECT_EQ(items(combo("Transport Mode")), (QStringList{"SCO", "eSCO", "ACL"}));
    choose(combo("Bluetooth Mode"), 1);
    EXPECT_EQ(cfg.get_bluetooth_mode(), 1);
    EXPECT_EQ(items(combo("Transport Mode")), (QStringList{"eSCO", "ACL"}));
    choose(combo("Transport Mode"), 0);
    EXPECT_EQ(cfg.get_transport_mode(), 1);
    EXPECT_EQ(packet_type(), combo("Packet Type", 3));
    choose(combo("Bluetooth Mode"), 0);
    EXPECT_EQ(items(combo("Transport Mode")), (QStringList{"SCO", "eSCO", "ACL"}));
    EXPECT_EQ(current(combo("Transport Mode")), "eSCO");
}

// The cases run in order on one tree, each building on the last; transport indices 0 and 2 mean
// SCO and ACL because the mode stays Basic Rate.
TEST_F(br_packet_tree, rows_shown_by_packet_type_and_data_type)
{
    const QStringList columns = {"LT_ADDR", "Data Whitening", "Payload Data", "LLID ", "EIR", "Class Of Device",
                                 "Payload Data (Voice)", "Total Symbol Number", "PayLoad Length"};
    const struct {
        int transport;
        const char* type;
        bool all_data;
        std::vector<bool> visible; // in the order of `columns`
    } cases[] = {
        {2, "ID", false, {false, false, false, false, false, false, false, false, true}},
        {2, "NULL", false, {true, true, false, false, false, false, false, false, true}},
        {2, "POLL", false, {true, true, false, false, false, false, false, false, true}},
        {2, "FHS", false, {true, true, false, false, true, true, false, false, true}},
        {2, "DM1", false, {true, true, true, true, false, false, false, false, true}},
        {0, "HV1", false, {true, true, true, false, false, false, false, false, true}},
        {0, "DV", false, {true, true, true, true, false, false, true, false, true}},
        {0, "DV", true, {false, false, true, false, false, false, false, true, false}},
        {2, "FHS", true, {false, false, true, false, false, false, false, true, false}},
    };
    // With All Data the header, whitening and payload-length rows hide and Total Symbol Number
    // appears.
    for (const auto& c : cases) {
        choose(combo("Transport Mode"), c.transport);
        choose_text(packet_type(), c.type);
        choose(combo("Packet Data Type"), c.all_data ? 1 : 0);
        for (int column = 0; column < columns.size(); ++column)
            EXPECT_EQ(shown(columns[column]), c.visible[std::size_t(column)])
                << c.type << (c.all_data ? " all data " : " ") << columns[column].toStdString();
        // The header FLOW goes with LT_ADDR, the payload FLOW with LLID.
        EXPECT_EQ(shown("FLOW", 0), shown("LT_ADDR")) << c.type;
        // The two FLOW rows share a caption; nth 0 is the header's, nth 1 the payload's.
        EXPECT_EQ(shown("FLOW", 1), shown("LLID ")) << c.type;
    }
}

// Example: Standard data, Multiple Packet, PN9 and continuous off enables Data Continuous, Data
// Repetition, Data Length and Number Of Padding Packets.
TEST_F(br_packet_tree, payload_rows_enabled_by_data_type_and_distribution)
{
    const QStringList rows = {"Data Continuous", "Data Repetition", "Data Length", "Number Of Full Packets",
                              "Number Of Partial Packets", "Number Of Padding Packets"};
    const struct {
        int data_type, distribution, source;
        bool continuous;
        std::vector<bool> enabled;
    } cases[] = {
        {1, 0, 0, true, {false, false, false, false, false, false}},
        {1, 1, 0, true, {false, false, false, true, false, false}},
        {0, 0, 0, true, {false, false, false, false, false, false}},
        {0, 1, 0, true, {true, false, false, false, false, true}},
        {0, 1, 0, false, {true, true, true, false, false, true}},
        {0, 1, 2, true, {false, true, true, false, false, true}},
    };
    // Everything here is written to the configuration and refreshed, so picking USER in the list,
    // which opens the bit editor, is never needed.
    cfg.set_user_defined_bits("1011");
    for (const auto& c : cases) {
        cfg.set_packet_data_type(c.data_type);
        auto setting = cfg.get_payload_setting();
        setting.payload_distribution = c.distribution;
        setting.payload_data_type = c.source;
        setting.payload_continuous = c.continuous;
        cfg.set_payload_setting(setting);
        tree.refresh_from_cfg();
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(row(rows[i])->isEnabled(), c.enabled[std::size_t(i)])
                << c.data_type << c.distribution << c.source << c.continuous << " " << rows[i].toStdString();
        // These two stay enabled in every case, whatever the others do.
        EXPECT_TRUE(row("Payload Distribution")->isEnabled());
        EXPECT_TRUE(row("Payload Data")->isEnabled());
    }
}

TEST_F(br_packet_tree, hex_and_spin_entries_saturate_before_the_configuration_clamps)
{
    // Text without a prefix is still read as hex and shown back upper case with "0x".
    type(line("UAP"), "1f");
    EXPECT_EQ(cfg.get_uap(), 0x1F);
    EXPECT_EQ(line("UAP")->line_edit->text(), "0x1F");
    type(line("UAP"), "0x2A");
    EXPECT_EQ(cfg.get_uap(), 0x2A);
    // Unparsable text stores 0, shown with all six digits.
    type(line("LAP"), "zz");
    EXPECT_EQ(cfg.get_lap(), 0u);
    EXPECT_EQ(line("LAP")->line_edit->text(), "0x000000");
    // Too large for the field, the entry saturates to the 24-bit maximum rather than wrapping to
    // 0x000008.
    type(line("LAP"), "0x100000008");
    EXPECT_EQ(cfg.get_lap(), 0xFFFFFFu);
    type(line("NAP"), "0x1234");
    EXPECT_EQ(cfg.get_nap(), 0x1234);
    EXPECT_EQ(line("NAP")->line_edit->text(), "0x1234");
    // 256 is clamped to 7, and the spin box is brought back to the stored value.
    spin(spin_row("LT_ADDR"), 256);
    EXPECT_EQ(cfg.get_lt_addr(), 7);
    EXPECT_EQ(spin_row("LT_ADDR")->spin_box->value(), 7);
    // Any value above 1 becomes a set ARQN, shown as 1.
    spin(spin_row("ARQN"), 5);
    EXPECT_TRUE(cfg.get_areq());
    EXPECT_EQ(spin_row("ARQN")->spin_box->value(), 1);
    // Leaving a hex field untouched writes back what it shows.
    const int before = changes;
    // Finishing an edit with unchanged text keeps the stored value and reports no change.
    emit line("UAP")->line_edit->editingFinished();
    EXPECT_EQ(cfg.get_uap(), 0x2A);
    EXPECT_EQ(changes, before);
}

// Cancelling the editor leaves the list on PN9 and the stored bits alone; accepting stores the new
// bits and the USER source.
TEST_F(br_packet_tree, user_bits_accepted_and_cancelled)
{
    cfg.set_user_defined_bits("0110");
    {
        // The handler lives only inside its braces, so each pick below gets its own dialog action.
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->get_bit_pattern(), "0110");
            editor->get_cancel_button()->click();
        });
        // Index 2 is "USER"; the modal editor opens inside this call, which is why the handler is
        // set up beforehand.
        choose(combo("Payload Data"), 2);
    }
    EXPECT_EQ(current(combo("Payload Data")), "PN9");
    EXPECT_EQ(cfg.get_payload_setting().payload_data_type, 0);
    EXPECT_EQ(cfg.get_user_defined_bits(), "0110");
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            // Five bits where four were stored, so the accepted pattern differs in length as well.
            editor->set_bit_pattern(QString("10111"));
            editor->get_ok_button()->click();
        });
        choose(combo("Payload Data"), 2);
    }
    EXPECT_EQ(cfg.get_user_defined_bits(), "10111");
    EXPECT_EQ(cfg.get_payload_setting().payload_data_type, 2);
    EXPECT_EQ(current(combo("Payload Data")), "USER");
}

// Refreshing a shown tree and moving focus out of a row the refresh hides must both leave the
// configuration unchanged.
TEST_F(br_packet_tree, a_refresh_writes_nothing)
{
    tree.refresh_from_cfg();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    EXPECT_EQ(changes, 0);
    // A focused row that the refresh hides gives up the focus without writing its unfinished entry.
    QSpinBox* llid = spin_row("LLID ")->spin_box;
    // Processing events lets the focus actually land on the spin box before the entry changes.
    llid->setFocus();
    QCoreApplication::processEvents();
    // A value typed into the focused box but not yet committed.
    llid->setValue(3);
    const auto stored = cfg.get_llid();
    cfg.set_br_acl_packet_type(0); // NULL: no payload header
    // Reset after the setter above, so only the refresh and the focus loss that follows it are
    // counted.
    changes = 0;
    tree.refresh_from_cfg();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("LLID "));
    // The unfinished 3 never reached the configuration.
    EXPECT_EQ(cfg.get_llid(), stored);
    EXPECT_EQ(changes, 0);
}
