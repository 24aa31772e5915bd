#pragma once
// Helpers of the GUI suites: answering the next modal dialog without hanging, recording message
// boxes, file dialogs and opened links in place of the desktop, and screenshots on request.
#include "gui/shell/desktop_links.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <ostream>

// Texts and colours print readably in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}


inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace brimvale_test {

// New widgets show, and the layouts follow them, over a few rounds of the event loop.
inline void settle_layouts()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

// Runs the event loop (bounded) until done() holds; its last answer.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Acts on the next modal dialog that opens (QApplication::activeModalWidget), from timers that
// run in whatever event loop is current (the dialog's own exec()). The wait is bounded: when no
// dialog opens within timeout_ms, or the dialog is still open timeout_ms after the action ran,
// the test fails and the dialog is rejected, so a test never hangs.
class modal_dialog_handler_t {
public:
    using action_t = std::function<void(QWidget* dialog)>;

    explicit modal_dialog_handler_t(action_t action, int timeout_ms = 5000);
    ~modal_dialog_handler_t();
    modal_dialog_handler_t(const modal_dialog_handler_t&) = delete;
    modal_dialog_handler_t& operator=(const modal_dialog_handler_t&) = delete;

    // Processes events until the dialog was handled and closed or the time ran out; false (and a
    // test failure) on time-out. Needed when the dialog opens later from the event loop.
    bool wait();
    // True once the action ran on a dialog and the dialog closed.
    bool done() const { return state_ == state_t::done; }

private:
    enum class state_t { waiting, acted, done, failed };
    void _poll();
    void _fail(const char* what);

    action_t action_;
    int timeout_ms_;
    state_t state_ = state_t::waiting;
    QPointer<QWidget> dialog_;
    QElapsedTimer clock_;
    QTimer timer_;
};

// Answers every message box while it lives, recording what each would have shown.
class message_box_recorder_t {
public:
    struct record_t {
        QWidget* parent;
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    explicit message_box_recorder_t(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~message_box_recorder_t();
    message_box_recorder_t(const message_box_recorder_t&) = delete;
    message_box_recorder_t& operator=(const message_box_recorder_t&) = delete;

    QVector<record_t> records;

private:
    message_box_hook_t previous_;
};

// Answers every file dialog with `answer` while it lives, recording each request.
class file_dialog_stub_t {
public:
    explicit file_dialog_stub_t(QString answer = QString());
    ~file_dialog_stub_t();
    file_dialog_stub_t(const file_dialog_stub_t&) = delete;
    file_dialog_stub_t& operator=(const file_dialog_stub_t&) = delete;

    QString answer;
    QString selected_filter;  // the filter the stub "chooses" (empty: none)
    QVector<file_dialog_request_t> requests;

private:
    file_dialog_hook_t previous_;
};

// Records every link opened while it lives and answers `result`, without the desktop.
class open_url_recorder_t {
public:
    explicit open_url_recorder_t(bool result = true);
    ~open_url_recorder_t();
    open_url_recorder_t(const open_url_recorder_t&) = delete;
    open_url_recorder_t& operator=(const open_url_recorder_t&) = delete;

    QVector<QUrl> urls;

private:
    open_url_hook_t previous_;
};

// With BRIMVALE_SCREENSHOTS=1, saves widget->grab() as <build>/screenshots/<name>.png and returns
// the path; otherwise (and on failure) returns an empty string.
QString save_screenshot(QWidget* widget, const QString& name);
// The same for the message box a recorded request would have shown (its icon, title and text, OK).
QString save_box_screenshot(const message_box_recorder_t::record_t& record, const QString& name);

// The colour of one pixel of the widget as it paints itself now.
QColor grabbed_pixel(QWidget* widget, QPoint position);

} // namespace brimvale_test
