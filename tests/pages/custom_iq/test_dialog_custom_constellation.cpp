/*
 * Tests a dialog for editing a custom constellation: a table and chart of points, a preset list, a
 * toolbar for insert, delete, recall, save and normalize, and OK or Cancel that may store the
 * points in the engine. The fixture builds the dialog lazily, so a test can first change what the
 * engine stores and then open the dialog on it. Recall and save go through a stubbed file dialog,
 * and error boxes are captured by a recorder. The table's columns, as the tests use them, are I,
 * Q, magnitude, phase and symbol.
 */
#include "gui_test_support.h"
#include "ui_constellation_chart.h"
#include "ui_constellation_scatter.h"
#include "ui_dialog_custom_constellation.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_line_edit.h"
#include "ui_push_button.h"
#include "ui_table_view.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <cmath>

namespace {

using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using dsq::cfg_custom_iq_t;

// The values are the positions of the actions in the dialog's toolbar, as tool() indexes actions()
// with them.
enum tool_t { k_insert = 0, k_delete = 1, k_recall = 2, k_save = 3, k_normalize = 4 };

class dialog_fixture_t : public testing::Test {
protected:
    ui_dialog_custom_constellation_t& dialog()
    {
        // Built on first use, so engine data stored before the first call is what the dialog opens
        // with; resetting dialog_ forces a fresh dialog on the next call.
        if (!dialog_)
            dialog_ = std::make_unique<ui_dialog_custom_constellation_t>(&cfg, nullptr);
        return *dialog_;
    }
    void tool(tool_t which) { dialog().get_tool_bar()->actions().at(which)->trigger(); }
    void load_preset(const QString& name)
    {
        ui_combo_box_t* box = dialog().get_preset_box();
        box->setCurrentIndex(box->findText("Preset_" + name));
        // activated is emitted by hand because setCurrentIndex does not emit it, and the dialog
        // loads presets on activated.
        emit box->activated(box->currentIndex());
    }
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // The open result is not checked; a write into the temporary folder is assumed to succeed.
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Recalls the file through the Recall tool.
    void recall(const QString& path)
    {
        // The stub only lives for this call, so the Recall tool sees the given path and no later
        // tool does.
        file_dialog_stub_t files(path);
        tool(k_recall);
    }
    bool labels_shown() { return dialog().get_chart()->get_scatter()->get_show_symbol(); }
    QString cell(int row, int column)
    {
        return dialog().get_table_view()->model()->index(row, column).data().toString();
    }

    cfg_custom_iq_t cfg;
    QTemporaryDir folder;
    // Declared last, so it is destroyed first, before the config whose engine it was built on.
    std::unique_ptr<ui_dialog_custom_constellation_t> dialog_;
};

TEST_F(dialog_fixture_t, opens_on_the_2ask_preset_without_a_stored_constellation)
{
    EXPECT_EQ(dialog().windowTitle(), "Custom Constellation Window");
    // 22 preset entries, with QPSK at position 3.
    EXPECT_EQ(dialog().get_preset_box()->count(), 22);
    EXPECT_EQ(dialog().get_preset_box()->itemText(3), "Preset_QPSK");
    EXPECT_EQ(dialog().get_points().size(), 2u);
    EXPECT_EQ(dialog().get_name_edit()->text(), "2ASK");
    EXPECT_FALSE(dialog().get_delete_action()->isEnabled());
    // Column 3 is the phase, which the cell edit test relies on.
    EXPECT_EQ(dialog().get_table_view()->model()->headerData(3, Qt::Horizontal).toString(), "Phase");
}

TEST_F(dialog_fixture_t, stored_constellation_opens_with_labels_and_box_agreeing)
{
    struct case_t {
        unsigned points;
        bool labels;
    };
    for (const case_t c : {case_t{4, true}, case_t{256, false}}) {
        dsq::lib_constellation_map_t map;
        for (unsigned s = 0; s < c.points; ++s)
            map[s] = {double(s % 16), double(s / 16)};
        cfg.get_engine()->set_custom_constellation_data(map);
        // Drops the old dialog so the next call opens on the new stored constellation.
        dialog_.reset();
        EXPECT_EQ(dialog().get_points().size(), c.points);
        EXPECT_EQ(labels_shown(), c.labels) << c.points;
        EXPECT_EQ(dialog().get_show_symbol_box()->isChecked(), c.labels) << c.points;
    }
}

TEST_F(dialog_fixture_t, presets_set_the_symbol_display_by_point_count)
{
    struct case_t {
        QString name;
        std::size_t points;
        bool labels;
    };
    // 256 points hide the symbol labels while 128 show them, and the checkbox must agree with the
    // chart either way.
    for (const case_t& c : {case_t{"256QAM", 256, false}, case_t{"128QAM", 128, true}}) {
        load_preset(c.name);
        EXPECT_EQ(dialog().get_points().size(), c.points);
        EXPECT_EQ(labels_shown(), c.labels);
        EXPECT_EQ(dialog().get_show_symbol_box()->isChecked(), c.labels);
        EXPECT_EQ(dialog().get_name_edit()->text(), c.name);
    }
}

TEST_F(dialog_fixture_t, insert_delete_and_normalize_edit_the_points)
{
    // Points listed as I, Q, symbol: symbols 3, 0 and 1 are taken.
    recall(write_file("three.txt", "2,0,3\n-2,0,0\n0,2,1\n"));
    // With symbols 0, 1 and 3 taken, the first free one is 2, and the new point sits at the
    // origin.
    tool(k_insert);  // no current row: row 0, first free symbol
    ASSERT_EQ(dialog().get_points().size(), 4u);
    EXPECT_EQ(dialog().get_points()[0].symbol, 2u);
    EXPECT_EQ(dialog().get_points()[0].mag, 0.0);
    dialog().get_table_view()->setCurrentIndex(dialog().get_table_view()->model()->index(1, 0));
    EXPECT_TRUE(dialog().get_delete_action()->isEnabled());
    EXPECT_EQ(dialog().get_chart()->get_scatter()->get_selected_index(), 1);
    // Row 1 is the recalled (2, 0) point; after deletion row 1 holds (-2, 0).
    tool(k_delete);
    ASSERT_EQ(dialog().get_points().size(), 3u);
    EXPECT_EQ(dialog().get_points()[1].i, -2.0);

    // The magnitudes left are 0, 2 and 2, so RMS is sqrt(8/3), and symbol 0 at (-2, 0) ends with I
    // = -2 / sqrt(8/3).
    tool(k_normalize);  // RMS of 0, 2, 2 is sqrt(8/3); rows come back sorted by symbol
    ASSERT_EQ(dialog().get_points().size(), 3u);
    EXPECT_EQ(dialog().get_points()[0].symbol, 0u);
    EXPECT_NEAR(dialog().get_points()[0].i, -2 / std::sqrt(8.0 / 3), 1e-12);
    EXPECT_EQ(cell(2, 4), "2");
}

TEST_F(dialog_fixture_t, cell_edits_go_through_the_editor_and_are_limited)
{
    recall(write_file("one.txt", "1,0,0\n"));
    struct case_t {
        int column;
        QString typed;
        double i, q;
    };
    const case_t cases[] = {
        {3, "400", -1, 0},         // phase limited to 180 degrees
        {2, "-2", 0, 0},           // magnitude limited to 0: the origin
        {0, "2.5e-07", 2.5e-7, 0}, // exponent accepted
        {1, "1e999", 2.5e-7, 0},   // not finite: nothing stored
    };
    ui_table_view_t* table = dialog().get_table_view();
    for (const case_t& c : cases) {
        const QModelIndex index = table->model()->index(0, c.column);
        table->edit(index);
        auto* editor = qobject_cast<ui_line_edit_t*>(table->indexWidget(index));
        // The editor may not be registered as the index widget, so the table's children are
        // searched as a fallback.
        if (!editor)
            editor = table->findChild<ui_line_edit_t*>();
        ASSERT_NE(editor, nullptr) << c.typed.toStdString();
        editor->setText(c.typed);
        emit editor->editingFinished();
        // Lets queued events run so the editor's value is committed to the model before the points
        // are read.
        QApplication::processEvents();
        EXPECT_NEAR(dialog().get_points()[0].i, c.i, 1e-15) << c.typed.toStdString();
        EXPECT_NEAR(dialog().get_points()[0].q, c.q, 1e-15) << c.typed.toStdString();
    }
    EXPECT_EQ(cell(0, 0), "2.5e-07");
}

TEST_F(dialog_fixture_t, save_then_recall_keeps_six_digits_and_hex_symbols)
{
    // The symbol a is read as hexadecimal 10 and shown in capitals; a CRLF line end is accepted.
    recall(write_file("in.txt", "0.70710678,-0.00001,a\n-1,0,0\r\n"));
    EXPECT_EQ(cell(0, 4), "A");
    const QString saved = folder.filePath("saved.txt");
    {
        file_dialog_stub_t files(saved);
        tool(k_save);
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving writes six significant digits, lowercase hex symbols and LF line ends only.
    EXPECT_EQ(file.readAll(), QByteArray("0.707107,-1e-05,a\n-1,0,0\n"));
    // Switching away first proves the recall restores the saved points rather than leaving them in
    // place.
    load_preset("QPSK");
    recall(saved);
    ASSERT_EQ(dialog().get_points().size(), 2u);
    EXPECT_EQ(dialog().get_points()[0].symbol, 10u);
    // The exact six-digit value survives the round trip, since it was written as 0.707107.
    EXPECT_EQ(dialog().get_points()[0].i, 0.707107);
    EXPECT_TRUE(labels_shown());
    EXPECT_TRUE(dialog().get_show_symbol_box()->isChecked());
}

TEST_F(dialog_fixture_t, recall_errors_leave_the_points)
{
    // One byte over the limit, and the prepended line makes it larger still, so the size alone
    // refuses it.
    QByteArray oversized(int(ui_dialog_custom_constellation_t::k_max_file_bytes) + 1, ' ');
    oversized.prepend("1,0,0\n");
    struct case_t {
        QString name;
        QByteArray bytes;
        QString text;
    };
    const case_t cases[] = {
        {"semi.txt", "1;0;1\n", "Recall file 'semi.txt' error in line 0.\n(Incomplete data)"},
        {"q.txt", "1,0,0\r\n\r\n1,x,1\r\n", "Recall file 'q.txt' error in line 2.\n(Value 'Q' parse error)"},
        {"big.txt", oversized, "Recall file 'big.txt' cannot be read."},
        {"empty.txt", "\r\n\n", "Recall file 'empty.txt' holds no points."},
    };
    // The 2ASK points the dialog opened with; every failed recall must leave them, both count and
    // first value.
    const custom_constellation_points_t before = dialog().get_points();
    for (const case_t& c : cases) {
        message_box_recorder_t boxes;
        recall(write_file(c.name, c.bytes));
        ASSERT_EQ(boxes.records.size(), 1) << c.name.toStdString();
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.records[0].text, c.text);
        EXPECT_EQ(dialog().get_points().size(), before.size()) << c.name.toStdString();
        EXPECT_EQ(dialog().get_points()[0].i, before[0].i);
    }
    message_box_recorder_t boxes;
    recall(folder.filePath("missing.txt"));
    ASSERT_EQ(boxes.records.size(), 1);
    // The message names only the file name, not the full folder path.
    EXPECT_EQ(boxes.records[0].text, "Recall file 'missing.txt' cannot be read.");
}

TEST_F(dialog_fixture_t, ok_stores_valid_points_and_cancel_nothing)
{
    dsq::custom_iq_t* engine = cfg.get_engine();
    // Three points; the OK click below must refuse them with a warning and store nothing.
    recall(write_file("three.txt", "1,0,0\n0,1,1\n-1,0,2\n"));
    {
        message_box_recorder_t boxes;
        dialog().get_ok_button()->click();
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Warning");
        EXPECT_TRUE(boxes.records[0].text.contains("Current symbol number is 3."));
        EXPECT_FALSE(engine->has_custom_constellation());
    }
    load_preset("QPSK");
    dialog().get_cancel_button()->click();
    // Cancel stores nothing even after a valid preset was loaded.
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_FALSE(engine->has_custom_constellation());

    dialog().get_name_edit()->setText("My,Q,PSK");
    dialog().get_ok_button()->click();
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(engine->get_custom_constellation(), ui_dialog_custom_constellation_t::points_to_map(dialog().get_points()));
    EXPECT_EQ(engine->get_custom_constellation().size(), 4u);
    // Commas are removed from the name when stored, so My,Q,PSK becomes MyQPSK.
    EXPECT_EQ(engine->get_custom_constellation_name(), "MyQPSK");
}

TEST_F(dialog_fixture_t, screenshot)
{
    load_preset("16QAM");
    dialog().show();
    QApplication::processEvents();
    brimvale_test::save_screenshot(&dialog(), "custom_constellation_dialog");
}

} // namespace
