// The resource block editor on the 64-point frame: the payload and IQ value texts at their
// limits, the panel rows by payload and block type, the tools by position, a table click, and the
// bit-pattern and IQ value dialogs with OK and Cancel.
#include "ofdm_test_support.h"
#include "ui_ofdm_resource_mapping_widget.h"

#include "engines/custom_ofdm/custom_ofdm_common.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_tree_item.h"
#include "gui/widgets/ui_tree_parameter.h"
#include "gui/widgets/ui_user_pattern_text_edit.h"

#include <QtCore/QRegExp>
#include <QtGui/QValidator>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

using namespace ofdm_test;
using brimvale_test::modal_dialog_handler_t;
using iq_t = std::complex<double>;

namespace {

// Each test gets a fresh configuration set to its preset blocks and a widget over it; the preset
// has five blocks, table rows 0 to 4 holding blocks 1 to 5.
class mapping_widget : public testing::Test {
protected:
    mapping_widget() : widget(&cfg)
    {
        brimvale_test::capture_stdout([&] { cfg.preset(); });
        // The widget is built in the initializer list before preset() runs, so it is refreshed
        // here to show the preset.
        widget.refresh_from_cfg();
    }
    QString cell(int row, int column) const { return widget.get_model()->index(row, column).data().toString(); }
    template <class row_t>
    row_t* field(const QString& label) const
    {
        // A missing label or another row type records a failure and returns null; EXPECT is used
        // because ASSERT cannot be used in a function that returns a value.
        auto* row = dynamic_cast<row_t*>(widget.get_field(label));
        EXPECT_NE(row, nullptr) << label.toStdString();
        return row;
    }
    // Block 1 as an IQ values pilot on `cells` cells of symbol 0 with these values.
    void iq_block(int cells, const dsq::lib_iq_data_arr_t& values)
    {
        auto& res = cfg.resources;
        brimvale_test::capture_stdout([&] {
            res.set_block_type(1, dsq::custom_ofdm_mod::k_block_pilot);
            res.set_block_payload_type(1, dsq::custom_ofdm_mod::k_payload_iq_value);
            res.set_block_symbol_index_list(1, "0");
            res.set_block_subcarrier_index_list(1, "1:" + std::to_string(cells));
            res.set_block_payload_iq_data(1, values);
        });
        // The index lists "0" and "1:cells" must give exactly `cells` elements, since the
        // value-count suffixes below are computed from that count.
        ASSERT_EQ(int(res.get_block_resource_element_list(1).size()), cells);
        // The current block is set before the refresh, so the panel shows block 1.
        res.set_current_block_index(1);
        widget.refresh_from_cfg();
    }
    // Block 4 as BPSK on `cells` cells of symbol 5, so that it takes exactly `cells` user bits.
    void bits_block(int cells)
    {
        auto& res = cfg.resources;
        brimvale_test::capture_stdout([&] {
            res.set_block_modulation_type(4, 0);
            res.set_block_symbol_index_list(4, "5");
            res.set_block_subcarrier_index_list(4, "1:" + std::to_string(cells));
        });
        // The element count is checked because the user bit counts below are matched to it.
        ASSERT_EQ(int(res.get_block_resource_element_list(4).size()), cells);
    }
    int current_row() const { return widget.get_table()->currentIndex().row(); }

    // cfg is declared before widget, so it exists when widget(&cfg) takes its address.
    cfg_t cfg;
    ui_ofdm_resource_mapping_widget_t widget;
};

// Row 0 is the preset Preamble1 on IQ values, row 3 a 64QAM block on PN9 and row 4 a pilot
// carrying user bits.
TEST_F(mapping_widget, shows_one_row_per_block_with_its_columns)
{
    QStringList headers;
    for (int c = 0; c < widget.get_model()->columnCount(); ++c)
        headers << widget.get_model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"#", "Name", "Enabled", "Symbol Index", "Subcarrier Index", "Resource Mapping",
                                    "Boost Level", "Modulation", "Payload / IQ Values"}));
    ASSERT_EQ(widget.get_model()->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "Preamble1");
    EXPECT_EQ(cell(0, 2), "On");
    EXPECT_EQ(cell(0, 5), "Preamble");
    EXPECT_EQ(cell(0, 6), "1.472"); // sqrt(13/6) in fixed notation
    EXPECT_EQ(cell(0, 7), "N/A");   // IQ values carry no modulation
    EXPECT_EQ(cell(3, 7), "64QAM");
    EXPECT_EQ(cell(3, 8), "PN9");
    EXPECT_EQ(cell(4, 5), "Pilot");
    // The user-bit cell reads as a bit count, then exactly ten digits followed by "..." in
    // brackets.
    EXPECT_TRUE(QRegExp("\\d+ bits \\[[01]{10}\\.\\.\\.\\]").exactMatch(cell(4, 8))) << cell(4, 8).toStdString();
    EXPECT_EQ(widget.get_model()->item(0, 1)->textAlignment(), Qt::AlignCenter);
}

TEST_F(mapping_widget, iq_values_texts_are_cut_at_13_in_the_panel_and_30_in_the_table)
{
    const struct {
        int cells;
        dsq::lib_iq_data_arr_t values;
        QString text; // the whole text
        bool cut_in_panel;
        bool cut_in_table;
    } cases[] = {
        {2, {iq_t(0.25, 0.25), iq_t(1, 1)}, "0.25,0.25,1,1", false, false},                 // 13
        {2, {iq_t(0.25, 1), iq_t(0.5, 0.5)}, "0.25,1,0.5,0.5", true, false},                 // 14
        {4, {iq_t(0.25, 0.25), iq_t(0.25, 0.25), iq_t(1, 0.5), iq_t(1, -1)},                  // 30
         "0.25,0.25,0.25,0.25,1,0.5,1,-1", true, false},
        {4, {iq_t(0.25, 0.25), iq_t(0.25, 0.25), iq_t(1, 0.5), iq_t(1, 0.5)},                 // 31
         "0.25,0.25,0.25,0.25,1,0.5,1,0.5", true, true},
        {2, {iq_t(1, 1), iq_t(0, 2), iq_t(3, 3)}, "1,1,0,2", false, false},                   // cut to the cells
    };
    // The last case gives three values to two cells and expects only the first two, so the text
    // follows the cell count.
    for (const auto& c : cases) {
        iq_block(c.cells, c.values);
        const std::string label = c.text.toStdString();
        EXPECT_EQ(widget.get_block_iq_values_text(1), c.text) << label;
        // A cut text is the first 13 or 30 characters plus a suffix counting two numbers per cell;
        // for "0.25,1,0.5,0.5" (14 characters) the panel shows "0.25,1,0.5,0." followed by "...[4
        // number Array]".
        const QString suffix = QString("...[%1 number Array]").arg(2 * c.cells);
        const QString panel = c.cut_in_panel ? c.text.left(13) + suffix : c.text;
        const QString table = c.cut_in_table ? c.text.left(30) + suffix : c.text;
        auto* iq_field = field<ui_line_widget_t>("IQ Values");
        EXPECT_EQ(iq_field->line_edit->text(), panel) << label;
        // The cursor sits at 0, so the start of a long text is what the field shows.
        EXPECT_EQ(iq_field->line_edit->cursorPosition(), 0);
        EXPECT_EQ(cell(0, 8), table) << label;
        EXPECT_EQ(cell(0, 7), "N/A");
    }
    // Only the shown prefix is built.
    iq_block(4, {iq_t(0.25, 0.25)});
    // The limit argument bounds the returned text to 23 characters here.
    EXPECT_LE(widget.get_block_iq_values_text(1, 13).size(), 13 + 10);
}

TEST_F(mapping_widget, user_bits_show_ten_digits_then_an_ellipsis)
{
    const struct {
        std::vector<std::uint8_t> bits;
        QString cell;
    } cases[] = {
        {{1, 0, 1, 1, 0, 0, 1, 1, 1, 0}, "10 bits [1011001110]"},
        {{1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1}, "11 bits [1011001110...]"},
        {{0}, "1 bits [0]"},
    };
    for (const auto& c : cases) {
        // bits_block sizes block 4 to the bit count, so every bit is used.
        bits_block(int(c.bits.size()));
        brimvale_test::capture_stdout([&] {
            cfg.resources.set_block_payload_type(4, dsq::custom_ofdm_mod::k_payload_bit_pattern);
            // Bit pattern type 3 is the one the Payload combo later shows as "User".
            cfg.resources.set_block_bit_pattern_type(4, 3);
            cfg.resources.set_block_payload_bit_data(4, c.bits);
        });
        widget.refresh_from_cfg();
        EXPECT_EQ(cell(3, 8), c.cell);
    }
}

TEST_F(mapping_widget, panel_rows_follow_the_payload_and_block_type)
{
    // The widget is sized and shown so that isVisible() reflects the panel rows.
    widget.resize(900, 700);
    widget.show();
    const struct {
        int block;
        bool iq_values;
        bool data_mode_enabled;
    } cases[] = {{1, true, false}, {4, false, false}, {5, false, true}};
    for (const auto& c : cases) {
        // sig_click takes a table row, which is the block number less one.
        emit widget.get_table()->sig_click(c.block - 1);
        EXPECT_EQ(widget.get_current_block(), c.block);
        EXPECT_EQ(current_row(), c.block - 1);
        EXPECT_EQ(widget.get_block_panel()->get_node(0)->get_title(), QString("Resource Block %1").arg(c.block));
        EXPECT_EQ(field<QWidget>("IQ Values")->isVisible(), c.iq_values) << c.block;
        for (const char* label : {"Payload", "Resource Modulation", "Modulation Phase Rotation"})
            EXPECT_EQ(field<QWidget>(label)->isVisible(), !c.iq_values) << label << c.block;
        // Of the three cases, only block 5 has Data Mode enabled.
        EXPECT_EQ(field<QWidget>("Data Mode")->isEnabled(), c.data_mode_enabled) << c.block;
    }
    // Preamble switches a block to IQ values, Data to payload bits.
    emit widget.get_table()->sig_click(3);
    // On row 3 (block 4), index 0 turns its modulation cell to N/A and shows IQ Values; index 2
    // hides them again.
    choose(field<ui_combo_widget_t>("Resource Mapping"), 0);
    EXPECT_EQ(cell(3, 7), "N/A");
    EXPECT_TRUE(field<QWidget>("IQ Values")->isVisible());
    choose(field<ui_combo_widget_t>("Resource Mapping"), 2);
    EXPECT_FALSE(field<QWidget>("IQ Values")->isVisible());
    // The boost level shows what the configuration kept.
    type(field<ui_line_widget_t>("Boost Level"), "25");
    // The configuration keeps 10 for a typed 25, and both the field and the table, at three
    // decimals, show the kept value.
    EXPECT_EQ(field<ui_line_widget_t>("Boost Level")->line_edit->text(), "10");
    EXPECT_EQ(cell(3, 6), "10.000");
    type(field<ui_line_widget_t>("Modulation Phase Rotation"), "45");
    // The rotation field shows the number with a degree unit appended.
    EXPECT_EQ(field<ui_line_widget_t>("Modulation Phase Rotation")->line_edit->text(), "45 °");
}

TEST_F(mapping_widget, index_validators_are_kept_as_written)
{
    const struct {
        const char* label;
        QString text;
        bool acceptable;
    } cases[] = {
        {"Symbol Index", "0:3,5", true},     {"Symbol Index", "{1|2}", true},
        {"Symbol Index", "-1", false},       {"Symbol Index", "a", false},
        {"Subcarrier Index", "-8192:8191", true}, // ":-," is the range ',' to ':'
        {"Subcarrier Index", "1.5/2", true},      // so '.' and '/' pass as well
        {"Subcarrier Index", "x", false},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = field<ui_line_widget_t>(c.label)->line_edit;
        // validate() takes its text and position by reference, so copies are passed.
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(edit->validator()->validate(text, position) == QValidator::Acceptable, c.acceptable)
            << c.label << " " << c.text.toStdString();
    }
}

TEST_F(mapping_widget, tools_follow_the_current_row)
{
    QAction* remove = widget.get_tool("Remove");
    QAction* copy = widget.get_tool("Copy");
    QAction* up = widget.get_tool("Up");
    QAction* down = widget.get_tool("Down");
    emit widget.get_table()->sig_click(0);
    // Up is off on the first row and Down on the last.
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    emit widget.get_table()->sig_click(4);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());

    copy->trigger(); // "Copy of Pilot" is the new last, current row
    ASSERT_EQ(widget.get_model()->rowCount(), 6);
    EXPECT_EQ(cell(5, 1), "Copy of Pilot");
    EXPECT_EQ(current_row(), 5);
    // Up moves the copy from row 5 to 4 and keeps it current.
    up->trigger();
    EXPECT_EQ(cell(4, 1), "Copy of Pilot");
    EXPECT_EQ(current_row(), 4);
    // The Add menu's third action appends a block after the last row, making seven rows.
    widget.get_add_button()->menu()->actions().at(2)->trigger(); // "Data"
    EXPECT_EQ(cell(6, 1), "Data");
    EXPECT_EQ(current_row(), 6);

    emit widget.get_table()->sig_click(0);
    remove->trigger(); // the new first block becomes current
    EXPECT_EQ(cell(0, 1), "Preamble2");
    EXPECT_EQ(widget.get_current_block(), 1);
    // Each Remove deletes the current row, so the loop empties the table.
    while (widget.get_model()->rowCount() > 0)
        remove->trigger();
    for (QAction* tool : {remove, copy, up, down})
        EXPECT_FALSE(tool->isEnabled()) << tool->text().toStdString();
    // isVisibleTo is used because this widget is never shown; it tells whether the panel would be
    // visible within it.
    EXPECT_FALSE(widget.get_block_panel()->isVisibleTo(&widget));
}

TEST_F(mapping_widget, every_refresh_signals_the_resource_views)
{
    int signals_seen = 0;
    QObject::connect(&widget, &ui_ofdm_resource_mapping_widget_t::sig_update_resource_mapping_view,
                     [&] { ++signals_seen; });
    // Row 2 is block 3; the click and the Name edit each signal once, giving 2.
    emit widget.get_table()->sig_click(2);
    type(field<ui_line_widget_t>("Name"), "renamed");
    EXPECT_EQ(cfg.resources.get_block_name(3), "renamed");
    EXPECT_EQ(signals_seen, 2);
}

TEST_F(mapping_widget, user_bits_come_from_the_editor_and_cancel_changes_nothing)
{
    bits_block(5);
    // bits_block(5) runs first, so a five-bit pattern fills block 4 exactly.
    emit widget.get_table()->sig_click(3); // Data2, PN9
    auto* payload = field<ui_combo_widget_t>("Payload");
    {
        modal_dialog_handler_t cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        // Payload index 3 opens the bit-pattern editor as a modal dialog; after the handler
        // rejects it, the pattern type stays 0 and the combo returns to PN9.
        choose(payload, 3);
        EXPECT_TRUE(cancel.done());
    }
    EXPECT_EQ(cfg.resources.get_block_bit_pattern_type(4), 0);
    EXPECT_EQ(current(payload), "PN9");
    {
        modal_dialog_handler_t accept([](QWidget* dialog) {
            auto* editor = static_cast<ui_dialog_custom_bit_pattern_editor_t*>(dialog);
            // Five digits for the five cells; accepting stores them as bits 0, 1, 1, 0, 1.
            editor->set_bit_pattern(QString("01101"));
            editor->accept();
        });
        choose(payload, 3);
        EXPECT_TRUE(accept.done());
    }
    EXPECT_EQ(cfg.resources.get_block_bit_pattern_type(4), 3);
    EXPECT_EQ(cfg.resources.get_block_payload_bit_data(4), std::vector<std::uint8_t>({0, 1, 1, 0, 1}));
    EXPECT_EQ(cell(3, 8), "5 bits [01101]");
    EXPECT_EQ(current(payload), "User");
    // Opened again on a user pattern, the editor starts from the block's bits.
    QString shown;
    {
        modal_dialog_handler_t look([&](QWidget* dialog) {
            shown = static_cast<ui_dialog_custom_bit_pattern_editor_t*>(dialog)->get_bit_pattern();
            static_cast<QDialog*>(dialog)->reject();
        });
        choose(payload, 3);
    }
    // The editor showed the stored bits, and rejecting it left all five in place.
    EXPECT_EQ(shown, "01101");
    EXPECT_EQ(cfg.resources.get_block_payload_bit_data(4).size(), 5u);
}

TEST_F(mapping_widget, the_iq_values_dialog_opens_from_its_field_and_cancel_changes_nothing)
{
    emit widget.get_table()->sig_click(0);
    const dsq::lib_iq_data_arr_t before = cfg.resources.get_block_payload_iq_data(1);
    const QString shown = field<ui_line_widget_t>("IQ Values")->line_edit->text();
    modal_dialog_handler_t cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // Unlike the bit pattern editor, the IQ values dialog opens from the line edit's focus-in
    // signal.
    emit field<ui_line_widget_t>("IQ Values")->line_edit->sig_focus_in();
    ASSERT_TRUE(cancel.wait());
    // Cancel leaves both the stored IQ values and the panel text unchanged.
    EXPECT_EQ(cfg.resources.get_block_payload_iq_data(1), before);
    EXPECT_EQ(field<ui_line_widget_t>("IQ Values")->line_edit->text(), shown);
}

} // namespace
