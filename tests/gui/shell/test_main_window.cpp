// The main window over a page table of fake pages: the table and its titles, a new window, building
// pages by title, Tools > Toolkit, recall rules, ".project" round trips (pages no longer offered,
// Home tabs, the current tab), failed saves, the resize bands and maximise/restore, the Help menu.
#include "main_window_test_support.h"
#include "desktop_links.h"
#include "ui_dialog_about.h"
#include "ui_tab_bar.h"
#include "ui_tab_strip_area.h"
#include "ui_tab_widget.h"
#include "ui_home_page.h"
#include "ui_title_bar.h"
#include "ui_window_resize_filter.h"

#include "files_io/protocol_state_file.h"
#include "state_file_test_support.h"
#include "test_support.h"
#include "gui/widgets/gui_helpers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>

#include <thread>

using namespace window_test;
using page_test::counters;
using page_test::fake_page_t;

namespace {

// The lines about refused names that fn writes to standard error (the platform may add others).
std::string recall_errors(const std::function<void()>& fn)
{
    // Output already pending on standard error is flushed before the redirection starts, and fn's
    // own output is flushed before the capture is read, so neither spills across the boundary of
    // what is captured.
    std::cerr.flush();
    testing::internal::CaptureStderr();
    fn();
    std::cerr.flush();
    std::string errors;
    // rfind at position 0 is a prefix test, so only refusal lines are kept, each ending in "\n".
    // One refusal of "a.txt" gives exactly "error: fileName = a.txt\n", and no refusal gives an
    // empty string, which the tests compare whole.
    for (const std::string& line : brimvale_test::split_lines(testing::internal::GetCapturedStderr()))
        if (line.rfind("error: fileName = ", 0) == 0)
            errors += line + "\n";
    return errors;
}

// Returns an empty array when the file cannot be opened, so a caller can take emptiness as
// "nothing was written".
QByteArray brimvale_test_read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the tab at index shows an icon. The Home tab a new window starts with has one, while
// built pages and Home tabs added by the tests or by a recall do not.
bool tab_has_icon(const ui_main_window_t& window, int index)
{
    return !window.get_tab_widget()->get_tab_bar()->get_tab_button(index)->icon().isNull();
}

} // namespace

TEST(page_table, titles_and_entries)
{
    const QStringList titles{"Home", "Bluetooth Low Energy", "Bluetooth BR+EDR", "Custom OFDM",
                             "802.105.4 O-QPSK BPSK", "802.15.4 SUN FSK", "802.15.4 SUN OFDM",
                             "ITU-T G.9959", "Custom IQ", "Toolkit"};
    // The keys run 0 to 9 in the same order as the titles, so page_names.values() lines up with
    // titles entry by entry.
    EXPECT_EQ(page_names.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(page_names.values(), titles);

    page_table_t table = fake_page_table();
    const page_entry_t complete{[] { return static_cast<ui_page_base_t*>(nullptr); },
                                [](const dsq::cfg_protocol_base_t*) { return true; }};
    // set_entry refuses key 0 (Home), key 10 (past the last title) and an entry without its second
    // callable. find(3) is still null afterwards, so a refused entry leaves nothing behind.
    EXPECT_FALSE(table.set_entry(0, complete));
    EXPECT_FALSE(table.set_entry(10, complete));
    EXPECT_FALSE(table.set_entry(3, {complete.create, nullptr}));
    EXPECT_EQ(table.find(3), nullptr);

    page_test::own_cfg_t own;
    page_test::foreign_cfg_t foreign;
    // key_of returns the key whose entry accepts the configuration, and 0 for null. With
    // fake_page_table(false), the foreign configuration also maps to 0, because that table has no
    // entry for the other kind.
    EXPECT_EQ(table.key_of(&own), k_fake_key);
    EXPECT_EQ(table.key_of(&foreign), k_other_key);
    EXPECT_EQ(table.key_of(nullptr), 0);
    EXPECT_EQ(fake_page_table(false).key_of(&foreign), 0);

    struct title_case_t {
        const char* title;
        int key;
    };
    // Titles match exactly. "toolkit" differs only in case and "802.15.4 O-QPSK BPSK" in one
    // digit, and both give 0. "Home" and "Custom IQ" are titles without an entry in this table,
    // and the empty title also gives 0.
    for (const title_case_t& c : {title_case_t{"802.105.4 O-QPSK BPSK", k_fake_key}, {"Toolkit", k_other_key},
                                  {"802.15.4 O-QPSK BPSK", 0}, {"toolkit", 0}, {"Home", 0}, {"Custom IQ", 0}, {"", 0}})
        EXPECT_EQ(table.key_of_title(c.title), c.key) << c.title;
}

TEST(main_window, a_new_window)
{
    auto window = make_window(fake_page_table());
    EXPECT_EQ(find_main_window(), window.get());
    EXPECT_EQ(window->windowTitle(), "Brimvale");
    EXPECT_EQ(window->size(), QSize(1200, 740));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    // The style sheet is set on the application, not on the window, so every widget picks it up.
    EXPECT_EQ(qApp->styleSheet(), "file:///:/qss/windows_ui.qss");
    EXPECT_FALSE(window->get_title_bar()->get_logo_label()->pixmap(Qt::ReturnByValue).isNull());
    // The restore button stays hidden until the window has been maximised.
    EXPECT_TRUE(window->get_title_bar()->get_restore_button()->isHidden());

    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});
    EXPECT_TRUE(tab_has_icon(*window, 0));
    EXPECT_NE(qobject_cast<ui_home_page_t*>(window->get_tab_widget()->get_page(0)), nullptr);

    QStringList menus;
    for (QAction* menu : window->get_menu_bar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Tools", "&Help"}));
    struct item_t {
        const char* menu;
        const char* text;
        const char* shortcut;
    };
    // An empty shortcut string becomes an empty QKeySequence, so "Toolkit" and the Help items are
    // checked to have no shortcut at all.
    for (const item_t& item : {item_t{"&File", "Recall...", "Ctrl+O"}, {"&File", "Save As...", "Ctrl+S"},
                               {"&File", "Exit", "Alt+F4"}, {"&Tools", "Toolkit", ""}, {"&Help", "Contents...", ""},
                               {"&Help", "Website...", ""}, {"&Help", "About...", ""}}) {
        QAction* action = menu_action(*window, item.menu, item.text);
        ASSERT_NE(action, nullptr) << item.text;
        EXPECT_EQ(action->shortcut(), QKeySequence(item.shortcut)) << item.text;
    }

    // Closing the last tab leaves a new Home tab.
    window->get_tab_widget()->get_tab_bar()->get_tab_button(0)->findChild<QPushButton*>("CloseButton")->pressed();
    run_deferred_deletes();
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});
    EXPECT_EQ(window->get_tab_widget()->get_current_index(), 0);
}

// A registered title replaces the current page in its tab; anything else changes nothing.
TEST(main_window, add_tab_page_builds_registered_titles_only)
{
    struct add_case_t {
        const char* title;
        bool builds;
    };
    for (const add_case_t& c : {add_case_t{"802.105.4 O-QPSK BPSK", true}, {"Toolkit", true}, {"Home", false},
                                {"802.15.4 O-QPSK BPSK", false}, {"Custom IQ", false}, {"IoT", false}, {"", false}}) {
        // Each case builds a fresh window: Home, A, a second Home and B, with that second Home
        // (index 2) current, so addTabPage acts on a known tab.
        auto window = make_window(fake_page_table());
        window->get_tab_widget()->add_page(new QWidget, "A");
        window->get_tab_widget()->add_page(new ui_home_page_t, "Home");
        window->get_tab_widget()->add_page(new QWidget, "B");
        window->get_tab_widget()->set_current_index(2);
        QPointer<QWidget> home = window->get_tab_widget()->get_page(2);

        // A registered title replaces the page of the current tab in place, and the old page goes
        // through deferred deletion. The QPointer is therefore null exactly when a page was built.
        window->addTabPage(c.title);
        run_deferred_deletes();
        const QString expected = c.builds ? QString(c.title) : QString("Home");
        EXPECT_EQ(tab_titles(*window), (QStringList{"Home", "A", expected, "B"})) << c.title;
        EXPECT_EQ(window->get_tab_widget()->get_current_index(), 2) << c.title;
        EXPECT_EQ(home.isNull(), c.builds) << c.title;
        auto* page = qobject_cast<ui_page_base_t*>(window->get_tab_widget()->get_page(2));
        EXPECT_EQ(page != nullptr, c.builds) << c.title;
        if (c.builds) {
            // A page built into a Home tab takes the tab without the Home icon.
            EXPECT_FALSE(tab_has_icon(*window, 2)) << c.title;
        }
    }
}

TEST(main_window, tools_toolkit_adds_a_tab_each_time)
{
    auto window = make_window(fake_page_table());
    QAction* toolkit = menu_action(*window, "&Tools", "Toolkit");
    // Each trigger appends a new other_page_t tab and selects it. Two triggers give three tabs,
    // with index 2 current and two distinct pages.
    toolkit->trigger();
    toolkit->trigger();
    EXPECT_EQ(tab_titles(*window), (QStringList{"Home", "Toolkit", "Toolkit"}));
    EXPECT_EQ(window->get_tab_widget()->get_current_index(), 2);
    EXPECT_NE(window->get_tab_widget()->get_page(1), window->get_tab_widget()->get_page(2));
    EXPECT_NE(dynamic_cast<other_page_t*>(window->get_tab_widget()->get_page(2)), nullptr);

    // Without the other kind's entry, Toolkit adds nothing.
    auto without = make_window(fake_page_table(false));
    menu_action(*without, "&Tools", "Toolkit")->trigger();
    EXPECT_EQ(tab_titles(*without), QStringList{"Home"});
}

// Names that are refused print the error line and keep the tabs; a file the reader refuses keeps
// them silently.
TEST(main_window, recall_refuses_names_and_files)
{
    brimvale_test::temp_dir_t dir;
    const QString folder = QString::fromStdString(dir.path());
    for (const char* name : {"upper.PROJECT", "plain", "bad.project"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The same non-archive content goes under every name, so only the name decides whether the
        // error line appears.
        file.write("not an archive");
    }
    struct recall_case_t {
        QString name;
        bool error_line;
    };
    // A missing file, an upper-case ".PROJECT" and a name without suffix are refused by name and
    // print the error line. "bad.project" passes the name rule and fails in the reader, so it
    // prints nothing; every case still gives exactly one box.
    const recall_case_t cases[] = {
        {folder + "/missing.project", true}, {folder + "/upper.PROJECT", true}, {folder + "/plain", true},
        {folder + "/bad.project", false},
    };
    for (const recall_case_t& c : cases) {
        auto window = make_window(fake_page_table());
        // A Toolkit tab is added first, so "tabs kept" cannot be confused with the single Home tab
        // a window falls back to.
        menu_action(*window, "&Tools", "Toolkit")->trigger();
        const std::string line = "error: fileName = " + c.name.toStdString() + "\n";
        brimvale_test::message_box_recorder_t boxes;
        // The wait runs inside the capture, so output written while the recall finishes is
        // captured as well.
        EXPECT_EQ(recall_errors([&] {
            window->recall(c.name);
            EXPECT_TRUE(wait_for_recall(*window));
        }), c.error_line ? line : std::string());
        EXPECT_EQ(tab_titles(*window), (QStringList{"Home", "Toolkit"})) << c.name.toStdString();
        EXPECT_EQ(boxes.records.size(), 1) << c.name.toStdString();
    }

    // A cancelled dialog gives the error line with an empty name.
    auto window = make_window(fake_page_table());
    // A stub without an answer acts as a cancelled dialog. recall() without a name asks once with
    // caption "Recall" and the project filter, then reports the empty name.
    brimvale_test::file_dialog_stub_t dialogs;
    EXPECT_EQ(recall_errors([&] { window->recall(); }), "error: fileName = \n");
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].caption, "Recall");
    EXPECT_EQ(dialogs.requests[0].filter, "Project Files (*.project)");
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});
}

// Every recall that changes nothing says why in one box over the window; the tabs stay.
TEST(main_window, a_failed_recall_shows_the_reason)
{
    brimvale_test::temp_dir_t dir;
    const QString folder = QString::fromStdString(dir.path());
    const QString good = folder + "/good.project";
    {
        // A genuine archive is saved and its window destroyed at the end of the scope before the
        // file is read. The truncated case cuts that archive at half its size.
        auto window = make_window(fake_page_table());
        window->addTabPage("802.105.4 O-QPSK BPSK");
        brimvale_test::file_dialog_stub_t dialogs(good);
        window->_save();
    }
    const QByteArray archive = brimvale_test_read(good);
    ASSERT_FALSE(archive.isEmpty());
    // A minimal document paired with a check-code entry, from which this case expects the
    // check-code refusal.
    const std::string document = "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><ProtocolConfigurationList/></Brimvale>";
    const struct {
        const char* name;
        QByteArray bytes;  // null: no file
        const char* reason;
    } cases[] = {
        {"missing.project", QByteArray(), "the file does not exist"},
        {"session", "x", "its name does not end in \".project\" or \".state\""},
        {"truncated.project", archive.left(archive.size() / 2), "it is damaged or truncated"},
        {"garbage.state", "garbage, not a ZIP archive", "it is not a state file"},
        {"check.project", state_test::make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", "0123"}}),
         "its check code does not match its content"},
    };
    for (const auto& c : cases) {
        const QString path = folder + "/" + c.name;
        // A null array means no file is written (the "missing" case). "x" and the other contents
        // are real files.
        if (!c.bytes.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        auto window = make_window(fake_page_table());
        menu_action(*window, "&Tools", "Toolkit")->trigger();
        brimvale_test::message_box_recorder_t boxes;
        brimvale_test::file_dialog_stub_t dialogs(path);
        // recall_errors only keeps the refusal lines off the test output here; its result is not
        // checked.
        recall_errors([&] { menu_action(*window, "&File", "Recall...")->trigger(); });
        ASSERT_TRUE(wait_for_recall(*window));
        EXPECT_EQ(tab_titles(*window), (QStringList{"Home", "Toolkit"})) << c.name;
        ASSERT_EQ(boxes.records.size(), 1) << c.name;
        EXPECT_EQ(boxes.records[0].parent, window.get());
        EXPECT_EQ(boxes.records[0].title, "Error");
        // For "session" the text reads "Cannot recall '<folder>/session': its name does not end in
        // ".project" or ".state".".
        EXPECT_EQ(boxes.records[0].text, "Cannot recall '" + path + "': " + c.reason + ".");
    }
}

// Fake page (edited), Home, other page (selected), Home: saved and recalled into
// a new window in the same order, Home tabs without icon, the saved tab selected.
TEST(main_window, project_round_trip)
{
    brimvale_test::temp_dir_t dir;
    // Spaces and non-ASCII letters in the name check that the path survives saving and the file
    // dialog unchanged.
    const QString path = QString::fromStdString(dir.file("alle Wellen äöü.project"));
    {
        auto window = make_window(fake_page_table());
        window->addTabPage("802.105.4 O-QPSK BPSK");
        // addTabPage replaced the Home tab at index 0, so page 0 is the fake page. Its name holds
        // "&" and "<", which the saved XML document must carry through intact.
        static_cast<fake_page_t*>(window->get_tab_widget()->get_page(0))->cfg()->name = "Edited & <saved>";
        window->get_tab_widget()->add_page(new ui_home_page_t, "Home");
        menu_action(*window, "&Tools", "Toolkit")->trigger();
        window->get_tab_widget()->add_page(new ui_home_page_t, "Home");
        // Tabs are now fake, Home, Toolkit, Home, with the Toolkit tab (index 2) selected before
        // saving.
        window->get_tab_widget()->set_current_index(2);
        brimvale_test::file_dialog_stub_t dialogs(path);
        menu_action(*window, "&File", "Save As...")->trigger();
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].caption, "Save");
        EXPECT_EQ(dialogs.requests[0].filter, "Project Files (*.project)");
    }
    ASSERT_TRUE(QFile::exists(path));

    auto window = make_window(fake_page_table());
    brimvale_test::file_dialog_stub_t dialogs(path);
    EXPECT_EQ(recall_errors([&] { menu_action(*window, "&File", "Recall...")->trigger(); }), "");
    ASSERT_TRUE(wait_for_recall(*window));
    run_deferred_deletes();
    EXPECT_EQ(tab_titles(*window), (QStringList{"802.105.4 O-QPSK BPSK", "Home", "Toolkit", "Home"}));
    // The stack's index is checked as well as the tab widget's, so the selected tab also shows its
    // page.
    EXPECT_EQ(window->get_tab_widget()->get_current_index(), 2);
    EXPECT_EQ(window->get_tab_widget()->get_stack()->currentIndex(), 2);
    EXPECT_FALSE(tab_has_icon(*window, 1));
    EXPECT_FALSE(tab_has_icon(*window, 3));
    auto* fake = dynamic_cast<fake_page_t*>(window->get_tab_widget()->get_page(0));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->cfg()->name, "Edited & <saved>");
    // The recalled name reaches the page's waveform tree, not only its configuration.
    EXPECT_EQ(fake->waveform_tree->shown(), "Edited & <saved>");
    EXPECT_NE(dynamic_cast<other_page_t*>(window->get_tab_widget()->get_page(2)), nullptr);
    EXPECT_NE(qobject_cast<ui_home_page_t*>(window->get_tab_widget()->get_page(3)), nullptr);
}

// Configurations whose kind has no page in this program are destroyed; the selection stays on
// the nearest tab that exists, and a project left without tabs shows one Home tab.
TEST(main_window, recalled_configurations_without_page_are_dropped)
{
    brimvale_test::temp_dir_t dir;
    const QString mixed = QString::fromStdString(dir.file("mixed.project"));
    const QString only_other = QString::fromStdString(dir.file("other.project"));
    {
        auto window = make_window(fake_page_table());
        window->addTabPage("802.105.4 O-QPSK BPSK");
        menu_action(*window, "&Tools", "Toolkit")->trigger();
        brimvale_test::file_dialog_stub_t dialogs(mixed);
        window->_save();
        ASSERT_TRUE(wait_for_project_save(*window));
        window->get_tab_widget()->remove_all_pages();
        menu_action(*window, "&Tools", "Toolkit")->trigger();
        dialogs.answer = only_other;
        window->_save();
        ASSERT_TRUE(wait_for_project_save(*window));
    }
    run_deferred_deletes();
    // The baseline of live configurations is read only after the saving window's pages have
    // released theirs on the thread pool.
    QThreadPool::globalInstance()->waitForDone(); // the saving window's pages freed theirs beside
    const int live = counters().live;

    // This table has no entry for the other kind. The mixed project was saved with the Toolkit tab
    // (index 1) selected, so after that tab is dropped the selection falls to the fake page at
    // index 0.
    auto window = make_window(fake_page_table(false));
    window->recall(mixed);
    ASSERT_TRUE(wait_for_recall(*window));
    run_deferred_deletes();
    EXPECT_EQ(tab_titles(*window), QStringList{"802.105.4 O-QPSK BPSK"});
    EXPECT_EQ(window->get_tab_widget()->get_current_index(), 0);

    // With every configuration dropped, the window shows one Home tab, with the icon a new
    // window's Home tab has.
    window->recall(only_other);
    ASSERT_TRUE(wait_for_recall(*window));
    run_deferred_deletes();
    EXPECT_EQ(tab_titles(*window), QStringList{"Home"});
    EXPECT_TRUE(tab_has_icon(*window, 0));
    window.reset();
    run_deferred_deletes();
    QThreadPool::globalInstance()->waitForDone(); // the pages free their configurations beside
    // Returning to the baseline shows that the dropped configurations were destroyed, not just
    // left out of the tabs.
    EXPECT_EQ(counters().live, live);
}

// A relative name is taken from the current folder; the one tab of a ".state" file is selected.
TEST(main_window, recall_of_a_relative_state_file)
{
    brimvale_test::temp_dir_t dir;
    fake_page_t page;
    page.cfg()->name = "From state";
    ASSERT_TRUE(page.save_state_to_file(QString::fromStdString(dir.file("one.state"))));

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    auto window = make_window(fake_page_table());
    window->recall("one.state");
    // The folder is restored before the wait, so the relative name must already be resolved when
    // recall returns.
    QDir::setCurrent(before);
    ASSERT_TRUE(wait_for_recall(*window));
    run_deferred_deletes();
    EXPECT_EQ(tab_titles(*window), QStringList{"802.105.4 O-QPSK BPSK"});
    // The one tab of a recalled state file carries the "selected" property.
    EXPECT_TRUE(window->get_tab_widget()->get_tab_bar()->get_tab_button(0)->property("selected").toBool());
    auto* fake = dynamic_cast<fake_page_t*>(window->get_tab_widget()->get_page(0));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->cfg()->name, "From state");
}

// A valid state file under a name without a suffix (or with another one): File > "Recall..." and
// a page's Recall refuse it alike, with the same reason; under ".state" both take it.
TEST(main_window, file_recall_and_page_recall_follow_one_name_rule)
{
    brimvale_test::temp_dir_t dir;
    {
        fake_page_t page;
        page.cfg()->name = "Stored";
        // The same valid state is saved under all three names, so only the name decides the
        // outcome.
        for (const char* name : {"session", "session.STATE", "session.state"})
            ASSERT_TRUE(page.save_state_to_file(QString::fromStdString(dir.file(name))));
    }
    for (const char* name : {"session", "session.STATE", "session.state"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(dir.file(name));
        // The suffix test is case-sensitive: "session.STATE" is refused like "session".
        const bool taken = QString(name).endsWith(".state");
        auto window = make_window(fake_page_table());
        window->addTabPage("802.105.4 O-QPSK BPSK");
        auto* page = dynamic_cast<fake_page_t*>(window->get_tab_widget()->get_page(0));
        ASSERT_NE(page, nullptr);
        brimvale_test::file_dialog_stub_t dialogs(path);
        brimvale_test::message_box_recorder_t boxes;
        // The page's Recall never writes the error line. A refused name shows only the box, and
        // the page keeps its "Default" name.
        const std::string errors = recall_errors([&] { toolbar_action(*page, "Recall")->trigger(); });
        ASSERT_TRUE(wait_for_job(*page));
        EXPECT_EQ(errors, "");
        EXPECT_EQ(page->cfg()->name, taken ? "Stored" : "Default");
        const QString refusal = "Cannot recall '" + path + "': its name does not end in \".project\" or \".state\".";
        ASSERT_EQ(boxes.records.size(), taken ? 0 : 1);
        if (!taken) {
            EXPECT_EQ(boxes.records[0].text, refusal);
        }

        boxes.records.clear();
        // The name is edited first, so a refused File recall leaves "Edited" and a taken one
        // brings back "Stored".
        page->cfg()->name = "Edited";
        // Unlike the page's Recall, File > "Recall..." prints the error line for a refused name,
        // besides the same box.
        EXPECT_EQ(recall_errors([&] { menu_action(*window, "&File", "Recall...")->trigger(); }),
                  taken ? std::string() : "error: fileName = " + path.toStdString() + "\n");
        ASSERT_TRUE(wait_for_recall(*window));
        run_deferred_deletes();
        ASSERT_EQ(boxes.records.size(), taken ? 0 : 1);
        if (!taken) {
            EXPECT_EQ(boxes.records[0].text, refusal);
        }
        // Page 0 is fetched again because a taken recall puts a new page in the tab, and its
        // configuration is loaded by its job.
        auto* shown = dynamic_cast<fake_page_t*>(window->get_tab_widget()->get_page(0));
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(wait_for_job(*shown));
        EXPECT_EQ(shown->cfg()->name, taken ? "Stored" : "Edited");
    }
}

TEST(main_window, a_failed_save_as_warns_and_a_cancelled_one_writes_nothing)
{
    auto window = make_window(fake_page_table());
    brimvale_test::message_box_recorder_t boxes;
    {
        brimvale_test::file_dialog_stub_t dialogs;
        // A stub without an answer cancels the dialog: no box and no save.
        window->_save();
    }
    EXPECT_TRUE(boxes.records.isEmpty());

    brimvale_test::temp_dir_t dir;
    // The folder "missing" does not exist, so the save must fail with a critical box naming the
    // path and leave no file.
    const QString path = QString::fromStdString(dir.file("missing/folder.project"));
    brimvale_test::file_dialog_stub_t dialogs(path);
    // recall_errors only keeps the failed save's standard error out of the test output here.
    recall_errors([&] {
        window->_save();
        ASSERT_TRUE(wait_for_project_save(*window));
    });
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].parent, window.get());
    EXPECT_EQ(boxes.records[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + path + "'.");
    EXPECT_FALSE(QFile::exists(path));
}

// "Save As..." with a name typed without suffix writes a ".project" file that recalls.
TEST(main_window, save_as_adds_the_project_suffix)
{
    brimvale_test::temp_dir_t dir;
    const QString typed = QString::fromStdString(dir.file("session"));
    {
        auto window = make_window(fake_page_table());
        window->addTabPage("802.105.4 O-QPSK BPSK");
        brimvale_test::file_dialog_stub_t dialogs(typed);
        menu_action(*window, "&File", "Save As...")->trigger();
    }
    // The typed "…/session" is written as "…/session.project", never under the bare name.
    EXPECT_FALSE(QFile::exists(typed));
    ASSERT_TRUE(QFile::exists(typed + ".project"));
    auto window = make_window(fake_page_table());
    brimvale_test::message_box_recorder_t boxes;
    window->recall(typed + ".project");
    ASSERT_TRUE(wait_for_recall(*window));
    run_deferred_deletes();
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_EQ(tab_titles(*window), QStringList{"802.105.4 O-QPSK BPSK"});
}

TEST(window_hit_test, bands_and_codes)
{
    const QSize size(1200, 740);
    const int w = size.width();
    const int h = size.height();
    struct hit_case_t {
        QPoint offset;
        int code;
        Qt::Edges edges;
    };
    // The band is four pixels wide on each side, inside the window: with w = 1200, x = 1196 to
    // 1199 is the right band, 1195 is not, and 1200 lies outside. On the left, 1 to 4 count and 0
    // and 5 do not; where two bands meet the code names the corner. Code 1 stands for no band.
    const hit_case_t cases[] = {
        {{0, 0}, 1, {}},
        {{1, 1}, 13, Qt::TopEdge | Qt::LeftEdge},
        {{w - 1, h - 1}, 17, Qt::BottomEdge | Qt::RightEdge},
        {{w - 5, 20}, 1, {}},
        {{w - 4, 20}, 11, Qt::RightEdge},
        {{w, 20}, 1, {}},
        {{4, 20}, 10, Qt::LeftEdge},
        {{5, 20}, 1, {}},
        {{0, 20}, 1, {}},
        {{20, 4}, 12, Qt::TopEdge},
        {{20, h - 4}, 15, Qt::BottomEdge},
        {{w - 1, 1}, 14, Qt::TopEdge | Qt::RightEdge},
        {{2, h - 2}, 16, Qt::BottomEdge | Qt::LeftEdge},
    };
    for (const hit_case_t& c : cases) {
        const int code = window_hit_test(c.offset, size);
        EXPECT_EQ(code, c.code) << c.offset.x() << "," << c.offset.y();
        // window_hit_edges turns a code back into its edges, with none for code 1.
        EXPECT_EQ(window_hit_edges(code), c.edges) << c.offset.x() << "," << c.offset.y();
    }
}

// Over a band the resize cursor shows; a left press there hands the resize to the window system.
TEST(main_window, resize_bands_of_the_window)
{
    auto window = make_window(fake_page_table());
    ui_window_resize_filter_t* filter = window->get_resize_filter();
    ASSERT_NE(filter, nullptr);
    QVector<Qt::Edges> started;
    // The starter is replaced so that no real resize reaches the window system. It records the
    // edges asked for and reports success.
    filter->set_resize_starter([&](QWindow*, Qt::Edges edges) {
        started.push_back(edges);
        return true;
    });
    QWindow* native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    // Only a press carries its button among the buttons held. A move or release carries none, as
    // in a real mouse sequence.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, native->mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &event);
        return event.isAccepted();
    };
    struct cursor_case_t {
        QPoint at;
        Qt::CursorShape shape; // ArrowCursor: no override
    };
    // Left band gives horizontal arrows, bottom band vertical, bottom-right and top-right the two
    // diagonals. At the centre no override cursor remains.
    for (const cursor_case_t& c : {cursor_case_t{{2, 300}, Qt::SizeHorCursor}, {{600, 738}, Qt::SizeVerCursor},
                                   {{1199, 739}, Qt::SizeFDiagCursor}, {{1198, 2}, Qt::SizeBDiagCursor},
                                   {{600, 300}, Qt::ArrowCursor}}) {
        send(QEvent::MouseMove, c.at, Qt::NoButton);
        const QCursor* cursor = QApplication::overrideCursor();
        EXPECT_EQ(cursor ? cursor->shape() : Qt::ArrowCursor, c.shape) << c.at.x() << "," << c.at.y();
    }
    EXPECT_FALSE(filter->is_cursor_shown());

    // Presses on the title bar, away from its buttons, and with the right button do nothing here.
    for (const QPoint at : {QPoint(1199, 739), QPoint(600, 10)})
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            send(QEvent::MouseButtonPress, at, button);
            send(QEvent::MouseButtonRelease, at, button);
        }
    // Of the four presses, only the left press at the bottom-right corner starts a resize. The
    // right button and the title-bar point start none.
    EXPECT_EQ(started, (QVector<Qt::Edges>{Qt::BottomEdge | Qt::RightEdge}));
}

TEST(main_window, maximise_and_restore)
{
    auto window = make_window(fake_page_table());
    window->setGeometry(QRect(70, 80, 1250, 800));
    const QRect before = window->geometry();
    ASSERT_EQ(before, QRect(70, 80, 1250, 800));
    // Maximising sets the geometry to the work area while the window state stays WindowNoState. If
    // the work area is smaller than the minimum size, the minimum size wins.
    window->get_title_bar()->get_max_button()->click();
    // The work area, unless it is smaller than the window can be.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->geometry(), QRect(work.topLeft(), work.size().expandedTo(window->minimumSize())));
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    EXPECT_TRUE(window->get_title_bar()->get_max_button()->isHidden());
    window->get_title_bar()->get_restore_button()->click();
    // Restore returns exactly the geometry from before maximising.
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(window->get_title_bar()->get_max_button()->isHidden());

    window->get_title_bar()->get_min_button()->click();
    EXPECT_TRUE(window->isMinimized());
}

// File > Exit ends the event loop with 0; the close button closes the window without a question.
TEST(main_window, exit_and_close)
{
    auto window = make_window(fake_page_table());
    QTimer exit_soon;
    exit_soon.setSingleShot(true);
    // The zero-delay timer fires only once exec() below is running, so Exit is triggered from
    // inside the event loop.
    QObject::connect(&exit_soon, &QTimer::timeout, window.get(),
                     [&] { menu_action(*window, "&File", "Exit")->trigger(); });
    QTimer give_up; // ends the loop with another code should Exit not end it
    give_up.setSingleShot(true);
    // If Exit failed to end the loop, it ends after five seconds with 7 and the check fails,
    // instead of hanging.
    QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    exit_soon.start(0);
    give_up.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    give_up.stop();

    brimvale_test::message_box_recorder_t boxes;
    // The recorder sees no box, so closing asks no question.
    window->get_title_bar()->get_close_button()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes.records.isEmpty());
}

// The manual and the acknowledgment open by absolute path beside the program; they exist there.
TEST(main_window, help_menu_links_and_documents)
{
    auto window = make_window(fake_page_table());
    brimvale_test::open_url_recorder_t links;
    menu_action(*window, "&Help", "Contents...")->trigger();
    menu_action(*window, "&Help", "Website...")->trigger();
    ASSERT_EQ(links.urls.size(), 2);
    const QString manual = links.urls[0].toLocalFile();
    EXPECT_TRUE(QDir::isAbsolutePath(manual));
    // The manual's URL is the absolute path of the file in the program's folder.
    EXPECT_EQ(manual, QDir(QCoreApplication::applicationDirPath()).filePath("Brimvale_UserManual_EN01A.pdf"));
    EXPECT_EQ(links.urls[1].scheme(), "https");
    EXPECT_TRUE(links.urls[1].host().endsWith("example.com"));

    for (const char* name : {"Brimvale_UserManual_EN01A.pdf", "Open-source Software Acknowledgment.pdf"}) {
        // The documents are looked for in the build tree's app folder. They must begin with the
        // PDF signature "%PDF-" and be larger than 4000 bytes.
        QFile document(QStringLiteral(BRIMVALE_BINARY_DIR "/app/") + name);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(document.read(5) == "%PDF-") << name;
        EXPECT_GT(document.size(), 4000) << name;
    }
}

// Without a desktop opener the user reads the reason in a box over the window, not on stderr.
TEST(main_window, help_links_that_cannot_open_say_why_in_a_box)
{
    auto window = make_window(fake_page_table());
    // With the recorder refusing every URL, each help link fails to open.
    brimvale_test::open_url_recorder_t refused(false);
    brimvale_test::message_box_recorder_t boxes;
    const QString manual = QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath("Brimvale_UserManual_EN01A.pdf"));
    const struct {
        const char* action;
        QString names;
        const char* reason;
    } cases[] = {{"Contents...", manual, QFileInfo::exists(manual) ? "no program" : "not installed"},
                 {"Website...", QString::fromLatin1(ui_main_window_t::k_website), "no web browser"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const int before = boxes.records.size();
        menu_action(*window, "&Help", c.action)->trigger();
        ASSERT_EQ(boxes.records.size(), before + 1);
        const auto& box = boxes.records.last();
        EXPECT_EQ(box.parent, window.get());
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_TRUE(box.text.contains(c.names)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.reason)) << box.text.toStdString();
    }
    // The about box's link says so as well.
    const QUrl acknowledgment = QUrl::fromLocalFile(open_source_acknowledgment_path());
    // The same helper is used by the about box's link. It returns false and adds a third box
    // naming the path with native separators.
    EXPECT_FALSE(open_url_or_warn(acknowledgment));
    ASSERT_EQ(boxes.records.size(), 3);
    EXPECT_TRUE(boxes.records.last().text.contains(QDir::toNativeSeparators(acknowledgment.toLocalFile())));
}

TEST(main_window, screenshot_of_a_help_link_that_cannot_open)
{
    auto window = make_window(fake_page_table());
    brimvale_test::open_url_recorder_t refused(false);
    QString text;
    // The handler receives the modal box, saves its picture and closes it, so the trigger below
    // can return.
    brimvale_test::modal_dialog_handler_t handler([&](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            text = box->text();
        brimvale_test::save_screenshot(dialog, "help_link_failure_box");
        dialog->close();
    });
    menu_action(*window, "&Help", "Website...")->trigger();
    EXPECT_TRUE(handler.done());
    EXPECT_TRUE(text.contains("no web browser")) << text.toStdString();
}

TEST(main_window, about_runs_modally_over_the_window)
{
    auto window = make_window(fake_page_table());
    QWidget* parent = nullptr;
    brimvale_test::modal_dialog_handler_t handler([&](QWidget* dialog) {
        EXPECT_NE(qobject_cast<ui_dialog_about_t*>(dialog), nullptr);
        parent = dialog->parentWidget();
        brimvale_test::save_screenshot(dialog, "main_window_about");
        dialog->close();
    });
    menu_action(*window, "&Help", "About...")->trigger();
    EXPECT_TRUE(handler.done());
    EXPECT_EQ(parent, window.get());
    // No about dialog stays a child of the window once it has closed.
    EXPECT_TRUE(window->findChildren<ui_dialog_about_t*>().isEmpty());
}

TEST(main_window, screenshot_of_the_home_tab)
{
    auto window = make_window(fake_page_table());
    QCoreApplication::processEvents();
    brimvale_test::save_screenshot(window.get(), "main_window_home");
    // The banner reads on the white bar: its name is drawn dark.
    const QImage logo = window->get_title_bar()->get_logo_label()->pixmap(Qt::ReturnByValue).toImage();
    int dark = 0;
    for (int x = 0; x < logo.width(); ++x)
        for (int y = 0; y < logo.height(); ++y)
            if (qAlpha(logo.pixel(x, y)) > 200 && qGray(logo.pixel(x, y)) < 80)
                ++dark;
    EXPECT_GT(dark, 50);
}

// Tabs scroll in their strip: however many are open, the window's minimum width stays, and the
// selected tab, "+" and the window's own buttons stay on screen.
TEST(main_window, many_tabs_scroll_and_leave_the_minimum_width_alone)
{
    auto window = make_window(fake_page_table());
    window->resize(1280, 740);
    brimvale_test::settle_layouts();
    // The minimum width with a single tab, to compare against once many tabs are open.
    const int one_tab = window->minimumSizeHint().width();
    ui_tab_bar_t* bar = window->get_tab_widget()->get_tab_bar();
    QAction* toolkit = menu_action(*window, "&Tools", "Toolkit");
    // Seventeen Toolkit tabs plus Home make 18, and the last one added is selected.
    for (int i = 1; i < 18; ++i)
        toolkit->trigger();
    brimvale_test::settle_layouts();
    ASSERT_EQ(bar->get_count(), 18);
    EXPECT_EQ(window->minimumSizeHint().width(), one_tab);
    EXPECT_EQ(window->width(), 1280);
    brimvale_test::save_screenshot(window.get(), "main_window_18_tabs");

    // The selected (last) tab is scrolled into view, and "+" sits inside the window.
    QWidget* viewport = bar->get_strip_area()->viewport();
    // True when the widget's whole rectangle, mapped into the window, lies inside the window.
    const auto visible = [&](QWidget* widget) {
        const QRect shown(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return window->rect().contains(shown);
    };
    ui_push_button_t* last = bar->get_tab_button(17);
    EXPECT_TRUE(viewport->rect().contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())));
    EXPECT_TRUE(visible(bar->get_add_button()));
    EXPECT_EQ(bar->get_add_button()->size(), QSize(20, 20));
    EXPECT_TRUE(visible(window->get_title_bar()->get_close_button()));
    // Selecting the first tab scrolls the strip back until that tab lies whole inside the
    // viewport.
    bar->set_current_index(0);
    brimvale_test::settle_layouts();
    ui_push_button_t* first = bar->get_tab_button(0);
    EXPECT_TRUE(viewport->rect().contains(QRect(first->mapTo(viewport, QPoint(0, 0)), first->size())));

    while (bar->get_count() > 1) {
        // Tabs are closed from the last one until only one remains. Their deletions are deferred
        // and flushed below before the width is measured again.
        auto* close = bar->get_tab_button(bar->get_count() - 1)->findChild<ui_push_button_t*>("CloseButton");
        QTest::mouseClick(close, Qt::LeftButton);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    brimvale_test::settle_layouts();
    EXPECT_EQ(window->minimumSizeHint().width(), one_tab);
}

// "Save As..." writes the project as the window's job: the pages and the menu are held, the
// cursor is busy, a second request starts nothing, a missing folder shows its box, and closing
// the window meanwhile waits for the save.
TEST(main_window, a_project_save_runs_as_the_windows_job)
{
    brimvale_test::temp_dir_t dir;
    // The held window's page stops its save at the gate while the gate is closed. entered counts
    // the saves that reached the gate.
    gated_window_t held;
    std::unique_ptr<ui_main_window_t>& window = held.window;
    page_test::gate_t& gate = held.gate;
    page_test::own_cfg_t* cfg = held.page->cfg();
    brimvale_test::file_dialog_stub_t dialogs(QString::fromStdString(dir.file("first.project")));
    brimvale_test::message_box_recorder_t boxes;
    menu_action(*window, "&File", "Save As...")->trigger();
    ASSERT_TRUE(wait_for_project_save(*window));
    EXPECT_TRUE(QFile::exists(dialogs.answer));
    // save_thread records the thread that wrote the configuration, here not the GUI thread.
    EXPECT_NE(cfg->save_thread.load(), QThread::currentThread()); // written by a worker

    const QString path = QString::fromStdString(dir.file("held.project"));
    dialogs.answer = path;
    // With the gate closed, the next save stays blocked on its worker, so the window can be
    // inspected mid-save.
    gate.close();
    int entered = gate.entered();
    menu_action(*window, "&File", "Save As...")->trigger();
    ASSERT_TRUE(gate.wait_entered(entered + 1));
    EXPECT_TRUE(window->is_saving());
    EXPECT_FALSE(window->get_tab_widget()->isEnabled());
    EXPECT_FALSE(window->get_menu_bar()->isEnabled());
    EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
    // The dialog count stays at two, so a request during a save does not even ask for a name, and
    // entered shows only one save ran.
    menu_action(*window, "&File", "Save As...")->trigger(); // its shortcut still reaches it
    EXPECT_EQ(dialogs.requests.size(), 2);
    gate.open();
    ASSERT_TRUE(wait_for_project_save(*window));
    EXPECT_EQ(gate.entered(), entered + 1) << "one save";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(window->get_tab_widget()->isEnabled());
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(boxes.records.isEmpty());

    // The folder "missing" does not exist, so this save fails. Its standard error output is
    // captured and thrown away, and one error box is expected.
    dialogs.answer = QString::fromStdString(dir.file("missing")) + "/held.project";
    testing::internal::CaptureStderr();
    menu_action(*window, "&File", "Save As...")->trigger();
    ASSERT_TRUE(wait_for_project_save(*window));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "Cannot save the file '" + dialogs.answer + "'.");

    dialogs.answer = QString::fromStdString(dir.file("closing.project"));
    gate.close();
    entered = gate.entered();
    menu_action(*window, "&File", "Save As...")->trigger();
    ASSERT_TRUE(gate.wait_entered(entered + 1));
    // The gate opens 100 ms later from another thread while the GUI thread is inside
    // window.reset(). The reset must wait for the blocked save to finish.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.open();
    });
    const int destroyed = page_test::counters().destroyed;
    window.reset();
    opener.join();
    QThreadPool::globalInstance()->waitForDone(); // the page frees its configuration beside
    EXPECT_EQ(page_test::counters().destroyed, destroyed + 1);
    // Exactly one page was destroyed, none while generating, and the interrupted save still wrote
    // its file.
    EXPECT_EQ(page_test::counters().destroyed_while_generating, 0);
    EXPECT_TRUE(QFile::exists(dialogs.answer));
    // Events posted while the save finished are handled before the test ends.
    QCoreApplication::processEvents();
}
