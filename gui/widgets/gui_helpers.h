#pragma once
// Helpers shared by every screen: the main window as the parent of dialogs, the two file dialogs
// with their start-folder rule, and whole-file reads and writes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class QWidget;

// The first top-level widget that is a ui_main_window_t, or null.
QWidget* find_main_window();

// The busy cursor over the widget while work of its own runs in the background; off again after.
void set_busy_cursor(QWidget* widget, bool busy);

// A dialog given an empty start folder opens in an existing one: the folder of the last file
// chosen in any of them, else the desktop folder when it exists, else the home folder (a missing
// folder would be taken for a file name). The chosen path is returned as the dialog gives it,
// empty on cancel; a save dialog adds the chosen filter's suffix ("*.ARB" gives ".ARB") to a name
// without one.
QString get_open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString get_save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

struct file_dialog_request_t {
    enum class kind_t { open, save };
    kind_t kind = kind_t::open;
    QWidget* parent = nullptr;
    QString caption;
    QString folder;  // after the start-folder rule
    QString filter;
    QString selected_filter;  // set by the dialog (or a hook): the filter the user chose
};
using file_dialog_hook_t = std::function<QString(file_dialog_request_t&)>;

// The suffix of a filter's first pattern ("Waveform Files (*.ARB)" gives "ARB"); empty for none.
QString file_filter_suffix(const QString& filter);

// Installs the hook that answers the file dialogs in place of QFileDialog; an empty hook restores
// the real dialogs. Returns the hook it replaces.
file_dialog_hook_t set_file_dialog_hook(file_dialog_hook_t hook);
// Forgets the last folder used, as at program start (for tests).
void reset_file_dialog_start_folders();

// Why a name chosen for a recall (File > "Recall..." or a page's Recall) is refused before its
// file is read, empty when it may be read: the file must exist and its name end in ".project" or
// ".state", exactly as written; a name without a suffix is refused in both places.
QString recall_name_refusal(const QString& file_name);

// Writes the text through a temporary file renamed over the target (a character device such as
// /dev/null is written in place; pipes and sockets are refused). On any failure shows the warning
// "Cannot write file <path>:\n<reason>." and returns false; an earlier file then stays as it was.
bool write_text_file(const QString& file_name, const QString& text);

// The whole regular file, when it exists and holds at most max_bytes; false otherwise (also for
// folders, devices and pipes, which are never waited on).
bool read_capped_file(const QString& file_name, qint64 max_bytes, QByteArray& bytes);

// The whole file as text (line ends as stored) or bytes; empty when it cannot be read or is
// larger than max_bytes.
QString read_text_file(const QString& file_name, qint64 max_bytes);
QByteArray read_binary_file(const QString& file_name, qint64 max_bytes);

// Largest bit-pattern file that is read.
inline constexpr qint64 k_bit_pattern_max_bytes = qint64(4) << 20;

// True when the file reads and holds only '0' and '1' (one final line feed allowed, and kept);
// the text then goes to `pattern`, which is otherwise left unchanged. An empty file is an empty
// pattern.
bool read_bit_pattern_file(const QString& file_name, QString& pattern);
// The same test on bytes already read (for callers that tell an unreadable file from a bad one).
bool bit_pattern_from_bytes(const QByteArray& bytes, QString& pattern);
