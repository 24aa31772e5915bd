/*
 * Routes open and save dialogs through run_file_dialog, which fills an empty start folder and lets
 * an installed hook answer in place of QFileDialog. It then remembers the chosen folder and gives
 * a suffixless save name the filter's suffix. The last folder and the hook live in one
 * function-local static shared by both dialogs. Writes build their bytes with QTextStream and go
 * through the atomic save under a wait cursor, with a warning box on failure. Reads go through the
 * capped regular-file reader and decode with QTextStream.
 */
#include "gui_helpers.h"

#include "message_box.h"

#include "files_io/atomic_file_save.h"
#include "files_io/regular_file_reader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <algorithm>
#include <cstdint>
#include <string>
#include <limits>
#include <utility>

namespace {

// Program-wide dialog state; an empty hook means the real QFileDialog runs.
struct file_dialog_state_t {
    QString last_folder;
    file_dialog_hook_t hook;
};

file_dialog_state_t& file_dialog_state()
{
    static file_dialog_state_t state;
    return state;
}

// The last folder used, else the desktop, else home: the first of them that exists.
QString start_folder()
{
    // The home folder is the fallback after this array and is returned without an existence check.
    const QString candidates[] = {file_dialog_state().last_folder,
                                  QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

QString run_file_dialog(file_dialog_request_t request)
{
    // The request is a copy, so filling the folder here and the selected filter below changes only
    // this call.
    if (request.folder.isEmpty())
        request.folder = start_folder();
    QString chosen;
    // The hook gets the request by reference and may set selected_filter, which the suffix step
    // below reads.
    if (const file_dialog_hook_t& hook = file_dialog_state().hook)
        chosen = hook(request);
    else if (request.kind == file_dialog_request_t::kind_t::open)
        chosen = QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter,
                                              &request.selected_filter);
    else
        chosen = QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter,
                                              &request.selected_filter);
    // A cancel leaves the remembered folder as it was.
    if (chosen.isEmpty())
        return chosen;
    const QFileInfo info(chosen);
    // Open and save dialogs share this folder, so either one starts where the other last ended.
    file_dialog_state().last_folder = info.absolutePath();
    // A name with any suffix is kept: "wave.txt" stays as it is even under an ARB filter, while
    // "wave" under "Waveform Files (*.ARB)" becomes "wave.ARB".
    if (request.kind == file_dialog_request_t::kind_t::save && info.suffix().isEmpty()) {
        // The filter chosen, else the first one offered.
        const QString filter = request.selected_filter.isEmpty() ? request.filter.section(QStringLiteral(";;"), 0, 0)
                                                                 : request.selected_filter;
        const QString suffix = file_filter_suffix(filter);
        if (!suffix.isEmpty())
            chosen += QLatin1Char('.') + suffix;
    }
    return chosen;
}

// Writes the text through the shared atomic save: an earlier file survives any failure, and a
// pipe, socket or device is refused instead of blocking the GUI or being written into.
bool write_text(const QString& file_name, const QString& text, QString& reason)
{
    QByteArray bytes;
    {
        // The inner scope ends the stream, so its buffered text is flushed into bytes before they
        // are saved.
        QTextStream stream(&bytes, QIODevice::WriteOnly);
        stream << text;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dsq::file_save_error_t error;
    // The path is encoded with QFile::encodeName, the encoding Qt uses for local file names.
    const bool saved =
        dsq::save_file_atomically(QFile::encodeName(file_name).toStdString(), bytes.constData(), std::size_t(bytes.size()), error);
    // The cursor is restored before the reason is copied, on success and failure alike.
    QApplication::restoreOverrideCursor();
    if (!saved)
        reason = QString::fromStdString(error.reason);
    return saved;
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
        // inherits() matches by meta-object class name, so the window is found without including
        // its header.
        if (widget->inherits("ui_main_window_t"))
            return widget;
    }
    return nullptr;
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    // The selected filter starts empty; the dialog or hook fills it.
    return run_file_dialog({file_dialog_request_t::kind_t::open, parent, caption, folder, filter, QString()});
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return run_file_dialog({file_dialog_request_t::kind_t::save, parent, caption, folder, filter, QString()});
}

void set_busy_cursor(QWidget* widget, bool busy)
{
    if (busy)
        widget->setCursor(Qt::BusyCursor);
    else
        widget->unsetCursor();
}

QString recall_name_refusal(const QString& file_name)
{
    const QFileInfo info(file_name);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    const QString suffix = info.suffix();
    // The comparison is case sensitive and takes the text after the last dot: "a.PROJECT" is
    // refused, "a.b.state" passes. A missing file is reported before a bad name.
    if (suffix != "project" && suffix != "state")
        return QStringLiteral("its name does not end in \".project\" or \".state\"");
    return QString();
}

QString file_filter_suffix(const QString& filter)
{
    // Only the first "*.name" counts, with letters, digits and underscores: "Text (*.txt *.csv)"
    // gives "txt", and "*.*" gives empty.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    return pattern.match(filter).captured(1);
}

file_dialog_hook_t set_file_dialog_hook(file_dialog_hook_t hook)
{
    return std::exchange(file_dialog_state().hook, std::move(hook));
}

void reset_file_dialog_start_folders()
{
    // Only the folder is forgotten; an installed hook stays.
    file_dialog_state().last_folder.clear();
}

bool write_text_file(const QString& file_name, const QString& text)
{
    QString reason;
    if (write_text(file_name, text, reason))
        return true;
    // The warning is parented to the main window and shows the path with native separators.
    show_message_box(find_main_window(), QMessageBox::Warning, QCoreApplication::translate("gui_helpers", "Warning"),
                     QCoreApplication::translate("gui_helpers", "Cannot write file %1:\n%2.")
                         .arg(QDir::toNativeSeparators(file_name), reason),
                     QMessageBox::Ok);
    return false;
}

bool read_capped_file(const QString& file_name, qint64 max_bytes, QByteArray& bytes)
{
    bytes.clear();
    // The cap is clamped below the int range so that the int conversion of the content size
    // further down holds; a negative cap fails before the file is opened.
    max_bytes = std::min<qint64>(max_bytes, std::numeric_limits<int>::max() - 1);
    if (max_bytes < 0)
        return false;
    dsq::regular_file_reader_t reader;
    std::string content;
    // Either failure leaves bytes empty, as they were cleared above.
    if (!reader.open(QFile::encodeName(file_name).toStdString()) || !reader.read_all(std::uint64_t(max_bytes), content))
        return false;
    bytes = QByteArray(content.data(), int(content.size()));
    return true;
}

QString read_text_file(const QString& file_name, qint64 max_bytes)
{
    QByteArray bytes;
    // An unreadable file reads the same as an empty one: an empty string.
    return read_capped_file(file_name, max_bytes, bytes) ? decode_text(bytes) : QString();
}

QByteArray read_binary_file(const QString& file_name, qint64 max_bytes)
{
    QByteArray bytes;
    // The result is ignored: a failed read returns the cleared, empty array.
    read_capped_file(file_name, max_bytes, bytes);
    return bytes;
}

bool read_bit_pattern_file(const QString& file_name, QString& pattern)
{
    QByteArray bytes;
    // Short-circuit: when the read fails, pattern is not touched.
    return read_capped_file(file_name, k_bit_pattern_max_bytes, bytes) && bit_pattern_from_bytes(bytes, pattern);
}

bool bit_pattern_from_bytes(const QByteArray& bytes, QString& pattern)
{
    const QString text = decode_text(bytes);
    // Without multiline mode, $ also matches before one final line feed, so "0101\n" passes with
    // its line feed kept, while "01\r\n" and "01\n\n" fail.
    static const QRegularExpression bits(QStringLiteral("^[01]*$"));
    if (!bits.match(text).hasMatch())
        return false;
    pattern = text;
    return true;
}
