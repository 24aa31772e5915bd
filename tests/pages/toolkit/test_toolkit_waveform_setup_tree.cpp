// The Toolkit setup tree: which rows each file type and encoding shows, the sample rate in MHz
// with the configuration's clamps, MAT variable labels, refused and non-regular files, the file
// fields that open their dialog once per focus, and what the real dialogs list.
#include "toolkit_test_support.h"
#include "ui_toolkit_waveform_setup_tree.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <gtest/gtest.h>

#include "gui/widgets/gui_helpers.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFileSystemModel>
#include <QtWidgets/QListView>

#include <functional>

using namespace brimvale_test;
using namespace toolkit_test;

namespace {

// Fixture shared by every test: a configuration, a setup tree bound to it and a temporary folder,
// plus helpers that drive the tree's widgets the way a user would and read back what they show.
class toolkit_tree : public testing::Test {
protected:
    // The tree is built against the fixture's own configuration and refreshed at once, so every
    // test starts with the widgets showing that configuration's starting values.
    toolkit_tree() : tree(&cfg) { tree.refresh_from_cfg(); }

    QString current(ui_combo_widget_t* row) const { return row->combo_box->currentText(); }
    // Collects every entry's text in combo order, so tests compare whole lists, order included,
    // not just the selection.
    QStringList items(ui_combo_widget_t* row) const
    {
        QStringList texts;
        for (int i = 0; i < row->combo_box->count(); ++i)
            texts << row->combo_box->itemText(i);
        return texts;
    }
    // Picks an item as the user does (activated), so the handler runs.
    void choose(ui_combo_widget_t* row, int index)
    {
        row->combo_box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand after the
        // index is set; the combo already shows the picked item when the handler runs, as after a
        // real pick.
        emit row->combo_box->activated(index);
    }
    // setText does not emit editingFinished; emitting it afterwards stands in for the user leaving
    // the field, which is when the tree commits the text.
    void type(ui_line_edit_t* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Uses isHidden rather than isVisible because in most tests the tree is never shown, so
    // isVisible would be false for every row; isHidden reports only rows the tree hid itself.
    // Names come out in the array's order, so expected lists must follow it.
    QStringList shown_rows() const
    {
        const struct {
            QWidget* row;
            const char* name;
        } rows[] = {{tree.get_i_data(), "I"}, {tree.get_q_data(), "Q"}, {tree.get_separate_q_file(), "SepQ"},
                    {tree.get_q_source_file(), "QFile"}, {tree.get_swap_iq(), "Swap"}, {tree.get_data_type(), "Type"},
                    {tree.get_byte_order(), "Endian"}, {tree.get_signedness(), "Sign"}};
        QStringList names;
        for (const auto& r : rows)
            if (!r.row->isHidden())
                names << r.name;
        return names;
    }

    // Declared before the tree so it is constructed first; members are built in declaration order
    // and the tree takes this object's address in its constructor.
    dsq::cfg_toolkit_t cfg;
    ui_toolkit_waveform_setup_tree_t tree;
    temp_dir_t dir;
};

TEST_F(toolkit_tree, rows_follow_file_type_separate_q_and_hexadecimal)
{
    const struct {
        int type;
        bool separate_q;
        bool hexadecimal;
        QStringList rows;
    } cases[] = {
        {0, true, true, {"I", "Q"}},
        {1, false, false, {"SepQ", "Swap", "Type"}},
        {1, true, false, {"SepQ", "QFile", "Swap", "Type"}},
        {1, false, true, {"SepQ", "Swap", "Type", "Endian", "Sign"}},
        {1, true, true, {"SepQ", "QFile", "Swap", "Type", "Endian", "Sign"}},
    };
    for (const auto& c : cases) {
        // The three values are streamed back to back, e.g. "110" for ASCII, separate Q on,
        // decimal, to tell the failing row apart.
        SCOPED_TRACE(testing::Message() << c.type << c.separate_q << c.hexadecimal);
        cfg.set_source_file_type(c.type);
        cfg.set_separate_q_file_enable(c.separate_q);
        cfg.set_hexadecimal_enable(c.hexadecimal);
        // The configuration was changed directly, not through the widgets, so the tree must be
        // refreshed before its rows are read.
        tree.refresh_from_cfg();
        EXPECT_EQ(shown_rows(), c.rows);
        EXPECT_EQ(current(tree.get_source_file_type()), c.type == 0 ? "Mat-File 5" : "ASCII/CSV/DAT");
    }
}

TEST_F(toolkit_tree, ascii_rows_are_edited_through_their_combos)
{
    choose(tree.get_source_file_type(), 1);
    EXPECT_EQ(cfg.get_source_file_type(), 1);
    EXPECT_EQ(items(tree.get_separate_q_file()), (QStringList{"No", "Yes"}));
    EXPECT_EQ(items(tree.get_data_type()), (QStringList{"Decimal", "Hexadecimal"}));
    EXPECT_EQ(current(tree.get_swap_iq()), "No");

    // Index 1 is "Hexadecimal"; asserted because the byte order and signedness checks below need
    // those rows filled.
    choose(tree.get_data_type(), 1);
    ASSERT_TRUE(cfg.get_hexadecimal_enable());
    EXPECT_EQ(items(tree.get_byte_order()), (QStringList{"Big Endian", "Little Endian"}));
    EXPECT_EQ(items(tree.get_signedness()), (QStringList{"Signed", "Unsigned"}));
    // Each of these picks index 1, the second item: Little Endian, Unsigned, Yes and Yes.
    choose(tree.get_byte_order(), 1);
    choose(tree.get_signedness(), 1);
    choose(tree.get_swap_iq(), 1);
    choose(tree.get_separate_q_file(), 1);
    EXPECT_TRUE(cfg.get_little_endian_enable());
    EXPECT_TRUE(cfg.get_unsigned_number_enable());
    EXPECT_TRUE(cfg.get_swap_iq_enable());
    EXPECT_TRUE(cfg.get_separate_q_file_enable());
    EXPECT_EQ(current(tree.get_byte_order()), "Little Endian");
    EXPECT_EQ(current(tree.get_signedness()), "Unsigned");
    EXPECT_EQ(current(tree.get_swap_iq()), "Yes");

    choose(tree.get_data_type(), 0);
    // Back to decimal, Endian and Sign hide again while QFile stays, because separate Q is still
    // on.
    EXPECT_EQ(shown_rows(), (QStringList{"SepQ", "QFile", "Swap", "Type"}));
    choose(tree.get_mirror_spectrum(), 1);
    EXPECT_TRUE(cfg.get_mirror_spectrum_enable());
    EXPECT_EQ(current(tree.get_mirror_spectrum()), "On");
}

TEST_F(toolkit_tree, sample_rate_is_typed_in_mhz_and_clamped_by_the_configuration)
{
    const struct {
        const char* typed;
        double stored_hz;
        const char* shown;
    } cases[] = {
        {"250", 2e8, "200 MHz"},        {"0.00005", 100.0, "0.0001 MHz"}, {"12.5 MHz", 12.5e6, "12.5 MHz"},
        {"no number", 12.5e6, "12.5 MHz"}, {"-3", 100.0, "0.0001 MHz"},
    };
    // Cases run in order on one configuration: "no number" keeps the 12.5 MHz stored by the case
    // before it, so reordering the table changes what it checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(tree.get_sample_rate()->line_edit, c.typed);
        // Traced: "250" means 250 MHz, above the 200 MHz top, so 2e8 Hz is stored; "0.00005" is 50
        // Hz, below the 100 Hz floor, so 100 Hz is stored and shown as 0.0001 MHz; "-3" clamps the
        // same way.
        EXPECT_DOUBLE_EQ(cfg.get_sample_rate(), c.stored_hz);
        EXPECT_EQ(tree.get_sample_rate()->line_edit->text(), c.shown);
    }
    EXPECT_EQ(tree.get_sample_rate()->line_edit->toolTip(), "0.0001 ~ 200 MHz");
}

TEST_F(toolkit_tree, oversampling_and_name_go_to_the_configuration)
{
    ui_spin_box_t* spin = tree.get_oversampling_ratio()->spin_box;
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 10);
    EXPECT_EQ(spin->toolTip(), "1 ~ 10");
    // setValue alone commits nothing to the tree, so editingFinished is raised by hand.
    spin->setValue(7);
    emit spin->editingFinished();
    EXPECT_EQ(cfg.get_oversampling_ratio(), 7u);
    // A step arrives without editingFinished, yet reaches the configuration at once: 7 becomes 8.
    spin->stepBy(1);
    EXPECT_EQ(cfg.get_oversampling_ratio(), 8u);

    // The name goes as UTF-8.
    type(tree.get_waveform_name()->line_edit, QString::fromUtf8("Wellen\xc3\xa4 & <1>"));
    // The configuration holds the name as a byte string; the bytes must come back unchanged, with
    // "&" and "<" left unescaped.
    EXPECT_EQ(cfg.get_waveform_name(), "Wellen\xc3\xa4 & <1>");
}

TEST_F(toolkit_tree, preset_configuration_shows_the_defaults)
{
    // Non-default values are set first so the checks below show that preset really resets them.
    cfg.set_source_file_type(1);
    cfg.set_sample_rate(5e6);
    cfg.set_oversampling_ratio(4);
    cfg.preset();
    tree.refresh_from_cfg();
    EXPECT_EQ(current(tree.get_source_file_type()), "Mat-File 5");
    EXPECT_EQ(tree.get_source_file()->line_edit->text(), "");
    EXPECT_EQ(tree.get_i_data()->combo_box->count(), 0);
    EXPECT_EQ(tree.get_q_data()->combo_box->count(), 0);
    // With no MAT variables loaded the point count reads "0" and the field stays disabled.
    EXPECT_EQ(tree.get_number_of_points()->line_edit->text(), "0");
    EXPECT_FALSE(tree.get_number_of_points()->isEnabled());
    EXPECT_EQ(tree.get_sample_rate()->line_edit->text(), "100 MHz");
    EXPECT_EQ(tree.get_waveform_name()->line_edit->text(), "tmp");
    EXPECT_EQ(current(tree.get_mirror_spectrum()), "Off");
    EXPECT_EQ(tree.get_oversampling_ratio()->spin_box->value(), 1);
    EXPECT_EQ(shown_rows(), (QStringList{"I", "Q"}));
}

TEST_F(toolkit_tree, variable_labels)
{
    const struct {
        std::vector<int> dims;
        const char* label;
    } cases[] = {
        {{1, 4096}, "iq (4096)"}, {{4096, 2}, "iq (2x4096)"}, {{3, 5}, "iq (5x3)"},
        {{7}, "iq (7)"},          {{}, "iq (0)"},             {{1, 2, 3}, "iq (2)"},
    };
    // Traced: a shape of 1 by 4096 drops the 1 and gives "iq (4096)"; two real sizes are listed
    // reversed, 3 by 5 giving "5x3"; an empty shape gives "iq (0)".
    for (const auto& c : cases)
        EXPECT_EQ(ui_toolkit_waveform_setup_tree_t::variable_label("iq", c.dims), c.label);
}

TEST_F(toolkit_tree, mat_variables_fill_both_lists_in_file_order)
{
    const std::string path = dir.file("two.mat");
    // Two variables: a 1000-element real double vector "iq" and a 3 by 5 double matrix "b" holding
    // fifteen ones.
    mat_fixture::write(path, mat_fixture::file({mat_fixture::real_double("iq", std::vector<double>(1000, 0.5)),
                                                mat_fixture::matrix("b", {3, 5}, mat_fixture::class_double,
                                                                    {mat_fixture::mi_double,
                                                                     mat_fixture::raw(std::vector<double>(15, 1.0))})}));
    file_dialog_stub_t dialog(QString::fromStdString(path));
    // Focusing the source field is what opens the dialog; the stub answers with the MAT path, and
    // processEvents lets the queued open run before the checks.
    emit tree.get_source_file()->line_edit->sig_focus_in();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].caption, "Open File");
    EXPECT_EQ(dialog.requests[0].filter, "Mat-5 Files (*.mat)");
    EXPECT_EQ(items(tree.get_i_data()), (QStringList{"iq (1000)", "b (5x3)"}));
    EXPECT_EQ(items(tree.get_q_data()), (QStringList{"iq (1000)", "b (5x3)"}));
    EXPECT_EQ(tree.get_number_of_points()->line_edit->text(), "1000");
    EXPECT_EQ(tree.get_source_file()->line_edit->text(), QString::fromStdString(path));
    // I takes the first variable, Q the second.
    EXPECT_EQ(cfg.get_i_data_index(), 0u);
    EXPECT_EQ(cfg.get_q_data_index(), 1u);
    EXPECT_EQ(current(tree.get_i_data()), "iq (1000)");
    EXPECT_EQ(current(tree.get_q_data()), "b (5x3)");

    choose(tree.get_q_data(), 0);
    EXPECT_EQ(cfg.get_q_data_index(), 0u);
    choose(tree.get_q_data(), 1);
    EXPECT_EQ(cfg.get_q_data_index(), 1u);
    EXPECT_EQ(current(tree.get_q_data()), "b (5x3)");
    EXPECT_EQ(current(tree.get_i_data()), "iq (1000)");
}

TEST_F(toolkit_tree, refused_and_non_regular_sources_are_reported)
{
    const std::string bad = dir.file("bad.mat");
    mat_fixture::write(bad, mat_fixture::text("this is no MAT-5 file at all"));
    const struct {
        std::string chosen;
        int type;
        const char* text; // empty: no message
    } cases[] = {
        {bad, 0, "Unrecognized Mat-File Format."},
        {dir.path(), 0, "Please check your data type and other related settings."},
        {dir.path(), 1, "Please check your data type and other related settings."},
        {dir.file("missing.mat"), 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The type is set before each case because the source field reads the chosen path as MAT
        // or as text depending on it.
        cfg.set_source_file_type(c.type);
        tree.refresh_from_cfg();
        // A fresh recorder per case, so each case sees only its own message boxes.
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(c.chosen));
        emit tree.get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.requests.size(), 1);
        // A refused file, or a folder in place of a file, raises exactly one parentless "Error"
        // box; a missing path or a cancelled dialog raises none.
        if (*c.text) {
            ASSERT_EQ(boxes.records.size(), 1);
            EXPECT_EQ(boxes.records[0].title, "Error");
            EXPECT_EQ(boxes.records[0].text, c.text);
            EXPECT_EQ(boxes.records[0].parent, nullptr);
        } else {
            EXPECT_TRUE(boxes.records.isEmpty());
        }
        EXPECT_EQ(cfg.get_mat_variable_count(), 0u);
        EXPECT_EQ(tree.get_i_data()->combo_box->count(), 0);
        EXPECT_EQ(cfg.get_ascii_file_path(), "");
    }
}

// A text file chosen in the dialog: "Number of Points" counts the samples kept, dropped lines are
// said on screen, and a file that yields no sample is refused with its reason while the earlier
// import stays.
TEST_F(toolkit_tree, text_imports_count_the_samples_kept_and_say_why)
{
    auto lines = [](std::size_t n) {
        std::string text;
        for (std::size_t k = 0; k < n; ++k)
            text += "0.5,-0.25\n";
        return text;
    };
    const std::string earlier = dir.file("earlier.txt");
    mat_fixture::write(earlier, mat_fixture::text(lines(10)));
    cfg.set_source_file_type(1);
    // The earlier 10-sample file is loaded straight into the configuration, so the first refused
    // case must still show 10 points.
    ASSERT_TRUE(cfg.load_ascii_file(earlier));
    tree.refresh_from_cfg();
    const struct {
        const char* name;
        std::string text;
        const char* points;     // shown after the import
        const char* title;      // the box, "" for none
        std::string box_text;   // <path> stands for the file
        bool kept;              // the file became the source
    } cases[] = {
        {"header.txt", "I,Q\n" + lines(2000), "10", "Error",
         "<path>, line 1: \"I\" is not a number; 0 samples kept.\n<path> holds no samples.", false},
        {"nan.txt", lines(100) + "nan,nan\n" + lines(1), "100", "Warning",
         "<path>, line 101: \"nan\" is not a finite number in range; 100 samples kept.", true},
        {"empty.txt", "", "100", "Error", "<path> holds no samples.", false},
        {"uneven.txt", "1,2\n3\n", "100", "Error", "I and Q differ in length (2 and 1 samples).", false},
        {"good.txt", lines(20), "20", "", "", true},
    };
    // Tracks the source the configuration should hold; a refused file leaves the last kept one, so
    // the cases depend on their order.
    std::string source = earlier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        mat_fixture::write(path, mat_fixture::text(c.text));
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(path));
        emit tree.get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
        if (c.kept)
            source = path;
        EXPECT_EQ(tree.get_number_of_points()->line_edit->text(), c.points);
        EXPECT_EQ(cfg.get_ascii_file_path(), source);
        if (!*c.title) {
            EXPECT_TRUE(boxes.records.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, c.title);
        QString expected = QString::fromStdString(c.box_text);
        // The placeholder stands for the case's file, whose full path exists only at run time.
        expected.replace("<path>", QString::fromStdString(path));
        EXPECT_EQ(boxes.records[0].text, expected);
    }
}

TEST_F(toolkit_tree, a_file_field_opens_its_dialog_once_per_focus)
{
    QWidget window;
    tree.setParent(&window);
    window.resize(900, 600);
    // The window has to be shown and active, or setFocus and the mouse click below would not give
    // the field focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Built with no answer, the stub reports the dialog as cancelled, so no file is chosen.
    file_dialog_stub_t dialog; // cancelled
    ui_line_edit_t* source = tree.get_source_file()->line_edit;
    source->setFocus(Qt::OtherFocusReason);
    // The dialog opens from a queued call; the short wait lets it run.
    QTest::qWait(50);
    EXPECT_EQ(dialog.requests.size(), 1);
    // After the dialog the field no longer has focus, so a later click can focus it again and open
    // the dialog a second time.
    EXPECT_FALSE(source->hasFocus());
    QTest::mouseClick(source, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(dialog.requests.size(), 2);
    EXPECT_FALSE(source->hasFocus());

    cfg.set_source_file_type(1);
    cfg.set_separate_q_file_enable(true);
    tree.refresh_from_cfg();
    const std::string q_path = dir.file("q.txt");
    // A three-line text file for the Q field's dialog to return.
    write_ascii(q_path, 3);
    dialog.answer = QString::fromStdString(q_path);
    tree.get_q_source_file()->line_edit->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    ASSERT_EQ(dialog.requests.size(), 3);
    EXPECT_EQ(dialog.requests[2].filter, "ASCII Files (*.txt *.csv *.dat)");
    EXPECT_EQ(cfg.get_q_source_file_path(), q_path);
    EXPECT_EQ(tree.get_q_source_file()->line_edit->text(), QString::fromStdString(q_path));
    // Detaches the tree before the local window is destroyed; a QWidget deletes its children, and
    // the tree belongs to the fixture, which deletes it again later.
    tree.setParent(nullptr);
}

// The names the real file dialog lists in `folder`: `open` brings the dialog up and returns once it
// is over (the dialog runs its own event loop); meanwhile it is pointed at the folder, which it
// reads to its end, and cancelled.
QStringList listed_by_the_real_dialog(const std::function<void()>& open, const QString& folder,
                                      const QString& screenshot)
{
    QStringList listed;
    // The handler runs once the modal dialog is up, while open is still blocked inside it; it
    // gives up after 20000 ms.
    modal_dialog_handler_t handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        // "listView" is the object name of the file list in Qt's own, non-native dialog.
        auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        if (!model || !view) {
            ADD_FAILURE() << "no file dialog with a file list came up";
            // Closing the unexpected modal lets open return, so the test fails instead of hanging.
            modal->close();
            return;
        }
        // The folder's entries reach the model before it reports the folder loaded.
        bool loaded = false;
        // The dialog is the connection's context, so the lambda is dropped with the dialog; QDir
        // equality lets differing spellings of the same folder match.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                         [&](const QString& path) { loaded = loaded || QDir(path) == QDir(folder); });
        dialog->setDirectory(folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20000)) << "the dialog never read the folder";
        const QModelIndex root = view->rootIndex();
        // Rows are read under the view's root index, which after setDirectory is the folder, not
        // the file system root.
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        save_screenshot(dialog, screenshot);
        // Rejecting cancels the dialog, so the caller sees no file chosen.
        dialog->reject();
    }, 20000);
    // The handler is in place before open, because open does not return until the dialog has
    // closed.
    open();
    EXPECT_TRUE(handler.wait());
    // Sorted, since the model's row order is not what the callers check.
    listed.sort();
    return listed;
}

// Each file field's dialog, as Qt draws it without a native one, lists the files of the kind the
// field takes, and only those.
TEST_F(toolkit_tree, the_real_file_dialogs_list_the_files_their_field_takes)
{
    // Every file gets the same text content, so the listing can depend only on names; e.bin and
    // f.txt.bak must be filtered out.
    for (const char* name : {"a.txt", "b.csv", "c.dat", "d.mat", "e.bin", "f.txt.bak"})
        write_ascii(dir.file(name), 2);
    const QString folder = QString::fromStdString(dir.path());
    const QStringList text_files{"a.txt", "b.csv", "c.dat"};
    const struct {
        const char* field;
        int type;
        // A pointer to a member getter, so one loop covers the source field and the Q field.
        ui_line_widget_t* (ui_toolkit_waveform_setup_tree_t::*row)() const;
        QStringList listed;
    } cases[] = {
        {"MAT source", 0, &ui_toolkit_waveform_setup_tree_t::get_source_file, {"d.mat"}},
        {"ASCII source", 1, &ui_toolkit_waveform_setup_tree_t::get_source_file, text_files},
        {"Q source", 1, &ui_toolkit_waveform_setup_tree_t::get_q_source_file, text_files},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        cfg.set_source_file_type(c.type);
        // Separate Q is switched on for the text cases so the Q source field exists to be focused.
        cfg.set_separate_q_file_enable(c.type == 1);
        tree.refresh_from_cfg();
        reset_file_dialog_start_folders(); // the dialog opens elsewhere and is sent to the folder
        message_box_recorder_t boxes;
        const QStringList listed = listed_by_the_real_dialog(
            [&] {
                emit (tree.*c.row)()->line_edit->sig_focus_in();
                QCoreApplication::processEvents(); // the dialog opens from a queued call
            },
            folder, QString("toolkit_real_dialog_%1").arg(QString(c.field).replace(' ', '_')));
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(boxes.records.isEmpty());
        // All three paths stay empty, as the dialog was only cancelled.
        EXPECT_TRUE(cfg.get_mat_file_path().empty() && cfg.get_ascii_file_path().empty() &&
                    cfg.get_q_source_file_path().empty())
            << "a cancelled dialog chose a file";
    }
}

TEST_F(toolkit_tree, set_cfg_rebinds_to_the_given_configuration)
{
    dsq::cfg_toolkit_t other;
    other.set_source_file_type(1);
    other.set_waveform_name("recalled");
    // Rebinding alone shows the other configuration's values, with no explicit refresh call.
    tree.set_cfg(&other);
    EXPECT_EQ(current(tree.get_source_file_type()), "ASCII/CSV/DAT");
    EXPECT_EQ(tree.get_waveform_name()->line_edit->text(), "recalled");
    choose(tree.get_swap_iq(), 1);
    EXPECT_TRUE(other.get_swap_iq_enable());
    // Edits after the rebind reach only the new configuration; the fixture's stays untouched.
    EXPECT_FALSE(cfg.get_swap_iq_enable());
}

} // namespace
