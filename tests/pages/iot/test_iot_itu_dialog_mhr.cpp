// The G.9959 MAC header dialog on a real configuration's values, and its commit through the PSDU
// rows: state box, sequence-number label cell with its icon, enabled fields, validators, Length
// never taken, OK only with the five edited fields filled, a typed sequence number stored.
#include "iot_test_support.h"
#include "psdu_host_tree.h"

#include "iot_itu_psdu_rows.h"
#include "ui_iot_itu_dialog_mhr.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtGui/QIcon>
#include <QtWidgets/QTableWidget>

namespace {

using namespace brimvale_test;
using dialog_t = ui_iot_itu_dialog_mhr_t;
using iot_test::quietly;

// Icons have no equality operator, so both are rendered at 18 pixels and the images are compared.
bool shows_icon(QTableWidgetItem* item, const char* path)
{
    return item->icon().pixmap(18).toImage() == QIcon(path).pixmap(18).toImage();
}

class itu_dialog : public testing::Test {
protected:
    itu_dialog() : header(cfg.get_mac_header()) {}

    // Column 0 of the sequence-number row is the label cell that carries the check icon.
    QTableWidgetItem* sequence_label(dialog_t& dialog)
    {
        return dialog.get_table()->item(dialog.sequence_number_row(), 0);
    }
    // Emits the table's signal directly, as a click would, without a mouse event.
    void click_cell(dialog_t& dialog, int row, int column) { emit dialog.get_table()->cellClicked(row, column); }

    // cfg must stay declared before header: members are built in declaration order, and header's
    // initializer reads cfg.
    dsq::cfg_ITU_T_G_9959_t cfg;
    dsq::ITU_T_G_9959_mac_header_t header;
};

TEST_F(itu_dialog, a_new_configuration_opens_with_the_header_on_and_no_sequence_number)
{
    const bool seq = cfg.get_sequence_number_state();
    const bool on = cfg.get_mac_header_state();
    // The dialog takes the header plus the sequence-number and header-on flags read from the
    // configuration.
    dialog_t dialog(header, seq, on);
    dialog.show();
    EXPECT_EQ(dialog.get_table()->rowCount(), 7);
    EXPECT_EQ(dialog.sequence_number_row(), 5);
    EXPECT_EQ(dialog.get_state_box()->currentText(), "On");
    // Field values in index order; index 3 is Length, "2A".
    const QStringList texts = {"12345678", "01", "3412", "2A", "01", "01"};
    for (int field = 0; field < 6; ++field)
        EXPECT_EQ(dialog.get_field(field)->text(), texts[field]) << field;
    EXPECT_TRUE(dialog.get_field(dialog_t::field_home_id)->isEnabled());
    // The sequence number is off on a new configuration, so its field is disabled; Length stays
    // disabled as well.
    EXPECT_FALSE(dialog.get_field(dialog_t::field_sequence_number)->isEnabled());
    EXPECT_FALSE(dialog.get_field(dialog_t::field_length)->isEnabled());
    EXPECT_TRUE(shows_icon(sequence_label(dialog), ":/image/widget/check_box/unchecked_rest.svg"));
    EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
}

TEST_F(itu_dialog, the_sequence_label_cell_toggles_only_with_the_header_on)
{
    const bool seq = false;
    const bool off = false;
    dialog_t dialog(header, seq, off);
    dialog.show();
    // With the header off, the label cell is only selectable, not enabled, so the click below
    // leaves it unchecked. The fields are disabled but still show the header.
    EXPECT_EQ(sequence_label(dialog)->flags(), Qt::ItemIsSelectable);
    for (int field = 0; field < 6; ++field)
        EXPECT_FALSE(dialog.get_field(field)->isEnabled()) << field;
    EXPECT_EQ(dialog.get_field(dialog_t::field_home_id)->text(), "12345678");
    click_cell(dialog, 5, 0);
    EXPECT_TRUE(shows_icon(sequence_label(dialog), ":/image/widget/check_box/unchecked_rest.svg"));
    // Index 1 turns the header on. This enables the fields except the sequence number and makes
    // the label cell clickable.
    choose(dialog.get_state_box(), 1);
    EXPECT_TRUE(dialog.get_field(dialog_t::field_destination_node_id)->isEnabled());
    EXPECT_FALSE(dialog.get_field(dialog_t::field_sequence_number)->isEnabled());
    EXPECT_TRUE(sequence_label(dialog)->flags() & Qt::ItemIsEnabled);
    // Only column 0 of the sequence row toggles; (5,1) and (4,0) are ignored.
    click_cell(dialog, 5, 1);
    click_cell(dialog, 4, 0);
    EXPECT_FALSE(dialog.get_field(dialog_t::field_sequence_number)->isEnabled()) << "other cells do nothing";
    // The first click checks the box and enables the field, the second unchecks and disables it;
    // Length stays disabled throughout.
    click_cell(dialog, 5, 0);
    EXPECT_TRUE(dialog.get_field(dialog_t::field_sequence_number)->isEnabled());
    EXPECT_TRUE(shows_icon(sequence_label(dialog), ":/image/widget/check_box/checked_rest.svg"));
    EXPECT_FALSE(dialog.get_field(dialog_t::field_length)->isEnabled());
    click_cell(dialog, 5, 0);
    EXPECT_FALSE(dialog.get_field(dialog_t::field_sequence_number)->isEnabled());
}

TEST_F(itu_dialog, validators_length_and_ok_per_empty_field)
{
    const bool seq = false;
    const bool on = true;
    dialog_t dialog(header, seq, on);
    dialog.show();
    struct case_t {
        int field;
        QString text;
        QValidator::State state;
    };
    // Home ID takes at most 8 hex digits and accepts lower case; field 1 takes at most 2 digits
    // and field 2 at most 4. An empty field 5 is Acceptable, so emptiness is caught by the OK
    // button rather than by the validator.
    const case_t cases[] = {
        {0, "123456789", QValidator::Invalid}, {0, "abcdef12", QValidator::Acceptable},
        {1, "1FF", QValidator::Invalid},       {2, "34121", QValidator::Invalid},
        {5, "G", QValidator::Invalid},         {5, "", QValidator::Acceptable},
    };
    for (const case_t& c : cases) {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(dialog.get_field(c.field)->validator()->validate(text, position), c.state) << c.field;
    }
    // Fields 1 and 5 share one validator object.
    EXPECT_EQ(dialog.get_field(1)->validator(), dialog.get_field(5)->validator());
    // Length is typed into, but get_mac_header still returns the original "2A".
    type(dialog.get_field(dialog_t::field_length), "FF");
    dsq::ITU_T_G_9959_mac_header_t out;
    bool s = false;
    bool m = false;
    dialog.get_mac_header(out, s, m);
    EXPECT_EQ(out.length, "2A") << "Length is never taken";
    // Each field except Length (index 3) is emptied in turn. OK disables and a hint appears;
    // restoring the text enables OK again.
    for (int field : {0, 1, 2, 4, 5}) {
        const QString kept = dialog.get_field(field)->text();
        type(dialog.get_field(field), "");
        EXPECT_FALSE(dialog.get_ok_button()->isEnabled()) << field;
        EXPECT_FALSE(dialog.get_field_hint(field).isEmpty()) << field;
        type(dialog.get_field(field), kept);
        EXPECT_TRUE(dialog.get_ok_button()->isEnabled()) << field;
    }
    // Short values are not padded: "ab" comes back as typed.
    type(dialog.get_field(dialog_t::field_home_id), "ab");
    dialog.get_mac_header(out, s, m);
    EXPECT_EQ(out.home_id, "ab") << "kept as typed";
}

TEST(itu_psdu_rows, header_row_and_a_typed_sequence_number_stored)
{
    dsq::cfg_ITU_T_G_9959_t cfg;
    psdu_host_tree_t<iot_itu_psdu_rows_t> tree(&cfg, iot_psdu_layout_t::g9959());
    quietly([&] { tree.refresh_from_cfg(); });
    ui_line_edit_t* row = tree.rows.mac_header_row()->line_edit;
    EXPECT_EQ(tree.rows.mac_header_row()->label->text(), "MHR(MAC Header)");
    EXPECT_EQ(row->text(), "9 Bytes");
    // The handler is set up before the focus-in that opens the dialog modally, so act runs on the
    // shown dialog and must close it. ASSERT_NE returns only from the handler lambda.
    const auto through_dialog = [&](const std::function<void(dialog_t*)>& act) {
        modal_dialog_handler_t handler([&](QWidget* shown) {
            auto* dialog = dynamic_cast<dialog_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        emit row->sig_focus_in();
        quietly([&] { handler.wait(); });
    };
    through_dialog([](dialog_t* dialog) {
        emit dialog->get_table()->cellClicked(dialog->sequence_number_row(), 0);
        type(dialog->get_field(dialog_t::field_sequence_number), "5A");
        dialog->get_ok_button()->click();
    });
    // Checking the sequence number and pressing OK stores both the state and the typed value, and
    // the header row grows from 9 to 10 bytes.
    EXPECT_TRUE(cfg.get_sequence_number_state());
    EXPECT_EQ(cfg.get_mac_header().sequence_number, "5A");
    EXPECT_EQ(row->text(), "10 Bytes");
    through_dialog([](dialog_t* dialog) {
        choose(dialog->get_state_box(), 0);
        dialog->get_ok_button()->click();
    });
    // Turning the header off also clears the sequence-number state.
    EXPECT_EQ(row->text(), "Off");
    EXPECT_FALSE(cfg.get_sequence_number_state());
    // 300 saturates at the 8-bit setter's 255 before the clamp to 64 - 1 (header off).
    quietly([&] { spin(tree.rows.data_length_row(), 300); });
    EXPECT_EQ(cfg.get_data_length(), 63);
    through_dialog([](dialog_t* dialog) {
        choose(dialog->get_state_box(), 1);
        dialog->get_ok_button()->click();
    });
    // With the header back on and no sequence number, the row is 9 bytes again.
    EXPECT_EQ(row->text(), "9 Bytes");
    quietly([&] { spin(tree.rows.data_length_row(), 300); });
    // The 9-byte header takes its size off the header-off maximum: 63 - 9 = 54.
    EXPECT_EQ(cfg.get_data_length(), 54);
}

} // namespace
