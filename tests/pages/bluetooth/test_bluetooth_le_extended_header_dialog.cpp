// The "Extended Header" dialog on a real LE configuration: the sections each PDU type permits,
// the LE Coded override, flags written at once, fields clamped as the configuration stores them,
// Cancel and the close button restoring the record (edits finished as it hides write nothing), OK
// keeping it, and the keyboard.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_le_extended_header_dialog.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_push_button.h"

#include <QtWidgets/QTableWidget>

using namespace brimvale_test;
using dialog_t = ui_bluetooth_le_extended_header_dialog_t;
using pdu_t = dsq::bluetooth_le_extended_pdu_t;

namespace {

// These are the indices of advertising packet types, as passed to set_advertising_packet_type.
const int k_adv_ext_ind = 4;
const int k_aux_adv_ind = 5;
const int k_aux_sync_ind = 6;
const int k_aux_chain_ind = 7;
const int k_aux_scan_rsp = 11;
const int k_aux_connect_rsp = 14;

// Each test builds its dialogs on its own LE configuration and reads the results back from that
// configuration.
class extended_header_dialog : public testing::Test {
protected:
    // The configuration on an extended advertising PDU type.
    void select(int type)
    {
        // Channel type 0 is set before the packet type. The ASSERT fails if the configuration did
        // not take the type.
        cfg.set_channel_type(0);
        cfg.set_advertising_packet_type(type);
        ASSERT_EQ(cfg.get_advertising_packet_type(), type);
    }
    // Returns the AUX_ADV_IND record by value, so each call sees the configuration as it is at
    // that moment.
    pdu_t pdu() const { return cfg.get_aux_adv_ind_pdu(); }
    // Ticks or unticks a section as a click on its check box does.
    static void tick(dialog_t& dialog, int bit, bool on)
    {
        QTableWidgetItem* item = dialog.get_section(bit);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        emit dialog.get_table()->cellClicked(item->row(), 0);
    }
    static void type_into(dialog_t& dialog, int row, const QString& text)
    {
        // An ASSERT in these helpers returns from the helper only; the calling test records the
        // failure and goes on.
        auto* edit = qobject_cast<QLineEdit*>(dialog.get_editor(row));
        ASSERT_NE(edit, nullptr) << row;
        edit->setText(text);
        // setText does not emit editingFinished, so it is emitted here as leaving the field would.
        emit edit->editingFinished();
    }
    static void spin_to(dialog_t& dialog, int row, int value)
    {
        auto* box = qobject_cast<QSpinBox*>(dialog.get_editor(row));
        ASSERT_NE(box, nullptr) << row;
        box->setValue(value);
        // setValue alone does not finish an edit either, so the signal is emitted here too.
        emit box->editingFinished();
    }
    static QString text_of(dialog_t& dialog, int row)
    {
        auto* edit = qobject_cast<QLineEdit*>(dialog.get_editor(row));
        // Rows without a line edit read as an empty string.
        return edit ? edit->text() : QString();
    }

    dsq::cfg_bluetooth_le_t cfg;
};

} // namespace

// For each PDU type, section bit i is checkable and enabled exactly when bit i of permitted is
// set. Types with 24 rows have an ACAD editor; types with 22 have none.
TEST_F(extended_header_dialog, sections_rows_and_acad_by_pdu_type)
{
    const struct {
        int type;
        unsigned permitted; // flag bits
        int rows;
    } cases[] = {
        {k_adv_ext_ind, 0x5B, 22},   {k_aux_adv_ind, 0x7B, 24},   {k_aux_sync_ind, 0x54, 24},
        {k_aux_chain_ind, 0x5C, 22}, {k_aux_scan_rsp, 0x59, 24}, {k_aux_connect_rsp, 0x03, 22},
    };
    for (const auto& c : cases) {
        select(c.type);
        dialog_t dialog(&cfg);
        dialog.show();
        for (int bit = 0; bit < dialog_t::k_sections; ++bit) {
            const bool permitted = c.permitted & (1u << bit);
            EXPECT_EQ(bool(dialog.get_section(bit)->flags() & Qt::ItemIsUserCheckable), permitted)
                << c.type << " bit " << bit;
            EXPECT_EQ(bool(dialog.get_section(bit)->flags() & Qt::ItemIsEnabled), permitted) << c.type;
        }
        EXPECT_EQ(dialog.get_table()->rowCount(), c.rows) << c.type;
        EXPECT_EQ(dialog.get_editor(dialog_t::row_acad) != nullptr, c.rows == 24) << c.type;
        // accept closes this dialog before the next type's dialog is built.
        dialog.accept();
    }
}

TEST_F(extended_header_dialog, le_coded_carries_no_cte)
{
    for (int type : {k_aux_sync_ind, k_aux_chain_ind}) {
        select(type);
        // Packet format 2 makes section 2, the CTE section, selectable only and disables its CTE
        // Time and CTE Type editors. Format 0 is restored for the next type.
        cfg.set_packet_format(2);
        dialog_t dialog(&cfg);
        dialog.show();
        EXPECT_EQ(dialog.get_section(2)->flags(), Qt::ItemIsSelectable) << type;
        EXPECT_FALSE(dialog.get_editor(dialog_t::row_cte_time)->isEnabled());
        EXPECT_FALSE(dialog.get_editor(dialog_t::row_cte_type)->isEnabled());
        dialog.accept();
        cfg.set_packet_format(0);
    }
}

TEST_F(extended_header_dialog, ticking_a_section_writes_its_flag_at_once)
{
    select(k_aux_adv_ind);
    dialog_t dialog(&cfg);
    dialog.show();
    // Unticking AdvA clears its flag in the configuration at once, without OK, and disables its
    // editor.
    tick(dialog, 0, false);
    EXPECT_FALSE(pdu().extended_header_flags & dsq::k_ext_adv_a);
    EXPECT_FALSE(dialog.get_editor(dialog_t::row_adv_a)->isEnabled());
    tick(dialog, 0, true);
    EXPECT_TRUE(pdu().extended_header_flags & dsq::k_ext_adv_a);
    EXPECT_TRUE(dialog.get_editor(dialog_t::row_adv_a)->isEnabled());
    dialog.accept();
}

TEST_F(extended_header_dialog, fields_as_the_configuration_stores_them)
{
    select(k_aux_adv_ind);
    dialog_t dialog(&cfg);
    dialog.show();
    tick(dialog, 5, true); // SyncInfo
    tick(dialog, 6, true); // TxPower
    // Hex without 0x is accepted, and the row is rewritten as 0x followed by twelve digits.
    type_into(dialog, dialog_t::row_adv_a, "1a2b");
    EXPECT_EQ(pdu().adv_a, 0x1A2Bu);
    EXPECT_EQ(text_of(dialog, dialog_t::row_adv_a), "0x000000001A2B");
    // Unreadable text stores 0.
    type_into(dialog, dialog_t::row_access_address, "zz");
    EXPECT_EQ(pdu().sync_info.aa, 0u);
    EXPECT_EQ(text_of(dialog, dialog_t::row_access_address), "0x00000000");
    type_into(dialog, dialog_t::row_crc_init, "0x1FFFFFFFF");
    // A value past 32 bits still leaves the CRC init within 24 bits.
    EXPECT_EQ(pdu().sync_info.crc_init & 0xFFFFFFu, pdu().sync_info.crc_init);
    const struct {
        int typed;
        int stored;
    } powers[] = {{200, 126}, {-300, -127}, {-5, -5}};
    for (const auto& p : powers) {
        spin_to(dialog, dialog_t::row_tx_power, p.typed);
        EXPECT_EQ(pdu().tx_power, p.stored) << p.typed;
        EXPECT_EQ(qobject_cast<QSpinBox*>(dialog.get_editor(dialog_t::row_tx_power))->value(), p.stored);
    }
    // Aux Offset occupies 13 bits from bit 8 of aux_ptr, so 9000 becomes 8191.
    spin_to(dialog, dialog_t::row_aux_offset, 9000);
    EXPECT_EQ((pdu().aux_ptr >> 8) & 0x1FFF, 8191u);
    // The channel index is held to 39, below the 63 its six bits would allow.
    spin_to(dialog, dialog_t::row_channel_index, 70);
    EXPECT_EQ(pdu().aux_ptr & 0x3F, 39u);
    // The sync offset's low 13 bits top out at 8191. Offset adjust takes bit 14, and 5 gives 1.
    spin_to(dialog, dialog_t::row_sync_offset, 9000);
    EXPECT_EQ(pdu().sync_info.offset_word & 0x1FFF, 8191);
    spin_to(dialog, dialog_t::row_offset_adjust, 5);
    EXPECT_EQ((pdu().sync_info.offset_word >> 14) & 1, 1);
    // Event counter and interval saturate at 65535. Wrapping would have turned 70000 and 65536
    // into 4464 and 0.
    spin_to(dialog, dialog_t::row_event_counter, 70000);
    EXPECT_EQ(pdu().sync_info.event_counter, 65535);
    spin_to(dialog, dialog_t::row_interval, 65536);
    EXPECT_EQ(pdu().sync_info.interval, 65535);
    // Data ID and Set ID both take their limits, 0xFFF and 0xF, which fill ADI as 0xFFFF.
    type_into(dialog, dialog_t::row_data_id, "0x12345");
    type_into(dialog, dialog_t::row_set_id, "99");
    EXPECT_EQ(pdu().adi, 0xFFFF);

    dialog.accept();
}

TEST_F(extended_header_dialog, acad_length_saturates_rather_than_wrapping)
{
    select(k_aux_adv_ind);
    dialog_t dialog(&cfg);
    dialog.show();
    // Every section except AdvA (bit 0) is unticked.
    for (int bit = 1; bit < dialog_t::k_sections; ++bit)
        tick(dialog, bit, false);
    // With AdvA alone the header leaves 56 bytes for ACAD: 300 arrives as 255 and is lowered to
    // 56, where its low bits (44) would have been kept.
    spin_to(dialog, dialog_t::row_acad_length, 300);
    EXPECT_EQ(pdu().acad.data_payload_length, 56);
    dialog.accept();
}

TEST_F(extended_header_dialog, cte_time_clamps_before_the_configuration)
{
    // The type is AUX_SYNC_IND, so its record is read directly; pdu() reads AUX_ADV_IND.
    select(k_aux_sync_ind);
    dialog_t dialog(&cfg);
    dialog.show();
    tick(dialog, 2, true);
    // 40 is stored as 20, below the 31 a five-bit field holds, so the dialog bounds the value
    // before the configuration's own clamp.
    spin_to(dialog, dialog_t::row_cte_time, 40);
    EXPECT_EQ(cfg.get_aux_sync_ind_pdu().cte_info & 0x1F, 20);
    dialog.accept();
}

TEST_F(extended_header_dialog, cancel_and_close_restore_ok_keeps)
{
    select(k_aux_adv_ind);
    const pdu_t opened = pdu();
    // The same edits are made twice and left once by the close button and once by Cancel. Both
    // must reject and put target_a and the flags back as they were on opening.
    for (bool by_close_button : {false, true}) {
        dialog_t dialog(&cfg);
        dialog.show();
        type_into(dialog, dialog_t::row_target_a, "abc");
        tick(dialog, 0, false);
        // Edits reach the configuration at once, which is why leaving must restore them.
        EXPECT_NE(pdu().target_a, opened.target_a);
        if (by_close_button)
            dialog.close();
        else
            dialog.get_cancel_button()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(pdu().target_a, opened.target_a) << by_close_button;
        EXPECT_EQ(pdu().extended_header_flags, opened.extended_header_flags) << by_close_button;
    }
    // Through OK, the edit stays.
    dialog_t dialog(&cfg);
    dialog.show();
    type_into(dialog, dialog_t::row_target_a, "abc");
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pdu().target_a, 0xABCu);
}

TEST_F(extended_header_dialog, escape_does_nothing_and_return_on_ok_accepts)
{
    select(k_aux_adv_ind);
    dialog_t dialog(&cfg);
    dialog.show();
    // Key events need the window to be exposed on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Escape is sent to the dialog itself and leaves it open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Return in a field commits it and moves the focus on.
    auto* adv_a = qobject_cast<QLineEdit*>(dialog.get_editor(dialog_t::row_adv_a));
    ASSERT_NE(adv_a, nullptr);
    dialog.activateWindow();
    adv_a->setFocus();
    adv_a->setText("0x42");
    QTest::keyClick(adv_a, Qt::Key_Return);
    EXPECT_EQ(pdu().adv_a, 0x42u);
    EXPECT_NE(dialog.focusWidget(), adv_a);
    dialog.get_ok_button()->setFocus();
    // Return on the focused OK button accepts the dialog.
    QTest::keyClick(dialog.get_ok_button(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(extended_header_dialog, acad_user_accepted_and_cancelled)
{
    select(k_aux_adv_ind);
    // The configuration's user bits seed the bit-pattern editor.
    cfg.set_acdc_user_defined_bits("0101");
    dialog_t dialog(&cfg);
    dialog.show();
    auto* acad = qobject_cast<QComboBox*>(dialog.get_editor(dialog_t::row_acad));
    ASSERT_NE(acad, nullptr);
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->get_bit_pattern(), "0101");
            editor->get_cancel_button()->click();
        });
        // setCurrentIndex does not emit activated, so the signal is emitted by hand. Index 2 is
        // USER, which opens the editor.
        acad->setCurrentIndex(2);
        emit acad->activated(2);
    }
    // Cancel keeps the user bits, but the payload type has already moved to 10 along with the
    // list.
    EXPECT_EQ(cfg.get_acdc_user_defined_bits(), "0101");
    EXPECT_EQ(pdu().acad.data_payload_type, 10); // the type follows the list
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            editor->set_bit_pattern(QString("111"));
            editor->get_ok_button()->click();
        });
        // The index is already 2, so only activated is emitted to open the editor again.
        emit acad->activated(2);
    }
    // OK writes the new pattern, and the list stays on USER.
    EXPECT_EQ(cfg.get_acdc_user_defined_bits(), "111");
    EXPECT_EQ(acad->currentText(), "USER");
    dialog.accept();
}

// AdvA stored as 0xABC through OK; opened again, `def` typed with Return, the dialog left by the
// close button, by Escape (which leaves it open) and then the close button, or by Cancel chosen
// while an editor holds the focus: 0xABC stays.
TEST_F(extended_header_dialog, edits_finished_as_a_cancelled_dialog_hides_write_nothing)
{
    enum class leave_t { close_button, escape_then_close, cancel };
    const struct {
        const char* name;
        leave_t leave;
    } cases[] = {{"close button", leave_t::close_button}, {"Escape", leave_t::escape_then_close},
                 {"Cancel", leave_t::cancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(k_aux_adv_ind);
        // Ctrl+A selects the old text, the new text is typed over it, and Return commits it.
        auto type_adv_a = [](dialog_t& dialog, const char* text) {
            auto* adv_a = qobject_cast<QLineEdit*>(dialog.get_editor(dialog_t::row_adv_a));
            ASSERT_NE(adv_a, nullptr);
            adv_a->setFocus();
            QTest::keyClick(adv_a, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(adv_a, text);
            QTest::keyClick(adv_a, Qt::Key_Return);
        };
        {
            dialog_t dialog(&cfg);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            dialog.activateWindow();
            // Section 0 is ticked first so that the AdvA flag is set and its editor takes input.
            tick(dialog, 0, true);
            type_adv_a(dialog, "abc");
            dialog.get_ok_button()->click();
            // OK stores 0xABC, the value each way of leaving must restore.
            ASSERT_EQ(pdu().adv_a, 0xABCu);
        }
        dialog_t dialog(&cfg);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        type_adv_a(dialog, "def");
        // The edit is already in the configuration before the dialog is left.
        ASSERT_EQ(pdu().adv_a, 0xDEFu);
        // Return moved the focus on to the next editor, which finishes its edit as the dialog hides.
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        switch (c.leave) {
        case leave_t::close_button:
            dialog.close();
            break;
        case leave_t::escape_then_close:
            // Escape goes to the focused editor. The dialog stays open and is then closed by the
            // close button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
            dialog.close();
            break;
        case leave_t::cancel:
            dialog.get_cancel_button()->click();
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Each way of leaving puts back 0xABC.
        EXPECT_EQ(pdu().adv_a, 0xABCu);
    }
    // Opened once more, it shows what was kept.
    dialog_t dialog(&cfg);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A dialog opened afterward shows 0xABC as twelve hex digits.
    EXPECT_EQ(text_of(dialog, dialog_t::row_adv_a), "0x000000000ABC");
    save_screenshot(&dialog, "bluetooth_le_extended_header_after_cancel");
    dialog.accept();
}
