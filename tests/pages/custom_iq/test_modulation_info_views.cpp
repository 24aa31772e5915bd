/*
 * Checks the custom IQ modulation info views against a real custom IQ configuration. The covered
 * pieces are the number and unit splitter of the LFM view, the separator line's fixed thickness,
 * the MFSK deviation table, the constellation chart's binding, and the multitone and LFM forms,
 * whose rows change with the engine's modes. Each view is built on the configuration and bound
 * with set_cfg. After that the engine's setters are called directly, and the tests expect the
 * views to redraw from the engine's signals with no second set_cfg. Typed entries go through
 * editingFinished or table cell edits, and each check reads back both the engine's stored value
 * and the text the field shows.
 */
#include "gui_test_support.h"
#include "ui_constellation_chart.h"
#include "ui_constellation_info_view.h"
#include "ui_lfm_info_view.h"
#include "ui_mfsk_info_view.h"
#include "ui_multitone_info_view.h"
#include "ui_separator_line.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

// The label texts of the form's rows, top to bottom.
QStringList form_rows(QFormLayout* form)
{
    // Only rows whose label-role item holds a QLabel are collected, so a row that spans both
    // columns or has no label is skipped and the list can be shorter than rowCount().
    QStringList rows;
    for (int row = 0; row < form->rowCount(); ++row)
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                rows << label->text();
    return rows;
}

TEST(split_value_and_unit, splits_the_leading_number)
{
    struct case_t {
        QString text, number, unit;
    };
    // The number is the leading run of sign, digits and point only. "250us" splits with no space
    // needed, leading spaces give an empty number and leave the whole text as the unit, and "1e3
    // Hz" stops at the 'e', so the exponent lands in the unit.
    const case_t cases[] = {{"1.5 MHz", "1.5", "MHz"}, {"-2.000 ms", "-2.000", "ms"}, {"10", "10", ""},
                            {"250us", "250", "us"},     {"  5 s", "", "5 s"},      {"1e3 Hz", "1", "e3 Hz"}};
    for (const case_t& c : cases) {
        QString number;
        QString unit;
        ui_lfm_info_view_t::split_value_and_unit(c.text, number, unit);
        EXPECT_EQ(number, c.number) << c.text.toStdString();
        EXPECT_EQ(unit, c.unit) << c.text.toStdString();
    }
}

TEST(separator_line, fixes_the_thickness_across_the_line)
{
    // Going by these expectations, a first argument of 1 gives a line that stretches horizontally
    // with its height capped at the second argument, and a first argument of 2 gives a vertical
    // line capped in width.
    ui_separator_line_t horizontal(1, 4);
    EXPECT_EQ(horizontal.maximumHeight(), 4);
    EXPECT_EQ(horizontal.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    ui_separator_line_t vertical(2, 1);
    EXPECT_EQ(vertical.maximumWidth(), 1);
    EXPECT_EQ(vertical.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

TEST(mfsk_info_view, lists_each_symbol_deviation)
{
    cfg_custom_iq_t cfg;
    // The view is constructed before the engine is put into MFSK mode; the table is filled only by
    // the set_cfg call further down.
    ui_mfsk_info_view_t view(&cfg, nullptr);
    custom_iq_t* engine = cfg.get_engine();
    engine->set_modulation_type(custom_iq_t::k_mode_mfsk);
    // The assertion below expects this setting to yield two symbols.
    engine->set_mfsk_modulation(26);
    engine->set_fsk_deviation(300);
    view.set_cfg(&cfg);
    QStandardItemModel* model = view.get_model();
    ASSERT_EQ(model->rowCount(), 2);
    // kHz and percent of the deviation from each symbol's relative deviation.
    const double deviation = engine->get_fsk_deviation();
    for (int row = 0; row < 2; ++row) {
        // r is the symbol's relative deviation. With a deviation of 300 Hz, an r of -1 would show
        // as -0.3 kHz and -100 percent, each formatted with 6 significant digits.
        const double r = engine->get_fsk_deviation_map().at(dsq::uint32(row)).real();
        EXPECT_EQ(model->item(row, 0)->text(), QString::number(row));
        EXPECT_EQ(model->item(row, 1)->text(), QString::number(r * deviation / 1000, 'g', 6));
        EXPECT_EQ(model->item(row, 2)->text(), QString::number(100 * r, 'g', 6));
    }
    // The first symbol lies below the carrier and the second above it.
    EXPECT_TRUE(model->item(0, 1)->text().startsWith('-'));
    EXPECT_FALSE(model->item(1, 1)->text().startsWith('-'));
    // No set_cfg follows, so the 16 rows prove the view listens to the engine after binding.
    engine->set_mfsk_modulation(30);  // 16FSK, redrawn on the engine's signal
    ASSERT_EQ(model->rowCount(), 16);
    // Symbol indices are shown in hexadecimal, so row 15 reads "F", and the index column is
    // centred.
    EXPECT_EQ(model->item(15, 0)->text(), "F");
    EXPECT_EQ(model->item(15, 0)->textAlignment(), Qt::AlignCenter);
}

TEST(constellation_info_view, draws_the_engine_map_on_binding)
{
    cfg_custom_iq_t cfg;
    ui_constellation_info_view_t view(&cfg, nullptr);
    // The chart's name and its enabled viewer are set by the view's constructor, before any
    // configuration is bound.
    EXPECT_EQ(view.get_chart()->objectName(), "ModulationBoxConstellation");
    EXPECT_TRUE(view.get_chart()->get_viewer_enabled());
    cfg.get_engine()->set_apsk_qam_modulation(17);  // 16QAM
    view.set_cfg(&cfg);
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    // The chart fills the whole 300 by 200 view, so the view adds no margin around it once the
    // layout has run.
    EXPECT_EQ(view.get_chart()->geometry(), QRect(0, 0, 300, 200));
}

TEST(multitone_info_view, rows_follow_mode_and_notch)
{
    cfg_custom_iq_t cfg;
    ui_multitone_info_view_t view(&cfg, nullptr);
    custom_iq_t* engine = cfg.get_engine();
    engine->set_modulation_type(custom_iq_t::k_mode_multitone);
    // Both switches are set before binding, so the first row list checked is the one for spacing
    // mode without a notch.
    engine->set_multitone_mode(false);
    engine->set_multitone_notch_enable(false);
    view.set_cfg(&cfg);
    EXPECT_EQ(form_rows(view.get_form()), QStringList({"Sample Rate:", "Freq Spacing:", "Tone Number:"}));
    // Mode true replaces the single Freq Spacing row with Start Freq and Stop Freq rows.
    engine->set_multitone_mode(true);
    EXPECT_EQ(form_rows(view.get_form()),
              QStringList({"Sample Rate:", "Start Freq:", "Stop Freq:", "Tone Number:"}));
    engine->set_multitone_notch_enable(true);
    // The notch rows are appended after Tone Number, at index 4 onward.
    EXPECT_EQ(form_rows(view.get_form()).mid(4), QStringList({"Notch Start:", "Notch Stop:"}));
    EXPECT_TRUE(view.notch_stop_edit->text().endsWith(" Hz"));
    engine->set_multitone_mode(false);
    EXPECT_EQ(form_rows(view.get_form()).mid(0, 3),
              QStringList({"Sample Rate:", "Freq Spacing:", "Tone Number:"}));

    // MHz both ways: the field shows MHz and writes Hz.
    view.sample_rate_edit->setText("20.5");
    // Emitting editingFinished stands in for the user pressing Return. The field reads "20.5" as
    // MHz, stores 20.5e6 Hz and redisplays the number with its unit.
    emit view.sample_rate_edit->editingFinished();
    EXPECT_DOUBLE_EQ(engine->get_multitone_sample_rate(), 20.5e6);
    EXPECT_EQ(view.sample_rate_edit->text(), "20.5 MHz");
}

// Puts an LFM configuration into segment mode with two segments before binding the view, so every
// test starts with the segment table filled.
class lfm_view_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        engine = cfg.get_engine();
        engine->set_modulation_type(custom_iq_t::k_mode_lfm);
        engine->set_lfm_mode(true);
        engine->set_lfm_segments(2);
        view.set_cfg(&cfg);
    }
    // Types a cell as the table's editor would, then lets the queued rebuild run.
    QString edit_cell(int row, int column, const QString& text)
    {
        // Setting the item's text is treated by the view as an edit. The rebuild it triggers runs
        // from the event loop, so processEvents is needed before the re-rendered cell text can be
        // read back.
        view.get_table()->item(row, column)->setText(text);
        QApplication::processEvents();
        return view.get_table()->item(row, column)->text();
    }
    cfg_custom_iq_t cfg;
    custom_iq_t* engine = nullptr;
    // Declared after cfg, so the view is constructed with a configuration that already exists and
    // is destroyed before it.
    ui_lfm_info_view_t view{&cfg, nullptr};
};

TEST_F(lfm_view_fixture_t, rows_follow_the_lfm_mode)
{
    // Segment mode shows the segment summary rows and the table.
    EXPECT_EQ(form_rows(view.get_form()), QStringList({"Sample Rate:", "Segments:", "Total Sweep Time:"}));
    EXPECT_FALSE(view.get_table()->isHidden());
    // Single-sweep mode swaps in the sweep rows and hides both the table and its separator.
    engine->set_lfm_mode(false);
    EXPECT_EQ(form_rows(view.get_form()),
              QStringList({"Sample Rate:", "Sweep Time:", "Bandwidth:", "Freq Offset:", "Sweep Type:"}));
    EXPECT_TRUE(view.get_table()->isHidden());
    EXPECT_TRUE(view.separator->isHidden());

    // A bare "2" in the sweep time field is read as milliseconds, so 2e-3 s is stored.
    view.sweep_time_edit->setText("2");
    emit view.sweep_time_edit->editingFinished();
    EXPECT_DOUBLE_EQ(engine->get_lfm_sweep_time(), 2e-3);
    EXPECT_EQ(view.sweep_time_edit->text(), "2 ms");
}

TEST_F(lfm_view_fixture_t, segment_cells_store_typed_units)
{
    ASSERT_GT(view.get_table()->rowCount(), 0);
    struct case_t {
        int column;
        QString typed;
        QString shown;
    };
    // Columns 0, 1 and 2 are the start frequency, stop frequency and duration of segment 0, as the
    // stored-value checks below confirm. Unit letters match regardless of case ("mhz", "MS"), "5
    // s" is clamped to 1 s, and zero shows without decimals. The cases run in order, so the last
    // entry per column is what gets stored.
    const case_t cases[] = {
        {0, "1.5 mhz", "1.500 MHz"}, {1, "1.5 MHz", "1.500 MHz"}, {0, "0 hz", "0 Hz"},
        {2, "250 us", "250.000 us"}, {2, "5 s", "1.000 s"},      {2, "2 MS", "2.000 ms"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(edit_cell(0, c.column, c.typed), c.shown) << c.typed.toStdString();
    EXPECT_DOUBLE_EQ(engine->get_lfm_segment_list()[0].stop_frequency, 1.5e6);
    EXPECT_DOUBLE_EQ(engine->get_lfm_segment_list()[0].duration, 2e-3);

    // A bare number or an unknown unit is not stored: the cell shows the stored value again.
    for (const QString& typed : {QString("10"), QString("3 parsec")})
        EXPECT_EQ(edit_cell(0, 2, typed), "2.000 ms") << typed.toStdString();
    // A frequency beyond half the sample rate is clamped.
    const double half_rate = engine->get_lfm_sample_rate() / 2;
    // The typed frequency is far above the LFM sample rate, so the stored start frequency equals
    // half that rate.
    edit_cell(0, 0, "100 GHz");
    EXPECT_DOUBLE_EQ(engine->get_lfm_segment_list()[0].start_frequency, half_rate);
}

} // namespace
