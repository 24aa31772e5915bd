// The IQ values dialog: texts and parsing, the layout of regular and irregular blocks, editing,
// the tools and what reaches the block.
#include "ofdm_test_support.h"
#include "ui_ofdm_iq_values_dialog.h"
#include "ui_ofdm_iq_values_item_delegate.h"

#include "engines/custom_ofdm/custom_ofdm_common.h"

#include <QtCore/QFile>
#include <QtCore/QRegExp>
#include <QtGui/QRegExpValidator>

#include <fstream>

using namespace ofdm_test;
using namespace brimvale_test;
using complex_t = std::complex<double>;
using values_t = ui_ofdm_iq_values_dialog_t::values_t;

namespace {

// A configuration whose last block carries IQ values on the given symbols and subcarriers.
struct iq_block_t {
    // Appends a data block and addresses it by the block count after adding it. Each setter sits
    // in `EXPECT_TRUE`, so a refused list fails the test but construction goes on. IQ data is
    // stored only when `values` is not empty; otherwise the block keeps what it had.
    iq_block_t(const char* symbols, const char* subcarriers, const values_t& values)
    {
        cfg.resources.add_resource_block(dsq::custom_ofdm_mod::k_block_data);
        block = cfg.resources.get_block_count();
        EXPECT_TRUE(cfg.resources.set_block_payload_type(block, dsq::custom_ofdm_mod::k_payload_iq_value));
        EXPECT_TRUE(cfg.resources.set_block_symbol_index_list(block, symbols));
        EXPECT_TRUE(cfg.resources.set_block_subcarrier_index_list(block, subcarriers));
        if (!values.empty()) {
            EXPECT_TRUE(cfg.resources.set_block_payload_iq_data(block, values));
        }
    }
    // Reads the block's IQ data back from the configuration, so tests see only what the dialog
    // wrote on OK.
    const values_t& stored() const { return cfg.resources.get_block_payload_iq_data(block); }
    cfg_t cfg;
    int block = 0;
};

// Returns the cell's display text, which is what tests compare rather than the stored complex
// value.
QString cell(const ui_ofdm_iq_values_dialog_t& dialog, int row, int column)
{
    return dialog.get_model()->index(row, column).data().toString();
}

// Opens the cell's editor, types the text in place of what it shows and presses Return.
void type_value(ui_ofdm_iq_values_dialog_t& dialog, int row, int column, const QString& text)
{
    // The cell is made current before `edit` so the table's current index follows the edit.
    const QModelIndex index = dialog.get_model()->index(row, column);
    dialog.get_table()->setCurrentIndex(index);
    dialog.get_table()->edit(index);
    // The delegate's editor is expected to be a line edit. If it is not, `ASSERT_NE` leaves only
    // this helper, and the calling test goes on with a recorded failure.
    auto* edit = qobject_cast<QLineEdit*>(dialog.get_table()->indexWidget(index));
    ASSERT_NE(edit, nullptr);
    // Select-all then delete empties the editor, so the typed keys replace the text instead of
    // adding to it.
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
    press_return(edit);
}

void write_file(const std::string& path, const std::string& text)
{
    // Binary mode keeps the exact bytes with no newline translation. The temporary stream flushes
    // and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

// Each text must parse to its value and `value_text` must print that value back as the same text,
// so these are the canonical forms: a unit imaginary part shows as a bare `i`, a zero part is left
// out, and a large real value shows six significant digits. The `{9, 9}` passed to
// `parse_complex_text` is what comes back when a text cannot be parsed.
TEST(ofdm_iq_values_dialog, value_texts_and_parsing)
{
    struct case_t {
        QString text;
        complex_t value;
    } cases[] = {{"1", {1, 0}},         {"2+i", {2, 1}},         {"2-i", {2, -1}},       {"0.5+0.25i", {0.5, 0.25}},
                 {"0.5-0.5i", {0.5, -0.5}}, {"0", {0, 0}},       {"i", {0, 1}},          {"-i", {0, -1}},
                 {"3i", {0, 3}},        {"-2i", {0, -2}},        {"-1+2i", {-1, 2}},     {"-1-2i", {-1, -2}},
                 {"-1-i", {-1, -1}},    {"-1+i", {-1, 1}},       {"1.23457e+06", {1234570, 0}}};
    for (const case_t& c : cases) {
        EXPECT_EQ(ui_ofdm_iq_values_dialog_t::parse_complex_text(c.text, {9, 9}), c.value) << c.text.toStdString();
        EXPECT_EQ(ui_ofdm_iq_values_model_t::value_text(c.value), c.text);
    }
    // These texts are only parsed, not printed back. The empty text, a lone dot and a lone minus
    // cannot be read, so each returns the `{9, 9}` fallback unchanged.
    struct parse_only_t {
        QString text;
        complex_t value;
    } parse_only[] = {{"+2i", {0, 2}}, {"2-3i", {2, -3}}, {"", {9, 9}}, {".", {9, 9}}, {"-", {9, 9}}, {"1.5", {1.5, 0}}};
    for (const parse_only_t& c : parse_only)
        EXPECT_EQ(ui_ofdm_iq_values_dialog_t::parse_complex_text(c.text, {9, 9}), c.value) << c.text.toStdString();
}

// `QRegExpValidator` needs a position argument, which it may move; each text gets its own zero.
// The pattern accepts `i` as the imaginary unit and a leading-dot number. It refuses `j`, exponent
// notation, a doubled `i` and anything after the `i`.
TEST(ofdm_iq_values_dialog, validator_takes_complex_numbers_only)
{
    QRegExpValidator validator(QRegExp(ui_ofdm_iq_values_item_delegate_t::validator_pattern()));
    for (QString text : {"1+2i", "-0.5-0.5i", "i", "-i", "3", ".5i"}) {
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable) << text.toStdString();
    }
    for (QString text : {"1|2i", "abc", "1+2j", "1e5", "ii", "1+2i3"}) {
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid) << text.toStdString();
    }
}

// `fit_values` cuts the input to `count`, or repeats it from its start until it has `count`
// values. For example, two values fitted to five give v0 v1 v0 v1 v0. An empty input gives `count`
// zeros, and a count of zero gives an empty list.
TEST(ofdm_iq_values_dialog, fitting)
{
    const values_t ten = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
    struct case_t {
        values_t in;
        std::size_t count;
        values_t out;
    } cases[] = {{ten, 3, {{0, 0}, {1, 0}, {2, 0}}},
                 {{{1, 2}, {3, 4}}, 5, {{1, 2}, {3, 4}, {1, 2}, {3, 4}, {1, 2}}},
                 {{}, 2, {{0, 0}, {0, 0}}},
                 {ten, 0, {}}};
    for (const case_t& c : cases)
        EXPECT_EQ(ui_ofdm_iq_values_dialog_t::fit_values(c.in, c.count), c.out) << c.count;
}

// The dialog lays out one row per subcarrier and one column per symbol, after a leading subcarrier
// column, so 4 subcarriers × 2 symbols give 4 rows × 3 columns. The single stored value is
// repeated to fill all 8 cells. Values are kept symbol after symbol, so row r of column c holds
// index (c − 1) × 4 + r.
TEST(ofdm_iq_values_dialog, regular_block_shows_one_value_per_cell_and_ok_stores_them)
{
    // One value stored for one cell; the block then grows to 2 symbols x 4 subcarriers.
    iq_block_t block("0:0", "0:0", {{1, 0}});
    ASSERT_TRUE(block.cfg.resources.set_block_symbol_index_list(block.block, "0:1"));
    ASSERT_TRUE(block.cfg.resources.set_block_subcarrier_index_list(block.block, "0:3"));
    ASSERT_EQ(block.stored().size(), 1u);
    ui_ofdm_iq_values_dialog_t dialog(&block.cfg, block.block);
    dialog.show();
    ASSERT_EQ(dialog.get_model()->rowCount(), 4);
    ASSERT_EQ(dialog.get_model()->columnCount(), 3);
    EXPECT_EQ(dialog.get_model()->headerData(0, Qt::Horizontal).toString(), "Subcarrier");
    EXPECT_EQ(dialog.get_model()->headerData(2, Qt::Horizontal).toString(), "Symbol1");
    EXPECT_EQ(dialog.windowTitle(), "IQ Values");
    for (int row = 0; row < 4; ++row) {
        // Each row shows the subcarrier of the resource element at the same position in the
        // block's element list.
        EXPECT_EQ(cell(dialog, row, 0), QString::number(block.cfg.resources.get_block_resource_element_list(block.block)[std::size_t(row)].subcarrier_index));
        EXPECT_EQ(cell(dialog, row, 1), "1");
        EXPECT_EQ(cell(dialog, row, 2), "1");
    }
    // The subcarrier column cannot be selected, so the current cell starts on the first value cell
    // instead.
    EXPECT_FALSE(dialog.get_model()->flags(dialog.get_model()->index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(0, 1));

    type_value(dialog, 1, 2, "0.5-0.5i");  // value (2 - 1) * 4 + 1
    type_value(dialog, 2, 1, "-i");
    EXPECT_EQ(cell(dialog, 1, 2), "0.5-0.5i");
    EXPECT_EQ(cell(dialog, 2, 1), "-i");
    // OK writes the dialog's working copy of all 8 values into the block.
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    values_t expected(8, {1, 0});
    expected[5] = {0.5, -0.5};
    // Row 2 of column 1 is value (1 − 1) × 4 + 2.
    expected[2] = {0, -1};
    EXPECT_EQ(block.stored(), expected);
}

// Opening an editor and committing it without typing must leave the value as it was. The cell
// shows `1.23457`, and reparsing that text would change the stored number.
TEST(ofdm_iq_values_dialog, untouched_editor_stores_nothing)
{
    iq_block_t block("0:0", "0:1", {{1.23456789, 0}, {2, 0}});
    ui_ofdm_iq_values_dialog_t dialog(&block.cfg, block.block);
    dialog.show();
    const QModelIndex index = dialog.get_model()->index(0, 1);
    dialog.get_table()->edit(index);
    QWidget* editor = dialog.get_table()->indexWidget(index);
    ASSERT_NE(editor, nullptr);
    press_return(editor);
    EXPECT_EQ(dialog.get_values()[0], complex_t(1.23456789, 0));  // six digits shown, all kept
}

// The test runs twice: once rejected by Cancel and once by closing the window. Ten values in a 2 ×
// 4 block are cut to 8 in the dialog. Cell (3, 2) is index (2 − 1) × 4 + 3 = 7, so it shows "7".
// After Clear, a rejected dialog must leave all ten stored values as they were.
TEST(ofdm_iq_values_dialog, extra_values_are_cut_and_cancel_or_close_store_nothing)
{
    values_t ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(i, 0);
    for (int way = 0; way < 2; ++way) {
        iq_block_t block("0:1", "0:3", ten);
        ui_ofdm_iq_values_dialog_t dialog(&block.cfg, block.block);
        dialog.show();
        EXPECT_EQ(dialog.get_values().size(), 8u);
        EXPECT_EQ(cell(dialog, 3, 2), "7");
        dialog.get_tool("Clear")->trigger();
        EXPECT_EQ(cell(dialog, 3, 2), "0");
        if (way == 0)
            dialog.get_cancel_button()->click();
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(block.stored(), ten);
    }
}

// One stored value, then Clear, then OK stores 8 zeros, one for each cell of the block. The dialog
// never has to be shown for its buttons to work.
TEST(ofdm_iq_values_dialog, clear_then_ok_stores_zeros)
{
    iq_block_t block("0:1", "0:3", {{1, 2}});
    ui_ofdm_iq_values_dialog_t dialog(&block.cfg, block.block);
    dialog.get_tool("Clear")->trigger();
    dialog.get_ok_button()->click();
    EXPECT_EQ(block.stored(), values_t(8, {0, 0}));
}

// The block has three cells (symbol 0, subcarriers 0 to 2). The file dialog stub answers with the
// given path and records each request; it is scoped so that each import sees only its own answer.
TEST(ofdm_iq_values_dialog, import_and_export)
{
    temp_dir_t folder;
    const std::string good = folder.file("good.txt"), bad = folder.file("bad.txt"), inf = folder.file("inf.txt"),
                      out = folder.file("out.txt");
    // Spaces, a trailing comma and a newline are allowed. The numbers pair up as real and
    // imaginary parts: (1, 2) and (3, 4), and the unpaired 5 adds no value.
    write_file(good, " 1 ,2,\n3, 4 ,5\n");
    write_file(bad, "1,x");
    write_file(inf, "1,inf");
    iq_block_t block("0:0", "0:2", {{7, 7}});
    ui_ofdm_iq_values_dialog_t dialog(&block.cfg, block.block);
    {
        file_dialog_stub_t files(QString::fromStdString(good));
        dialog.get_tool("Import")->trigger();
        ASSERT_EQ(files.requests.size(), 1);
        EXPECT_EQ(files.requests[0].caption, "Import IQ Values");
        EXPECT_EQ(files.requests[0].filter, "*.txt");
    }
    // Two imported values fitted to three cells repeat the first one.
    const values_t imported = {{1, 2}, {3, 4}, {1, 2}};
    EXPECT_EQ(dialog.get_values(), imported);
    EXPECT_EQ(cell(dialog, 2, 1), "1+2i");
    // A non-number and an `inf` are both refused. The values stay as they were and exactly one
    // message box is recorded for each file.
    for (const std::string& refused : {bad, inf}) {
        message_box_recorder_t boxes;
        file_dialog_stub_t files(QString::fromStdString(refused));
        dialog.get_tool("Import")->trigger();
        EXPECT_EQ(dialog.get_values(), imported) << refused;
        EXPECT_EQ(boxes.records.size(), 1);
    }
    {
        file_dialog_stub_t files(QString::fromStdString(out));
        dialog.get_tool("Export")->trigger();
        EXPECT_EQ(files.requests[0].caption, "Save IQ Values");
    }
    // Export writes real and imaginary parts joined by commas, with no spaces and no trailing
    // comma.
    EXPECT_EQ(file_bytes(out), "1,2,3,4,1,2");
    EXPECT_EQ(ui_ofdm_iq_values_dialog_t::export_text({{1, 0}, {0.5, 0.25}}), "1,0,0.5,0.25");
}

// Each cell is (symbol, subcarrier). Rows are the distinct subcarriers and columns the distinct
// symbols, each sorted, after the subcarrier column. Values go to their cells in list order: value
// 5 sits at symbol 1, subcarrier 5, which is row 0, column 2.
TEST(ofdm_iq_values_dialog, irregular_block_places_values_by_their_cells)
{
    using cell_t = ui_ofdm_iq_values_dialog_t::cell_t;
    const std::vector<cell_t> cells = {{0, 5}, {0, 6}, {1, 6}, {3, 7}, {1, 5}};
    ui_ofdm_iq_values_model_t::values_t values = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    // The model is given the address of `values`, which outlives it here.
    ui_ofdm_iq_values_model_t model(&values);
    model.set_layout(ui_ofdm_iq_values_dialog_t::build_layout(cells));
    ASSERT_EQ(model.rowCount(), 3);     // subcarriers 5, 6, 7
    ASSERT_EQ(model.columnCount(), 4);  // symbols 0, 1, 3
    const QStringList expected[] = {{"5", "1", "5", ""}, {"6", "2", "3", ""}, {"7", "", "", "4"}};
    for (int row = 0; row < 3; ++row) {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << model.index(row, column).data().toString();
        EXPECT_EQ(texts, expected[row]) << row;
    }
    // The header names the symbol index 3, not the column's position.
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Symbol3");
    // A position with no cell behind it shows an empty text and cannot be edited.
    EXPECT_FALSE(model.flags(model.index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(2, 3)) & Qt::ItemIsEditable);
}

// Block 99 does not exist, so the table has no rows. Clear and OK still run on the empty value
// list, and OK still accepts.
TEST(ofdm_iq_values_dialog, block_without_cells_shows_nothing_and_stores_nothing)
{
    cfg_t cfg;
    ui_ofdm_iq_values_dialog_t dialog(&cfg, 99);  // no such block: no cells
    dialog.show();
    EXPECT_EQ(dialog.get_model()->rowCount(), 0);
    dialog.get_tool("Clear")->trigger();
    dialog.get_ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
