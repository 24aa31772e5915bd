// The cyclic length dialog: rows from the configuration's entries and default factor, the row
// arithmetic, typed symbol texts, the duplicate check that holds OK back, the presets, and what
// OK, Cancel and the close button leave in the configuration.
#include "ofdm_test_support.h"
#include "ui_ofdm_cyclic_length_dialog.h"

#include "engines/custom_ofdm/custom_ofdm_cyclic_length.h"
#include "gui/widgets/ui_label.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

using namespace ofdm_test;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;
using row_t = ui_ofdm_cyclic_length_dialog_t::row_t;

namespace {

// Builds one configuration entry from a length factor and a symbol list text, with the text read
// against a frame of symbol_count symbols. The default of 10 matches the frame length that the
// fixture sets.
custom_ofdm_cyclic_length_t entry(const char* symbols, double factor, int symbol_count = 10)
{
    custom_ofdm_cyclic_length_t e(factor);
    e.set_symbol_index_list(symbol_count, symbols);
    return e;
}

class cyclic_dialog : public testing::Test {
protected:
    // The 64-sample FFT length is the base for every percent-to-samples figure below, and the ten
    // frame symbols bound the symbol texts. The prefix default of 0.25 with no entries gives the
    // single "All" row of 25 % and 16 samples.
    cyclic_dialog()
    {
        cfg.settings.set_fft_length(64);
        cfg.settings.set_frame_symbol_number(10);
        cfg.settings.set_cyclic_prefix_length_config({});
        cfg.settings.set_cyclic_prefix_default_length(0.25);
        cfg.settings.set_cyclic_suffix_length_config({});
        cfg.settings.set_cyclic_suffix_default_length(0.0);
    }
    // The prefix entries as (symbols, factor).
    std::vector<std::pair<std::string, double>> prefix_entries() const
    {
        // Reads the prefix entries back from the configuration, so a test can see what OK wrote or
        // what Cancel left alone.
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : cfg.settings.get_cyclic_prefix_length_config())
            out.emplace_back(e.get_symbol_index_list_string(), e.get_length_factor());
        return out;
    }

    cfg_t cfg;
};

// With no entries there is one "All" row carrying the default factor. With entries, an "Others"
// row follows them only when the default factor is nonzero, as the third and fourth cases show.
// Worked case: a factor of 0.3 gives 30 % and 0.3 × 64 = 19.2, so 19 samples; 0.1 gives 6.4, so 6.
TEST(cyclic_rows, rows_from_entries_and_default_factor)
{
    const struct {
        std::vector<custom_ofdm_cyclic_length_t> entries;
        double default_factor;
        QVector<row_t> rows;
    } cases[] = {
        {{}, 0.25, {{"All", 25, 16}}},
        {{}, 0.0, {{"All", 0, 0}}},
        {{entry("0:3", 0.125)}, 0.0, {{"0:3", 12.5, 8}}},
        {{entry("0:3", 0.125)}, 0.0625, {{"0:3", 12.5, 8}, {"Others", 6.25, 4}}},
        {{entry("1,5", 0.1), entry("7", 0.5)}, 0.3, {{"1,5", 10, 6}, {"7", 50, 32}, {"Others", 30, 19}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.default_factor);
        // The last argument is the FFT length that the sample column is computed from.
        EXPECT_EQ(ui_ofdm_cyclic_length_dialog_t::rows_from_entries(c.entries, c.default_factor, 64), c.rows);
    }
}

// A typed percent sets samples = round(percent / 100 × 64). For example, 0.78125 % is 0.5 samples,
// which becomes 1. Typed samples set percent = samples / 64 × 100, so 16 samples gives 25 %.
TEST(cyclic_rows, percent_and_samples_follow_each_other)
{
    const struct {
        bool samples_typed;
        double typed;
        double percent;
        int samples;
    } cases[] = {
        {false, 10, 10, 6},    // 6.4 rounds down
        {false, 12.5, 12.5, 8},
        {false, 0.78125, 0.78125, 1}, // 0.5 rounds away from zero
        {false, 100, 100, 64},
        {true, 100, 100, 64},  // at most the FFT length
        {true, 16, 25, 16},
        {true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The row starts at zero so each case shows only what the setter wrote.
        row_t row{"0", 0, 0};
        if (c.samples_typed)
            ui_ofdm_cyclic_length_dialog_t::set_row_samples(row, int(c.typed), 64);
        else
            ui_ofdm_cyclic_length_dialog_t::set_row_percent(row, c.typed, 64);
        EXPECT_DOUBLE_EQ(row.percent, c.percent);
        EXPECT_EQ(row.samples, c.samples);
    }
}

// The return value says whether the row took the text; when it is false, the row keeps its symbols
// "3". The keywords are matched without case, and "xAllx" still yields "All". Repeated symbols
// collapse, so "1,1,2" becomes "1,2". A symbol beyond the ten-symbol frame is refused ("50"),
// while a range past it is cut back, so "8:20" becomes "8:9".
TEST(cyclic_rows, typed_symbol_texts)
{
    const struct {
        const char* typed;
        bool changed;
        const char* symbols;
    } cases[] = {
        {"Rest", false, "3"}, {"ALL", true, "All"}, {"others", true, "Others"}, {"xAllx", true, "All"},
        {"2", true, "2"},     {"0:3", true, "0:3"}, {"1,1,2", true, "1,2"},     {"50", false, "3"},
        {"", false, "3"},     {"8:20", true, "8:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        row_t row{"3", 5, 3};
        EXPECT_EQ(ui_ofdm_cyclic_length_dialog_t::set_row_symbols(row, c.typed, 10), c.changed);
        EXPECT_EQ(row.symbols, c.symbols);
    }
}

// "All" named twice is not reported. In the fourth case, symbols 1 and 7 are each claimed twice,
// and the message names 1 even though 7 comes first in the last row's text.
TEST(cyclic_rows, duplicate_message_names_the_first_symbol_claimed_twice)
{
    const struct {
        QVector<row_t> rows;
        const char* message;
    } cases[] = {
        {{{"2", 1, 1}, {"2", 1, 1}}, "Error: Multiple definitions for symbol 2"},
        {{{"0:3", 1, 1}, {"5", 1, 1}, {"Others", 1, 1}}, ""},
        {{{"All", 1, 1}, {"All", 1, 1}}, ""},
        {{{"0:3", 1, 1}, {"4,7", 1, 1}, {"7,1", 1, 1}}, "Error: Multiple definitions for symbol 1"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui_ofdm_cyclic_length_dialog_t::duplicate_message(c.rows), c.message);
}

// Both dialogs read the same configuration, and the mode picks the list, the title and the CP/CS
// headings. The suffix default of 0.0625 shows as "Others" with 6.25 % and 0.0625 × 64 = 4
// samples.
TEST_F(cyclic_dialog, shows_the_configuration_by_mode)
{
    cfg.settings.set_cyclic_suffix_length_config({entry("0:3", 0.125)});
    cfg.settings.set_cyclic_suffix_default_length(0.0625);
    ui_ofdm_cyclic_length_dialog_t prefix(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    ui_ofdm_cyclic_length_dialog_t suffix(&cfg, ui_ofdm_cyclic_length_dialog_t::suffix_mode);
    EXPECT_EQ(prefix.windowTitle(), "Cyclic Prefix Length");
    EXPECT_EQ(suffix.windowTitle(), "Cyclic Suffix Length");
    EXPECT_EQ(column_titles(prefix), (QStringList{"Symbol Index", "CP Length(%)", "CP Length"}));
    EXPECT_EQ(column_titles(suffix), (QStringList{"Symbol Index", "CS Length(%)", "CS Length"}));
    ASSERT_EQ(prefix.get_model()->rowCount(), 1);
    EXPECT_EQ(row_texts(prefix, 0), (QStringList{"All", "25 %", "16"}));
    ASSERT_EQ(suffix.get_model()->rowCount(), 2);
    EXPECT_EQ(row_texts(suffix, 0), (QStringList{"0:3", "12.5 %", "8"}));
    EXPECT_EQ(row_texts(suffix, 1), (QStringList{"Others", "6.25 %", "4"}));
    EXPECT_EQ(prefix.size(), QSize(450, 300));
}

// Entering 100 samples in the sample column shows 64 with 100 %, so the count stops at the FFT
// length. "Rest" is refused and the cell stays "All". "ot hers" reaches the row as "others"
// because the editor drops the blank, and it is then shown as "Others".
TEST_F(cyclic_dialog, cell_editors_change_the_rows)
{
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    set_cell(dialog, 0, 1, 10);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"All", "10 %", "6"}));
    set_cell(dialog, 0, 2, 100);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"All", "100 %", "64"}));
    type_cell(dialog, 0, 0, "Rest");
    EXPECT_EQ(row_texts(dialog, 0)[0], "All");
    type_cell(dialog, 0, 0, "ot hers");  // the validator takes no blank
    EXPECT_EQ(row_texts(dialog, 0)[0], "Others");
    type_cell(dialog, 0, 0, "2:4");
    EXPECT_EQ(row_texts(dialog, 0)[0], "2:4");
}

// Each Add appends a row and makes it current. The "All" row in row 0 does not clash with the two
// new rows; only the symbol 2 shared by "2" and "0:3" disables OK and shows the message. Retyping
// "0:3" as "5" clears both.
TEST_F(cyclic_dialog, a_symbol_named_twice_holds_ok_back)
{
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    trigger(dialog, "Add");
    trigger(dialog, "Add");
    ASSERT_EQ(dialog.get_model()->rowCount(), 3);
    EXPECT_EQ(dialog.get_table()->currentIndex(), dialog.get_model()->index(2, 0));
    type_cell(dialog, 1, 0, "2");
    type_cell(dialog, 2, 0, "0:3");
    EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
    EXPECT_TRUE(dialog.get_error_label()->isVisible());
    EXPECT_EQ(dialog.get_error_label()->get_full_text(), "Error: Multiple definitions for symbol 2");
    type_cell(dialog, 2, 0, "5");
    EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
    EXPECT_FALSE(dialog.get_error_label()->isVisible());
}

// Add first gives the dialog two rows, and a preset leaves exactly one "All" row. The 1/4 preset
// gives 25 % and 16 samples; 1/8 gives 12.5 % and 8.
TEST_F(cyclic_dialog, presets_replace_every_row)
{
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::suffix_mode);
    trigger(dialog, "Add");
    auto* preset = dialog.get_preset_button();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->text(), "Preset   ");
    EXPECT_EQ(preset->popupMode(), QToolButton::InstantPopup);
    const QList<QAction*> actions = preset->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "1/8 CS for All Symbols");
    EXPECT_EQ(actions[1]->text(), "1/4 CS for All Symbols");
    actions[1]->trigger();
    ASSERT_EQ(dialog.get_model()->rowCount(), 1);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"All", "25 %", "16"}));
    actions[0]->trigger();
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"All", "12.5 %", "8"}));
}

// The added row becomes the entry "0:3" with factor 12.5 / 100 = 0.125. Row 0's 6.25 % becomes the
// default factor 0.0625, and the click is reported as a configuration change.
TEST_F(cyclic_dialog, ok_writes_entries_and_the_default_factor)
{
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    trigger(dialog, "Add");
    type_cell(dialog, 1, 0, "0:3");
    set_cell(dialog, 1, 1, 12.5);
    set_cell(dialog, 0, 1, 6.25);
    EXPECT_TRUE(reports_change(cfg, [&] { QTest::mouseClick(dialog.get_ok_button(), Qt::LeftButton); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prefix_entries(), (std::vector<std::pair<std::string, double>>{{"0:3", 0.125}}));
    EXPECT_DOUBLE_EQ(cfg.settings.get_cyclic_prefix_default_length(), 0.0625);
}

// With every row removed, Remove turns off but OK stays on. Accepting writes an empty entry list
// and leaves the default factor at its configured 0.25, not zero.
TEST_F(cyclic_dialog, removing_every_row_keeps_the_default_factor)
{
    cfg.settings.set_cyclic_prefix_length_config({entry("1", 0.5)});
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    ASSERT_EQ(dialog.get_model()->rowCount(), 2);
    trigger(dialog, "Remove");
    trigger(dialog, "Remove");
    EXPECT_EQ(dialog.get_model()->rowCount(), 0);
    EXPECT_FALSE(dialog.get_tool("Remove")->isEnabled());
    EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
    QTest::mouseClick(dialog.get_ok_button(), Qt::LeftButton);
    EXPECT_TRUE(prefix_entries().empty());
    EXPECT_DOUBLE_EQ(cfg.settings.get_cyclic_prefix_default_length(), 0.25);
}

// Both passes edit a percent, a sample count and the row set, then leave without OK. Both end
// Rejected with no change report, so the second pass starts from the same configuration.
TEST_F(cyclic_dialog, cancel_and_the_close_button_change_nothing)
{
    cfg.settings.set_cyclic_prefix_length_config({entry("1", 0.5)});
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
        dialog.show();
        set_cell(dialog, 0, 1, 75);
        set_cell(dialog, 1, 2, 3);
        trigger(dialog, "Add");
        const bool changed = reports_change(cfg, [&] {
            if (cancel)
                QTest::mouseClick(dialog.get_cancel_button(), Qt::LeftButton);
            else
                dialog.close();
        });
        EXPECT_FALSE(changed);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(prefix_entries(), (std::vector<std::pair<std::string, double>>{{"1", 0.5}}));
        EXPECT_DOUBLE_EQ(cfg.settings.get_cyclic_prefix_default_length(), 0.25);
    }
}

// The percent column's delegate reports only an edit that changed the value. Return on an
// unchanged editor reports nothing, and a change to 30 reports once even though editing finishes
// twice. The sample count is 30 % of 64 = 19.2, so 19.
TEST_F(cyclic_dialog, an_untouched_editor_reports_nothing_and_a_changed_one_reports_once)
{
    ui_ofdm_cyclic_length_dialog_t dialog(&cfg, ui_ofdm_cyclic_length_dialog_t::prefix_mode);
    dialog.show();
    auto* delegate = qobject_cast<ui_table_item_delegate_t*>(dialog.get_table()->itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    QSignalSpy reports(delegate, &ui_table_item_delegate_t::sig_data_modified);
    press_return(open_editor(dialog, 0, 1));
    EXPECT_EQ(reports.count(), 0);
    auto* box = qobject_cast<QDoubleSpinBox*>(open_editor(dialog, 0, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->value(), 25);
    box->setValue(30);
    press_return(box);
    emit box->editingFinished();  // the focus leaving finishes it again
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(row_texts(dialog, 0), (QStringList{"All", "30 %", "19"}));
}

} // namespace
