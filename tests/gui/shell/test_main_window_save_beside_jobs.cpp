// File > "Save As..." while a page generates: the project save waits for the generation beside
// the window, never on the GUI thread; the window is held and busy until the file is written,
// which holds the configuration as the generation left it. The window closed meanwhile stops the
// generation and the save writes at once.
#include "gui_stall_test_support.h"
#include "main_window_test_support.h"

#include "files_io/protocol_state_file.h"
#include "gui/shell/ui_title_bar.h"
#include "test_support.h"

#include <QtCore/QFile>

#include <string>
#include <thread>
#include <vector>

using namespace window_test;
using page_test::fake_page_t;

namespace {

// The names of the fake configurations a ".project" file stores, in tab order.
std::vector<std::string> stored_names(const QString& path)
{
    dsq::protocol_state_file_t read;
    read.file_name = QFile::encodeName(path).toStdString();
    std::vector<std::string> names;
    if (!read.load_state_file(page_test::create_fake_config))
        return names;
    for (dsq::cfg_protocol_base_t* cfg : read.cfg_list)
        if (auto* fake = dynamic_cast<page_test::fake_cfg_t*>(cfg))
            names.push_back(fake->name);
    read.clear_cfg_list();
    return names;
}

} // namespace

// Whatever the generation takes (here held on the gate), the GUI thread keeps coming back to its
// events: one that waited for the generation would show the whole hold.
TEST(main_window_save, a_project_save_while_a_page_generates_waits_beside_the_window)
{
    brimvale_test::temp_dir_t dir;
    gated_window_t held;
    std::unique_ptr<ui_main_window_t>& window = held.window;
    page_test::gate_t& gate = held.gate;
    fake_page_t* page = held.page;
    page->cfg()->name_after_job = "as generated";
    const int entered = gate.entered();
    ASSERT_TRUE(page_test::start_held_update(*page, gate));

    const QString path = QString::fromStdString(dir.file("generating.project"));
    brimvale_test::file_dialog_stub_t dialogs(path);
    brimvale_test::message_box_recorder_t boxes;
    page_test::heartbeat_t heartbeat;
    {
        // Frees a GUI thread that would wait for the generation, so that such a fault fails here.
        page_test::gate_opener_t opener(gate, k_job_hold);
        menu_action(*window, "&File", "Save As...")->trigger();
        QCoreApplication::processEvents();
        // The window is held and busy while the generation goes on.
        EXPECT_EQ(gate.entered(), entered + 1) << "the save waits for the generation";
        EXPECT_TRUE(window->is_saving());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(window->get_tab_widget()->isEnabled());
        EXPECT_FALSE(window->get_menu_bar()->isEnabled());
        EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(page->is_job_running());
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_project_save(*window));
    EXPECT_TRUE(boxes.records.isEmpty());
    // Written once the generation let go of the configuration.
    EXPECT_EQ(stored_names(path), std::vector<std::string>{"as generated"});
    EXPECT_TRUE(window->get_tab_widget()->isEnabled());
    EXPECT_TRUE(window->get_menu_bar()->isEnabled());
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(wait_for_job(*page));
}

// The window goes (its close button, then the program destroys it; or File > Exit, which destroys
// it without a close event) while a project save waits for a generation held on its gate: the
// generation stops at once, the save writes every tab's settings (it needs no samples), and the
// window's going never waits for the generation, which would otherwise run on to its end.
TEST(main_window_save, the_window_closed_during_a_project_save_stops_the_generation_it_waits_for)
{
    const struct {
        const char* name;
        bool close_button;
    } cases[] = {{"close button", true}, {"destroyed", false}};
    for (const auto& closing : cases) {
        SCOPED_TRACE(closing.name);
        brimvale_test::temp_dir_t dir;
        gated_window_t held;
        page_test::gate_t& gate = held.gate;
        fake_page_t* generating = held.page;
        generating->cfg()->name = "settings kept";
        generating->cfg()->cycles = 5;
        generating->cfg()->name_after_job = "as generated";
        fake_page_t* idle = open_fake_tab(*held.window, 1);
        ASSERT_NE(idle, nullptr);
        idle->cfg()->name = "idle";
        ASSERT_TRUE(wait_for_job(*idle));
        held.window->get_tab_widget()->set_current_index(0);
        ASSERT_TRUE(page_test::start_held_update(*generating, gate));
        const int stopped = gate.stopped();
        const QString path = QString::fromStdString(dir.file("closing.project"));
        brimvale_test::file_dialog_stub_t dialogs(path);
        brimvale_test::message_box_recorder_t boxes;
        menu_action(*held.window, "&File", "Save As...")->trigger();
        ASSERT_TRUE(held.window->is_saving());
        ASSERT_FALSE(QFile::exists(path));
        qint64 gap = 0;
        {
            // The gate holds the save's own writing too: it opens once the generation stopped at it,
            // or at the end of the hold, which frees a window that waits for the generation.
            std::thread opener([&gate, stopped] {
                gate.wait_stopped(stopped + 1, k_job_hold);
                gate.open();
            });
            page_test::heartbeat_t heartbeat;
            if (closing.close_button) {
                held.window->get_title_bar()->get_close_button()->click();
                EXPECT_TRUE(gate.wait_stopped(stopped + 1)) << "the close left the generation running";
            }
            held.window.reset();
            gap = heartbeat.longest_gap_ms();
            opener.join();
        }
        EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the window's going waited";
        EXPECT_EQ(gate.stopped(), stopped + 1) << "the generation ran on after the window went";
        // The project holds the settings as they were, of every tab.
        EXPECT_EQ(stored_names(path), (std::vector<std::string>{"settings kept", "idle"}));
        dsq::protocol_state_file_t read;
        read.file_name = QFile::encodeName(path).toStdString();
        ASSERT_TRUE(read.load_state_file(page_test::create_fake_config)) << read.load_error;
        ASSERT_EQ(read.cfg_list.size(), 2u);
        EXPECT_EQ(static_cast<page_test::fake_cfg_t*>(read.cfg_list[0])->cycles, 5);
        EXPECT_EQ(read.current_tab_index, 0u);
        read.clear_cfg_list();
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(page_test::counters().destroyed_while_generating, 0);
        EXPECT_TRUE(boxes.records.isEmpty());
    }
}
