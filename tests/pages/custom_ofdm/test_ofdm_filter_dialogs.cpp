// The filter editor (user-defined baseband filter coefficients, with import and export) and the
// filter mask dialog (crest-factor-reduction mask in MHz): their tools and limits, cell editors
// that keep values they were not asked to change, and the write-back on OK only.
#include "ofdm_test_support.h"
#include "ui_ofdm_filter_editor_dialog.h"
#include "ui_ofdm_filter_mask_dialog.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtTest/QSignalSpy>

#include <fstream>

using namespace ofdm_test;
using namespace brimvale_test;

namespace {

using coefficients_t = dsq::lib_iq_data_arr_t;

// Binary mode writes the text byte for byte, with no line-ending translation.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives count comma-separated numbers 0, 0.001, 0.002 and so on, for testing the coefficient cap.
std::string numbers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(0.001 * i);
    return text;
}

// Each test gets a fresh configuration and a temporary directory for the import and export files.
class filter_editor : public testing::Test {
protected:
    cfg_t cfg;
    temp_dir_t dir;
};

// Only the real part of each coefficient is written: the imaginary 3 in the second case leaves no
// trace, and an empty list writes an empty text.
TEST(filter_texts, export_writes_six_significant_digits)
{
    EXPECT_EQ(ui_ofdm_filter_editor_dialog_t::export_text({{1, 0}, {0.1234567, 0}}), "1,0.123457");
    EXPECT_EQ(ui_ofdm_filter_editor_dialog_t::export_text({{-2.5e-7, 3}}), "-2.5e-07");
    EXPECT_EQ(ui_ofdm_filter_editor_dialog_t::export_text({}), "");
}

// The list starts as {7} and must stay exactly that whenever reading fails. Blanks and a trailing
// newline around the numbers are accepted. An empty field, a trailing comma, a word, nan, inf, a
// value that overflows or a semicolon separator rejects the whole text. Each value read becomes a
// real coefficient with a zero imaginary part.
TEST(filter_texts, import_reads_every_part_or_nothing)
{
    const struct {
        const char* text;
        bool read;
        std::vector<double> values;
    } cases[] = {
        {"0.5,0.25,0.125", true, {0.5, 0.25, 0.125}},
        {"  0.5 , -1e-3\n", true, {0.5, -0.001}},
        {"12", true, {12}},
        {"0.5,,0.125", false, {}},
        {"0.5,x", false, {}},
        {"0.5,", false, {}},
        {"", false, {}},
        {"nan", false, {}},
        {"1,inf", false, {}},
        {"1e999", false, {}},
        {"0.5;0.25", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        coefficients_t coefficients = {{7, 0}};
        EXPECT_EQ(ui_ofdm_filter_editor_dialog_t::parse_import_text(c.text, coefficients), c.read);
        if (!c.read) {
            EXPECT_EQ(coefficients, (coefficients_t{{7, 0}}));
            continue;
        }
        ASSERT_EQ(coefficients.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(coefficients[i], std::complex<double>(c.values[i], 0));
    }
}

// A new configuration holds the single coefficient 1, so Remove is off. The index column can be
// neither selected nor edited.
TEST_F(filter_editor, a_new_configuration_shows_one_coefficient)
{
    ui_ofdm_filter_editor_dialog_t dialog(&cfg);
    EXPECT_EQ(dialog.windowTitle(), "Filter Editor Window");
    EXPECT_EQ(column_titles(dialog), (QStringList{"Index", "Value"}));
    ASSERT_EQ(dialog.get_model()->rowCount(), 1);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"0", "1"}));
    EXPECT_FALSE(dialog.get_tool("Remove")->isEnabled());
    EXPECT_FALSE(dialog.get_model()->item(0, 0)->isSelectable());
    EXPECT_EQ(open_editor(dialog, 0, 0), nullptr);
    EXPECT_EQ(dialog.size(), QSize(450, 300));
}

// Insert puts a zero after current row 2, at row 3, and moves the current cell there. The index
// column renumbers, so the old fourth value now shows index 4. Clear then leaves just the
// coefficient 1.
TEST_F(filter_editor, insert_puts_a_zero_after_the_current_row)
{
    cfg.settings.set_baseband_filter_user_data({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    ui_ofdm_filter_editor_dialog_t dialog(&cfg);
    dialog.show();
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(0, 1));
    dialog.get_table()->setCurrentIndex(dialog.get_model()->index(2, 1));
    trigger(dialog, "Insert");
    EXPECT_EQ(dialog.get_coefficients(), (coefficients_t{{1, 0}, {2, 0}, {3, 0}, {0, 0}, {4, 0}}));
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(3, 1));
    EXPECT_EQ(row_texts(dialog, 4), (QStringList{"4", "4"}));
    trigger(dialog, "Remove");
    trigger(dialog, "Clear");
    EXPECT_EQ(dialog.get_coefficients(), (coefficients_t{{1, 0}}));
    EXPECT_FALSE(dialog.get_tool("Remove")->isEnabled());
}

// All cases reuse the same file path and open a new file-dialog stub and message recorder. A
// failed import keeps the three rows of the first case. 2049 numbers exceed the cap, while 2048
// are taken. The 70 KiB file is refused as unreadable and leaves the 2048 rows.
TEST_F(filter_editor, import_and_export_through_files)
{
    ui_ofdm_filter_editor_dialog_t dialog(&cfg);
    const struct {
        std::string text;
        std::size_t rows;
        const char* warning;
    } cases[] = {
        {"0.5,0.25,0.125", 3, nullptr},
        {"0.5,,0.125", 3, "does not hold a list of numbers"},
        {"0.5,x", 3, "does not hold a list of numbers"},
        {"nan,1", 3, "does not hold a list of numbers"},
        {numbers(2049), 3, "The filter takes at most 2048 coefficients."},
        {numbers(2048), 2048, nullptr},
        {std::string(70 * 1024, '1'), 2048, "Cannot read file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const std::string path = dir.file("coefficients.txt");
        write_file(path, c.text);
        file_dialog_stub_t files(QString::fromStdString(path));
        message_box_recorder_t boxes;
        trigger(dialog, "Import");
        ASSERT_EQ(files.requests.size(), 1);
        EXPECT_EQ(files.requests[0].caption, "Import");
        EXPECT_EQ(files.requests[0].filter, "*.txt");
        EXPECT_EQ(dialog.get_model()->rowCount(), int(c.rows));
        if (!c.warning) {
            EXPECT_TRUE(boxes.records.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Warning");
        EXPECT_TRUE(boxes.records[0].text.contains(c.warning)) << boxes.records[0].text.toStdString();
    }
    // At the cap "Insert" is off; the configuration takes the whole list.
    EXPECT_FALSE(dialog.get_tool("Insert")->isEnabled());
    QTest::mouseClick(dialog.get_ok_button(), Qt::LeftButton);
    EXPECT_EQ(cfg.settings.get_baseband_filter_user_data().size(), 2048u);

    // Clear then Insert gives {1, 0} with row 1 current. The edited value is exported as 0.123457
    // because export keeps six significant digits.
    ui_ofdm_filter_editor_dialog_t again(&cfg);
    again.show();
    trigger(again, "Clear");
    trigger(again, "Insert");
    set_cell(again, 1, 1, 0.1234567);
    const std::string out = dir.file("out.txt");
    file_dialog_stub_t files(QString::fromStdString(out));
    trigger(again, "Export");
    EXPECT_EQ(files.requests[0].caption, "Export");
    EXPECT_EQ(read_file(out), "1,0.123457");
}

// The editor opens the stored 12 as 10, yet Return without a change keeps 12. The second value
// keeps all its digits even though its text is rounded. Only a real edit, here to -3.5, replaces
// the value.
TEST_F(filter_editor, an_out_of_range_value_stays_until_its_cell_is_changed)
{
    cfg.settings.set_baseband_filter_user_data({{12, 0}, {0.123456789, 0}});
    ui_ofdm_filter_editor_dialog_t dialog(&cfg);
    dialog.show();
    EXPECT_EQ(row_texts(dialog, 0)[1], "12");
    auto* box = qobject_cast<QDoubleSpinBox*>(open_editor(dialog, 0, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->value(), 10);
    press_return(box);
    // Nor does an untouched cell lose the digits its text rounds away.
    press_return(open_editor(dialog, 1, 1));
    EXPECT_EQ(dialog.get_coefficients(), (coefficients_t{{12, 0}, {0.123456789, 0}}));
    set_cell(dialog, 0, 1, -3.5);
    EXPECT_EQ(dialog.get_coefficients()[0], std::complex<double>(-3.5, 0));
}

// Cancel and the close button both end Rejected and leave the two stored coefficients, despite an
// edit, a Clear and an Insert.
TEST_F(filter_editor, cancel_and_the_close_button_keep_the_coefficients)
{
    cfg.settings.set_baseband_filter_user_data({{0.5, 0}, {0.5, 0}});
    for (bool cancel : {true, false}) {
        ui_ofdm_filter_editor_dialog_t dialog(&cfg);
        dialog.show();
        set_cell(dialog, 0, 1, 2);
        trigger(dialog, "Clear");
        trigger(dialog, "Insert");
        if (cancel)
            QTest::mouseClick(dialog.get_cancel_button(), Qt::LeftButton);
        else
            dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(cfg.settings.get_baseband_filter_user_data(), (coefficients_t{{0.5, 0}, {0.5, 0}}));
    }
}

class filter_mask : public testing::Test {
protected:
    // The mask is stored in hertz, so the dialog has to convert both ways.
    filter_mask() { cfg.baseband.set_cfr_filter_mask({{12.5e6, -100}, {1234.5678901e6, 0}, {-50e6, -3}}); }
    cfg_t cfg;
};

// 1234.5678901 MHz shows as "1234.56789", but accepting writes back the full stored hertz value.
// Only the edited amplitude changes.
TEST_F(filter_mask, shows_megahertz_and_writes_hertz)
{
    ui_ofdm_filter_mask_dialog_t dialog(&cfg);
    EXPECT_EQ(dialog.windowTitle(), "Filter Mask Window");
    EXPECT_EQ(column_titles(dialog), (QStringList{"Frequency (MHz)", "Amplitude (dB)"}));
    ASSERT_EQ(dialog.get_model()->rowCount(), 3);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"12.5", "-100"}));
    EXPECT_EQ(row_texts(dialog, 1), (QStringList{"1234.56789", "0"}));
    EXPECT_EQ(row_texts(dialog, 2), (QStringList{"-50", "-3"}));
    dialog.show();
    set_cell(dialog, 0, 1, -20.25);
    EXPECT_TRUE(reports_change(cfg, [&] { QTest::mouseClick(dialog.get_ok_button(), Qt::LeftButton); }));
    const auto& mask = cfg.baseband.get_cfr_filter_mask();
    ASSERT_EQ(mask.size(), 3u);
    EXPECT_DOUBLE_EQ(mask[0].frequency, 12.5e6);
    EXPECT_DOUBLE_EQ(mask[0].response, -20.25);
    EXPECT_DOUBLE_EQ(mask[1].frequency, 1234.5678901e6);
    EXPECT_DOUBLE_EQ(mask[2].frequency, -50e6);
}

// The editor opens -50 MHz at -40 with seven decimals, and Return without a change keeps -50.
// get_points holds megahertz. An amplitude of 150 is taken as 100.
TEST_F(filter_mask, a_frequency_beyond_the_editor_range_stays_until_changed)
{
    ui_ofdm_filter_mask_dialog_t dialog(&cfg);
    dialog.show();
    auto* box = qobject_cast<QDoubleSpinBox*>(open_editor(dialog, 2, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->value(), -40);
    EXPECT_EQ(box->decimals(), 7);
    press_return(box);
    EXPECT_DOUBLE_EQ(dialog.get_points()[2].frequency, -50);
    set_cell(dialog, 2, 0, -39.5);
    EXPECT_DOUBLE_EQ(dialog.get_points()[2].frequency, -39.5);
    set_cell(dialog, 2, 1, 150);  // the amplitude editor stops at 100 dB
    EXPECT_DOUBLE_EQ(dialog.get_points()[2].response, 100);
}

// Remove turns off once one point remains. Add appends a zero point and makes it current. Cancel
// and the close button each leave the stored mask as it was.
TEST_F(filter_mask, add_and_remove_keep_at_least_one_point)
{
    cfg.baseband.set_cfr_filter_mask({{1e6, 0}, {2e6, -10}});
    ui_ofdm_filter_mask_dialog_t dialog(&cfg);
    dialog.show();
    EXPECT_TRUE(dialog.get_tool("Remove")->isEnabled());
    trigger(dialog, "Remove");
    EXPECT_EQ(dialog.get_model()->rowCount(), 1);
    EXPECT_FALSE(dialog.get_tool("Remove")->isEnabled());
    trigger(dialog, "Add");
    EXPECT_EQ(row_texts(dialog, 1), (QStringList{"0", "0"}));
    EXPECT_EQ(dialog.get_table()->currentIndex().row(), 1);
    QTest::mouseClick(dialog.get_cancel_button(), Qt::LeftButton);
    EXPECT_EQ(cfg.baseband.get_cfr_filter_mask().size(), 2u);

    ui_ofdm_filter_mask_dialog_t closed(&cfg);
    closed.show();
    set_cell(closed, 0, 0, 3);
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(cfg.baseband.get_cfr_filter_mask()[0].frequency, 1e6);
}

} // namespace
