// A recalled ".project" of many tabs: every tab opens with its values at once, only the tab on
// show generates (one job), each other tab's job starts the first time it is shown and never
// again on later shows, saving the project again before any other tab was shown writes the
// same tabs, current tab and values, and the window going builds none of the tabs never shown.
#include "main_window_test_support.h"

#include "files_io/protocol_state_file.h"
#include "gui/shell/ui_title_bar.h"
#include "test_support.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtWidgets/QStackedLayout>

#include <vector>

using namespace window_test;
using page_test::fake_page_t;
using page_test::own_cfg_t;

namespace {

constexpr int k_tabs = 12;
constexpr int k_saved_current = 7;

fake_page_t* fake_at(const ui_main_window_t& window, int index)
{
    return dynamic_cast<fake_page_t*>(window.get_tab_widget()->get_page(index));
}

// The page's configuration without waiting for its job (get_cfg would, and a held job never ends).
own_cfg_t* cfg_of(fake_page_t* page)
{
    return page->waveform_tree->cfg;
}

// Jobs the recalled configurations ran, one generation each.
int recalled_jobs(const ui_main_window_t& window)
{
    int jobs = 0;
    for (int i = 0; i < window.get_tab_widget()->get_count(); ++i)
        if (fake_page_t* page = fake_at(window, i))
            jobs += cfg_of(page)->generated;
    return jobs;
}

// The fake page table, counting in `built` the fake pages it makes.
page_table_t counting_page_table(int& built)
{
    page_table_t table = fake_page_table();
    page_entry_t entry = *table.find(k_fake_key);
    entry.create = [create = entry.create, &built] {
        ++built;
        return create();
    };
    table.set_entry(k_fake_key, entry);
    return table;
}

// Lets queued work run for a while (a job that would start late has time to).
void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// (tab, name, cycles) of every tab of a project file.
std::vector<std::tuple<int, std::string, int>> project_content(const QString& path, std::uint32_t& current)
{
    dsq::protocol_state_file_t record;
    record.file_name = QFile::encodeName(path).toStdString();
    std::vector<std::tuple<int, std::string, int>> tabs;
    if (!record.load_state_file(page_test::create_fake_config)) {
        ADD_FAILURE() << "not recalled: " << record.load_error;
        return tabs;
    }
    current = record.current_tab_index;
    for (std::size_t i = 0; i < record.cfg_list.size(); ++i)
        if (auto* cfg = dynamic_cast<page_test::fake_cfg_t*>(record.cfg_list[i]))
            tabs.emplace_back(int(i), cfg->name, cfg->cycles);
    record.clear_cfg_list();
    return tabs;
}

// Each test starts from a project of k_tabs fake tabs, each with a name ("tab <i>") and cycle
// count of its own, with tab k_saved_current selected.
class main_window_recalled_tabs : public testing::Test {
protected:
    void SetUp() override { save_fake_project(path, k_tabs, "tab ", k_saved_current); }

    brimvale_test::temp_dir_t dir;
    const QString path = QString::fromStdString(dir.file("many tabs.project"));
};

} // namespace

TEST_F(main_window_recalled_tabs, one_job_at_recall_and_one_per_tab_when_first_shown)
{
    auto window = make_window(fake_page_table());
    page_test::gate_t gate;
    page_test::current_gate() = &gate;
    gate.close(); // the first job holds, so a second one would run beside it
    window->recall(path);
    ASSERT_TRUE(wait_for_recall(*window));
    ASSERT_EQ(window->get_tab_widget()->get_count(), k_tabs);
    ASSERT_EQ(window->get_tab_widget()->get_current_index(), k_saved_current);
    ASSERT_TRUE(gate.wait_entered(1));
    settle();
    EXPECT_EQ(gate.entered(), 1);
    EXPECT_EQ(recalled_jobs(*window), 1);
    for (int i = 0; i < k_tabs; ++i) {
        fake_page_t* page = fake_at(*window, i);
        ASSERT_NE(page, nullptr);
        // Every tab holds its values at once, generated or not.
        EXPECT_EQ(page->waveform_tree->shown(), QString("tab %1").arg(i));
        EXPECT_EQ(page->is_job_running(), i == k_saved_current) << i;
        EXPECT_EQ(cfg_of(page)->generated, i == k_saved_current ? 1 : 0) << i;
    }
    gate.open();
    ASSERT_TRUE(wait_for_job(*fake_at(*window, k_saved_current)));
    EXPECT_NE(cfg_of(fake_at(*window, k_saved_current))->generation_thread.load(), QThread::currentThread());

    // Each other tab generates as its job when it is first shown, through the tab bar.
    int shown = 1;
    for (int i = 0; i < k_tabs; ++i) {
        if (i == k_saved_current)
            continue;
        window->get_tab_widget()->get_tab_bar()->get_tab_button(i)->click();
        fake_page_t* page = fake_at(*window, i);
        ASSERT_TRUE(page->isVisible());
        EXPECT_TRUE(page->is_job_running()) << i;
        ASSERT_TRUE(wait_for_job(*page));
        ++shown;
        EXPECT_EQ(cfg_of(page)->generated, 1) << i;
        EXPECT_NE(cfg_of(page)->generation_thread.load(), QThread::currentThread()) << i;
        EXPECT_EQ(recalled_jobs(*window), shown) << i;
    }
    // Shown again: no further job anywhere.
    for (int i = 0; i < k_tabs; ++i) {
        window->get_tab_widget()->get_tab_bar()->get_tab_button(i)->click();
        EXPECT_FALSE(fake_at(*window, i)->is_job_running()) << i;
    }
    window->showMinimized();
    window->showNormal();
    settle();
    EXPECT_EQ(recalled_jobs(*window), k_tabs);
    page_test::current_gate() = nullptr;
}

// Only the tab on show has its page built at recall; every other tab's page is built when the tab
// is first shown, or when its page is asked for (a project save), with its recalled values and its
// generation still waiting.
TEST_F(main_window_recalled_tabs, only_the_tab_on_show_builds_its_page)
{
    auto window = make_window(fake_page_table());
    window->recall(path);
    ASSERT_TRUE(wait_for_recall(*window));
    ui_tab_widget_t* tabs = window->get_tab_widget();
    ASSERT_EQ(tabs->get_count(), k_tabs);
    for (int i = 0; i < k_tabs; ++i)
        EXPECT_EQ(tabs->is_deferred(i), i != k_saved_current) << i;
    EXPECT_EQ(tab_titles(*window), QStringList(QVector<QString>(k_tabs, "802.105.4 O-QPSK BPSK").toList()));
    EXPECT_TRUE(tabs->get_page(k_saved_current)->isVisible());

    // Shown through the tab bar: built, shown, generating.
    tabs->get_tab_bar()->get_tab_button(2)->click();
    EXPECT_FALSE(tabs->is_deferred(2));
    ASSERT_NE(fake_at(*window, 2), nullptr);
    EXPECT_TRUE(fake_at(*window, 2)->isVisible());
    EXPECT_EQ(tabs->get_stack()->currentWidget(), fake_at(*window, 2));
    ASSERT_TRUE(wait_for_job(*fake_at(*window, 2)));
    EXPECT_EQ(cfg_of(fake_at(*window, 2))->generated, 1);

    // Asked for: built with its values, not shown, its generation waiting.
    EXPECT_TRUE(tabs->is_deferred(4));
    fake_page_t* asked = fake_at(*window, 4);
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(tabs->is_deferred(4));
    EXPECT_FALSE(asked->isVisible());
    EXPECT_EQ(asked->waveform_tree->shown(), "tab 4");
    EXPECT_TRUE(asked->is_generation_pending());
    EXPECT_EQ(tabs->get_stack()->currentWidget(), fake_at(*window, 2));
    settle();
    EXPECT_EQ(recalled_jobs(*window), 2);
}

// A window that is not on screen yet (a project given on the command line): the selected tab
// generates at once all the same, the others wait for the window.
TEST_F(main_window_recalled_tabs, a_hidden_window_generates_the_selected_tab_alone)
{
    ui_main_window_t window(fake_page_table());
    window.set_config_creator(page_test::create_fake_config);
    window.recall(path);
    ASSERT_TRUE(wait_for_recall(window));
    ASSERT_TRUE(wait_for_job(*fake_at(window, k_saved_current)));
    settle();
    EXPECT_EQ(recalled_jobs(window), 1);
    EXPECT_EQ(cfg_of(fake_at(window, k_saved_current))->generated, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    EXPECT_EQ(recalled_jobs(window), 1);
    window.get_tab_widget()->set_current_index(0);
    ASSERT_TRUE(wait_for_job(*fake_at(window, 0)));
    EXPECT_EQ(cfg_of(fake_at(window, 0))->generated, 1);
    EXPECT_EQ(recalled_jobs(window), 2);
}

// The program's own project, recalled and saved again before any other tab was shown: the same
// tabs, current tab and values.
TEST_F(main_window_recalled_tabs, saved_again_unshown_the_project_is_the_same)
{
    const QString& first = path;
    const QString again = QString::fromStdString(dir.file("again.project"));

    auto window = make_window(fake_page_table());
    window->recall(first);
    ASSERT_TRUE(wait_for_recall(*window));
    ASSERT_TRUE(wait_for_job(*fake_at(*window, k_saved_current)));
    brimvale_test::file_dialog_stub_t dialogs(again);
    window->_save();
    ASSERT_TRUE(wait_for_project_save(*window));
    // Written from the recalled configurations: no page was built for it.
    for (int i = 0; i < k_tabs; ++i)
        EXPECT_EQ(window->get_tab_widget()->is_deferred(i), i != k_saved_current) << i;

    std::uint32_t first_current = 0;
    std::uint32_t again_current = 0;
    const auto first_tabs = project_content(first, first_current);
    EXPECT_EQ(first_tabs.size(), std::size_t(k_tabs));
    EXPECT_EQ(project_content(again, again_current), first_tabs);
    EXPECT_EQ(first_current, std::uint32_t(k_saved_current));
    EXPECT_EQ(again_current, first_current);
    EXPECT_EQ(recalled_jobs(*window), 1);
    // The pages built afterwards still get their configurations.
    for (int i = 0; i < k_tabs; ++i)
        EXPECT_EQ(fake_at(*window, i)->waveform_tree->shown(), QString("tab %1").arg(i)) << i;
}

// The window goes before the other recalled tabs were shown (its close button, then the program
// destroys it; or File > Exit, which destroys it without a close event): a tab never shown has no
// generation to stop, so its page is never built on the way out.
TEST_F(main_window_recalled_tabs, the_window_going_builds_no_tab_never_shown)
{
    for (const window_going_t& closing : k_window_goings) {
        SCOPED_TRACE(closing.name);
        int built = 0;
        auto window = make_window(counting_page_table(built));
        window->recall(path);
        ASSERT_TRUE(wait_for_recall(*window));
        ASSERT_TRUE(wait_for_job(*fake_at(*window, k_saved_current)));
        ui_tab_widget_t* tabs = window->get_tab_widget();
        ASSERT_EQ(tabs->get_count(), k_tabs);
        EXPECT_EQ(built, 1) << "the tab on show alone";
        if (closing.close_button) {
            window->get_title_bar()->get_close_button()->click();
            EXPECT_FALSE(window->isVisible());
            for (int i = 0; i < k_tabs; ++i)
                EXPECT_EQ(tabs->is_deferred(i), i != k_saved_current) << i;
        }
        window.reset();
        run_deferred_deletes();
        EXPECT_EQ(built, 1) << "pages built as the window went";
    }
}
