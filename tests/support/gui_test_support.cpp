/*
 * Implements the GUI test helpers. modal_dialog_handler_t polls from a single-shot timer and moves
 * from waiting, to acted once it finds a visible modal widget, to done when that widget closes, or
 * to failed on time-out. The three recorders install their hook in the constructor, keep the hook
 * they replaced, and put it back in the destructor, so nested recorders must end in reverse order.
 * The screenshot helpers write files only when the environment asks for them.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <utility>

namespace brimvale_test {

namespace {

// The poll interval, also used as the longest single wait inside wait().
constexpr int k_poll_ms = 10;

} // namespace

modal_dialog_handler_t::modal_dialog_handler_t(action_t action, int timeout_ms)
    : action_(std::move(action)), timeout_ms_(timeout_ms)
{
    // Times the wait for a dialog to open; it is restarted once the action runs.
    clock_.start();
    // Single-shot and re-armed only at the end of a poll that has not finished, so polling stops
    // after done or failed. The timer fires in whichever loop runs, including the dialog's own
    // exec().
    timer_.setSingleShot(true);
    timer_.setInterval(k_poll_ms);
    QObject::connect(&timer_, &QTimer::timeout, [this] { _poll(); });
    timer_.start();
}

modal_dialog_handler_t::~modal_dialog_handler_t()
{
    // Stops any pending poll from running on a destroyed handler.
    timer_.stop();
}

bool modal_dialog_handler_t::wait()
{
    // Keeps pumping events until the handler reaches done or failed; only done counts as success.
    while (state_ == state_t::waiting || state_ == state_t::acted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, k_poll_ms);
    return state_ == state_t::done;
}

void modal_dialog_handler_t::_poll()
{
    if (state_ == state_t::waiting) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // A QPointer, so a deleted dialog reads as null and counts as closed.
            dialog_ = modal;
            state_ = state_t::acted;
            // From here the timeout measures how long the dialog stays open after the action.
            clock_.restart();
            action_(modal);
        } else if (clock_.elapsed() > timeout_ms_) {
            _fail("no modal dialog opened");
            return;
        }
    }
    // Runs straight after acting too, so a dialog that the action closed is marked done in the
    // same poll.
    if (state_ == state_t::acted) {
        if (!dialog_ || !dialog_->isVisible()) {
            state_ = state_t::done;
            return;
        }
        if (clock_.elapsed() > timeout_ms_) {
            _fail("the modal dialog stayed open after the action");
            return;
        }
    }
    // Reached only while waiting or acted, keeping the poll going.
    timer_.start();
}

void modal_dialog_handler_t::_fail(const char* what)
{
    state_ = state_t::failed;
    // A non-fatal failure, since this runs in a timer callback and not in the test body.
    ADD_FAILURE() << what << " within " << timeout_ms_ << " ms";
    if (dialog_) {
        // Rejecting a QDialog ends its exec(); any other modal widget is closed instead.
        if (auto* dialog = qobject_cast<QDialog*>(dialog_.data()))
            dialog->reject();
        else
            dialog_->close();
    }
}

message_box_recorder_t::message_box_recorder_t(QMessageBox::StandardButton answer)
{
    // Every message box is recorded and answered with the given button, without showing.
    previous_ = set_message_box_hook([this, answer](const message_box_request_t& request) {
        records.push_back({request.parent, request.icon, request.title, request.text});
        return answer;
    });
}

message_box_recorder_t::~message_box_recorder_t()
{
    set_message_box_hook(std::move(previous_));
}

file_dialog_stub_t::file_dialog_stub_t(QString answer_text) : answer(std::move(answer_text))
{
    previous_ = set_file_dialog_hook([this](file_dialog_request_t& request) {
        // The chosen filter is written into the request before it is recorded, so each record
        // carries it.
        request.selected_filter = selected_filter;
        requests.push_back(request);
        return answer;
    });
}

file_dialog_stub_t::~file_dialog_stub_t()
{
    set_file_dialog_hook(std::move(previous_));
}

open_url_recorder_t::open_url_recorder_t(bool result)
{
    previous_ = set_open_url_hook([this, result](const QUrl& url) {
        urls.push_back(url);
        return result;
    });
}

open_url_recorder_t::~open_url_recorder_t()
{
    set_open_url_hook(std::move(previous_));
}

QString save_screenshot(QWidget* widget, const QString& name)
{
    // Without the variable set to "1", nothing is written and the result is empty.
    if (qgetenv("BRIMVALE_SCREENSHOTS") != "1")
        return QString();
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A layout change posts its requests up the parents one level per round: let them all land, so
    // the picture is what a user sees once the window has settled.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // An empty result means the folder could not be made or the image could not be saved.
    if (!QDir().mkpath(folder) || !widget->grab().save(path, "PNG"))
        return QString();
    return path;
}

QString save_box_screenshot(const message_box_recorder_t::record_t& record, const QString& name)
{
    // Rebuilds the box from the record with only an OK button, since the recorder never showed
    // one.
    QMessageBox box(record.icon, record.title, record.text, QMessageBox::Ok);
    box.show();
    return save_screenshot(&box, name);
}

QColor grabbed_pixel(QWidget* widget, QPoint position)
{
    // Grabs a fresh rendering, so the colour reflects the widget's current state.
    return widget->grab().toImage().pixelColor(position);
}

} // namespace brimvale_test
