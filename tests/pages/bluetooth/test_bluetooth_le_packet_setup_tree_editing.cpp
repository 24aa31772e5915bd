// Editing the LE packet tree: the General Setting values and their conversions, one edit per row
// kind on every page family written through the record setter and shown as stored (a field's
// maximum, over it, a negative), no write from the page of another PDU type, the user-bit editor
// and the extended-header dialog.
#include "le_packet_tree_test_support.h"

#include "ui_bluetooth_le_extended_header_dialog.h"

#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_push_button.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <QtWidgets/QTableWidgetItem>

#include <functional>

using namespace brimvale_test;
using le_packet_edit = bluetooth_test::le_packet_tree_t;

namespace {

// A spin row of a control page: the typed value and what the record then holds.
struct spin_case_t {
    // The data-channel PDU type whose payload page holds the row.
    int data_type;
    const char* caption;
    // Which of the rows sharing the caption to use, counted from 0.
    int nth;
    int typed;
    // Held as 64 bits so that record fields of any width compare against one type.
    std::uint64_t stored;
};

} // namespace

TEST_F(le_packet_edit, access_address_and_crc_preload_read_hexadecimal_text)
{
    show_data(dsq::k_ll_data);
    // Text without a 0x prefix is still read as hexadecimal.
    type(line("Access Address"), "8e89bed6");
    EXPECT_EQ(cfg.get_access_address(), 0x8E89BED6u);
    // The line is redrawn from the stored value, in upper case and padded to eight hex digits.
    EXPECT_EQ(line("Access Address")->line_edit->text(), "0x8E89BED6");
    type(line("Access Address"), "0x12345678");
    EXPECT_EQ(cfg.get_access_address(), 0x12345678u);
    // Over 32 bits saturates instead of keeping the low bits.
    type(line("Access Address"), "0x1200000005");
    // 0x1200000005 keeps neither its low 32 bits (0x00000005) nor its high ones. It is stored as
    // the 32-bit maximum.
    EXPECT_EQ(cfg.get_access_address(), 0xFFFFFFFFu);
    type(line("Access Address"), "12G4");
    // Text that is not hexadecimal stores 0 instead of keeping the previous value.
    EXPECT_EQ(cfg.get_access_address(), 0u);
    EXPECT_EQ(line("Access Address")->line_edit->text(), "0x00000000");
    type(line("CRC Preload"), "0xabcdef");
    EXPECT_EQ(cfg.get_crc_preload(), 0xABCDEFu);
    // CRC Preload is redrawn with six digits, not the eight used for the access address.
    EXPECT_EQ(line("CRC Preload")->line_edit->text(), "0xABCDEF");
}

TEST_F(le_packet_edit, idle_interval_is_typed_in_seconds_and_stored_in_microseconds)
{
    // Bursting is turned on and the tree is refreshed from the configuration before typing into
    // Idle Interval.
    cfg.set_bursting_active(true);
    tree.refresh_from_cfg();
    type(line("Idle Interval"), "1.5 ms");
    // Typed in milliseconds and stored in microseconds: 1.5 ms becomes 1500.
    EXPECT_EQ(cfg.get_idle_interval(), 1500);
    type(line("Idle Interval"), "2.0005 ms"); // half a microsecond rounds away from zero
    EXPECT_EQ(cfg.get_idle_interval(), 2001);
    type(line("Idle Interval"), "-5 ms");
    // The negative value is not stored. The configuration holds 150 µs, and the line shows the
    // same value in seconds (150e-6).
    EXPECT_EQ(cfg.get_idle_interval(), 150);
    EXPECT_DOUBLE_EQ(line("Idle Interval")->line_edit->get_value(), 150e-6);
    // Packet Length is expected to be disabled while bursting is active.
    EXPECT_FALSE(line("Packet Length")->isEnabled());
}

TEST_F(le_packet_edit, general_lists_and_spins_write_their_setters)
{
    choose(combo("Channel Type"), 0);
    EXPECT_EQ(cfg.get_channel_type(), dsq::k_le_advertising);
    choose(packet_type(0), dsq::k_connect_ind);
    EXPECT_EQ(cfg.get_advertising_packet_type(), dsq::k_connect_ind);
    choose(combo("Channel Type"), 1);
    choose(packet_type(1), dsq::k_ll_enc_rsp);
    EXPECT_EQ(cfg.get_data_packet_type(), dsq::k_ll_enc_rsp);
    // Picking LL_ENC_RSP replaces the payload page with exactly these three rows, in this order.
    EXPECT_EQ(bluetooth_test::captions(payload_page()), (QStringList{"Opcode", "SKDs", "IVm"}));
    choose(combo("Data Whitening"), 0);
    EXPECT_FALSE(cfg.get_data_whitening());
    choose(combo("Data Whitening"), 1);
    EXPECT_TRUE(cfg.get_data_whitening());
    choose(combo("Packet Format"), dsq::k_le_coded);
    // Coding Indicator is a single flag: typing 7 stores true, and the spin is redrawn as 1.
    spin(spin_row("Coding Indicator"), 7);
    EXPECT_TRUE(cfg.get_coding_indicator());
    EXPECT_EQ(spin_row("Coding Indicator")->spin_box->value(), 1);
    // 1000 is out of range. The check is only that the stored index is at most 39 and that the
    // spin shows whatever was stored.
    spin(spin_row("Channel Index"), 1000);
    EXPECT_EQ(spin_row("Channel Index")->spin_box->value(), cfg.get_channel_index());
    EXPECT_LE(cfg.get_channel_index(), 39);
}

TEST_F(le_packet_edit, advertising_pages_write_their_own_records)
{
    show_advertising(dsq::k_adv_nonconn_ind);
    const auto adv_ind = cfg.get_adv_ind_pdu();
    type(payload_line("AdvA"), "0xA1B2C3D4E5F6");
    // The caption ends in a space. The legacy advertising pages use "Data Length " and the
    // extended pages use "Data Length", and the lookup matches the exact caption.
    spin(payload_spin("Data Length "), 300); // saturates at 255, the configuration keeps 31
    EXPECT_EQ(cfg.get_adv_nonconn_ind_pdu().adv_a, 0xA1B2C3D4E5F6u);
    EXPECT_EQ(cfg.get_adv_nonconn_ind_pdu().adv_data.data_payload_length, 31);
    EXPECT_EQ(payload_spin("Data Length ")->spin_box->value(), 31);
    // ADV_IND keeps its own AdvA. Editing the ADV_NONCONN_IND page writes only that PDU's record.
    EXPECT_EQ(cfg.get_adv_ind_pdu().adv_a, adv_ind.adv_a);
    show_advertising(dsq::k_scan_rsp);
    // A negative length stores 0 rather than wrapping around.
    spin(payload_spin("Data Length "), -4);
    EXPECT_EQ(cfg.get_scan_rsp_pdu().adv_data.data_payload_length, 0);
    show_advertising(dsq::k_aux_scan_req);
    type(payload_line("ScanA"), "0x0000000000AB");
    // The ScanA row is stored in the record's first_address field.
    EXPECT_EQ(cfg.get_aux_scan_req_pdu().first_address, 0xABu);
    show_advertising(dsq::k_aux_connect_req);
    spin(payload_spin("Latency"), 70000); // 16 bits saturate, the configuration keeps 500
    choose(payload_combo("SCA"), 6);
    type(payload_line("CRCInit"), "0x123456");
    const auto connect = cfg.get_aux_connect_req_pdu();
    EXPECT_EQ(connect.ll_data.latency, 500);
    EXPECT_EQ(connect.ll_data.sca, 6);
    EXPECT_EQ(connect.ll_data.crc_init, 0x123456u);
    // SCA code 6 is shown as "21-30 ppm", the same pairing the list-pick tests check.
    EXPECT_EQ(current(payload_combo("SCA")), "21-30 ppm");
    show_advertising(dsq::k_aux_adv_ind);
    choose(payload_combo("AdvMode"), 2);
    spin(payload_spin("Data Length"), 100);
    EXPECT_EQ(cfg.get_aux_adv_ind_pdu().adv_mode, 2);
    EXPECT_EQ(cfg.get_aux_adv_ind_pdu().adv_data.data_payload_length, 100);
}

TEST_F(le_packet_edit, adv_data_edits_clear_the_continuous_flag_extended_edits_keep_it)
{
    // The flag is set through the record setters before the pages are shown, so each page starts
    // from a set flag.
    auto adv_ind = cfg.get_adv_ind_pdu();
    adv_ind.adv_data.data_continues_mode = true;
    cfg.set_adv_ind_pdu(adv_ind);
    auto aux = cfg.get_aux_chain_ind_pdu();
    aux.adv_data.data_continues_mode = true;
    cfg.set_aux_chain_ind_pdu(aux);
    // Guards that the setter kept the flag. Otherwise the final EXPECT_TRUE would prove nothing.
    ASSERT_TRUE(cfg.get_aux_chain_ind_pdu().adv_data.data_continues_mode);
    show_advertising(dsq::k_adv_ind);
    spin(payload_spin("Data Length "), 5);
    EXPECT_FALSE(cfg.get_adv_ind_pdu().adv_data.data_continues_mode);
    show_advertising(dsq::k_aux_chain_ind);
    spin(payload_spin("Data Length"), 5);
    // On AUX_CHAIN_IND the same kind of edit leaves the flag set, unlike on ADV_IND.
    EXPECT_TRUE(cfg.get_aux_chain_ind_pdu().adv_data.data_continues_mode);
}

TEST_F(le_packet_edit, control_page_spins_saturate_at_their_field_width)
{
    // Worked cases follow. CompId is 16 bits, so 70000 stores 65535. Unknown Type is 8 bits, so
    // 300 stores 255. Sync Packet Offset is 13 bits, so 9000 stores 8191. Offset Adjust is one
    // bit, so 3 stores 1. Values inside the range, such as 4660 or 251, are stored unchanged.
    const spin_case_t cases[] = {
        {dsq::k_ll_version_ind, "CompId", 0, 65535, 65535},
        {dsq::k_ll_version_ind, "CompId", 0, 70000, 65535},
        {dsq::k_ll_version_ind, "VersNr", 0, -1, 0},
        {dsq::k_ll_unknown_rsp, "Unknown Type", 0, 300, 255},
        {dsq::k_ll_reject_ind, "Error Code", 0, 0x1F, 0x1F},
        {dsq::k_ll_length_rsp, "MaxRxOctetsl", 0, 251, 251},
        {dsq::k_ll_phy_update_ind, "Instant", 0, 7, 7},
        {dsq::k_ll_connection_param_rsp, "Preferred Periodicity", 0, 256, 255},
        {dsq::k_ll_periodic_sync_ind, "Sync Packet Offset", 0, 9000, 8191},
        {dsq::k_ll_periodic_sync_ind, "Offset Adjust", 0, 3, 1},
        {dsq::k_ll_periodic_sync_ind, "AType", 0, 5, 1},
        {dsq::k_ll_periodic_sync_ind, "ID", 0, 4660, 4660},
        {dsq::k_ll_cte_req, "MinCTELenReq", 0, 40, 20}, // 31, then the configuration's 20
    };
    // Reads back the one field a case edits, chosen by PDU type and, where a page has several
    // rows, by caption.
    const auto record_value = [this](const spin_case_t& c) -> std::uint64_t {
        const QString caption = c.caption;
        switch (c.data_type) {
        case dsq::k_ll_version_ind:
            return caption == "CompId" ? cfg.get_ll_version_ind_pdu().comp_id : cfg.get_ll_version_ind_pdu().vers_nr;
        case dsq::k_ll_unknown_rsp: return cfg.get_ll_unknown_rsp_pdu().unknown_type;
        case dsq::k_ll_reject_ind: return cfg.get_ll_reject_ind_pdu().error_code;
        case dsq::k_ll_length_rsp: return cfg.get_ll_length_rsp_pdu().max_rx_octets;
        case dsq::k_ll_phy_update_ind: return cfg.get_ll_phy_update_ind_pdu().instant;
        case dsq::k_ll_connection_param_rsp: return cfg.get_ll_connection_param_rsp_pdu().payload.preferred_periodicity;
        // MinCTELenReq sits in the low five bits of cte_req. The top two bits are CTETypeReq.
        case dsq::k_ll_cte_req: return cfg.get_ll_cte_req_pdu().cte_req & 0x1F;
        // Only LL_PERIODIC_SYNC_IND cases reach this branch. Its rows are told apart by caption.
        default: {
            const auto p = cfg.get_ll_periodic_sync_ind_pdu();
            if (caption == "Sync Packet Offset")
                return p.sync_info.offset_word & 0x1FFF;
            if (caption == "Offset Adjust")
                return p.sync_info.offset_word >> 14 & 1;
            return caption == "AType" ? p.a_type : p.id;
        }
        }
    };
    for (const spin_case_t& c : cases) {
        // Labels each case by caption and typed value, for example "CompId 70000", so a failure
        // names its row.
        SCOPED_TRACE(c.caption + std::string(" ") + std::to_string(c.typed));
        // Each case shows its own PDU page first, because the spin lookups search only the page on
        // display.
        show_data(c.data_type);
        spin(payload_spin(c.caption, c.nth), c.typed);
        EXPECT_EQ(record_value(c), c.stored);
        // The spin is redrawn with the stored value, not the typed one.
        EXPECT_EQ(payload_spin(c.caption, c.nth)->spin_box->value(), int(c.stored));
    }
}

TEST_F(le_packet_edit, control_page_hex_rows_and_lists)
{
    show_data(dsq::k_ll_enc_rsp);
    type(payload_line("IVm"), "0x1234ABCD");
    type(payload_line("SKDs"), "0x0123456789ABCDEF");
    EXPECT_EQ(cfg.get_ll_enc_rsp_pdu().iv_s, 0x1234ABCDu);
    EXPECT_EQ(cfg.get_ll_enc_rsp_pdu().skd_s, 0x0123456789ABCDEFu);
    type(payload_line("IVm"), "0x123456789"); // over 32 bits
    // IVm holds 32 bits. 0x123456789 saturates to all ones rather than keeping 0x23456789.
    EXPECT_EQ(cfg.get_ll_enc_rsp_pdu().iv_s, 0xFFFFFFFFu);
    EXPECT_EQ(payload_line("IVm")->line_edit->text(), "0xFFFFFFFF");
    show_data(dsq::k_ll_slave_feature_req);
    type(payload_line("Feature Set"), "ff");
    EXPECT_EQ(cfg.get_ll_slave_feature_req_pdu().feature_set, 0xFFu);
    // Feature Set is padded to sixteen hex digits, so "ff" is shown as 0x00000000000000FF.
    EXPECT_EQ(payload_line("Feature Set")->line_edit->text(), "0x00000000000000FF");
    show_data(dsq::k_ll_cte_req);
    choose(payload_combo("CTETypeReq"), 2);
    // CTETypeReq code 2 lands in bits 6 and 7 of cte_req.
    EXPECT_EQ(cfg.get_ll_cte_req_pdu().cte_req >> 6, 2);
    show_data(dsq::k_ll_clock_accuracy_rsp);
    choose(payload_combo("SCA"), 7);
    EXPECT_EQ(cfg.get_ll_clock_accuracy_rsp_pdu().sca, 7);
    show_data(dsq::k_ll_periodic_sync_ind);
    choose(payload_combo("SCA", 0), 3); // the PDU's own
    choose(payload_combo("SCA", 1), 5); // the SyncInfo's
    choose(payload_combo("Offset Units"), 1);
    const auto sync = cfg.get_ll_periodic_sync_ind_pdu();
    EXPECT_EQ(sync.sca, 3);
    EXPECT_EQ(sync.sync_info.sca, 5u);
    // Offset Units code 1 sets bit 13 of the SyncInfo offset word.
    EXPECT_EQ(sync.sync_info.offset_word >> 13 & 1, 1);
    // The Opcode spin shows the record's opcode.
    EXPECT_EQ(payload_spin("Opcode")->spin_box->value(), sync.opcode);
}

TEST_F(le_packet_edit, an_apply_on_the_page_of_another_type_writes_nothing)
{
    show_data(dsq::k_ll_unknown_rsp);
    // Keeps a pointer to a row of the LL_UNKNOWN_RSP page, which is hidden once another PDU type
    // is shown.
    ui_spin_widget_t* unknown_type = payload_spin("Unknown Type");
    show_data(dsq::k_ll_version_ind);
    const auto stored = cfg.get_ll_unknown_rsp_pdu();
    // Resets the fixture's change count, so the checks below count only what the stale row's edit
    // causes.
    changes = 0;
    spin(unknown_type, 99);
    EXPECT_EQ(cfg.get_ll_unknown_rsp_pdu().unknown_type, stored.unknown_type);
    EXPECT_EQ(changes, 0);
    // The stored value is unchanged, yet the hidden spin still shows 99.
    EXPECT_EQ(unknown_type->spin_box->value(), 99); // the hidden page is not redrawn
    show_advertising(dsq::k_scan_req);
    ui_line_widget_t* scan_a = payload_line("ScanA");
    show_advertising(dsq::k_adv_direct_ind);
    changes = 0;
    type(scan_a, "0x0000000000FF");
    // The SCAN_REQ record must not take the 0xFF typed on the hidden page while ADV_DIRECT_IND is
    // shown.
    EXPECT_NE(cfg.get_scan_req_pdu().first_address, 0xFFu);
    EXPECT_EQ(changes, 0);
}

TEST_F(le_packet_edit, header_pages_pack_their_bits)
{
    show_data(dsq::k_ll_data);
    // LLID is two bits, but 9 is not stored as its low bits (which are 1). It is stored as 3,
    // which LL_Data then limits to 1 or 2.
    spin(header_spin("LLID"), 9);
    spin(header_spin("MD"), 4);
    spin(header_spin("CP"), 1);
    // CP is set first so that the CTE rows are shown.
    choose(header_combo("CTE Type"), 2);
    spin(header_spin("CTE Time"), 12);
    auto header = cfg.get_ll_data_pdu().header;
    EXPECT_EQ(header.header & 0x03, 2); // 3, then LL_Data's LLID 1 or 2 (not 9's low bits, 1)
    EXPECT_EQ(header_spin("LLID")->spin_box->value(), 2);
    // MD is bit 4 of the header byte. Typing 4 still sets only that one bit.
    EXPECT_EQ(header.header >> 4 & 1, 1);
    EXPECT_EQ(header.cte_info >> 6, 2);
    EXPECT_EQ(header.cte_info & 0x1F, 12);
    show_data(dsq::k_ll_ping_rsp);
    spin(header_spin("NESN"), 1);
    // NESN is bit 2 of the header byte.
    EXPECT_EQ(cfg.get_ll_ping_rsp_pdu().header.header >> 2 & 1, 1);
    show_advertising(dsq::k_connect_ind);
    spin(header_spin("ChSel"), 1);
    spin(header_spin("TxAdd"), 1);
    // On CONNECT_IND, ChSel and TxAdd are bits 5 and 6, so setting both gives 3 for (header >> 5)
    // & 3.
    EXPECT_EQ(cfg.get_connect_ind_pdu().header.header >> 5 & 3, 3);
    show_test();
    spin(header_spin("CP"), 1);
    spin(header_spin("CTE Time"), -3);
    // The checks do not fix a value for the negative CTE Time. They only require that CP stays set
    // and that the spin matches the low five bits of cte_info.
    EXPECT_TRUE(dsq::le_header_cp(cfg.get_test_pdu().header));
    EXPECT_EQ(header_spin("CTE Time")->spin_box->value(), int(cfg.get_test_pdu().header.cte_info & 0x1F));
    // On the test page, Payload Type is expected to be disabled.
    EXPECT_FALSE(header_spin("Payload Type")->isEnabled());
}

TEST_F(le_packet_edit, ll_data_page_writes_the_distribution)
{
    show_data(dsq::k_ll_data);
    choose(payload_combo("Payload Distribution"), 1);
    EXPECT_EQ(cfg.get_ll_data_pdu().payload.payload_distribution, 1);
    choose(payload_combo("Payload Data"), 1);
    // Position 1 of Payload Data stores the PN15 code, not 1.
    EXPECT_EQ(cfg.get_ll_data_pdu().payload.payload_data, dsq::k_le_pn15);
    choose(payload_combo("Data Continuous"), 0);
    spin(payload_spin("Data Length "), -1); // no minimum: 0, not 4294967295 bits
    EXPECT_LT(cfg.get_ll_data_pdu().payload.data_length, 4096u);
    spin(payload_spin("Number Of Padding Packets"), 5);
    const auto payload = cfg.get_ll_data_pdu().payload;
    EXPECT_FALSE(payload.data_continuous);
    // Five padding packets are not kept. The record holds at most 1, and the spin shows the stored
    // count.
    EXPECT_LE(payload.number_of_padding_packets, 1);
    EXPECT_EQ(payload.partial_packets_length, 0u);
    EXPECT_EQ(payload_spin("Number Of Padding Packets")->spin_box->value(), payload.number_of_padding_packets);
    show_test();
    choose(payload_combo("Payload Data"), 3);
    // On the test page, position 3 is PRBS15 and stores its own PRBS15 code.
    EXPECT_EQ(cfg.get_test_pdu().payload.payload_data, dsq::k_le_prbs15);
    EXPECT_EQ(current(payload_combo("Payload Data")), "PRBS15");
}

TEST_F(le_packet_edit, user_bits_accepted_and_cancelled_and_pn15_opens_nothing)
{
    // Stored before the page is shown, so the editor opens with it.
    cfg.set_user_defined_bits("0110");
    show_advertising(dsq::k_adv_ind);
    {
        // The handler's callback runs on the modal dialog that the pick in this block opens.
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            // The editor starts from the bit pattern already stored.
            EXPECT_EQ(editor->get_bit_pattern(), "0110");
            editor->get_cancel_button()->click();
        });
        choose(payload_combo("Payload Data"), 2);
    }
    EXPECT_EQ(cfg.get_user_defined_bits(), "0110");
    // Cancelling keeps the old bits, but the payload type is still set to USER.
    EXPECT_EQ(cfg.get_adv_ind_pdu().adv_data.data_payload_type, dsq::k_le_user);
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            editor->set_bit_pattern(QString("10111"));
            editor->get_ok_button()->click();
        });
        choose(payload_combo("Payload Data"), 2);
    }
    EXPECT_EQ(cfg.get_user_defined_bits(), "10111");
    EXPECT_EQ(current(payload_combo("Payload Data")), "USER");
    // PN15 must not open a dialog. With no handler in scope, a modal dialog would block the test.
    choose(payload_combo("Payload Data"), 1); // no dialog: a modal one would hang here
    EXPECT_EQ(cfg.get_adv_ind_pdu().adv_data.data_payload_type, dsq::k_le_pn15);
    show_test();
    // The test PDU's Payload Data list has no USER item, so position 2 stores code 2 with no
    // editor.
    choose(payload_combo("Payload Data"), 2); // "10101010": never the editor
    EXPECT_EQ(cfg.get_test_pdu().payload.payload_data, 2);
}

TEST_F(le_packet_edit, extended_header_focus_opens_the_dialog_once)
{
    show_advertising(dsq::k_aux_adv_ind);
    // The tree must be shown and exposed before focus can be given to the Extended Header line.
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    int opened = 0;
    std::uint8_t chosen_flags = 0;
    {
        modal_dialog_handler_t handler([&](QWidget* shown) {
            auto* dialog = dynamic_cast<ui_bluetooth_le_extended_header_dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            ++opened;
            // Drop AdvA: the header gets shorter.
            dialog->get_section(0)->setCheckState(Qt::Unchecked);
            // The flags are read from the configuration before OK is clicked, so the later check
            // shows that OK keeps what unchecking the section stored.
            chosen_flags = cfg.get_aux_adv_ind_pdu().extended_header_flags;
            dialog->get_ok_button()->click();
        });
        payload_line("Extended Header")->line_edit->setFocus();
        // Fails instead of hanging if focusing the line never opens the dialog.
        ASSERT_TRUE(handler.wait());
    }
    // Processes pending events so that a second focus-driven opening, if there were one, would
    // happen before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    // The line must lose focus. Otherwise focusing it again could reopen the dialog.
    EXPECT_FALSE(payload_line("Extended Header")->line_edit->hasFocus());
    const auto pdu = cfg.get_aux_adv_ind_pdu();
    EXPECT_EQ(pdu.extended_header_flags, chosen_flags);
    // The line shows the new header length as "N Bytes".
    EXPECT_EQ(payload_line("Extended Header")->line_edit->text(),
              QString::number(pdu.extended_header_length) + " Bytes");
    tree.hide();
}

TEST_F(le_packet_edit, a_focused_row_on_a_replaced_page_writes_nothing)
{
    show_data(dsq::k_ll_version_ind);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Keeps the raw spin box of the LL_VERSION_IND page, which refreshing for another PDU type
    // replaces.
    QSpinBox* comp_id = payload_spin("CompId")->spin_box;
    // The window has to be active for setFocus to make the spin the focused widget.
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    comp_id->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(comp_id->hasFocus());
    // The value is set while the spin has focus, so it is still a pending edit when the page is
    // replaced.
    comp_id->setValue(1234);
    const auto stored = cfg.get_ll_version_ind_pdu();
    // Changes the PDU type in the configuration directly, and refreshes the tree from it, rather
    // than picking it in the list.
    cfg.set_data_packet_type(dsq::k_ll_ping_req);
    changes = 0;
    // The refresh replaces the page while the spin still holds focus. The pending 1234 must not
    // reach the LL_VERSION_IND record.
    tree.refresh_from_cfg();
    QCoreApplication::processEvents();
    EXPECT_EQ(cfg.get_ll_version_ind_pdu().comp_id, stored.comp_id);
    EXPECT_EQ(changes, 0);
    tree.hide();
}
