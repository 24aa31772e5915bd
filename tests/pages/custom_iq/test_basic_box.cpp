// The Basic panel against a real engine: bounds and tooltips of the frame count per family, edits
// applied on editingFinished only, the change callback only for effective changes, long and
// non-ASCII names, the mirror list and the derived read-only values.
#include "gui_test_support.h"
#include "test_support.h"
#include "ui_basic_box.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

class basic_box_test : public testing::Test {
protected:
    void SetUp() override
    {
        brimvale_test::capture_stdout([&] { cfg.preset(); });
        engine()->set_update_callback([this](bool changed) { changes += changed ? 1 : 0; });
        box.resize(400, 200);
        box.show();
        QApplication::setActiveWindow(&box); // focus changes finish edits
        QApplication::processEvents();
    }
    custom_iq_t* engine() { return cfg.get_engine(); }
    // Types text into the field and presses Enter, as a user finishes an edit.
    static void type_into(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->insert(text); // key events carry ASCII only
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    cfg_custom_iq_t cfg;
    ui_basic_box_t box{&cfg, nullptr};
    int changes = 0;
};

TEST_F(basic_box_test, form_rows_and_fields_as_offered)
{
    auto* form = qobject_cast<QFormLayout*>(box.form_container->layout());
    ASSERT_NE(form, nullptr);
    const QStringList labels{"Waveform Name", "Number of Frames", "Total Sample Points", "Waveform Length",
                             "Mirror Spectrum"};
    const QList<QWidget*> fields{box.name_field, box.frames_field, box.sample_count_field, box.length_field,
                                 box.mirror_list};
    ASSERT_EQ(form->rowCount(), labels.size());
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels[row]);
        EXPECT_EQ(form->itemAt(row, QFormLayout::FieldRole)->widget(), fields[row]);
        EXPECT_EQ(fields[row]->maximumWidth(), 200);
    }
    EXPECT_EQ(box.title_label->text(), "Basic");
    EXPECT_FALSE(box.sample_count_field->isEnabled());
    EXPECT_FALSE(box.length_field->isEnabled());
    EXPECT_EQ(box.mirror_list->itemText(0), "Off");
    EXPECT_EQ(box.mirror_list->itemText(1), "On");
    EXPECT_EQ(box.body->focusPolicy(), Qt::StrongFocus);
    // Tests and tools find the fields by name.
    EXPECT_EQ(box.findChild<ui_spin_box_t*>("FrameNumberSpin"), box.frames_field);
    EXPECT_EQ(box.findChild<ui_line_edit_t*>("WaveformNameEdit"), box.name_field);
}

TEST_F(basic_box_test, preset_values_and_the_derived_fields_follow_the_engine)
{
    EXPECT_EQ(box.name_field->text(), "");
    EXPECT_EQ(box.frames_field->value(), 1);
    EXPECT_EQ(box.sample_count_field->text(), "1024"); // 512 symbols x oversampling 2
    EXPECT_EQ(box.mirror_list->currentText(), "Off");
    const QString one_frame = box.length_field->text();
    EXPECT_TRUE(one_frame.endsWith("s")) << one_frame.toStdString();

    type_into(box.frames_field, "3");
    EXPECT_EQ(engine()->get_waveform_frame_number(), 3u);
    EXPECT_EQ(box.sample_count_field->text(), "3072");
    EXPECT_NEAR(box.length_field->get_value(), engine()->get_waveform_length(), 1e-9);
    EXPECT_NE(box.length_field->text(), one_frame);
}

// The frame count's bounds come from the family: typed values are clamped by the engine, and the
// tooltip names the bounds.
TEST_F(basic_box_test, frame_bounds_and_tooltip_per_family)
{
    const struct {
        int family;
        QString typed;
        int shown;
        QString tooltip;
    } cases[] = {{custom_iq_t::k_mode_apsk_qam, "500", 300, "1 ~ 300"},
                 {custom_iq_t::k_mode_mfsk, "301", 300, "1 ~ 300"},
                 {custom_iq_t::k_mode_multitone, "5", 1, "1 ~ 1"},
                 {custom_iq_t::k_mode_lfm, "7", 1, "1 ~ 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        engine()->set_modulation_type(c.family);
        type_into(box.frames_field, c.typed);
        EXPECT_EQ(box.frames_field->value(), c.shown);
        EXPECT_EQ(int(engine()->get_waveform_frame_number()), c.shown);
        EXPECT_EQ(box.frames_field->toolTip(), c.tooltip);
        EXPECT_EQ(box.frames_field->minimum(), 1);
    }
}

// Only an effective change calls the change callback (the page's blink), yet the field is redrawn.
TEST_F(basic_box_test, only_effective_edits_reach_the_change_callback)
{
    type_into(box.frames_field, "1");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.frames_field->value(), 1);

    // Arrow steps wait for the edit to finish.
    box.frames_field->setFocus();
    QTest::keyClick(box.frames_field, Qt::Key_Up);
    QTest::keyClick(box.frames_field, Qt::Key_Up);
    EXPECT_EQ(box.frames_field->value(), 3);
    EXPECT_EQ(engine()->get_waveform_frame_number(), 1u);
    EXPECT_EQ(changes, 0);
    box.body->setFocus(); // a click on the panel's background
    EXPECT_EQ(engine()->get_waveform_frame_number(), 3u);
    EXPECT_EQ(changes, 1);
}

TEST_F(basic_box_test, names_long_and_non_ascii_reach_the_engine_whole)
{
    const QString long_name = "A waveform name of more than thirty-one characters";
    type_into(box.name_field, long_name);
    EXPECT_EQ(engine()->get_waveform_name(), long_name.toStdString());
    EXPECT_EQ(box.name_field->text(), long_name);
    EXPECT_EQ(box.name_field->toolTip(), long_name);

    const QString non_ascii = QString::fromUtf8("Wellenform \xC3\xBC \xE6\xB3\xA2\xE5\xBD\xA2");
    type_into(box.name_field, non_ascii);
    EXPECT_EQ(engine()->get_waveform_name(), non_ascii.toUtf8().toStdString());
    EXPECT_EQ(box.name_field->text(), non_ascii);
    EXPECT_TRUE(box.name_field->toolTip().isEmpty());

    // A name set elsewhere shows at the next refresh.
    engine()->set_waveform_name("from the engine");
    EXPECT_EQ(box.name_field->text(), "from the engine");
}

TEST_F(basic_box_test, mirror_list_switches_the_engine_and_follows_it)
{
    box.mirror_list->setCurrentIndex(1);
    emit box.mirror_list->activated(1);
    EXPECT_TRUE(engine()->get_mirror_spectrum_enable());
    EXPECT_EQ(changes, 1);
    engine()->set_mirror_spectrum_enable(false);
    EXPECT_EQ(box.mirror_list->currentText(), "Off");
}

// A new configuration: the panel follows its engine and no longer the old one.
TEST_F(basic_box_test, set_cfg_binds_the_panel_to_another_engine)
{
    auto other = std::make_unique<cfg_custom_iq_t>();
    brimvale_test::capture_stdout([&] { other->preset(); });
    other->get_engine()->set_waveform_name("other");
    box.set_cfg(other.get());
    EXPECT_EQ(box.name_field->text(), "other");
    type_into(box.frames_field, "4");
    EXPECT_EQ(other->get_engine()->get_waveform_frame_number(), 4u);
    EXPECT_EQ(engine()->get_waveform_frame_number(), 1u);
    box.set_cfg(&cfg);
    other.reset(); // its connections go with it
    engine()->set_waveform_name("back");
    EXPECT_EQ(box.name_field->text(), "back");
}

} // namespace
