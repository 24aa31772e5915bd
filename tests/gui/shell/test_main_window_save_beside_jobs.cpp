// File > "Save As..." while a page generates: the project save waits for the generation beside
// the window, never on the GUI thread; the window is held and busy until the file is written,
// which holds the configuration as the generation left it.
#include "gui_stall_test_support.h"
#include "main_window_test_support.h"

#include "files_io/protocol_state_file.h"
#include "test_support.h"

#include <QtCore/QFile>

#include <chrono>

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

// Whatever the generation takes (here held on the gate for a while), the GUI thread keeps
// coming back to its events.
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
        page_test::gate_opener_t opener(gate, std::chrono::milliseconds(2000));
        menu_action(*window, "&File", "Save As...")->trigger();
        // The generation goes on for a while; the window is held and busy all along.
        brimvale_test::wait_until([] { return false; }, 300);
        EXPECT_EQ(gate.entered(), entered + 1) << "the save waits for the generation";
        EXPECT_TRUE(window->is_saving());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(window->get_tab_widget()->isEnabled());
        EXPECT_FALSE(window->get_menu_bar()->isEnabled());
        EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(page->is_job_running());
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_project_save(*window));
    EXPECT_LT(heartbeat.longest_gap_ms(), 250) << "ms the GUI thread stopped";
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_EQ(stored_names(path), std::vector<std::string>{"as generated"});
    EXPECT_TRUE(window->get_tab_widget()->isEnabled());
    EXPECT_TRUE(window->get_menu_bar()->isEnabled());
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(wait_for_job(*page));
}
