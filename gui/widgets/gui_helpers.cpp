#include "gui_helpers.h"

#include "message_box.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

struct file_dialog_state_t {
    bool open_first = true;
    bool save_first = true;
    file_dialog_hook_t hook;
};

file_dialog_state_t& file_dialog_state()
{
    static file_dialog_state_t state;
    return state;
}

QString run_file_dialog(file_dialog_request_t request, bool& first)
{
    if (first && request.folder.isEmpty()) {
        first = false;
        request.folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    if (const file_dialog_hook_t& hook = file_dialog_state().hook)
        return hook(request);
    if (request.kind == file_dialog_request_t::kind_t::open)
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter);
    return QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter);
}

// Writes the text into an opened file; false with the reason when the stream or the file failed.
bool write_stream(QFileDevice& file, const QString& text, QString& reason)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTextStream stream(&file);
    stream << text;
    stream.flush();
    QApplication::restoreOverrideCursor();
    if (stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError)
        return true;
    reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                   : QCoreApplication::translate("gui_helpers", "Write error");
    return false;
}

bool write_text(const QString& file_name, const QString& text, QString& reason)
{
    struct stat status {};
    const bool exists = ::stat(QFile::encodeName(file_name).constData(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        // A pipe or socket could block the GUI until a reader comes: refused.
        if (!S_ISCHR(status.st_mode)) {
            reason = QCoreApplication::translate("gui_helpers", "Not a regular file");
            return false;
        }
        // A character device such as /dev/null cannot be replaced by a renamed file: written in place.
        QFile file(file_name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            reason = file.errorString();
            return false;
        }
        const bool written = write_stream(file, text, reason);
        file.close();
        if (written && file.error() != QFileDevice::NoError) {
            reason = file.errorString();
            return false;
        }
        return written;
    }
    QSaveFile file(file_name);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        reason = file.errorString();
        return false;
    }
    if (!write_stream(file, text, reason)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

QString decode_text(const QByteArray& bytes)
{
    QTextStream stream(bytes, QIODevice::ReadOnly);
    return stream.readAll();
}

} // namespace

QWidget* find_main_window()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ui_main_window_t"))
            return widget;
    }
    return nullptr;
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return run_file_dialog({file_dialog_request_t::kind_t::open, parent, caption, folder, filter},
                           file_dialog_state().open_first);
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return run_file_dialog({file_dialog_request_t::kind_t::save, parent, caption, folder, filter},
                           file_dialog_state().save_first);
}

file_dialog_hook_t set_file_dialog_hook(file_dialog_hook_t hook)
{
    return std::exchange(file_dialog_state().hook, std::move(hook));
}

void reset_file_dialog_start_folders()
{
    file_dialog_state().open_first = true;
    file_dialog_state().save_first = true;
}

bool write_text_file(const QString& file_name, const QString& text)
{
    QString reason;
    if (write_text(file_name, text, reason))
        return true;
    show_message_box(find_main_window(), QMessageBox::Warning, QCoreApplication::translate("gui_helpers", "Warning"),
                     QCoreApplication::translate("gui_helpers", "Cannot write file %1:\n%2.")
                         .arg(QDir::toNativeSeparators(file_name), reason),
                     QMessageBox::Ok);
    return false;
}

bool read_capped_file(const QString& file_name, qint64 max_bytes, QByteArray& bytes)
{
    bytes.clear();
    max_bytes = std::min<qint64>(max_bytes, std::numeric_limits<int>::max() - 1);
    const QFileInfo info(file_name);
    if (!info.isFile() || info.size() > max_bytes)
        return false;
    // Opened without blocking and checked again on the open file, so that a path swapped for a
    // pipe or device in between is refused instead of waited on.
    const int fd = ::open(QFile::encodeName(file_name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= max_bytes;
    if (ok) {
        bytes.reserve(int(status.st_size));
        char chunk[1 << 16];
        for (;;) {
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                ok = false;
                break;
            }
            if (count == 0)
                break;
            if (qint64(bytes.size()) + count > max_bytes) {
                ok = false;
                break;
            }
            bytes.append(chunk, int(count));
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

QString read_text_file(const QString& file_name, qint64 max_bytes)
{
    QByteArray bytes;
    return read_capped_file(file_name, max_bytes, bytes) ? decode_text(bytes) : QString();
}

QByteArray read_binary_file(const QString& file_name, qint64 max_bytes)
{
    QByteArray bytes;
    read_capped_file(file_name, max_bytes, bytes);
    return bytes;
}

bool read_bit_pattern_file(const QString& file_name, QString& pattern)
{
    QByteArray bytes;
    if (!read_capped_file(file_name, k_bit_pattern_max_bytes, bytes))
        return false;
    const QString text = decode_text(bytes);
    static const QRegularExpression bits(QStringLiteral("^[01]*$"));
    if (!bits.match(text).hasMatch())
        return false;
    pattern = text;
    return true;
}
