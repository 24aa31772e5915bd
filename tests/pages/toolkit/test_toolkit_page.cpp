// The Toolkit page: empty previews until the first import, imports as the page's job (toolbar and
// tree held, a popup above 1,000,000 points, closing waits), failures warned, Preset, Save by
// suffix, recall of own and foreign state files (settings naming no source recalled quietly, also
// with a project), and the download slot.
#include "curve_test_support.h"
#include "toolkit_test_support.h"
#include "ui_toolkit_waveform_setup_tree.h"
#include "page_view_test_support.h"
#include "window_test_support.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/vchart/ui_vchart_plot_item.h"
#include "gui/vchart/ui_vchart_plot_widget.h"
#include "gui/vchart/ui_vchart_view_box.h"
#include "gui/widgets/ui_combo_box.h"
#include "gui/widgets/ui_combo_widget.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_progress_bar.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>


using namespace brimvale_test;
using namespace toolkit_test;
using page_view_test::action;
using page_view_test::shown_points;
using window_test::pulsing;
using window_test::toolbar_action;
using window_test::wait_for_job;

namespace {

// Each test gets a fresh temporary folder and a fresh page. Because dir is declared before page,
// the page is destroyed first, while the files it names still exist.
class toolkit_page : public testing::Test {
protected:
    // An ASCII source of `lines` lines chosen in the page's configuration.
    void use_ascii(std::size_t lines, const std::string& name = "iq.txt")
    {
        const std::string path = dir.file(name);
        write_ascii(path, lines);
        // Type 1 is the ASCII/CSV/DAT source kind, as the tree's combo text in the Recall test
        // confirms. Type 0 is Mat-File 5.
        cfg()->set_source_file_type(1);
        // On failure, ASSERT_TRUE ends only this helper, not the calling test, so callers that go
        // on to count points fail there instead.
        ASSERT_TRUE(cfg()->load_ascii_file(path));
        // The configuration was changed directly rather than through the tree's widgets, so the
        // tree is told to show it again.
        page.get_setup_tree()->refresh_from_cfg();
    }
    void update_and_wait()
    {
        action(page, "Update")->trigger();
        // The helper waits until the page's job ends. A timeout ends only this helper, and the
        // caller's next check then fails.
        ASSERT_TRUE(wait_for_job(page));
    }
    // The configuration is fetched again on every call, because a Recall replaces the object: the
    // Recall test sees a different pointer afterwards.
    dsq::cfg_toolkit_t* cfg() const { return page.get_toolkit_cfg(); }

    temp_dir_t dir;
    ui_toolkit_page_t page;
};

TEST_F(toolkit_page, a_new_page_shows_empty_previews_and_imports_nothing)
{
    // 1e8 matches the default sample rate that the Preset test reads back as "100 MHz". Tests that
    // recall a 5 MHz state pass 5e6 instead.
    EXPECT_TRUE(previews_empty(page, 1e8));
    EXPECT_FALSE(pulsing(page));
    EXPECT_FALSE(page.is_job_running());
    ui_tree_setup_t* navigation = page.get_navigation_tree();
    // A new page's navigation holds one selected "Waveform Setup" item with no children, so the
    // stacked layout shows the setup tree.
    ASSERT_EQ(navigation->topLevelItemCount(), 1);
    EXPECT_EQ(navigation->topLevelItem(0)->text(0), "Waveform Setup");
    EXPECT_TRUE(navigation->topLevelItem(0)->isSelected());
    EXPECT_EQ(navigation->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(page.get_stacked_layout()->currentWidget(), page.get_setup_tree());
    EXPECT_EQ(page.get_update_action()->toolTip(), "Update IQ waveform display");
    auto* vertical = page.findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->handleWidth(), 5);
    // Four of these five actions (Update, Preset, Save, Recall) are triggered by their text in the
    // tests below.
    EXPECT_EQ(page.get_tool_bar()->actions().size(), 5);
}

TEST_F(toolkit_page, update_imports_as_a_job_with_toolbar_and_tree_held)
{
    use_ascii(2000);
    EXPECT_TRUE(pulsing(page)); // the settings changed
    // Right after the trigger the job is already marked running, and the toolbar and setup panel
    // are disabled before any event is processed.
    action(page, "Update")->trigger();
    EXPECT_TRUE(page.is_job_running());
    EXPECT_FALSE(page.get_tool_bar()->isEnabled());
    EXPECT_FALSE(page.get_setup_panel()->isEnabled());
    // 2000 points is far below k_popup_points, so no progress popup is made.
    EXPECT_EQ(page.get_progress_popup(), nullptr);
    ASSERT_TRUE(wait_for_job(page));
    EXPECT_TRUE(page.get_tool_bar()->isEnabled());
    EXPECT_TRUE(page.get_setup_panel()->isEnabled());
    // write_ascii writes one sample per line, so 2000 lines show as 2000 points.
    EXPECT_EQ(shown_points(page), 2000);
    EXPECT_FALSE(curve_x(page.get_fft_view()->get_curve()).isEmpty());
    EXPECT_FALSE(pulsing(page));
}

// An Update that cannot import says what it lacks, and the last import that succeeded stays on
// screen until a new one does.
TEST_F(toolkit_page, update_without_samples_says_why_and_keeps_the_last_import)
{
    use_ascii(500);
    update_and_wait();
    ASSERT_EQ(shown_points(page), 500);
    const std::string changed = dir.file("changed.txt");
    // The lambda overwrites a file behind the configuration's back, so the configuration still
    // names a file whose contents no longer match its import.
    auto write = [](const std::string& path, const char* text) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
    };
    // The cases run in order on one configuration and each builds on the last. The first switches
    // to MAT. The second switches back to ASCII with a separate Q file. The third turns that off
    // and loads changed.txt. The fourth only rewrites that same file.
    const struct {
        const char* why;
        std::function<void(dsq::cfg_toolkit_t&)> change;
        std::string text;
    } cases[] = {
        {"no MAT file chosen", [](dsq::cfg_toolkit_t& c) { c.set_source_file_type(0); },
         "No Mat-File 5 source file is chosen: choose one under \"Source File\"."},
        {"separate Q without a Q file", [](dsq::cfg_toolkit_t& c) {
             c.set_source_file_type(1);
             c.set_separate_q_file_enable(true);
         }, "No Q source file is chosen: choose one under \"Q Source File\", or set \"Use Separate Q File\" to "
            "\"No\"."},
        // The file changed after its import: the reason is on screen.
        {"a text file that lost its Q column", [&](dsq::cfg_toolkit_t& c) {
             c.set_separate_q_file_enable(false);
             write(changed, "0.5,0.5\n0.25,0.25\n");
             // The load succeeds while the file still has two columns. The rewrite that follows
             // drops the Q column, so only Update's fresh read meets the one-column file.
             ASSERT_TRUE(c.load_ascii_file(changed));
             write(changed, "0.5\n0.25\n");
         }, changed + " has no Q values (no second column)."},
        {"a text file that gained a header line", [&](dsq::cfg_toolkit_t&) { write(changed, "I,Q\n0.5,0.5\n"); },
         changed + ", line 1: \"I\" is not a number; 0 samples kept.\n" + changed + " holds no samples."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.change(*cfg());
        cfg()->set_sample_rate(2e6);
        // A new recorder each round means the count below covers only this round's Update.
        message_box_recorder_t boxes;
        action(page, "Update")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text.toStdString(), c.text);
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        // After each refused Update, the 500-point import from before stays shown.
        EXPECT_EQ(shown_points(page), 500);
        EXPECT_FALSE(curve_x(page.get_fft_view()->get_curve()).isEmpty());
        // A refused Update still clears the pulse, so the toolbar stops asking for an Update that
        // cannot succeed.
        EXPECT_FALSE(pulsing(page));
    }

    // The next import that succeeds replaces it.
    use_ascii(300, "other.txt");
    update_and_wait();
    EXPECT_EQ(shown_points(page), 300);
    // A page that never imported keeps its empty previews.
    ui_toolkit_page_t fresh;
    message_box_recorder_t boxes;
    // There is no wait here: with no MAT file chosen, the refusal box appears during the trigger
    // itself.
    action(fresh, "Update")->trigger();
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_TRUE(boxes.records[0].text.startsWith("No Mat-File 5 source file is chosen"));
    EXPECT_TRUE(previews_empty(fresh, 1e8));
}

// Switching the source type leaves the other type's import in place: switching back shows it.
TEST_F(toolkit_page, switching_the_source_type_keeps_each_import)
{
    use_ascii(400);
    ui_toolkit_waveform_setup_tree_t* tree = page.get_setup_tree();
    // Emitting activated imitates the user picking Mat-File 5. No MAT file was ever loaded, so the
    // path field is empty and the point count is 0.
    emit tree->get_source_file_type()->combo_box->activated(0);
    EXPECT_TRUE(tree->get_source_file()->line_edit->text().isEmpty());
    EXPECT_EQ(tree->get_source_file()->line_edit->placeholderText(), "No file chosen: click to choose one");
    EXPECT_EQ(tree->get_number_of_points()->line_edit->text(), "0");
    // Switching back restores the ASCII path and its 400 points, so each source kind keeps its own
    // file.
    emit tree->get_source_file_type()->combo_box->activated(1);
    EXPECT_EQ(tree->get_source_file()->line_edit->text().toStdString(), dir.file("iq.txt"));
    EXPECT_EQ(tree->get_number_of_points()->line_edit->text(), "400");
}

TEST_F(toolkit_page, a_file_read_up_to_a_bad_line_shows_what_was_kept_and_says_so)
{
    const std::string path = dir.file("cut.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("0.5,0.25\n-0.5,0.125\nnot a number,1\n0.75,0.5\n", file);
    std::fclose(file);
    cfg()->set_source_file_type(1);
    cfg()->load_ascii_file(path);
    message_box_recorder_t boxes;
    update_and_wait();
    EXPECT_EQ(shown_points(page), 2);
    ASSERT_EQ(boxes.records.size(), 1);
    // Some samples survived, so the box is a Warning rather than an Error.
    EXPECT_EQ(boxes.records[0].title, "Warning");
    EXPECT_TRUE(boxes.records[0].text.contains("line 3")) << boxes.records[0].text.toStdString();
    EXPECT_TRUE(boxes.records[0].text.contains("2 samples kept")) << boxes.records[0].text.toStdString();
}

TEST_F(toolkit_page, the_popup_shows_above_a_million_points_only)
{
    // 1000000 and 1000001 sit on either side of k_popup_points: the popup appears only strictly
    // above it.
    for (const std::size_t lines : {std::size_t(1000000), std::size_t(1000001)}) {
        SCOPED_TRACE(lines);
        use_ascii(lines);
        ASSERT_EQ(cfg()->get_number_of_points(), lines);
        action(page, "Update")->trigger();
        // QPointer turns null once the popup is deleted, which lets the loop and the final check
        // see it go.
        QPointer<ui_progress_bar_t> popup = page.get_progress_popup();
        if (lines > ui_toolkit_page_t::k_popup_points) {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->windowTitle(), "Progress");
            EXPECT_EQ(popup->info_label->text(), "Please wait for a while ...");
            EXPECT_TRUE(popup->isVisible());
            // Progress arrives by queued calls while the job runs.
            int seen = 0;
            // Events are processed in 5 ms slices while the job runs, so queued progress updates
            // reach the bar. The highest value seen is kept.
            while (page.is_job_running() && popup) {
                seen = std::max(seen, popup->progress_bar->value());
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            EXPECT_GE(seen, 33);
        } else {
            EXPECT_EQ(popup, nullptr);
        }
        ASSERT_TRUE(wait_for_job(page));
        // This runs the popup's pending deleteLater, so the QPointer can be checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page.get_progress_popup(), nullptr);
        EXPECT_EQ(popup, nullptr); // closed and gone
        EXPECT_EQ(shown_points(page), int(lines));
    }
}

TEST(toolkit_page_lifetime, closing_during_an_import_waits_for_it)
{
    temp_dir_t dir;
    const std::string path = dir.file("large.txt");
    // 1000001 lines is above k_popup_points, giving an import long enough to close the page during
    // it.
    write_ascii(path, 1000001);
    // The page is made on the heap and is not deleted here. close_during_update closes it while
    // its Update runs and reports whether the close waited.
    auto* page = new ui_toolkit_page_t();
    page->get_toolkit_cfg()->set_source_file_type(1);
    page->get_toolkit_cfg()->load_ascii_file(path);
    EXPECT_TRUE(page_view_test::close_during_update(page));
}

TEST_F(toolkit_page, preset_empties_the_previews_and_shows_the_defaults)
{
    use_ascii(300);
    cfg()->set_sample_rate(4e6);
    update_and_wait();
    // A change made after a successful import restarts the pulse. Preset must clear both the pulse
    // and the import.
    cfg()->set_oversampling_ratio(3);
    ASSERT_TRUE(pulsing(page));
    action(page, "Preset")->trigger();
    EXPECT_TRUE(previews_empty(page, 1e8));
    EXPECT_FALSE(pulsing(page));
    // Preset resets the source kind to 0 (Mat-File 5), clears the ASCII path, and brings back the
    // 100 MHz default rate.
    EXPECT_EQ(cfg()->get_source_file_type(), 0);
    EXPECT_EQ(cfg()->get_ascii_file_path(), "");
    ui_toolkit_waveform_setup_tree_t* tree = page.get_setup_tree();
    EXPECT_EQ(tree->get_source_file_type()->combo_box->currentText(), "Mat-File 5");
    EXPECT_EQ(tree->get_sample_rate()->line_edit->text(), "100 MHz");
    EXPECT_EQ(tree->get_number_of_points()->line_edit->text(), "0");
}

TEST_F(toolkit_page, save_writes_a_waveform_for_arb_and_a_state_file_otherwise)
{
    use_ascii(256);
    cfg()->set_waveform_name("tone");
    // What a configuration of the same settings writes by itself, under the same file name (which
    // the header carries), in another folder.
    temp_dir_t reference_dir;
    // The reference configuration loads the same source and name on its own and builds its samples
    // before saving. This makes its .ARB the bytes the page should write.
    dsq::cfg_toolkit_t reference;
    reference.set_source_file_type(1);
    reference.load_ascii_file(cfg()->get_ascii_file_path());
    reference.set_waveform_name("tone");
    reference.build_iq_data();
    // Each reference file is written under the same file name as the page's, because the header
    // carries that name. It goes in another folder so the two files do not collide.
    auto expected_arb = [&](const char* name) {
        const std::string path = reference_dir.file(name);
        EXPECT_TRUE(reference.save_waveform_file(path));
        return file_bytes(path);
    };

    const struct {
        const char* name;
        bool arb;
        const char* written;  // a name without suffix takes the first filter's
    } cases[] = {{"a.arb", true, "a.arb"},     {"b.Arb", true, "b.Arb"}, {"c.ARB", true, "c.ARB"},
                 {"d.state", false, "d.state"}, {"e.txt", false, "e.txt"}, {"f", false, "f.state"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.written);
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(dir.file(c.name)));
        action(page, "Save")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].caption, "Save");
        EXPECT_EQ(dialog.requests[0].filter, "App State Files (*.state);;Waveform Files (*.ARB)");
        EXPECT_TRUE(boxes.records.isEmpty());
        const std::string written = file_bytes(path); // named exactly as typed
        if (c.arb) {
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(written == expected_arb(c.name)) << "the page's .ARB differs";
        } else {
            // A state file is a zip archive, whose data starts with the "PK" signature.
            EXPECT_EQ(written.substr(0, 2), "PK");
            dsq::protocol_state_file_t request;
            request.file_name = path;
            // The saved file is read back through the protocol factory. It must hold exactly one
            // configuration, and that configuration must be a Toolkit one.
            ASSERT_TRUE(request.load_state_file(dsq::create_protocol_config));
            ASSERT_EQ(request.cfg_list.size(), 1u);
            auto* recalled = dynamic_cast<dsq::cfg_toolkit_t*>(request.cfg_list[0]);
            ASSERT_NE(recalled, nullptr);
            EXPECT_EQ(recalled->get_waveform_name(), "tone");
            EXPECT_EQ(recalled->get_ascii_file_path(), cfg()->get_ascii_file_path());
            request.clear_cfg_list();
        }
    }
}

TEST_F(toolkit_page, failed_saves_are_reported)
{
    // The "missing" subfolder is never created, so both saves into it fail at the file system.
    const std::string no_folder = dir.file("missing/x");
    const struct {
        const char* why;
        bool with_source;
        std::string path;
        const char* text;
    } cases[] = {
        {"arb without samples", false, dir.file("w.arb"), "Please check your data type and other related settings."},
        {"arb into a missing folder", true, no_folder + ".arb", "Cannot save the file"},
        {"state into a missing folder", true, no_folder + ".state", "Cannot save the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.with_source)
            use_ascii(64);
        message_box_recorder_t boxes;
        file_dialog_stub_t dialog(QString::fromStdString(c.path));
        action(page, "Save")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_TRUE(boxes.records[0].text.startsWith(c.text)) << boxes.records[0].text.toStdString();
        // A failed save leaves no file behind at the chosen path.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(c.path)));
    }
}

TEST_F(toolkit_page, recall_adopts_own_state_files_only)
{
    // A state file of another page kind changes nothing.
    const std::string foreign = dir.file("foreign.state");
    {
        // A custom_iq configuration gives a valid state file that holds no Toolkit configuration.
        std::unique_ptr<dsq::cfg_protocol_base_t> other = dsq::create_protocol_config(dsq::protocol_type::custom_iq);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(write_state_file(foreign, *other));
    }
    use_ascii(100);
    // The pointer is kept so the test can check that the refusal leaves the same object in place.
    dsq::cfg_toolkit_t* before = cfg();
    {
        file_dialog_stub_t dialog(QString::fromStdString(foreign));
        message_box_recorder_t boxes;
        action(page, "Recall")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].text, "Cannot recall '" + QString::fromStdString(foreign) +
                                             "': it holds no configuration of this page.");
    }
    EXPECT_EQ(cfg(), before);
    EXPECT_FALSE(page.is_job_running());
    EXPECT_EQ(page.get_setup_tree()->get_source_file_type()->combo_box->currentText(), "ASCII/CSV/DAT");

    // Its own file: adopted and imported.
    const std::string own = dir.file("own.state");
    cfg()->set_waveform_name("kept");
    // The page saves directly here, without its dialog.
    ASSERT_TRUE(page.save_state_to_file(QString::fromStdString(own)));
    // Preset clears the name and source first, so whatever shows after the Recall comes from the
    // file.
    action(page, "Preset")->trigger();
    {
        file_dialog_stub_t dialog(QString::fromStdString(own));
        // The dialog stub only needs to answer while the trigger runs. The job is waited for after
        // the stub has gone.
        action(page, "Recall")->trigger();
    }
    ASSERT_TRUE(wait_for_job(page));
    // A successful Recall adopts a new configuration object rather than copying into the old one.
    EXPECT_NE(cfg(), before);
    EXPECT_EQ(cfg()->get_waveform_name(), "kept");
    EXPECT_EQ(page.get_setup_tree()->get_waveform_name()->line_edit->text(), "kept");
    // Adopting the state also imports the source it names, so the 100 points come back.
    EXPECT_EQ(shown_points(page), 100);
    EXPECT_FALSE(pulsing(page));
    // The callbacks were installed on the adopted configuration.
    cfg()->set_swap_iq_enable(true);
    EXPECT_TRUE(pulsing(page));
}

// Recalled settings that name no source file ask for no import: the page takes them without a
// box, its previews empty (not the import they replaced) and the page free; the user's Update then
// says what is missing.
TEST_F(toolkit_page, recalled_settings_that_name_no_source_open_quietly)
{
    const struct {
        const char* name;
        int type;
        bool separate_q;
        const char* missing; // the start of Update's box
    } cases[] = {
        {"Mat-File 5", 0, false, "No Mat-File 5 source file is chosen"},
        {"ASCII/CSV/DAT", 1, false, "No ASCII/CSV/DAT source file is chosen"},
        {"ASCII/CSV/DAT with a separate Q file", 1, true, "No ASCII/CSV/DAT source file is chosen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round imports 200 points first, so the check that follows proves the Recall emptied
        // a non-empty preview.
        use_ascii(200);
        update_and_wait();
        ASSERT_EQ(shown_points(page), 200);
        // This configuration never loads a file, so its state names no source.
        dsq::cfg_toolkit_t nothing;
        nothing.set_source_file_type(c.type);
        nothing.set_separate_q_file_enable(c.separate_q);
        nothing.set_waveform_name("nothing chosen");
        const std::string state = dir.file("nothing.state");
        ASSERT_TRUE(write_state_file(state, nothing));

        message_box_recorder_t boxes;
        page.recall_from_state_file(QString::fromStdString(state));
        ASSERT_TRUE(wait_for_job(page));
        // QList::value(0) gives an empty record when there is none, so the failure message can be
        // built either way.
        EXPECT_TRUE(boxes.records.isEmpty()) << boxes.records.value(0).text.toStdString();
        EXPECT_EQ(page.get_setup_tree()->get_waveform_name()->line_edit->text(), "nothing chosen");
        EXPECT_TRUE(previews_empty(page, 1e8)) << "the previews show the import the Recall replaced";
        EXPECT_TRUE(page.get_tool_bar()->isEnabled());
        EXPECT_FALSE(pulsing(page));
        cfg()->set_swap_iq_enable(true); // the callbacks were installed on the recalled settings
        EXPECT_TRUE(pulsing(page));

        action(page, "Update")->trigger();
        ASSERT_TRUE(wait_for_job(page));
        ASSERT_FALSE(boxes.records.isEmpty());
        EXPECT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records.back().title, "Error");
        // The separate Q case also starts with the ASCII message: the missing main source is
        // reported before the Q file.
        EXPECT_TRUE(boxes.records.back().text.startsWith(c.missing)) << boxes.records.back().text.toStdString();
        EXPECT_TRUE(previews_empty(page, 1e8));
    }
}

// A ".project" saved with a Toolkit tab that never imported, recalled through the window: the tab
// opens without a box, with empty previews; Update says what is missing.
TEST(toolkit_page_in_a_project, a_recalled_page_that_names_no_source_opens_quietly)
{
    temp_dir_t dir;
    page_table_t table;
    // The table links the Toolkit page type and its configuration type to the toolkit protocol,
    // which is what addTabPage("Toolkit") and the project Recall go through.
    table.register_page<ui_toolkit_page_t, dsq::cfg_toolkit_t>(dsq::protocol_type::toolkit);
    ui_main_window_t window(table);
    window.show();
    window.addTabPage("Toolkit");
    const QString project = QString::fromStdString(dir.file("fresh_toolkit.project"));
    {
        file_dialog_stub_t dialog(project);
        // The stubbed dialog answers Save As with the project path. The project is then written
        // for a tab that never imported.
        window_test::menu_action(window, "&File", "Save As...")->trigger();
    }
    ASSERT_TRUE(window_test::wait_for_project_save(window));
    ASSERT_TRUE(QFile::exists(project));

    message_box_recorder_t boxes;
    {
        file_dialog_stub_t dialog(project);
        window_test::menu_action(window, "&File", "Recall...")->trigger();
    }
    ASSERT_TRUE(window_test::wait_for_recall(window));
    auto* page = dynamic_cast<ui_toolkit_page_t*>(window.get_tab_widget()->get_page(0));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for_job(*page));
    // After the recalled tab's job ends, no generation is still pending.
    EXPECT_FALSE(page->is_generation_pending());
    EXPECT_TRUE(boxes.records.isEmpty()) << boxes.records.value(0).text.toStdString();
    EXPECT_TRUE(previews_empty(*page, 1e8));
    EXPECT_TRUE(page->get_tool_bar()->isEnabled());
    EXPECT_EQ(window_test::tab_titles(window), QStringList{"Toolkit"});
    QCoreApplication::processEvents(); // the tab strip lays out its new tab
    save_screenshot(&window, "toolkit_recalled_project_without_source");

    action(*page, "Update")->trigger();
    ASSERT_TRUE(wait_for_job(*page));
    ASSERT_EQ(boxes.records.size(), 1);
    // The recalled tab has default settings, Mat-File 5, so Update names the missing MAT file.
    EXPECT_EQ(boxes.records[0].text, "No Mat-File 5 source file is chosen: choose one under \"Source File\".");
}

TEST_F(toolkit_page, a_recalled_source_that_is_no_regular_file_is_not_read)
{
    // A state file whose source is then replaced by a pipe that nobody writes.
    fifo_t fifo(dir.file("pipe"));
    use_ascii(10, "source.txt");
    const std::string state = dir.file("pipe.state");
    ASSERT_TRUE(page.save_state_to_file(QString::fromStdString(state)));
    // Removing the file and linking its name to the pipe keeps the path the state names, but it no
    // longer leads to a regular file.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dir.file("source.txt"))));
    ASSERT_TRUE(QFile::link(QString::fromStdString(fifo.path()), QString::fromStdString(dir.file("source.txt"))));
    message_box_recorder_t boxes;
    page.recall_from_state_file(QString::fromStdString(state));
    ASSERT_TRUE(wait_for_job(page));
    // had_to_release must stay false, which shows the Recall turned the path down before reading
    // the pipe.
    EXPECT_FALSE(fifo.had_to_release());
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].text, "'" + QString::fromStdString(dir.file("source.txt")) + "' is not a regular file.");
    EXPECT_TRUE(previews_empty(page, 1e8));
}

// A recalled state whose source file has gone: the box names the file and says it is not found.
TEST_F(toolkit_page, a_recalled_source_that_is_missing_is_named)
{
    // Each round covers one source kind: 0 writes a MAT file, 1 writes a text file, each with 50
    // samples.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        const std::string source = dir.file(type == 0 ? "gone.mat" : "gone.txt");
        if (type == 0)
            write_mat_iq(source, 50);
        else
            write_ascii(source, 50);
        cfg()->set_source_file_type(type);
        ASSERT_TRUE(type == 0 ? cfg()->load_mat_file(source) : cfg()->load_ascii_file(source));
        const std::string state = dir.file("gone.state");
        ASSERT_TRUE(page.save_state_to_file(QString::fromStdString(state)));
        // The state was saved while the source existed. Removing it afterwards makes the Recall
        // meet a missing file.
        ASSERT_TRUE(QFile::remove(QString::fromStdString(source)));
        message_box_recorder_t boxes;
        // Output the Recall prints is captured so it stays out of the test log. The ASSERT inside
        // the lambda ends only the lambda.
        brimvale_test::capture_stdout([&] {
            page.recall_from_state_file(QString::fromStdString(state));
            ASSERT_TRUE(wait_for_job(page));
        });
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].title, "Error");
        EXPECT_EQ(boxes.records[0].text, "The file '" + QString::fromStdString(source) + "' is not found.");
    }
}

TEST_F(toolkit_page, file_names_pass_as_utf8)
{
    // The name is built from raw UTF-8 bytes. Qt receives it through QString::fromUtf8, and the
    // configuration's path is compared byte for byte.
    const std::string path = dir.file("mesure \xc3\xa9t\xc3\xa9 \xe6\xb3\xa2\xe5\xbd\xa2.txt");
    write_ascii(path, 40);
    cfg()->set_source_file_type(1);
    page.get_setup_tree()->refresh_from_cfg();
    {
        file_dialog_stub_t dialog(QString::fromUtf8(path.c_str()));
        // A focus-in on the Source File field opens the file dialog as a click would. The stub
        // answers it, and processEvents lets the read start as the page's job.
        emit page.get_setup_tree()->get_source_file()->line_edit->sig_focus_in();
        QCoreApplication::processEvents();
        ASSERT_TRUE(wait_for_job(page)); // the file is read as the page's job
    }
    EXPECT_EQ(cfg()->get_ascii_file_path(), path);
    // The tooltip holds the full path, since the field itself may shorten it.
    EXPECT_EQ(page.get_setup_tree()->get_source_file()->line_edit->toolTip(), QString::fromUtf8(path.c_str()));
    message_box_recorder_t boxes;
    update_and_wait();
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_EQ(shown_points(page), 40);
    // And the waveform file is written under such a name.
    const std::string arb = dir.file("\xe6\xb3\xa2.ARB");
    file_dialog_stub_t dialog(QString::fromUtf8(arb.c_str()));
    action(page, "Save")->trigger();
    ASSERT_TRUE(wait_for_job(page));
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_FALSE(file_bytes(arb).empty());
}

TEST_F(toolkit_page, the_download_slot_echoes_the_resource_name)
{
    use_ascii(50);
    // The spy records each emission's arguments: the resource string first, then a success flag.
    QSignalSpy results(&page, &ui_page_base_t::sig_download_data_callback);
    page.download_waveform_to_instrument("TCPIP0::192.0.2.1::inst0::INSTR");
    ASSERT_TRUE(wait_for_job(page)); // it imports and sends as the page's job
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0][0].toString(), "TCPIP0::192.0.2.1::inst0::INSTR");
    EXPECT_FALSE(results[0][1].toBool()); // no instrument session is open
    // The slot imported the source again, without touching the previews.
    EXPECT_EQ(cfg()->get_iq_data_ref().size(), 50u);
    EXPECT_EQ(shown_points(page), 0);
}

TEST_F(toolkit_page, screenshot_with_an_imported_waveform)
{
    const std::string path = dir.file("tone.mat");
    write_mat_iq(path, 4096);
    file_dialog_stub_t dialog(QString::fromStdString(path));
    // A fixed size keeps the screenshots comparable from run to run. The page must be exposed
    // before it can be grabbed.
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    emit page.get_setup_tree()->get_source_file()->line_edit->sig_focus_in();
    QCoreApplication::processEvents();
    ASSERT_TRUE(wait_for_job(page));
    // The MAT fixture holds two variables, so index 1 can be chosen as Q.
    ASSERT_EQ(cfg()->get_mat_variable_count(), 2u);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so the
    // signal is emitted by hand to reach the page.
    page.get_setup_tree()->get_q_data()->combo_box->setCurrentIndex(1);
    emit page.get_setup_tree()->get_q_data()->combo_box->activated(1);
    cfg()->set_sample_rate(1e6);
    page.get_setup_tree()->refresh_from_cfg();
    update_and_wait();
    EXPECT_EQ(shown_points(page), 4096);
    save_screenshot(&page, "toolkit_page_imported");
    // Tab 1 of the wave widget is captured as the spectrum shot.
    page.get_wave_widget()->get_tab_widget()->setCurrentIndex(1);
    save_screenshot(&page, "toolkit_page_imported_spectrum");
    // The ASCII rows with hexadecimal words and a separate Q file.
    cfg()->set_source_file_type(1);
    // These settings are only shown, not imported, so the last shot shows the ASCII rows for
    // hexadecimal words and a separate Q file.
    cfg()->set_hexadecimal_enable(true);
    cfg()->set_separate_q_file_enable(true);
    page.get_setup_tree()->refresh_from_cfg();
    save_screenshot(&page, "toolkit_page_ascii_rows");
}

} // namespace
