/*
 * Tests a data source panel against a custom IQ engine: the fixture builds the panel on a preset
 * config, and each test drives the panel's combo box, spin boxes and dialogs, then checks what
 * reaches the engine and what the panel shows. User-file and bit-pattern choices go through
 * stubbed file dialogs, a message-box recorder and a modal-dialog handler, so no real window
 * blocks a test. Engine changes made directly on the engine are expected to show up in the panel
 * without any call on the panel, so refresh works by the panel following its engine. Screenshot
 * output closes the file.
 */
#include "gui_test_support.h"
#include "test_support.h"
#include "ui_data_source_box.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_combo_box.h"
#include "ui_dialog_custom_bit_pattern_editor.h"
#include "ui_double_spin_box.h"
#include "ui_label.h"
#include "ui_push_button.h"
#include "ui_spin_box.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QStackedLayout>

namespace {

using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using brimvale_test::modal_dialog_handler_t;
using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;
using editor_t = ui_dialog_custom_bit_pattern_editor_t;

// Members are built in declaration order, so cfg exists before box takes its address; moving box
// above cfg would hand it an unbuilt config.
class data_source_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        // The box is shown so that isVisible on the form page can report true; a hidden parent
        // would make every child invisible.
        box.resize(260, 160);
        box.show();
        // preset() runs after the box already exists, so the preset values the tests expect in the
        // fields (length 512, source PN9) can only arrive through the box following its engine.
        cfg.preset();
        // Lets pending show and layout events run before any test reads widget state.
        QApplication::processEvents();
    }
    custom_iq_t* engine() { return cfg.get_engine(); }
    // What the user does: pick an entry of the list.
    void choose(int position)
    {
        // setCurrentIndex alone does not emit activated in Qt, and the box reacts to activated, so
        // the signal is emitted by hand to stand in for a user click.
        box.source_list->setCurrentIndex(position);
        emit box.source_list->activated(position);
    }
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        // Files go into the fixture's temporary directory, so each test starts without files left
        // by another.
        const QString path = QString::fromStdString(dir.path()) + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The QFile closes when it goes out of scope at the return, which flushes the bytes before
        // the caller hands the path on.
        file.write(bytes);
        return path;
    }

    brimvale_test::temp_dir_t dir;
    cfg_custom_iq_t cfg;
    ui_data_source_box_t box{&cfg, nullptr};
};

// Item data equals the position for every entry, which is why later tests can compare the engine's
// source type directly with a list position.
TEST_F(data_source_fixture_t, form_lists_the_sources_in_code_order)
{
    const char* texts[] = {"PN7", "PN9", "PN15", "PN23", "PN31", "User File", "Custom Bit Pattern"};
    ASSERT_EQ(box.source_list->count(), 7);
    for (int position = 0; position < 7; ++position) {
        EXPECT_EQ(box.source_list->itemText(position), texts[position]);
        EXPECT_EQ(box.source_list->itemData(position, Qt::UserRole).toInt(), position);
    }
    auto* form = qobject_cast<QFormLayout*>(box.form_page->layout());
    ASSERT_NE(form, nullptr);
    const char* labels[] = {"Data Setup:", "Symbol Length:", "Symbol Rate:", "Bits per Symbol:"};
    for (int row = 0; row < 4; ++row) {
        // The form layout's label rows 0 to 3 must hold ui_label_t widgets; a plain QLabel would
        // fail the cast and the assert.
        auto* label = qobject_cast<ui_label_t*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels[row]);
    }
    EXPECT_EQ(box.bits_label->objectName(), "BitsPerSymbolValue");
    EXPECT_EQ(box.symbol_rate_field->decimals(), 0);
    EXPECT_EQ(box.title_label->text(), "Data Source");
}

// The preset values, then what each family and constellation makes of the form.
TEST_F(data_source_fixture_t, refresh_shows_the_engine_per_modulation)
{
    EXPECT_EQ(box.source_list->currentText(), "PN9");
    EXPECT_EQ(box.symbol_length_field->value(), 512);
    EXPECT_EQ(box.symbol_length_field->toolTip(), "100 ~ 100000");
    EXPECT_EQ(box.symbol_rate_field->text(), "1000000");

    struct case_t {
        int family;
        int code;  // APSK/QAM or MFSK code
        int page;
        QString bits;
    };
    const case_t cases[] = {
        {custom_iq_t::k_mode_apsk_qam, 17, ui_data_source_box_t::k_page_form, "  4"},
        {custom_iq_t::k_mode_multitone, 17, ui_data_source_box_t::k_page_empty, "  4"},
        {custom_iq_t::k_mode_apsk_qam, 3, ui_data_source_box_t::k_page_form, "  2"},
        {custom_iq_t::k_mode_lfm, 3, ui_data_source_box_t::k_page_empty, "  2"},
        {custom_iq_t::k_mode_mfsk, 29, ui_data_source_box_t::k_page_form, "  3"},
        {custom_iq_t::k_mode_apsk_qam, 21, ui_data_source_box_t::k_page_form, "  8"},
    };
    for (const case_t& c : cases) {
        engine()->set_modulation_type(c.family);
        if (c.family == custom_iq_t::k_mode_apsk_qam)
            engine()->set_apsk_qam_modulation(c.code);
        if (c.family == custom_iq_t::k_mode_mfsk)
            engine()->set_mfsk_modulation(c.code);
        // The case name joins family and code, for example 5/17 style text, so a failing EXPECT
        // points to the row of the table.
        const std::string name = std::to_string(c.family) + "/" + std::to_string(c.code);
        EXPECT_EQ(box.body_stack->currentIndex(), c.page) << name;
        // Visibility matches the stack page only because SetUp showed the box.
        EXPECT_EQ(box.form_page->isVisible(), c.page == ui_data_source_box_t::k_page_form) << name;
        EXPECT_EQ(box.bits_label->get_full_text(), c.bits) << name;
    }
    // Back on the form, the fields still show the engine's values.
    EXPECT_EQ(box.symbol_length_field->value(), 512);
    // Position 1 is PN9; switching families and codes must not disturb the selected source.
    EXPECT_EQ(box.source_list->currentIndex(), 1);
}

// The rate's upper bound follows the oversampling ratio; its tooltip names the fixed rule.
TEST_F(data_source_fixture_t, symbol_rate_bound_follows_oversampling_and_tooltip_stays)
{
    for (unsigned ratio : {2u, 8u, 32u, 4u}) {
        engine()->set_oversampling(ratio);
        const auto range = engine()->get_symbol_rate_range();
        // The engine's upper bound is 8e9 divided by the ratio, for example ratio 8 gives
        // 1000000000, and the field's maximum must follow each change.
        EXPECT_EQ(range.second, std::uint64_t(8e9 / ratio)) << ratio;
        EXPECT_DOUBLE_EQ(box.symbol_rate_field->maximum(), double(range.second)) << ratio;
        EXPECT_DOUBLE_EQ(box.symbol_rate_field->minimum(), double(range.first)) << ratio;
        // The tooltip is the fixed rule text, not the current numbers, so it stays the same for
        // every ratio.
        EXPECT_EQ(box.symbol_rate_field->toolTip(), "250 ~ 8e+09/Oversampling") << ratio;
    }
}

TEST_F(data_source_fixture_t, steps_apply_at_once_and_typed_values_when_editing_finishes)
{
    // A step goes to the engine at once: 512 plus 3 gives 515.
    box.symbol_length_field->stepBy(3);
    EXPECT_EQ(engine()->get_symbol_length(), 515u);
    box.symbol_rate_field->stepBy(1);
    EXPECT_EQ(engine()->get_symbol_rate(), 1000001u);

    // A typed value waits for the end of the edit.
    box.symbol_length_field->setValue(2000);
    // setValue does not count as a finished edit, so the engine still holds 515 until
    // editingFinished arrives.
    EXPECT_EQ(engine()->get_symbol_length(), 515u);
    emit box.symbol_length_field->editingFinished();
    EXPECT_EQ(engine()->get_symbol_length(), 2000u);
    box.symbol_rate_field->setValue(2500000.4);
    EXPECT_EQ(engine()->get_symbol_rate(), 1000001u);
    emit box.symbol_rate_field->editingFinished();
    // The field shows no decimals, so 2500000.4 reaches the engine as 2500000 and the text shows
    // the same.
    EXPECT_EQ(engine()->get_symbol_rate(), 2500000u);
    EXPECT_EQ(box.symbol_rate_field->text(), "2500000");

    // A value beyond the engine's bounds ends at the bound.
    box.symbol_length_field->setValue(999999);
    emit box.symbol_length_field->editingFinished();
    // 999999 is above the top of the 100 ~ 100000 range, so both the engine and the field end at
    // 100000.
    EXPECT_EQ(engine()->get_symbol_length(), 100000u);
    EXPECT_EQ(box.symbol_length_field->value(), 100000);
}

TEST_F(data_source_fixture_t, pn_sources_go_straight_to_the_engine)
{
    // A stub with no path records every file dialog request; an empty record proves PN choices
    // never open one.
    file_dialog_stub_t no_dialog;
    for (int position : {4, 0, 3}) {
        choose(position);
        EXPECT_EQ(engine()->get_data_source_type(), position);
        EXPECT_EQ(box.source_list->currentIndex(), position);
    }
    EXPECT_TRUE(no_dialog.requests.isEmpty());
}

// Each user file against what the engine and the list end with, and the box the user sees.
TEST_F(data_source_fixture_t, user_file_is_taken_refused_with_a_message_or_refused_silently)
{
    // Starting bits that no case reads back, so the first accepted file visibly replaces them.
    engine()->set_custom_bits("111");
    struct case_t {
        const char* name;
        QByteArray content;  // null: no file is written
        bool accepted;
        std::string bits;
        bool message;
    };
    // Refused files keep the bits of the last accepted file, which is why every refusal after the
    // second case expects 0101; line endings other than a single trailing newline, and non-binary
    // characters, are refused without a message.
    const case_t cases[] = {
        {"bits.txt", "0110", true, "0110", false},
        {"line.txt", "0101\n", true, "0101", false},
        {"empty.txt", "", false, "0101", true},
        {"only_line_end.txt", "\n", false, "0101", true},
        {"only_bom.txt", "\xef\xbb\xbf", false, "0101", true},
        {"missing.txt", QByteArray(), false, "0101", true},
        {"letters.txt", "01x1", false, "0101", false},
        {"windows.txt", "0101\r\n", false, "0101", false},
        {"spaced.txt", "01 01", false, "0101", false},
        {"b\xc3\xa4ts \xe2\x82\xac.txt", "10011", true, "10011", false},
    };
    for (const case_t& c : cases) {
        // Resetting to source 2 before each case makes a refusal visible: a refused file must
        // leave 2, an accepted one gives 5, the User File position.
        engine()->set_data_source_type(2);
        const QString name = QString::fromUtf8(c.name);
        // A null content means the path points into a subfolder that is never created, so the file
        // cannot exist.
        const QString path = c.content.isNull() ? QString::fromStdString(dir.file("absent/" + std::string(c.name)))
                                                : write_file(name, c.content);
        file_dialog_stub_t dialog(path);
        message_box_recorder_t boxes;
        choose(ui_data_source_box_t::k_source_user_file);
        const std::string label = c.name;
        ASSERT_EQ(dialog.requests.size(), 1) << label;
        EXPECT_EQ(dialog.requests[0].caption, "Data Setup User File");
        EXPECT_EQ(dialog.requests[0].filter, "Text Files (*.txt);;All Files (*.*)");
        EXPECT_EQ(engine()->get_custom_bits(), c.bits) << label;
        EXPECT_EQ(engine()->get_data_source_type(), c.accepted ? 5 : 2) << label;
        // The list must always mirror the engine's source type, accepted or not.
        EXPECT_EQ(box.source_list->currentIndex(), engine()->get_data_source_type()) << label;
        // Only unreadable or empty content produces a message; content that reads but holds wrong
        // characters is refused without one.
        ASSERT_EQ(boxes.records.size(), c.message ? 1 : 0) << label;
        if (c.message) {
            EXPECT_EQ(boxes.records[0].title, "Error");
            EXPECT_EQ(boxes.records[0].text, QString("Cannot read bits from the file '%1'.").arg(path));
        }
    }
}

// Both the over-limit file and a directory path are refused with one message each, and the source
// stays PN9 (1) with the bits 111 untouched.
TEST_F(data_source_fixture_t, folder_and_oversized_files_are_refused_with_a_message)
{
    engine()->set_custom_bits("111");
    const QString big = write_file("big.txt", "1");
    // One byte over the limit, so the size check alone must refuse the file, whatever its content.
    ASSERT_TRUE(QFile::resize(big, k_bit_pattern_max_bytes + 1));
    for (const QString& path : {big, QString::fromStdString(dir.path())}) {
        file_dialog_stub_t dialog(path);
        message_box_recorder_t boxes;
        choose(ui_data_source_box_t::k_source_user_file);
        EXPECT_EQ(engine()->get_custom_bits(), "111") << qPrintable(path);
        EXPECT_EQ(engine()->get_data_source_type(), 1) << qPrintable(path);
        EXPECT_EQ(box.source_list->currentIndex(), 1) << qPrintable(path);
        EXPECT_EQ(boxes.records.size(), 1) << qPrintable(path);
    }
}

TEST_F(data_source_fixture_t, cancelled_file_dialog_keeps_the_source_and_asks_again_next_time)
{
    const QString path = write_file("bits.txt", "0011");
    {
        // A stub with no path acts as a cancelled dialog.
        file_dialog_stub_t cancel;
        message_box_recorder_t boxes;
        choose(ui_data_source_box_t::k_source_user_file);
        // Cancelling must put the list back on the previous source, with no error box.
        EXPECT_EQ(box.source_list->currentText(), "PN9");
        EXPECT_EQ(engine()->get_data_source_type(), 1);
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    file_dialog_stub_t dialog(path);
    choose(ui_data_source_box_t::k_source_user_file);
    // Choosing User File while it is already the source must still ask for a file, hence two
    // requests for two choices.
    choose(ui_data_source_box_t::k_source_user_file);
    EXPECT_EQ(dialog.requests.size(), 2);
    EXPECT_EQ(engine()->get_custom_bits(), "0011");
    EXPECT_EQ(box.source_list->currentText(), "User File");
}

TEST_F(data_source_fixture_t, bit_pattern_editor_cancel_keeps_and_accept_replaces)
{
    // Source 3 (PN23) is set so that a cancelled editor can be seen leaving both source and list
    // on it.
    engine()->set_custom_bits("0101");
    engine()->set_data_source_type(3);
    QString prefilled;
    {
        // The handler runs when the editor opens modally; it reads the prefilled pattern, changes
        // it, then cancels, so the changed pattern must not reach the engine.
        modal_dialog_handler_t cancel([&](QWidget* dialog) {
            auto* editor = qobject_cast<editor_t*>(dialog);
            ASSERT_NE(editor, nullptr);
            prefilled = editor->get_bit_pattern();
            editor->set_bit_pattern(QStringLiteral("1111"));
            editor->get_cancel_button()->click();
        });
        choose(ui_data_source_box_t::k_source_bit_pattern);
        // done() confirms the handler actually ran; without it the test could pass with no dialog
        // opened.
        EXPECT_TRUE(cancel.done());
    }
    EXPECT_EQ(prefilled, "0101");
    EXPECT_EQ(engine()->get_custom_bits(), "0101");
    EXPECT_EQ(engine()->get_data_source_type(), 3);
    EXPECT_EQ(box.source_list->currentText(), "PN23");

    // Accepted twice: the second replaces the bits although the source is already the pattern.
    for (const QString& pattern : {QStringLiteral("1100"), QStringLiteral("0001")}) {
        modal_dialog_handler_t ok([&](QWidget* dialog) {
            auto* editor = static_cast<editor_t*>(dialog);
            editor->set_bit_pattern(pattern);
            editor->get_ok_button()->click();
        });
        choose(ui_data_source_box_t::k_source_bit_pattern);
        EXPECT_TRUE(ok.done());
        EXPECT_EQ(engine()->get_custom_bits(), pattern.toStdString());
        // 6 is the Custom Bit Pattern position in the list.
        EXPECT_EQ(engine()->get_data_source_type(), 6);
        EXPECT_EQ(box.source_list->currentText(), "Custom Bit Pattern");
    }
}

// A user file's bits reach the editor; a pattern replaces the file's bits (one store).
TEST_F(data_source_fixture_t, user_file_and_pattern_share_the_bits)
{
    // The trailing newline is dropped, so the engine holds 110.
    file_dialog_stub_t dialog(write_file("bits.txt", "110\n"));
    choose(ui_data_source_box_t::k_source_user_file);
    ASSERT_EQ(engine()->get_custom_bits(), "110");
    QString prefilled;
    modal_dialog_handler_t ok([&](QWidget* dialog_widget) {
        auto* editor = static_cast<editor_t*>(dialog_widget);
        prefilled = editor->get_bit_pattern();
        editor->set_bit_pattern(QStringLiteral("01"));
        editor->get_ok_button()->click();
    });
    choose(ui_data_source_box_t::k_source_bit_pattern);
    // The editor opens with the bits the user file loaded, and its result overwrites them, because
    // both sources share one bit store in the engine.
    EXPECT_EQ(prefilled, "110");
    EXPECT_EQ(engine()->get_custom_bits(), "01");
}

TEST_F(data_source_fixture_t, set_cfg_binds_the_panel_to_the_new_engine)
{
    cfg_custom_iq_t other;
    other.preset();
    other.get_engine()->set_symbol_length(777);
    other.get_engine()->set_data_source_type(4);
    // Rebinding refreshes the fields from the new engine at once: 777 and source 4, which is PN31.
    box.set_cfg(&other);
    EXPECT_EQ(box.symbol_length_field->value(), 777);
    EXPECT_EQ(box.source_list->currentText(), "PN31");

    // Changes on the new engine now reach the box, so the form page gives way to the empty page.
    other.get_engine()->set_modulation_type(custom_iq_t::k_mode_lfm);
    EXPECT_EQ(box.body_stack->currentIndex(), ui_data_source_box_t::k_page_empty);
    box.symbol_length_field->stepBy(1);
    EXPECT_EQ(other.get_engine()->get_symbol_length(), 778u);
    // The step goes only to the new engine; the fixture's engine keeps its 512.
    EXPECT_EQ(engine()->get_symbol_length(), 512u);
}

TEST_F(data_source_fixture_t, screenshot)
{
    brimvale_test::save_screenshot(&box, QStringLiteral("data_source_box"));
}

} // namespace
