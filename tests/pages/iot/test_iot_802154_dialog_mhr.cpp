// The two IEEE 802.15.4 MHR dialogs on copies of a configuration's record: the state box, upper
// case shown until edited, texts without a row passed through, validators, OK offered only for a
// record the configuration takes (the refused field marked), and the keys.
#include "iot_test_support.h"

#include "ui_iot_802154fsk_dialog_mhr.h"
#include "ui_iot_802154qpsk_dialog_mhr.h"

#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QTableWidget>

namespace {

using frame_t = dsq::mac_general_frame_t;
using brimvale_test::choose;
using brimvale_test::type;

// A record whose seven header texts are all set except the last, which is empty.
frame_t default_frame()
{
    frame_t frame;
    frame.header = {"8821", "01", "1234", "5678", "4321", "8765", ""};
    return frame;
}

// Calls the field's validator directly. The text is taken by value because validate() takes it by
// reference and may alter it.
QValidator::State validate(QLineEdit* field, QString text)
{
    int position = 0;
    return field->validator()->validate(text, position);
}

// The FSK dialog has 7 rows and the QPSK dialog 10, and both are 600 wide.
TEST(iot_802154_dialog_mhr, rows_title_and_size)
{
    const bool on = true;
    ui_iot_802154fsk_dialog_mhr_t fsk(default_frame(), on);
    ui_iot_802154qpsk_dialog_mhr_t qpsk(default_frame(), on);
    EXPECT_EQ(fsk.windowTitle(), "MHR (MAC Header)-Hexadecimal Input");
    EXPECT_EQ(fsk.get_table()->rowCount(), 7);
    EXPECT_EQ(qpsk.get_table()->rowCount(), 10);
    // 600 wide, 340 and 460 high, or more where every row shows without scrolling.
    EXPECT_EQ(fsk.width(), 600);
    EXPECT_GE(fsk.height(), 340);
    EXPECT_EQ(qpsk.width(), 600);
    EXPECT_GE(qpsk.height(), 460);
    // Row 4 of the FSK table is the destination address, and row 9 of the QPSK table is the
    // payload IEs.
    EXPECT_EQ(fsk.get_table()->item(4, 0)->text(), "Destination Address (Octets: 0/1/2/8)");
    EXPECT_EQ(qpsk.get_table()->item(9, 0)->text(), "Payload IEs");
    EXPECT_TRUE(fsk.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The dialog is shown and exposed first so the table has a real viewport, and the last row's
// bottom must lie inside it.
TEST(iot_802154_dialog_mhr, every_row_shows_without_scrolling)
{
    const bool on = true;
    ui_iot_802154qpsk_dialog_mhr_t dialog(default_frame(), on);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.get_table();
    const QRect last = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
    EXPECT_LE(last.bottom(), table->viewport()->height());
}

// With the state Off every field is disabled, but each keeps its text.
TEST(iot_802154_dialog_mhr, the_state_box_switches_the_fields_and_keeps_their_texts)
{
    const bool off = false;
    ui_iot_802154fsk_dialog_mhr_t dialog(default_frame(), off);
    dialog.show();
    EXPECT_EQ(dialog.get_state_box()->currentText(), "Off");
    for (int i = 0; i < dialog.get_field_count(); ++i)
        EXPECT_FALSE(dialog.get_field(i)->isEnabled()) << i;
    EXPECT_EQ(dialog.get_field(0)->text(), "8821");
    // Index 1 turns the state On and enables the fields; index 0 below turns it Off again without
    // losing field 5's text.
    choose(dialog.get_state_box(), 1);
    EXPECT_TRUE(dialog.get_field(5)->isEnabled());
    choose(dialog.get_state_box(), 0);
    EXPECT_EQ(dialog.get_field(5)->text(), "8765");
    frame_t out;
    bool state = true;
    // state starts true, so reading false shows that get_mac_header wrote it.
    dialog.get_mac_header(out, state);
    EXPECT_FALSE(state);
    EXPECT_EQ(out.header.src_address, "8765");
}

// FSK shows field 2 in upper case but returns the original lower case until editingFinished fires
// on that field.
TEST(iot_802154_dialog_mhr, upper_case_is_shown_and_kept_until_edited_and_hidden_texts_pass_through)
{
    frame_t frame = default_frame();
    frame.header.dest_pan_id = "ab12";
    // These texts have no row in the 7-field FSK dialog and must come back unchanged.
    frame.header.aux_security_header = "00112233ff";
    frame.ies.header_ies = "abcd";
    const bool on = true;
    ui_iot_802154fsk_dialog_mhr_t fsk(frame, on);
    fsk.show();
    EXPECT_EQ(fsk.get_field(2)->text(), "AB12");
    frame_t out;
    bool state = false;
    fsk.get_mac_header(out, state);
    EXPECT_EQ(out.header.dest_pan_id, "ab12");
    emit fsk.get_field(2)->editingFinished();
    fsk.get_mac_header(out, state);
    EXPECT_EQ(out.header.dest_pan_id, "AB12");
    EXPECT_EQ(out.header.aux_security_header, "00112233ff");
    EXPECT_EQ(out.ies.header_ies, "abcd");

    // QPSK shows field 2 as given and has a row for the header IEs at field 7.
    ui_iot_802154qpsk_dialog_mhr_t qpsk(frame, on);
    qpsk.show();
    EXPECT_EQ(qpsk.get_field(2)->text(), "ab12");
    EXPECT_EQ(qpsk.get_field(7)->text(), "abcd");
}

TEST(iot_802154_dialog_mhr, validators_refuse_extra_digits_and_other_characters)
{
    const bool on = true;
    ui_iot_802154qpsk_dialog_mhr_t dialog(default_frame(), on);
    struct case_t {
        int field;
        QString text;
        QValidator::State state;
    };
    // Field 0 takes at most 4 hex digits and field 1 at most 2, and "G" is refused. Field 8 takes
    // 60 digits, and an empty text is acceptable.
    const case_t cases[] = {
        {0, "88211", QValidator::Invalid}, {0, "8821", QValidator::Acceptable}, {1, "012", QValidator::Invalid},
        {3, QString(17, 'a'), QValidator::Invalid}, {3, "G", QValidator::Invalid},
        {6, QString(29, '0'), QValidator::Invalid}, {8, QString(60, 'F'), QValidator::Acceptable},
        {5, "", QValidator::Acceptable},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(validate(dialog.get_field(c.field), c.text), c.state) << c.field << " " << c.text.toStdString();
    // One validator per pattern: the two PAN identifiers share one.
    EXPECT_EQ(dialog.get_field(2)->validator(), dialog.get_field(4)->validator());
    EXPECT_NE(dialog.get_field(2)->validator(), dialog.get_field(3)->validator());
}

// The QPSK dialog gets the configuration's check_general_mac_frame as its check. OK follows that
// verdict, and the refused field gets a hint.
TEST(iot_802154_dialog_mhr, ok_is_offered_only_for_a_record_the_configuration_takes)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t cfg;
    const bool on = true;
    ui_iot_802154qpsk_dialog_mhr_t dialog(cfg.get_general_mac_frame(), on, nullptr,
                                          [&cfg](const frame_t& f) { return cfg.check_general_mac_frame(f); });
    dialog.show();
    EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
    struct case_t {
        int field;
        const char* text;
        const char* hint;
    };
    const case_t cases[] = {
        {0, "882", "Digits allowed: 2 or 4"},
        {1, "0", "Digits allowed: none or 2"},
        {3, "56781234", "Digits allowed: none, 4 or 16"},
        {6, "00112233", "Digits allowed: none, 10, 12, 20 or 28"},
        {7, "12", "Digits allowed: none, or an even count from 4"},
    };
    // Each case types a refused text and expects OK off with the hint shown. It then types the
    // kept text back and expects OK on with the hint gone.
    for (const case_t& c : cases) {
        const QString kept = dialog.get_field(c.field)->text();
        type(dialog.get_field(c.field), c.text);
        EXPECT_FALSE(dialog.get_ok_button()->isEnabled()) << c.text;
        EXPECT_EQ(dialog.get_field_hint(c.field), c.hint);
        type(dialog.get_field(c.field), kept);
        EXPECT_TRUE(dialog.get_ok_button()->isEnabled()) << c.text;
        EXPECT_TRUE(dialog.get_field_hint(c.field).isEmpty());
    }
    // Every text within its rule, but the header leaves no room for the FCS in 127 octets.
    type(dialog.get_field(8), QString(230, 'A'));
    // Field 8's text passes its own digit rule, yet the check refuses the record and marks that
    // field.
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
    EXPECT_FALSE(dialog.get_field_hint(8).isEmpty());
    // The same dialog without the configuration's check knows only the digit counts.
    ui_iot_802154qpsk_dialog_mhr_t unchecked(cfg.get_general_mac_frame(), on);
    unchecked.show();
    type(unchecked.get_field(8), QString(230, 'A'));
    // Without a check, OK stays enabled on the same 230 digits.
    EXPECT_TRUE(unchecked.get_ok_button()->isEnabled());
}

// Escape does not close the dialog. Return in the last field finishes the edit and moves focus to
// OK, and Return on OK accepts and hides the dialog.
TEST(iot_802154_dialog_mhr, only_return_acts_and_escape_keeps_the_dialog_open)
{
    const bool on = true;
    ui_iot_802154fsk_dialog_mhr_t dialog(default_frame(), on);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QLineEdit* last = dialog.get_field(dialog.get_field_count() - 1);
    last->setFocus();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    last->setText("1234");
    QTest::keyClick(last, Qt::Key_Return);
    frame_t out;
    bool state = false;
    dialog.get_mac_header(out, state);
    EXPECT_EQ(out.header.src_address, "1234") << "Return finished the field";
    EXPECT_EQ(dialog.focusWidget(), dialog.get_ok_button());
    QTest::keyClick(dialog.get_ok_button(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
