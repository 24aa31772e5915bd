/*
 * Checks the filter panel of the custom IQ page against a live engine. Each test changes a widget
 * the way a user would, then emits the widget's signal by hand, and checks two things: what the
 * engine stored and what the panel shows back. Other tests call engine setters directly to check
 * that the panel follows changes it did not make. The fixture builds the panel on its
 * configuration before SetUp calls preset(), so the preset values only appear if the panel picks
 * up later engine changes.
 */
#include "gui_test_support.h"
#include "ui_filter_box.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QStackedLayout>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

class filter_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        box.resize(260, 160);
        box.show();
        // Preset runs after the panel exists and is shown. The new-page test relies on this order
        // to prove the panel tracks engine updates rather than reading values only at
        // construction.
        cfg.preset();
        // Flushes pending events so row visibility and tooltips settle before any test reads them.
        QApplication::processEvents();
    }
    custom_iq_t* engine() { return cfg.get_engine(); }
    void choose(const QString& text)
    {
        // Looks up by text because list positions do not match the engine's filter codes.
        const int position = box.type_list->findText(text);
        // A fatal assertion here returns only from this helper, not from the whole test. The
        // missing text is streamed into the failure message so the failing case is named.
        ASSERT_GE(position, 0) << text.toStdString();
        box.type_list->setCurrentIndex(position);
        // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so
        // the signal the panel listens to is emitted by hand.
        emit box.type_list->activated(position);
    }
    void type_alpha(const QString& text)
    {
        box.alpha_field->setText(text);
        // setText does not emit editingFinished, so the commit the panel waits for is triggered
        // explicitly. The same holds for the spin box in type_ratio.
        emit box.alpha_field->editingFinished();
    }
    void type_ratio(int ratio)
    {
        box.oversampling_field->setValue(ratio);
        emit box.oversampling_field->editingFinished();
    }
    // Uses isHidden rather than isVisible, so a row counts as shown whenever it was not hidden
    // explicitly, whether or not its ancestors are on screen.
    bool alpha_row_shown() const { return !box.alpha_label->isHidden() && !box.alpha_field->isHidden(); }
    bool length_row_shown() const { return !box.length_label->isHidden() && !box.length_field->isHidden(); }

    // Declared before box so it is constructed first; the panel receives its address.
    cfg_custom_iq_t cfg;
    ui_filter_box_t box{&cfg, nullptr};
};

// Runs without the fixture: the panel is never shown and the configuration is never preset, so
// these are the values straight after construction.
TEST(filter_box, built_with_its_list_order_and_starting_ranges)
{
    cfg_custom_iq_t cfg;
    ui_filter_box_t box(&cfg, nullptr);
    const char* texts[] = {"None", "Gaussian", "Raised Cosine", "Root Cosine", "Half Sine"};
    // Item data carries the engine's filter code, which differs from the position. For example,
    // "Gaussian" sits at position 1 but carries code 3.
    const int codes[] = {0, 3, 1, 2, 4};
    ASSERT_EQ(box.type_list->count(), 5);
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(box.type_list->itemText(position), texts[position]);
        EXPECT_EQ(box.type_list->itemData(position, Qt::UserRole).toInt(), codes[position]);
    }
    const char* labels[] = {"Filter Type:", "Filter Alpha:", "Filter Length:", "Oversampling:"};
    for (int row = 0; row < 4; ++row) {
        // The four form rows hold ui_label_t widgets in the label column. A null cast means a row
        // holds some other widget.
        auto* label = qobject_cast<ui_label_t*>(box.form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels[row]);
    }
    EXPECT_EQ(box.alpha_field->get_value_type(), line_value_number);
    // Before preset the alpha tooltip is the generic "0 ~ 1". Once the preset filter is bound it
    // becomes "0.01 ~ 1".
    EXPECT_EQ(box.alpha_field->toolTip(), "0 ~ 1");
    EXPECT_EQ(box.length_field->minimum(), 1);
    EXPECT_EQ(box.length_field->maximum(), 512);
    EXPECT_EQ(box.oversampling_field->minimum(), 2);
    EXPECT_EQ(box.oversampling_field->maximum(), 32);
    EXPECT_EQ(box.oversampling_field->toolTip(), "2 ~ 32");
    EXPECT_EQ(box.title_label->text(), "Filter");
}

TEST_F(filter_fixture_t, new_page_shows_the_preset_filter)
{
    EXPECT_EQ(box.type_list->currentText(), "Root Cosine");
    EXPECT_EQ(box.alpha_label->get_full_text(), "Filter Alpha:");
    EXPECT_EQ(box.alpha_field->text(), "0.5");
    EXPECT_EQ(box.alpha_field->toolTip(), "0.01 ~ 1");
    EXPECT_EQ(box.length_field->value(), 32);
    EXPECT_EQ(box.length_field->toolTip(), "1 ~ 512");
    EXPECT_EQ(box.oversampling_field->value(), 2);
    EXPECT_EQ(box.oversampling_field->toolTip(), "2 ~ 32");
    // A single step of 2 means arrow steps move the ratio by two, as the oversampling test shows.
    EXPECT_EQ(box.oversampling_field->singleStep(), 2);
    EXPECT_TRUE(alpha_row_shown());
    EXPECT_TRUE(length_row_shown());
}

// Choices of the list in one sequence, each under a modulation: what the engine keeps and what
// the panel shows of it (refusals snap the list back, MSK stores Gaussian).
TEST_F(filter_fixture_t, filter_choices_drive_rows_labels_and_tooltips)
{
    // family and code set the modulation; chosen is the list text picked; shown is what the list
    // must display afterwards; the remaining fields give the expected rows, label and tooltips.
    struct case_t {
        int family;
        int code;
        QString chosen;
        QString shown;
        bool alpha_row, length_row;
        QString label, alpha_tip, ratio_tip;
    };
    const QString alpha = "Filter Alpha:";
    // The cases run in sequence, so each starts from the state the previous one left. On code 17,
    // Half Sine is refused and the list returns to the previous choice, Raised Cosine. On code 4,
    // Gaussian is refused and Half Sine stays. Under MFSK codes 26 and 27 every choice ends as
    // Gaussian.
    const case_t cases[] = {
        {custom_iq_t::k_mode_apsk_qam, 17, "None", "None", false, false, alpha, "0.01 ~ 1", "2 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 17, "Gaussian", "Gaussian", true, true, "Filter BT:", "0.1 ~ 5", "2 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 17, "Raised Cosine", "Raised Cosine", true, true, alpha, "0.01 ~ 1", "2 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 17, "Half Sine", "Raised Cosine", true, true, alpha, "0.01 ~ 1", "2 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 4, "Half Sine", "Half Sine", false, false, alpha, "0.01 ~ 1", "8 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 4, "Gaussian", "Half Sine", false, false, alpha, "0.01 ~ 1", "8 ~ 32"},
        {custom_iq_t::k_mode_apsk_qam, 4, "Root Cosine", "Root Cosine", true, true, alpha, "0.01 ~ 1", "2 ~ 32"},
        {custom_iq_t::k_mode_mfsk, 27, "Raised Cosine", "Gaussian", true, true, "Filter BT:", "0.1 ~ 5", "2 ~ 32"},
        {custom_iq_t::k_mode_mfsk, 26, "Half Sine", "Gaussian", true, true, "Filter BT:", "0.1 ~ 5", "2 ~ 32"},
    };
    for (const case_t& c : cases) {
        engine()->set_modulation_type(c.family);
        if (c.family == custom_iq_t::k_mode_apsk_qam)
            engine()->set_apsk_qam_modulation(c.code);
        else
            engine()->set_mfsk_modulation(c.code);
        choose(c.chosen);
        const std::string name = std::to_string(c.code) + " " + c.chosen.toStdString();
        EXPECT_EQ(box.type_list->currentText(), c.shown) << name;
        // The item data of the displayed entry must equal the engine's stored code, so a refused
        // choice never leaves the list and the engine out of step.
        EXPECT_EQ(box.type_list->currentData().toInt(), engine()->get_filter_type()) << name;
        EXPECT_EQ(alpha_row_shown(), c.alpha_row) << name;
        EXPECT_EQ(length_row_shown(), c.length_row) << name;
        EXPECT_FALSE(box.oversampling_field->isHidden()) << name;
        EXPECT_EQ(box.alpha_label->get_full_text(), c.label) << name;
        if (c.alpha_row) {
            EXPECT_EQ(box.alpha_field->toolTip(), c.alpha_tip) << name;
        }
        EXPECT_EQ(box.oversampling_field->toolTip(), c.ratio_tip) << name;
        // Derives the expected minimum from the tooltip text: "8 ~ 32" gives 8 and "2 ~ 32" gives
        // 2.
        EXPECT_EQ(box.oversampling_field->minimum(), c.ratio_tip.startsWith('8') ? 8 : 2) << name;
    }
}

// Half Sine raises the ratio's floor; leaving OQPSK drops the filter back to Root Cosine.
TEST_F(filter_fixture_t, half_sine_snaps_back_when_the_modulation_leaves_oqpsk)
{
    engine()->set_apsk_qam_modulation(4);
    choose("Half Sine");
    EXPECT_EQ(engine()->get_filter_type(), custom_iq_t::k_filter_half_sine);
    // The ratio started at the preset 2 and is raised to the Half Sine floor of 8 without being
    // typed.
    EXPECT_EQ(box.oversampling_field->value(), 8);
    // Only the engine changes here and the list is not touched, so Root Cosine must arrive through
    // the panel's response to the engine.
    engine()->set_apsk_qam_modulation(17);
    EXPECT_EQ(box.type_list->currentText(), "Root Cosine");
    EXPECT_TRUE(alpha_row_shown());
    EXPECT_TRUE(length_row_shown());
    EXPECT_EQ(box.oversampling_field->toolTip(), "2 ~ 32");
}

TEST_F(filter_fixture_t, alpha_is_clamped_by_the_engine_and_an_equal_value_keeps_the_text)
{
    struct case_t {
        QString filter, typed;
        double stored;
        QString shown;
    };
    // Cases share state. Gaussian clamps to 0.1 ~ 5 and the cosine filters clamp to 0.01 ~ 1.
    // "0.333333333" is kept in full by the engine but shown with six significant digits. "0.0100"
    // equals the stored 0.01, so the typed text is left as it is.
    const case_t cases[] = {
        {"Gaussian", "0.05", 0.1, "0.1"},
        {"Gaussian", "2.25", 2.25, "2.25"},
        {"Gaussian", "9", 5.0, "5"},
        {"Root Cosine", "0.333333333", 0.333333333, "0.333333"},
        {"Raised Cosine", "1.5", 1.0, "1"},
        {"Raised Cosine", "0", 0.01, "0.01"},
        {"Raised Cosine", "abc", 0.01, "abc"},   // no number: the last value shown, nothing changes
        {"Raised Cosine", "0.0100", 0.01, "0.0100"},
    };
    for (const case_t& c : cases) {
        choose(c.filter);
        type_alpha(c.typed);
        const std::string name = c.filter.toStdString() + " " + c.typed.toStdString();
        EXPECT_DOUBLE_EQ(engine()->get_filter_alpha(), c.stored) << name;
        EXPECT_EQ(box.alpha_field->text(), c.shown) << name;
    }
}

// The length's upper bound is the smaller of the symbol length and 512.
TEST_F(filter_fixture_t, length_bound_follows_the_symbol_length)
{
    struct case_t {
        unsigned symbols;
        int typed;
        int maximum;
        unsigned stored;
    };
    // For example, 100 symbols give a maximum of 100, so a typed 150 is stored as 100. With 1000
    // symbols the cap of 512 applies, and 600 becomes 512.
    const case_t cases[] = {{100, 150, 100, 100}, {1000, 600, 512, 512}, {300, 64, 300, 64}, {100, 64, 100, 64}};
    for (const case_t& c : cases) {
        engine()->set_symbol_length(c.symbols);
        box.length_field->setValue(c.typed);
        emit box.length_field->editingFinished();
        EXPECT_EQ(box.length_field->maximum(), c.maximum) << c.symbols;
        EXPECT_EQ(box.length_field->toolTip(), QString("1 ~ %1").arg(c.maximum)) << c.symbols;
        EXPECT_EQ(engine()->get_filter_length(), c.stored) << c.symbols;
        EXPECT_EQ(box.length_field->value(), int(c.stored)) << c.symbols;
    }
    // The last case left 64. One step down gives 63 in the engine with no editingFinished, so
    // steps are written straight away.
    box.length_field->stepBy(-1);
    EXPECT_EQ(engine()->get_filter_length(), 63u);
}

// Upper bound min(32, 8e9 / symbol rate), which the engine works out when the filter changes;
// steps of two reach the engine at once.
TEST_F(filter_fixture_t, oversampling_bounds_steps_and_odd_ratios)
{
    struct bound_t {
        std::uint64_t rate;
        QString filter;
        int maximum;
    };
    // Each maximum is 8e9 divided by the rate, capped at 32: 8e9 / 1e9 = 8, 8e9 / 3e8 ≈ 26.7,
    // which rounds down to 26, and 8e9 / 1e6 = 8000, which is capped at 32. The filter is chosen
    // after each rate change because only a filter change makes the engine work out the bound
    // again.
    const bound_t bounds[] = {{1000000000, "Raised Cosine", 8}, {300000000, "None", 26}, {1000000, "Root Cosine", 32}};
    for (const bound_t& b : bounds) {
        engine()->set_symbol_rate(b.rate);
        choose(b.filter);
        EXPECT_EQ(box.oversampling_field->maximum(), b.maximum) << b.rate;
        EXPECT_EQ(box.oversampling_field->toolTip(), QString("2 ~ %1").arg(b.maximum)) << b.rate;
    }

    // Starting at 2, one step of size 2 gives 4. The next call takes two steps and gives 8.
    box.oversampling_field->stepBy(1);
    EXPECT_EQ(engine()->get_oversampling(), 4u);
    box.oversampling_field->stepBy(2);
    EXPECT_EQ(engine()->get_oversampling(), 8u);
    // Outside OQPSK an odd typed ratio such as 5 is stored as typed.
    type_ratio(5);
    EXPECT_EQ(engine()->get_oversampling(), 5u);

    // OQPSK takes even ratios only: an odd one typed shows the previous ratio again.
    engine()->set_apsk_qam_modulation(4);
    type_ratio(6);
    type_ratio(7);
    EXPECT_EQ(engine()->get_oversampling(), 6u);
    EXPECT_EQ(box.oversampling_field->value(), 6);
    // 40 is above the maximum of 32 left by the 1 MHz rate, so 32 is stored.
    type_ratio(40);
    EXPECT_EQ(engine()->get_oversampling(), 32u);
}

TEST_F(filter_fixture_t, multitone_and_lfm_empty_the_body)
{
    for (int family : {custom_iq_t::k_mode_multitone, custom_iq_t::k_mode_apsk_qam, custom_iq_t::k_mode_lfm,
                       custom_iq_t::k_mode_mfsk}) {
        engine()->set_modulation_type(family);
        // Multitone and LFM switch the body to its empty page; the other families keep the form.
        const bool empty = family == custom_iq_t::k_mode_multitone || family == custom_iq_t::k_mode_lfm;
        EXPECT_EQ(box.body_stack->currentIndex(), empty ? ui_filter_box_t::k_page_empty : ui_filter_box_t::k_page_form)
            << family;
        EXPECT_EQ(box.type_list->isVisible(), !empty) << family;
    }
    // The ratio field still matches the engine after the body has been swapped out and back.
    EXPECT_EQ(box.oversampling_field->value(), int(engine()->get_oversampling()));
}

TEST_F(filter_fixture_t, set_cfg_binds_the_panel_to_the_new_engine)
{
    cfg_custom_iq_t other;
    other.preset();
    other.get_engine()->set_filter_type(custom_iq_t::k_filter_none);
    // Rebinds the panel to a second configuration whose filter is None. From here on, choices must
    // reach the new engine and leave the fixture's Root Cosine engine untouched.
    box.set_cfg(&other);
    EXPECT_EQ(box.type_list->currentText(), "None");
    EXPECT_FALSE(alpha_row_shown());
    choose("Gaussian");
    EXPECT_EQ(other.get_engine()->get_filter_type(), custom_iq_t::k_filter_gaussian);
    EXPECT_EQ(engine()->get_filter_type(), custom_iq_t::k_filter_root_cosine);
    EXPECT_EQ(box.alpha_label->get_full_text(), "Filter BT:");
}

TEST_F(filter_fixture_t, screenshots)
{
    brimvale_test::save_screenshot(&box, QStringLiteral("filter_box_root_cosine"));
    choose("None");
    // Lets the hidden rows and resized layout settle so the second grab shows the None layout.
    QApplication::processEvents();
    brimvale_test::save_screenshot(&box, QStringLiteral("filter_box_none"));
}

} // namespace
