// The shared file and dialog helpers: whole-file reads with their size cap, bit-pattern files,
// text writes and their warning, the file dialogs' start folders, the main window as parent,
// and the message-box and modal-dialog machinery the GUI tests rely on.
#include "gui_helpers.h"
#include "gui_test_support.h"
#include "message_box.h"
#include "test_support.h"

#include "files_io/regular_file_reader.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using brimvale_test::temp_dir_t;

QString path_in(const temp_dir_t& dir, const char* name)
{
    return QString::fromStdString(dir.file(name));
}

// QIODevice::WriteOnly truncates an existing file. The ASSERTs leave only this helper on failure;
// the calling test keeps running.
void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// While it lives, the readers open their files through it and it keeps a copy of each descriptor:
// a copy shares the file offset, so how far a reader read shows after it closed its own.
class open_watch_t {
public:
    // Installs the hook, so every reader opens its file through open_and_keep while this object
    // lives.
    open_watch_t() { dsq::regular_file_reader_t::set_open_hook(&open_and_keep); }
    ~open_watch_t()
    {
        // The hook is removed before the kept copies are closed, so no new descriptor can be added
        // while the list is being emptied.
        dsq::regular_file_reader_t::set_open_hook(nullptr);
        for (int fd : kept())
            ::close(fd);
        kept().clear();
    }
    open_watch_t(const open_watch_t&) = delete;
    open_watch_t& operator=(const open_watch_t&) = delete;

    // Only successful opens are counted, since a copy is kept only for them.
    std::size_t opens() const { return kept().size(); }
    // Bytes read through every descriptor handed out.
    off_t bytes_read() const
    {
        off_t total = 0;
        for (int fd : kept())
            total += ::lseek(fd, 0, SEEK_CUR);
        return total;
    }

private:
    // Static storage, because the hook is a plain function pointer and cannot reach a member.
    static std::vector<int>& kept()
    {
        static std::vector<int> fds;
        return fds;
    }
    static int open_and_keep(const std::string& path)
    {
        // O_NONBLOCK lets the open of a FIFO with no writer return at once instead of waiting.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // The duplicate shares the file offset with the descriptor the reader gets and closes.
        if (fd >= 0)
            kept().push_back(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        return fd;
    }
};

} // namespace

// Only the digits 0 and 1 are accepted, with at most one trailing "\n". "\r\n", a doubled line
// end, an inner line end, a leading space and a '2' are all refused. Empty content is accepted.
TEST(gui_helpers, bit_pattern_files)
{
    struct bit_case_t {
        QByteArray content;
        bool accepted;
    };
    const bit_case_t cases[] = {
        {"0101\n", true}, {"0101", true},      {"", true},        {"0101\r\n", false},
        {"0121", false},  {"0101\n\n", false}, {"01\n01", false}, {" 0101", false},
    };
    temp_dir_t dir;
    const QString path = path_in(dir, "bits.txt");
    for (const bit_case_t& c : cases) {
        write_bytes(path, c.content);
        QString pattern = "unchanged";
        EXPECT_EQ(read_bit_pattern_file(path, pattern), c.accepted) << c.content.toStdString();
        // An accepted file is stored whole, trailing "\n" included. A refused one leaves the
        // output string untouched.
        EXPECT_EQ(pattern, c.accepted ? QString::fromLatin1(c.content) : QString("unchanged"));
    }
}

// Recall takes an existing file whose name ends in ".project" or ".state" (lower case), whatever
// dots come before: only the last suffix counts, not all that follow the first dot.
TEST(gui_helpers, recall_names_end_in_project_or_state)
{
    const QString no_file = "the file does not exist";
    const QString bad_suffix = "its name does not end in \".project\" or \".state\"";
    const struct {
        const char* name;
        bool exists;
        QString refusal; // empty: taken
    } cases[] = {
        {"run.project", true, {}},
        {"run.state", true, {}},
        {"run.v2.project", true, {}},
        {"a.b.state", true, {}},
        {"folder.v1/session.state", true, {}},
        {"session", true, bad_suffix},
        {"session.STATE", true, bad_suffix},
        {"run.project.bak", true, bad_suffix},
        {"run.projects", true, bad_suffix},
        {"folder.state/session", true, bad_suffix},
        {"missing.project", false, no_file},
    };
    temp_dir_t dir;
    // These folders have dots in their names, showing that a dot in a folder does not count as the
    // file's suffix: "folder.state/session" is refused.
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path())).mkpath("folder.v1"));
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path())).mkpath("folder.state"));
    for (const auto& c : cases) {
        const QString path = path_in(dir, c.name);
        if (c.exists)
            write_bytes(path, "x");
        EXPECT_EQ(recall_name_refusal(path), c.refusal) << c.name;
    }
}

TEST(gui_helpers, unreadable_files_are_not_patterns_and_read_empty)
{
    temp_dir_t dir;
    const QString fifo = path_in(dir, "fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A missing file, a folder, a FIFO with no writer and an endless character device. Each is
    // refused as a pattern and reads as empty.
    const QString paths[] = {path_in(dir, "missing.txt"), QString::fromStdString(dir.path()), fifo, "/dev/zero"};
    for (const QString& path : paths) {
        QString pattern = "unchanged";
        EXPECT_FALSE(read_bit_pattern_file(path, pattern)) << qPrintable(path);
        EXPECT_EQ(pattern, "unchanged");
        EXPECT_TRUE(read_text_file(path, 1 << 20).isEmpty());
        EXPECT_TRUE(read_binary_file(path, 1 << 20).isEmpty());
    }
}

// A sparse file claims its size without holding data: the cap refuses it before reading.
TEST(gui_helpers, the_size_cap_refuses_a_large_sparse_file_without_reading_it)
{
    temp_dir_t dir;
    const QString path = path_in(dir, "sparse.bin");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1 << 30 bytes is 1 GiB, far past the 1 MiB cap used below.
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    QByteArray bytes = "old";
    QString pattern;
    {
        const open_watch_t watch;
        // The refused read also clears the buffer, so the "old" contents do not survive.
        EXPECT_FALSE(read_capped_file(path, 1 << 20, bytes));
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(read_binary_file(path, 1 << 20).isEmpty());
        EXPECT_FALSE(read_bit_pattern_file(path, pattern));
        // Three reads open three descriptors, and none of them advanced its offset.
        EXPECT_EQ(watch.opens(), 3u);
        EXPECT_EQ(watch.bytes_read(), 0) << "the size alone refuses the file";
    }

    // At the cap the file is read whole.
    write_bytes(path, QByteArray(4096, '1'));
    // The cap is inclusive: 4096 bytes are read at a cap of 4096, and refused at 4095.
    EXPECT_EQ(read_binary_file(path, 4096).size(), 4096);
    EXPECT_TRUE(read_binary_file(path, 4095).isEmpty());
    ASSERT_TRUE(QFile::resize(path, k_bit_pattern_max_bytes + 1));
    EXPECT_FALSE(read_bit_pattern_file(path, pattern));
}

TEST(gui_helpers, text_reads_keep_line_ends_and_text_writes_round_trip)
{
    temp_dir_t dir;
    const QString path = path_in(dir, "text.txt");
    // The carriage return and the control byte come back unchanged from both readers.
    write_bytes(path, "a\r\nb\n\x01");
    EXPECT_EQ(read_text_file(path, 100), QString("a\r\nb\n\x01"));
    EXPECT_EQ(read_binary_file(path, 100), QByteArray("a\r\nb\n\x01"));

    brimvale_test::message_box_recorder_t boxes;
    // Each write replaces the previous contents, and no warning is shown on success.
    EXPECT_TRUE(write_text_file(path, "first"));
    EXPECT_TRUE(write_text_file(path, QString::fromUtf8("1,2,3\n-1,0.5,\xc3\xa9\n")));
    EXPECT_EQ(read_text_file(path, 100), QString::fromUtf8("1,2,3\n-1,0.5,\xc3\xa9\n"));
    EXPECT_TRUE(boxes.records.isEmpty());
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::Hidden), QStringList{"text.txt"});
}

TEST(gui_helpers, a_failed_write_returns_false_with_the_warning)
{
    temp_dir_t dir;
    const QString missing_folder = path_in(dir, "no/such/folder.txt");
    const QString fifo = path_in(dir, "fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct write_case_t {
        QString path;
        const char* why;
    };
    const write_case_t cases[] = {
        {"/dev/full", "the device refuses the data at the flush"},
        {missing_folder, "the folder does not exist"},
        {QString::fromStdString(dir.path()), "the target is a folder"},
        {fifo, "a pipe would block until a reader comes"},
    };
    for (const write_case_t& c : cases) {
        SCOPED_TRACE(c.why);
        brimvale_test::message_box_recorder_t boxes;
        // Each case must fail, raise exactly one warning and return false.
        EXPECT_FALSE(write_text_file(c.path, QString(70000, 'x')));
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.records[0].title, "Warning");
        // The warning names the path with native separators, followed by a reason and a full stop.
        const QString prefix = QStringLiteral("Cannot write file %1:\n").arg(QDir::toNativeSeparators(c.path));
        EXPECT_TRUE(boxes.records[0].text.startsWith(prefix)) << qPrintable(boxes.records[0].text);
        EXPECT_GT(boxes.records[0].text.size(), prefix.size() + 1);
        EXPECT_TRUE(boxes.records[0].text.endsWith('.'));
    }
    // The failed write did not create the missing folders.
    EXPECT_FALSE(QFile::exists(missing_folder));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(gui_helpers, the_warning_and_dialogs_are_parented_to_the_main_window)
{
    // Before any main window is built there is none to find, and a plain QWidget alone does not
    // count.
    EXPECT_EQ(find_main_window(), nullptr);
    QWidget other;
    const page_table_t no_pages;
    ui_main_window_t window(no_pages);
    EXPECT_EQ(find_main_window(), &window);

    brimvale_test::message_box_recorder_t boxes;
    EXPECT_FALSE(write_text_file("/dev/full", "x"));
    ASSERT_EQ(boxes.records.size(), 1);
    // The write warning is parented to the main window found.
    EXPECT_EQ(boxes.records[0].parent, &window);
}

// Sets an environment variable while it lives.
class scoped_env_t {
public:
    // The earlier value and whether it was set are both kept, because an empty variable and an
    // unset one differ.
    scoped_env_t(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~scoped_env_t()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A dialog given an empty folder starts in an existing one: the last folder used, else the
// desktop when it exists, else home. A folder given is kept.
TEST(gui_helpers, file_dialogs_start_in_an_existing_folder)
{
    brimvale_test::temp_dir_t home;
    const QString home_path = QString::fromStdString(home.path());
    scoped_env_t home_env("HOME", home_path.toUtf8());
    // XDG_CONFIG_HOME inside the fake home stops the real user's folder settings from steering the
    // desktop location.
    scoped_env_t config_env("XDG_CONFIG_HOME", (home_path + "/.config").toUtf8());
    const QString desktop = home_path + "/Desktop";
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);
    // The remembered folders are reset before and after, so neither earlier tests nor this one
    // leak a start folder.
    reset_file_dialog_start_folders();
    brimvale_test::file_dialog_stub_t dialogs;

    struct dialog_case_t {
        bool save;
        QString folder;
        bool make_desktop;  // the desktop folder exists from this step on
        QString answer;
        QString expected_folder;
    };
    const QString data = home_path + "/data";
    QDir().mkpath(data);
    // Step 5 opens in the desktop and answers with data/chosen.state. From then on both the save
    // and the open dialog start in data, so the last folder is shared between the two kinds.
    const dialog_case_t sequence[] = {
        {true, "", false, "", home_path},  // no desktop folder: home, never "Desktop"
        {false, "", false, "", home_path},
        {false, data, false, "", data},  // a folder given is kept
        {true, "", true, "", desktop},
        {false, "", true, data + "/chosen.state", desktop},
        {true, "", true, "", data},  // the folder of the last file chosen
        {false, "", true, "", data},
    };
    for (const dialog_case_t& step : sequence) {
        if (step.make_desktop)
            QDir().mkpath(desktop);
        dialogs.answer = step.answer;
        if (step.save)
            get_save_file_name(nullptr, "Save", step.folder, "State (*.state)");
        else
            get_open_file_name(nullptr, "Open", step.folder, "State (*.state)");
        ASSERT_FALSE(dialogs.requests.isEmpty());
        const file_dialog_request_t& request = dialogs.requests.last();
        EXPECT_EQ(request.kind, step.save ? file_dialog_request_t::kind_t::save : file_dialog_request_t::kind_t::open);
        EXPECT_EQ(request.folder, step.expected_folder);
        EXPECT_EQ(request.filter, "State (*.state)");
    }
    reset_file_dialog_start_folders();
}

// A save dialog adds the chosen filter's suffix to a name typed without one.
TEST(gui_helpers, save_dialogs_add_the_chosen_filters_suffix)
{
    struct suffix_case_t {
        const char* filter;
        const char* selected;
        const char* typed;
        const char* expected;
    };
    // An empty selected filter falls back to the first filter's suffix. "/tmp/w.arb" already has a
    // suffix and is kept, even though its case differs. "(*)" adds nothing.
    const suffix_case_t cases[] = {
        {"Project Files (*.project)", "Project Files (*.project)", "/tmp/session", "/tmp/session.project"},
        {"Project Files (*.project)", "", "/tmp/session", "/tmp/session.project"},
        {"App State Files (*.state);;Waveform Files (*.ARB)", "Waveform Files (*.ARB)", "/tmp/noext_arb",
         "/tmp/noext_arb.ARB"},
        {"App State Files (*.state);;Waveform Files (*.ARB)", "App State Files (*.state)", "/tmp/s", "/tmp/s.state"},
        {"App State Files (*.state);;Waveform Files (*.ARB)", "", "/tmp/s", "/tmp/s.state"},
        {"App State Files (*.state);;Waveform Files (*.ARB)", "Waveform Files (*.ARB)", "/tmp/w.arb", "/tmp/w.arb"},
        {"All Files (*)", "All Files (*)", "/tmp/plain", "/tmp/plain"},
    };
    for (const suffix_case_t& c : cases) {
        brimvale_test::file_dialog_stub_t dialogs(c.typed);
        dialogs.selected_filter = c.selected;
        EXPECT_EQ(get_save_file_name(nullptr, "Save", QString(), c.filter), c.expected) << c.typed << " " << c.selected;
        // An open dialog returns the name as chosen.
        EXPECT_EQ(get_open_file_name(nullptr, "Open", QString(), c.filter), c.typed);
    }
    reset_file_dialog_start_folders();
}

TEST(gui_helpers, a_message_box_without_hook_is_modal_and_answers_the_button_clicked)
{
    // The handler finds the modal box and clicks No, so show_message_box returns that button.
    brimvale_test::modal_dialog_handler_t handler([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Replace the file?");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(show_message_box(nullptr, QMessageBox::Question, "Question", "Replace the file?",
                               QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_TRUE(handler.done());
}

TEST(gui_helpers, the_modal_dialog_handler_fails_instead_of_hanging)
{
    // No dialog ever opens.
    {
        // The fake reporter catches the failure the handler reports, so the test can check it
        // without failing itself.
        testing::TestPartResultArray failures;
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // A 50 ms wait with an action that does nothing.
        brimvale_test::modal_dialog_handler_t handler([](QWidget*) {}, 50);
        EXPECT_FALSE(handler.wait());
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).failed());
    }
    // The action leaves the dialog open: the handler closes it after the wait.
    {
        testing::TestPartResultArray failures;
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        brimvale_test::modal_dialog_handler_t handler([](QWidget*) {}, 50);
        QMessageBox box(QMessageBox::Information, "Stuck", "Nobody answers");
        // exec would block for good; the handler closes the box once its wait has run out, reports
        // one failure and says the action was not completed.
        box.exec();
        EXPECT_FALSE(handler.done());
        EXPECT_FALSE(box.isVisible());
        ASSERT_EQ(failures.size(), 1);
    }
}

