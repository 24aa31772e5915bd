// The bit-pattern editor: its frame, PN fills, both setters, what typing, pasting, the context
// menu and drops let in, the status line, the empty-pattern warning, and Save and Recall through
// the file-dialog hook. With BRIMVALE_SCREENSHOTS=1 the editor after PN9 is saved.
#include "gui_test_support.h"
#include "test_support.h"
#include "ui_dialog_custom_bit_pattern_editor.h"
#include "ui_label.h"
#include "ui_push_button.h"
#include "ui_user_pattern_text_edit.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <memory>

namespace {

using brimvale_test::temp_dir_t;

using editor_t = ui_dialog_custom_bit_pattern_editor_t;

QString path_in(const temp_dir_t& dir, const char* name)
{
    return QString::fromStdString(dir.file(name));
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Looks for the tool-bar action whose visible text matches and triggers only the first match. An
// unknown text records a non-fatal failure and returns, so the calling test goes on.
void trigger(editor_t& editor, const QString& text)
{
    for (QAction* action : editor.get_tool_bar()->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no action " << text.toStdString();
}

// Qt's debug lines while it lives.
class debug_lines_t {
public:
    // Unlike the shared catcher, this handler records every message type and leaves the list alone
    // when built; the fixture's SetUp and each paste case clear it instead. The previous handler
    // is kept so the destructor can put it back.
    debug_lines_t() { previous_ = qInstallMessageHandler(&debug_lines_t::handle); }
    ~debug_lines_t() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        // A function-local static, because the handler is a plain function pointer with no object
        // through which to reach a member.
        static QStringList all;
        return all;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_;
};

// Each test gets a new editor, which stays hidden unless the test shows it.
class bit_pattern_editor : public ::testing::Test {
protected:
    void SetUp() override { debug_lines_t::lines().clear(); }
    ui_user_pattern_text_edit_t* text() { return editor_.get_text_edit(); }
    QString status() { return editor_.get_status_label()->get_full_text(); }

    editor_t editor_;
};

TEST_F(bit_pattern_editor, frame_and_font)
{
    EXPECT_EQ(editor_.windowTitle(), "Custom Bit Pattern Editor");
    EXPECT_TRUE(editor_.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(editor_.size(), QSize(595, 380));
    EXPECT_EQ(editor_.get_tool_bar()->objectName(), "CustomBitPatternEditorToolBar");
    QStringList actions;
    for (QAction* action : editor_.get_tool_bar()->actions())
        actions << action->text();
    // Checks the order of the actions as well as their names.
    EXPECT_EQ(actions, QStringList({"Save", "Recall", "Clear", "PN7", "PN9", "PN15"}));
    for (ui_push_button_t* button : {editor_.get_ok_button(), editor_.get_cancel_button()}) {
        EXPECT_EQ(button->objectName(), "SettingBtn");
        EXPECT_EQ(button->width(), 80);
    }
    // With input methods off, only key events reach the pattern, so the key filter checked later
    // sees every character.
    EXPECT_FALSE(text()->testAttribute(Qt::WA_InputMethodEnabled));
    // Under the application's style sheet too: every bit the same width, 24 px high.
    editor_.show();
    // The font from the application's style sheet and the initial focus only settle once the
    // window is exposed, so the checks below wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    EXPECT_EQ(QFontInfo(text()->font()).pixelSize(), 24);
    // Equal advances for '0' and '1' give every bit the same width. The divider test relies on
    // this when it measures a byte as eight glyphs.
    EXPECT_EQ(text()->fontMetrics().horizontalAdvance('0'), text()->fontMetrics().horizontalAdvance('1'));
    EXPECT_EQ(QApplication::focusWidget(), text());
    EXPECT_EQ(status(), ""); // until the first change
}

// Each PN action fills a whole period of the sequence. PN7 runs through the case list twice, the
// second time after PN15, to show that an earlier fill does not carry over.
TEST_F(bit_pattern_editor, pn_fills_are_whole_periods_from_the_all_ones_register)
{
    const struct {
        const char* action;
        int length;
    } cases[] = {{"PN7", 7}, {"PN9", 9}, {"PN15", 15}, {"PN7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        trigger(editor_, c.action);
        const QString bits = editor_.get_bit_pattern();
        // The period is 2^n − 1. For PN7 that is 127 bits: 64 ones and 63 zeros.
        const int period = (1 << c.length) - 1;
        ASSERT_EQ(bits.size(), period);
        EXPECT_EQ(bits.count('1'), 1 << (c.length - 1)); // a maximal-length sequence
        EXPECT_EQ(bits.count('0'), period - (1 << (c.length - 1)));
        // The first n output bits are ones because the register starts with all its bits set.
        EXPECT_EQ(bits.left(c.length), QString(c.length, '1'));
        // A maximal-length register never reaches the all-zero state, so no run of n zeros can
        // appear.
        EXPECT_FALSE(bits.contains(QString(c.length, '0')));
        EXPECT_TRUE(status().endsWith(QString(";  Total:%1").arg(period))) << status().toStdString();
        // The register starts at all ones each time.
        trigger(editor_, c.action);
        EXPECT_EQ(editor_.get_bit_pattern(), bits);
    }
    trigger(editor_, "Clear");
    EXPECT_EQ(editor_.get_bit_pattern(), "");
}

TEST_F(bit_pattern_editor, setters_take_pure_bit_patterns_only)
{
    const struct {
        QString text;
        QString after;
    } texts[] = {{"0110", "0110"}, {"0102", "0110"}, {"01 01", "0110"}, {"01\t", "0110"}, {"", ""}, {"1", "1"}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text.toStdString());
        editor_.set_bit_pattern(c.text);
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
    }
    const struct {
        std::vector<std::uint8_t> bits;
        QString after;
    } bytes[] = {{{1, 0, 1, 1}, "1011"}, {{0, 1, 2}, "1011"}, {{'0', '1'}, "1011"}, {{}, ""}, {{0}, "0"}};
    for (const auto& c : bytes) {
        SCOPED_TRACE(c.after.toStdString());
        editor_.set_bit_pattern(c.bits);
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
    }
}

TEST_F(bit_pattern_editor, typing_lets_only_bits_and_editing_keys_in)
{
    // From "0a2 1\t!x" only the '0' and the '1' get in, giving "01". Letters, the space, the tab
    // and punctuation are dropped.
    QTest::keyClicks(text(), "0a2 1\t!x");
    EXPECT_EQ(editor_.get_bit_pattern(), "01");
    // Return inserts no line break, and the keypad's 1 counts as a bit, giving "011".
    QTest::keyClick(text(), Qt::Key_Return);
    QTest::keyClick(text(), Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(editor_.get_bit_pattern(), "011");
    // Starting from "011|": Left gives "01|1", Backspace removes the middle '1' to give "0|1",
    // Left gives "|01", and Delete removes the '0', leaving "1".
    QTest::keyClick(text(), Qt::Key_Left);
    QTest::keyClick(text(), Qt::Key_Backspace);
    QTest::keyClick(text(), Qt::Key_Left);
    QTest::keyClick(text(), Qt::Key_Delete);
    EXPECT_EQ(editor_.get_bit_pattern(), "1");
    // Control with Return, Enter, Tab, Space or a non-bit digit inserts nothing.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Space, Qt::Key_2})
        QTest::keyClick(text(), key, Qt::ControlModifier);
    EXPECT_EQ(editor_.get_bit_pattern(), "1");
    QTest::keyClick(text(), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(text(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A still selects the whole text, so editing shortcuts pass the filter.
    EXPECT_EQ(text()->textCursor().selectedText(), "1");
}

TEST_F(bit_pattern_editor, pastes_only_bit_patterns)
{
    debug_lines_t debug;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        QString clipboard;
        bool bits;
        QString after; // from "1"
    } cases[] = {{"abc", false, "1"}, {"01 1", false, "1"}, {"0110", true, "10110"}, {"", true, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        debug_lines_t::lines().clear();
        editor_.set_bit_pattern(QString("1"));
        // The cursor is moved to the end so an accepted paste appends instead of prepending.
        text()->moveCursor(QTextCursor::End);
        clipboard->setText(c.clipboard);
        EXPECT_EQ(ui_user_pattern_text_edit_t::clipboard_is_bit_pattern(), c.bits);
        QTest::keyClick(text(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
        // A refused paste writes one debug line naming the blocked shortcut; an accepted one
        // writes none.
        EXPECT_EQ(debug_lines_t::lines(), c.bits ? QStringList{} : QStringList{"Shield Ctrl + V"});

        // The middle button, on the text where the mouse acts.
        debug_lines_t::lines().clear();
        // A middle-button release on the viewport, where the text edit handles mouse input. A
        // refused clipboard is reported with its own debug line, and the pattern keeps what Ctrl+V
        // left.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(text()->viewport(), &release);
        EXPECT_EQ(debug_lines_t::lines(), c.bits ? QStringList{} : QStringList{"Shield Mouse MidButton"});
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
        EXPECT_EQ(clipboard->text(), c.clipboard); // never touched
    }
}

TEST_F(bit_pattern_editor, context_menu_disables_paste_without_touching_the_clipboard)
{
    editor_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    editor_.set_bit_pattern(QString("0101"));
    const struct {
        QString clipboard;
        bool paste_enabled;
    } cases[] = {{"abc", false}, {"0110", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        // The clipboard takes ownership of the mime data set on it, so it is not deleted here.
        auto* data = new QMimeData;
        data->setText(c.clipboard);
        // An extra private format lets the test see whether building or showing the menu replaced
        // the clipboard's data.
        data->setData("application/x-brimvale-test", "kept");
        QGuiApplication::clipboard()->setMimeData(data);

        // The caller owns the menu returned by create_context_menu; the unique_ptr deletes it at
        // the end of each case.
        std::unique_ptr<QMenu> menu(text()->create_context_menu(QPoint(5, 5)));
        auto* paste = menu->findChild<QAction*>("edit-paste");
        ASSERT_NE(paste, nullptr);
        EXPECT_EQ(paste->isEnabled(), c.paste_enabled);
        EXPECT_TRUE(menu->findChild<QAction*>("select-all")->isEnabled());

        // The menu the user gets: the same rule while it is open.
        int seen = -1;
        // Sending the context-menu event runs the menu modally and blocks. The timer fires inside
        // that loop, reads the paste action of the menu actually shown and closes it, so sendEvent
        // can return.
        QTimer::singleShot(50, [&] {
            if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                seen = open->findChild<QAction*>("edit-paste")->isEnabled();
                open->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), text()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(text()->viewport(), &event);
        EXPECT_EQ(seen, int(c.paste_enabled));
        // Both the text and the private format survive, and the pattern stays "0101".
        const QMimeData* after = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(after->text(), c.clipboard);
        EXPECT_EQ(after->data("application/x-brimvale-test"), "kept");
        EXPECT_EQ(editor_.get_bit_pattern(), "0101");
    }
}

TEST_F(bit_pattern_editor, drops_load_the_first_local_file_when_it_holds_bits)
{
    temp_dir_t dir;
    const QString good = path_in(dir, "good.txt");
    write_bytes(good, "0110");
    const QString other = path_in(dir, "other.txt");
    write_bytes(other, "01x0");
    const QString huge = path_in(dir, "huge.txt");
    write_bytes(huge, "");
    // The file is grown to one byte over the bit-pattern cap without writing its contents.
    ASSERT_TRUE(QFile::resize(huge, k_bit_pattern_max_bytes + 1));
    // The drag is accepted as soon as it carries a local file. Only the first local file is read:
    // a web address before it is skipped, and "other.txt" in first place is refused even though a
    // good file follows. Files over the cap, missing files and folders are accepted at enter but
    // change nothing. Plain text is never accepted, even when it names a file.
    const struct {
        const char* what;
        QList<QUrl> urls;
        QString text; // text/plain of the drag
        bool accepted;
        QString after; // from "1"
    } cases[] = {
        {"bit file", {QUrl::fromLocalFile(good)}, "", true, "0110"},
        {"first local file", {QUrl("https://example.invalid/a.txt"), QUrl::fromLocalFile(good), QUrl::fromLocalFile(other)}, "", true, "0110"},
        {"only the first local file", {QUrl::fromLocalFile(other), QUrl::fromLocalFile(good)}, "", true, "1"},
        {"over the cap", {QUrl::fromLocalFile(huge)}, "", true, "1"},
        {"missing file", {QUrl::fromLocalFile(path_in(dir, "none.txt"))}, "", true, "1"},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(dir.path()))}, "", true, "1"},
        {"web address", {QUrl("https://example.invalid/bits.txt")}, "", false, "1"},
        {"text naming a file", {}, "file://" + good, false, "1"},
        {"bits as text", {}, "0101", false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor_.set_bit_pattern(QString("1"));
        QMimeData data;
        // URLs and text are set only when given, so a text-only drag carries no URL list at all.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isEmpty())
            data.setText(c.text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text()->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // As in a real drag, the drop is only delivered when the enter event was accepted.
        if (c.accepted) {
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(text()->viewport(), &drop);
        }
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
    }
}

TEST_F(bit_pattern_editor, status_line_follows_the_cursor_and_the_length)
{
    QTest::keyClicks(text(), "01011");
    // "Current" counts the bits before the cursor. Two Lefts from the end of five bits give 3.
    // Backspace then removes the third bit, giving cursor 2 and total 4.
    EXPECT_EQ(status(), "Current: 5;  Total:5");
    QTest::keyClick(text(), Qt::Key_Left);
    QTest::keyClick(text(), Qt::Key_Left);
    EXPECT_EQ(status(), "Current: 3;  Total:5");
    QTest::keyClick(text(), Qt::Key_Backspace);
    EXPECT_EQ(status(), "Current: 2;  Total:4");
}

TEST_F(bit_pattern_editor, ok_refuses_an_empty_pattern)
{
    {
        // The recorder is scoped to the block so that its count holds only the warning from the
        // empty OK.
        brimvale_test::message_box_recorder_t boxes;
        editor_.get_ok_button()->click();
        // With an empty pattern, OK leaves the dialog's result short of Accepted.
        EXPECT_NE(editor_.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.records.size(), 1);
        EXPECT_EQ(boxes.records[0].parent, nullptr);
        EXPECT_EQ(boxes.records[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.records[0].title, "Warning");
        EXPECT_EQ(boxes.records[0].text, "Custom bit pattern can't be empty.");
    }
    brimvale_test::message_box_recorder_t boxes;
    editor_.set_bit_pattern(QString("10"));
    // The handler acts on the dialog once exec has opened it and clicks OK, so exec returns
    // instead of blocking.
    brimvale_test::modal_dialog_handler_t handler([](QWidget* dialog) {
        static_cast<editor_t*>(dialog)->get_ok_button()->click();
    });
    EXPECT_EQ(editor_.exec(), QDialog::Accepted);
    EXPECT_TRUE(boxes.records.isEmpty());
    // A second handler serves the second exec and clicks Cancel.
    brimvale_test::modal_dialog_handler_t cancel([](QWidget* dialog) {
        static_cast<editor_t*>(dialog)->get_cancel_button()->click();
    });
    EXPECT_EQ(editor_.exec(), QDialog::Rejected);
}

TEST_F(bit_pattern_editor, save_and_recall_go_through_the_file_dialogs)
{
    temp_dir_t dir;
    const QString saved = path_in(dir, "pattern.txt");
    editor_.set_bit_pattern(QString("0011101"));
    {
        // The stub records every file-dialog request and answers each with the saved path.
        brimvale_test::file_dialog_stub_t dialogs(saved);
        trigger(editor_, "Save");
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].kind, file_dialog_request_t::kind_t::save);
        EXPECT_EQ(dialogs.requests[0].caption, "Save Custom Bit Pattern");
        EXPECT_EQ(dialogs.requests[0].filter, "*.txt");
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bits, with no line end added.
    EXPECT_EQ(file.readAll(), "0011101");

    const QString bad = path_in(dir, "bad.txt");
    write_bytes(bad, "0011 101");
    const struct {
        QString answer;
        QString after; // from "1"
    } recalls[] = {{saved, "0011101"}, {bad, "1"}, {QString(), "1"}, {path_in(dir, "none.txt"), "1"}};
    for (const auto& c : recalls) {
        SCOPED_TRACE(c.answer.toStdString());
        editor_.set_bit_pattern(QString("1"));
        brimvale_test::file_dialog_stub_t dialogs(c.answer);
        trigger(editor_, "Recall");
        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].kind, file_dialog_request_t::kind_t::open);
        EXPECT_EQ(dialogs.requests[0].caption, "Open Custom Bit Pattern");
        EXPECT_EQ(dialogs.requests[0].filter, "*.txt");
        EXPECT_EQ(editor_.get_bit_pattern(), c.after);
    }
    // A cancelled save writes nothing.
    brimvale_test::file_dialog_stub_t cancelled{QString()};
    trigger(editor_, "Save");
    // Only pattern.txt and bad.txt are in the folder, so the cancelled save created no file.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 2);
}

TEST_F(bit_pattern_editor, dividers_after_every_eighth_bit_and_screenshot)
{
    editor_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    trigger(editor_, "PN9");
    QWidget* viewport = text()->viewport();
    // One byte spans eight glyphs. Because '0' and '1' have equal widths, any mix of eight bits
    // measures the same.
    const int byte_width = text()->fontMetrics().horizontalAdvance("00001111");
    // Below the text, where only the background and the dividers are painted.
    editor_.set_bit_pattern(QString("0"));
    const int y = viewport->height() - 3;
    // The background colour is sampled just inside the first byte's span.
    const QColor background = brimvale_test::grabbed_pixel(viewport, QPoint(byte_width + 1, y));
    // Each divider is checked at k byte widths plus 4 px, and the point halfway to the next one
    // must show background. The loop stops 4 px short of the right edge.
    for (int k = 1; k * byte_width + 4 < viewport->width() - 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(brimvale_test::grabbed_pixel(viewport, QPoint(k * byte_width + 4, y)), background);
        EXPECT_EQ(brimvale_test::grabbed_pixel(viewport, QPoint(k * byte_width + 4 + byte_width / 2, y)), background);
    }
    // PN9 is loaded again so the status label and the screenshot show the full pattern.
    trigger(editor_, "PN9");
    // Letting pending events run allows the label to take its new width before it is measured.
    QCoreApplication::processEvents(); // the status line's new width
    EXPECT_GE(editor_.get_status_label()->width(),
              editor_.get_status_label()->fontMetrics().horizontalAdvance(status()));
    brimvale_test::save_screenshot(&editor_, "bit_pattern_editor_pn9");
}

} // namespace
