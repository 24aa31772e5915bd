// The Toolkit page reads a source file chosen in its tree, and a ".state" file its Recall chose
// with the source file it names, as its job, beside the window: the page is held meanwhile while
// the GUI thread goes on, a refused file keeps the earlier import and says why in the same box as
// before, a cut MAT file is taken and says what is missing, and a page closed during the reading
// stops it with nothing shown.
#include "gui_stall_test_support.h"
#include "page_view_test_support.h"
#include "stop_test_support.h"
#include "look_hold.h"
#include "toolkit_test_support.h"
#include "ui_toolkit_waveform_setup_tree.h"
#include "window_test_support.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtGui/private/qzipreader_p.h>
#include <QtWidgets/QToolBar>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace brimvale_test;
using namespace toolkit_test;
using window_test::wait_for_job;

namespace {

// How long a reading is held: a GUI thread that waits for it shows the whole hold.
constexpr std::chrono::milliseconds k_hold{3000};
// Far below the hold, never reached by a busy machine's GUI thread that does not wait.
constexpr qint64 k_gap_bound_ms = 1000;

constexpr int k_mat = 0;
constexpr int k_ascii = 1;

class toolkit_source_read_job : public testing::Test {
protected:
    // Chooses path in the Source File field's dialog, as the user does.
    static void choose_source(ui_toolkit_page_t& page, const std::string& path)
    {
        file_dialog_stub_t dialog(QString::fromStdString(path));
        emit page.get_setup_tree()->get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
    }
    static void set_source_type(ui_toolkit_page_t& page, int type)
    {
        page.get_toolkit_cfg()->set_source_file_type(type);
        page.get_setup_tree()->refresh_from_cfg();
    }
    static QString shown_source(const ui_toolkit_page_t& page)
    {
        return page.get_setup_tree()->get_source_file()->line_edit->toolTip(); // the field elides it
    }
    static QString shown_points(const ui_toolkit_page_t& page)
    {
        return page.get_setup_tree()->get_number_of_points()->line_edit->text();
    }

    // A ".state" file of a Toolkit configuration whose source is the file at path, named "recalled"
    // at a sample rate of 5 MHz.
    std::string write_state(const std::string& path, int type)
    {
        dsq::cfg_toolkit_t cfg;
        cfg.set_source_file_type(type);
        cfg.set_waveform_name("recalled");
        cfg.set_sample_rate(5e6);
        EXPECT_TRUE(type == k_mat ? cfg.load_mat_file(path) : cfg.load_ascii_file(path));
        const std::string state = dir.file("recalled.state");
        EXPECT_TRUE(write_state_file(state, cfg));
        return state;
    }
    static void write_source(const std::string& path, int type, std::size_t points)
    {
        if (type == k_mat)
            write_mat_iq(path, points);
        else
            write_ascii(path, points);
    }
    // The look at its stop request of a Recall's reading of state at which the reading of source,
    // the file the state names, is half-way: the looks of the whole reading, less those of the
    // source's own, then half of those. Counted, as the page's job reads, on this thread.
    static std::uint64_t look_inside_source(const std::string& state, const std::string& source, int type)
    {
        auto looks = [](const std::function<void()>& work) {
            dsq::lib_stop_request_t request;
            request.raise_at_look(0);
            dsq::lib_stop_scope_t scope(&request);
            work();
            return request.looks();
        };
        const std::uint64_t whole = looks([&] {
            dsq::protocol_state_file_t request;
            request.file_name = state;
            EXPECT_TRUE(request.load_state_file(dsq::create_protocol_config));
            request.clear_cfg_list();
        });
        const std::uint64_t own = looks([&] {
            dsq::cfg_toolkit_t cfg;
            cfg.set_source_file_type(type);
            const dsq::toolkit_source_read_t read = cfg.read_source_file(source);
            EXPECT_TRUE(read.ok);
        });
        EXPECT_GE(own, 2u) << "a reading without a look inside the source";
        EXPECT_GT(whole, own) << "the state's own reading looks too";
        return whole - own + 1 + own / 2;
    }

    temp_dir_t dir;
};

TEST_F(toolkit_source_read_job, a_chosen_file_is_read_beside_the_window_with_the_page_held)
{
    const struct {
        const char* name;
        int type;
        const char* points;
    } cases[] = {{"tone.mat", k_mat, "4096"}, {"tone.txt", k_ascii, "2000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (c.type == k_mat)
            write_mat_iq(path, 4096);
        else
            write_ascii(path, 2000);
        ui_toolkit_page_t page;
        set_source_type(page, c.type);
        message_box_recorder_t boxes;
        look_hold_t gate(1, k_hold, look_hold_t::on_stop_t::let_go);
        page_test::heartbeat_t heartbeat;
        choose_source(page, path);
        // The reading looks at its stop request on the job's worker; held there.
        ASSERT_TRUE(wait_until([&] { return gate.held(); }, 10000));
        EXPECT_TRUE(page.is_job_running());
        EXPECT_FALSE(page.get_tool_bar()->isEnabled());
        EXPECT_FALSE(page.get_setup_panel()->isEnabled());
        EXPECT_EQ(shown_source(page), "");
        // The gate opens by itself after the hold; the GUI thread goes on meanwhile.
        ASSERT_TRUE(wait_for_job(page));
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_bound_ms);
        EXPECT_FALSE(gate.raised_at_release());
        EXPECT_TRUE(page.get_tool_bar()->isEnabled());
        EXPECT_TRUE(page.get_setup_panel()->isEnabled());
        EXPECT_EQ(shown_source(page), QString::fromStdString(path));
        EXPECT_EQ(shown_points(page), c.points);
        EXPECT_TRUE(boxes.records.isEmpty());
    }
}

// The earlier import is read through the page too; the second file is refused (or cut short) and
// says so in the box the tree has always shown.
TEST_F(toolkit_source_read_job, a_refused_file_keeps_the_earlier_import_and_says_why)
{
    auto lines = [](std::size_t n) {
        std::string text;
        for (std::size_t k = 0; k < n; ++k)
            text += "0.5,-0.25\n";
        return text;
    };
    const std::string earlier_mat = dir.file("earlier.mat");
    write_mat_iq(earlier_mat, 1000);
    const std::string earlier_text = dir.file("earlier.txt");
    mat_fixture::write(earlier_text, mat_fixture::text(lines(10)));
    const mat_fixture::bytes_t whole = mat_fixture::file(
        {mat_fixture::real_double("i", std::vector<double>(2000, 0.25)), mat_fixture::real_double("q", {0.5})});
    const std::string cut_in_first(whole.begin(), whole.begin() + 128 + 8000);
    const struct {
        const char* name;
        int type;
        std::string text;
        const char* title;
        std::string box_text; // <path> stands for the file
        bool kept;            // the file became the source
        const char* points;
    } cases[] = {
        {"bad.mat", k_mat, "this is no MAT-5 file at all", "Error", "Unrecognized Mat-File Format.", false, "1000"},
        // Cut inside its first variable: no variable holds values, and the reader says why.
        {"cut_first.mat", k_mat, cut_in_first, "Error",
         "Unrecognized Mat-File Format.\nno variable of <path> holds values\n<path>, variable 1 \"i\": the file "
         "ends inside it; its values are missing.",
         false, "1000"},
        {"header.txt", k_ascii, "I,Q\n" + lines(20), "Error",
         "<path>, line 1: \"I\" is not a number; 0 samples kept.\n<path> holds no samples.", false, "10"},
        {"uneven.txt", k_ascii, "1,2\n3\n", "Error", "I and Q differ in length (2 and 1 samples).", false, "10"},
        {"nan.txt", k_ascii, lines(30) + "nan,nan\n", "Warning",
         "<path>, line 31: \"nan\" is not a finite number in range; 30 samples kept.", true, "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string earlier = c.type == k_mat ? earlier_mat : earlier_text;
        const std::string path = dir.file(c.name);
        mat_fixture::write(path, mat_fixture::text(c.text));
        ui_toolkit_page_t page;
        set_source_type(page, c.type);
        choose_source(page, earlier);
        ASSERT_TRUE(wait_for_job(page));
        const QStringList earlier_variables = {page.get_setup_tree()->get_i_data()->combo_box->itemText(0),
                                               page.get_setup_tree()->get_q_data()->combo_box->itemText(1)};

        message_box_recorder_t boxes;
        choose_source(page, path);
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, c.title);
        QString expected = QString::fromStdString(c.box_text);
        EXPECT_EQ(boxes.records[0].text, expected.replace("<path>", QString::fromStdString(path)));
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        const std::string source = c.kept ? path : earlier;
        const dsq::cfg_toolkit_t* cfg = page.get_toolkit_cfg();
        EXPECT_EQ(c.type == k_mat ? cfg->get_mat_file_path() : cfg->get_ascii_file_path(), source);
        EXPECT_EQ(shown_source(page), QString::fromStdString(source));
        EXPECT_EQ(shown_points(page), c.points);
        if (c.type == k_mat) {
            EXPECT_EQ(cfg->get_mat_variable_count(), 2u);
            EXPECT_EQ(page.get_setup_tree()->get_i_data()->combo_box->itemText(0), earlier_variables[0]);
            EXPECT_EQ(page.get_setup_tree()->get_q_data()->combo_box->itemText(1), earlier_variables[1]);
        }
    }
}

// A MAT file cut short is taken with what it holds and says what is missing, when it is chosen and
// at every Update after: a build that lacks the cut variable fails with the warning as its reason.
TEST_F(toolkit_source_read_job, a_cut_mat_file_is_taken_and_says_what_is_missing)
{
    const std::vector<double> tone(2000, 0.25);
    const mat_fixture::bytes_t whole = mat_fixture::file(
        {mat_fixture::real_double("i", tone), mat_fixture::real_double("q", tone), mat_fixture::real_double("x", tone)});
    const std::size_t variable_bytes = mat_fixture::real_double("i", tone).size();
    const struct {
        const char* name;
        std::size_t cut_at; // bytes kept, inside the variable named
        const char* variable;
        const char* q_label;
        const char* update_title;
        const char* update_reason; // after the warning, when the build fails
    } cases[] = {
        {"cut_q.mat", 128 + variable_bytes + 8000, "variable 2 \"q\"", " (0)", "Error",
         "\nI and Q differ in length (2000 and 0 samples)."},
        {"cut_x.mat", 128 + 2 * variable_bytes + 8000, "variable 3 \"x\"", "q (2000)", "Warning", ""},
    };
    const std::string earlier = dir.file("earlier.mat");
    write_mat_iq(earlier, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        mat_fixture::write(path, mat_fixture::bytes_t(whole.begin(), whole.begin() + std::ptrdiff_t(c.cut_at)));
        const QString warning =
            QString::fromStdString(path + ", " + c.variable + ": the file ends inside it; its values are missing.");
        ui_toolkit_page_t page;
        set_source_type(page, k_mat);
        choose_source(page, earlier);
        ASSERT_TRUE(wait_for_job(page));

        message_box_recorder_t boxes;
        choose_source(page, path);
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Warning");
        EXPECT_EQ(boxes.records[0].text, warning);
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        EXPECT_EQ(shown_source(page), QString::fromStdString(path));
        EXPECT_EQ(page.get_setup_tree()->get_i_data()->combo_box->itemText(0), "i (2000)");
        EXPECT_EQ(page.get_setup_tree()->get_q_data()->combo_box->itemText(1), c.q_label);

        page_view_test::action(page, "Update")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 2);
        EXPECT_EQ(boxes.records[1].title, c.update_title);
        EXPECT_EQ(boxes.records[1].text, warning + c.update_reason);
        const QString stem = QString(c.name).section('.', 0, 0);
        for (int k = 0; k < 2; ++k) // the boxes as the user sees them (BRIMVALE_SCREENSHOTS=1)
            save_box_screenshot(boxes.records[k], QString("toolkit_%1_box_%2").arg(stem).arg(k));
    }
}

// Closed while its reading is held (a chosen source, or its Recall of a state and the source it
// names), the page goes at once (deleted on close), its reading stops at the next look, and nothing
// is shown or said.
TEST_F(toolkit_source_read_job, a_page_closed_during_the_reading_stops_it_with_nothing_shown)
{
    const struct {
        const char* name;
        int type;
        bool recall;
    } cases[] = {{"tone.mat", k_mat, false}, {"tone.txt", k_ascii, false}, {"recalled.txt", k_ascii, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_source(path, c.type, c.type == k_mat ? 200000 : 300000);
        const std::string state = c.recall ? write_state(path, c.type) : std::string();
        // A recalled state's reading is held inside the source it names, not in the state's own.
        const std::uint64_t at = c.recall ? look_inside_source(state, path, c.type) : 1;
        QPointer<ui_toolkit_page_t> page = new ui_toolkit_page_t();
        set_source_type(*page, c.type);
        page->show();
        message_box_recorder_t boxes;
        {
            look_hold_t gate(at, k_hold, look_hold_t::on_stop_t::let_go);
            page_test::heartbeat_t heartbeat;
            if (c.recall)
                page->recall_from_state_file(QString::fromStdString(state));
            else
                choose_source(*page, path);
            ASSERT_TRUE(wait_until([&] { return gate.held(); }, 10000));
            EXPECT_EQ(shown_source(*page), "") << "held after the reading, not in it";
            page->close();
            window_test::run_deferred_deletes();
            EXPECT_TRUE(page.isNull()); // it did not wait for its reading
            // The reading ends on its worker; whatever it would post is dropped.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            EXPECT_TRUE(gate.raised_at_release());
            EXPECT_LE(gate.looks_after_release_raised(), k_looks_after_stop_max);
            EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_bound_ms);
        }
        EXPECT_TRUE(boxes.records.isEmpty());
        delete page.data();
    }
}

// The page's own Recall reads the state file and its source beside the window; the recalled
// source shows once the reading ends and is then imported.
TEST_F(toolkit_source_read_job, a_recalled_state_and_its_source_are_read_beside_the_window)
{
    const struct {
        const char* name;
        int type;
        const char* points;
    } cases[] = {{"recalled.mat", k_mat, "3000"}, {"recalled.txt", k_ascii, "1500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_source(path, c.type, c.type == k_mat ? 3000 : 1500);
        const std::string state = write_state(path, c.type);
        const std::uint64_t at = look_inside_source(state, path, c.type);
        ui_toolkit_page_t page;
        page.resize(1200, 800);
        page.show();
        message_box_recorder_t boxes;
        look_hold_t gate(at, k_hold, look_hold_t::on_stop_t::let_go);
        page_test::heartbeat_t heartbeat;
        {
            file_dialog_stub_t dialog(QString::fromStdString(state));
            page_view_test::action(page, "Recall")->trigger();
        }
        // Held inside the source's reading, on the job's worker.
        ASSERT_TRUE(wait_until([&] { return gate.held(); }, 10000));
        EXPECT_TRUE(page.is_job_running());
        EXPECT_FALSE(page.get_tool_bar()->isEnabled());
        EXPECT_FALSE(page.get_setup_panel()->isEnabled());
        EXPECT_EQ(shown_source(page), "");
        save_screenshot(&page, QString("toolkit_page_recall_reading_%1").arg(c.type));
        ASSERT_TRUE(wait_for_job(page));
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_bound_ms);
        EXPECT_FALSE(gate.raised_at_release());
        EXPECT_TRUE(page.get_tool_bar()->isEnabled());
        EXPECT_EQ(shown_source(page), QString::fromStdString(path));
        EXPECT_EQ(shown_points(page), c.points);
        EXPECT_EQ(page.get_setup_tree()->get_waveform_name()->line_edit->text(), "recalled");
        save_screenshot(&page, QString("toolkit_page_recalled_%1").arg(c.type));
        EXPECT_EQ(page_view_test::shown_points(page), std::stoi(c.points)) << "the recalled source is imported";
        EXPECT_TRUE(boxes.records.isEmpty());
    }
}

// The document of a ".project" or ".state" file, as its words stand.
std::string stored_document(const std::string& path)
{
    QZipReader zip(QString::fromStdString(path));
    return zip.fileData(dsq::protocol_state_file_t::k_document_entry).toStdString();
}

// File > "Save As..." while the Toolkit reads a chosen source file: the project waits beside the
// window for the reading and for the page taking it, and holds the new import's file and points.
TEST_F(toolkit_source_read_job, a_project_saved_during_a_source_read_holds_the_new_import)
{
    const struct {
        const char* name;
        int type;
        std::size_t points;
        const char* element; // where the document names the source
    } cases[] = {{"chosen.mat", k_mat, 4096, "MatFilePath"}, {"chosen.txt", k_ascii, 2500, "AsciiFilePath"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_source(path, c.type, c.points);
        page_table_t table;
        table.register_page<ui_toolkit_page_t, dsq::cfg_toolkit_t>(dsq::protocol_type::toolkit);
        ui_main_window_t window(table);
        window.show();
        window.addTabPage("Toolkit");
        auto* page = dynamic_cast<ui_toolkit_page_t*>(window.get_tab_widget()->get_page(0));
        ASSERT_NE(page, nullptr);
        set_source_type(*page, c.type);
        message_box_recorder_t boxes;
        const std::string project = dir.file(std::string(c.name) + ".project");
        {
            look_hold_t gate(1, k_hold, look_hold_t::on_stop_t::let_go);
            page_test::heartbeat_t heartbeat;
            choose_source(*page, path);
            ASSERT_TRUE(wait_until([&] { return gate.held(); }, 10000));
            {
                file_dialog_stub_t dialog(QString::fromStdString(project));
                window_test::menu_action(window, "&File", "Save As...")->trigger();
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.is_saving());
            EXPECT_FALSE(QFile::exists(QString::fromStdString(project))) << "written before the reading ended";
            gate.release();
            ASSERT_TRUE(window_test::wait_for_project_save(window));
            EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_bound_ms);
        }
        EXPECT_TRUE(boxes.records.isEmpty());
        EXPECT_EQ(shown_source(*page), QString::fromStdString(path));
        const std::string document = stored_document(project);
        EXPECT_NE(document.find(std::string("<") + c.element + ">" + path + "</" + c.element + ">"), std::string::npos)
            << document;
        EXPECT_NE(document.find("<NumberOfPoints>" + std::to_string(c.points) + "</NumberOfPoints>"),
                  std::string::npos)
            << document;
    }
}

// The page imported a waveform; its Recall then takes a state whose source is gone, or is a MAT
// file now cut inside its first variable. The page shows the state's settings, the box names the
// file and what is wrong with it, and the previews no longer show the waveform of the settings
// the Recall replaced.
TEST_F(toolkit_source_read_job, a_recalled_state_whose_source_cannot_be_read_empties_the_previews)
{
    const mat_fixture::bytes_t whole =
        mat_fixture::file({mat_fixture::real_double("i", std::vector<double>(2000, 0.25)),
                           mat_fixture::real_double("q", std::vector<double>(2000, 0.5))});
    const struct {
        const char* name;
        int type;
        bool gone; // deleted, else cut inside its first variable
        std::string box; // <path> stands for the file
    } cases[] = {
        {"gone.csv", k_ascii, true, "The file '<path>' is not found."},
        {"gone.mat", k_mat, true, "The file '<path>' is not found."},
        {"cut.mat", k_mat, false,
         "Unrecognized Mat-File Format.\nno variable of <path> holds values\n<path>, variable 1 \"i\": the file "
         "ends inside it; its values are missing."},
    };
    const std::string earlier = dir.file("holdme.txt");
    write_ascii(earlier, 3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (c.type == k_mat)
            mat_fixture::write(path, whole);
        else
            write_ascii(path, 1500);
        const std::string state = write_state(path, c.type);
        if (c.gone)
            std::remove(path.c_str());
        else
            mat_fixture::write(path, mat_fixture::bytes_t(whole.begin(), whole.begin() + 128 + 8000));

        ui_toolkit_page_t page;
        page.resize(1200, 800);
        page.show();
        set_source_type(page, k_ascii);
        page.get_toolkit_cfg()->set_sample_rate(20e6);
        choose_source(page, earlier);
        ASSERT_TRUE(wait_for_job(page));
        page_view_test::action(page, "Update")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(page_view_test::shown_points(page), 3000);

        message_box_recorder_t boxes;
        page.recall_from_state_file(QString::fromStdString(state));
        ASSERT_TRUE(wait_until([&] { return !boxes.records.isEmpty() && !page.is_job_running(); }, 20000));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        QString expected = QString::fromStdString(c.box);
        EXPECT_EQ(boxes.records[0].text, expected.replace("<path>", QString::fromStdString(path)));
        EXPECT_EQ(shown_source(page), QString::fromStdString(path));
        EXPECT_EQ(page.get_setup_tree()->get_waveform_name()->line_edit->text(), "recalled");
        EXPECT_TRUE(previews_empty(page, 5e6)) << "the previews show the waveform the Recall replaced";
        const QString shot = QString(c.name).replace('.', '_');
        save_screenshot(&page, "toolkit_page_recalled_unreadable_" + shot);
        save_box_screenshot(boxes.records[0], "toolkit_recalled_unreadable_box_" + shot);

        // A failed Update of the same settings leaves them empty.
        page_view_test::action(page, "Update")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        EXPECT_TRUE(previews_empty(page, 5e6));
    }
}

} // namespace
