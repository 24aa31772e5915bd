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
    for (const window_going_t& closing : k_window_goings) {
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

namespace {

// A ".state" file of the fake page's own class holding name and cycles.
QString write_fake_state(const brimvale_test::temp_dir_t& dir, const std::string& file, const std::string& name,
                         int cycles)
{
    page_test::own_cfg_t cfg;
    cfg.name = name;
    cfg.cycles = cycles;
    dsq::protocol_state_file_t write;
    write.file_name = dir.file(file);
    write.cfg_list = {&cfg};
    EXPECT_TRUE(write.save_state_file());
    return QString::fromStdString(write.file_name);
}

// The cycles of the fake configurations a ".project" file stores, in tab order.
std::vector<int> stored_cycles(const QString& path)
{
    dsq::protocol_state_file_t read;
    read.file_name = QFile::encodeName(path).toStdString();
    std::vector<int> cycles;
    if (read.load_state_file(page_test::create_fake_config))
        for (dsq::cfg_protocol_base_t* cfg : read.cfg_list)
            cycles.push_back(static_cast<page_test::fake_cfg_t*>(cfg)->cycles);
    read.clear_cfg_list();
    return cycles;
}

// The reading of a page's Recall held on a gate of its own (the jobs' gate holds the save's write).
struct held_reading_t {
    held_reading_t()
    {
        gate.close();
        page_test::current_load_gate() = &gate;
    }
    ~held_reading_t()
    {
        gate.open();
        QThreadPool::globalInstance()->waitForDone();
        page_test::current_load_gate() = nullptr;
    }
    page_test::gate_t gate;
};

} // namespace

// File > "Save As..." while a page's Recall reads its file: the project waits beside the window for
// the reading and for the page taking what it read, and holds the recalled settings, as the page
// then shows them; never the settings the Recall replaced.
TEST(main_window_save, a_project_saved_during_a_page_recall_holds_the_recalled_settings)
{
    brimvale_test::temp_dir_t dir;
    gated_window_t held;
    fake_page_t* page = held.page;
    page->cfg()->name = "before the recall";
    const QString state = write_fake_state(dir, "recalled.state", "Recalled", 7);
    held_reading_t reading;
    page->recall_from_state_file(state);
    ASSERT_TRUE(reading.gate.wait_entered(1));

    const QString path = QString::fromStdString(dir.file("recalling.project"));
    brimvale_test::file_dialog_stub_t dialogs(path);
    brimvale_test::message_box_recorder_t boxes;
    page_test::heartbeat_t heartbeat;
    {
        page_test::gate_opener_t opener(reading.gate, k_job_hold);
        menu_action(*held.window, "&File", "Save As...")->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(held.window->is_saving());
        EXPECT_FALSE(QFile::exists(path)) << "written before the reading ended";
        EXPECT_TRUE(page->is_job_running());
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_project_save(*held.window));
    EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_EQ(page->waveform_tree->shown(), "Recalled");
    EXPECT_EQ(stored_names(path), std::vector<std::string>{"Recalled"});
    EXPECT_EQ(stored_cycles(path), std::vector<int>{7});
    EXPECT_TRUE(wait_for_job(*page)); // the recalled settings generate after the save
    EXPECT_EQ(page->cfg()->generated, 1);
}

namespace {

// A page whose job's results change its configuration on the GUI thread, as the Toolkit takes a
// read import into it: the reading holds on the reading gate; taking its results renames the
// configuration and meanwhile watches whether the project save's write (which passes the jobs'
// gate, and is counted there) has begun.
class adopting_page_t : public fake_page_t {
public:
    bool start_reading(const std::string& name, page_test::gate_t& writes)
    {
        return run_generation_job([this, name, &writes]() -> gui_step_t {
            page_test::gate_t* reading = page_test::current_load_gate();
            if (reading && !reading->pass())
                return nullptr;
            return [this, name, &writes] {
                static_cast<page_test::own_cfg_t*>(share_cfg().get())->name = name;
                // Only a write that does not wait for this step can begin here: the wait times out
                // whatever the machine's speed unless it does, and gives such a write its chance.
                write_began_while_taking = writes.wait_entered(writes_before_save + 1, page_test::k_fault_chance);
                waveform_tree->refresh_from_cfg();
            };
        });
    }
    int writes_before_save = 0;
    bool write_began_while_taking = false;
};

} // namespace

// The results of a page's job are taken on the GUI thread while a project save waits beside it:
// the save's write begins only once they are in, and holds them.
TEST(main_window_save, a_project_save_never_writes_while_the_gui_thread_takes_a_job_s_results)
{
    brimvale_test::temp_dir_t dir;
    gated_window_t held;
    auto* adopting = new adopting_page_t();
    held.window->get_tab_widget()->add_page(adopting, "Adopting");
    held_reading_t reading;
    ASSERT_TRUE(adopting->start_reading("adopted", held.gate));
    ASSERT_TRUE(reading.gate.wait_entered(1));

    const QString path = QString::fromStdString(dir.file("adopting.project"));
    brimvale_test::file_dialog_stub_t dialogs(path);
    adopting->writes_before_save = held.gate.entered();
    menu_action(*held.window, "&File", "Save As...")->trigger();
    ASSERT_TRUE(held.window->is_saving());
    reading.gate.open();
    ASSERT_TRUE(wait_for_project_save(*held.window));
    EXPECT_FALSE(adopting->write_began_while_taking) << "the project was written while the results were taken";
    EXPECT_EQ(stored_names(path), (std::vector<std::string>{"Default", "adopted"}));
    EXPECT_EQ(adopting->waveform_tree->shown(), "adopted");
}

// The window goes while a project save waits for a page's Recall held in its reading: the reading
// stops at once and nothing it read is taken; the project holds the settings the page had.
TEST(main_window_save, the_window_closed_during_a_project_save_stops_the_recall_it_waits_for)
{
    for (const window_going_t& closing : k_window_goings) {
        SCOPED_TRACE(closing.name);
        brimvale_test::temp_dir_t dir;
        gated_window_t held;
        held.page->cfg()->name = "settings kept";
        held.page->cfg()->cycles = 5;
        const QString state = write_fake_state(dir, "recalled.state", "Recalled", 7);
        held_reading_t reading;
        held.page->recall_from_state_file(state);
        ASSERT_TRUE(reading.gate.wait_entered(1));
        const QString path = QString::fromStdString(dir.file("closing.project"));
        brimvale_test::file_dialog_stub_t dialogs(path);
        brimvale_test::message_box_recorder_t boxes;
        menu_action(*held.window, "&File", "Save As...")->trigger();
        ASSERT_TRUE(held.window->is_saving());
        qint64 gap = 0;
        {
            // Frees a window that waits for the reading, so that such a fault fails here.
            page_test::gate_opener_t opener(reading.gate, k_job_hold);
            page_test::heartbeat_t heartbeat;
            if (closing.close_button) {
                held.window->get_title_bar()->get_close_button()->click();
                EXPECT_TRUE(reading.gate.wait_stopped(1)) << "the close left the reading running";
            }
            held.window.reset();
            gap = heartbeat.longest_gap_ms();
            opener.leave_closed();
        }
        EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the window's going waited";
        EXPECT_EQ(reading.gate.stopped(), 1) << "the reading ran on after the window went";
        EXPECT_EQ(stored_names(path), std::vector<std::string>{"settings kept"});
        EXPECT_EQ(stored_cycles(path), std::vector<int>{5});
        EXPECT_TRUE(boxes.records.isEmpty());
    }
}
