#pragma once
// Opening documents and web pages with the desktop's handler. Every such request goes through
// open_url, so that a hook can record it in place of the desktop (tests).
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

class QWidget;

using open_url_hook_t = std::function<bool(const QUrl&)>;

// QDesktopServices::openUrl, or the hook's answer when one is installed.
bool open_url(const QUrl& url);

// Installs the hook; an empty hook restores the desktop. Returns the hook it replaces.
open_url_hook_t set_open_url_hook(open_url_hook_t hook);

// The documents installed beside the program.
inline constexpr const char* k_user_manual_file = "Brimvale_UserManual_EN01A.pdf";
inline constexpr const char* k_acknowledgment_file = "Open-source Software Acknowledgment.pdf";

// The absolute path of a file in the program's folder: documents are found wherever the program
// was started from.
QString program_file_path(const QString& file_name);

// Why the desktop could not open the link, in words for the user: a missing local file, or no
// program set up for it.
QString open_url_failure_text(const QUrl& url);

// Opens the link; when the desktop cannot, a warning box over the parent (the main window when
// null) says why: the desktop's own words go only to standard error. False then.
bool open_url_or_warn(const QUrl& url, QWidget* parent = nullptr);
