/*
 * Routes every link through an optional process-wide hook, else the desktop. A failed open becomes
 * a message for the user that tells a missing local file apart from a missing handler.
 */
#include "desktop_links.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

#include "gui/widgets/message_box.h"

#include <utility>

namespace {

open_url_hook_t& installed_hook()
{
    // A function-local static, so the hook exists on first use. An empty std::function tests
    // false, and open_url then falls through to the desktop.
    static open_url_hook_t hook;
    return hook;
}

} // namespace

bool open_url(const QUrl& url)
{
    if (const open_url_hook_t& hook = installed_hook())
        return hook(url);
    return QDesktopServices::openUrl(url);
}

open_url_hook_t set_open_url_hook(open_url_hook_t hook)
{
    // std::exchange stores the new hook and returns the old one, so a caller can put it back
    // afterwards.
    return std::exchange(installed_hook(), std::move(hook));
}

QString program_file_path(const QString& file_name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(file_name);
}

QString open_url_failure_text(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        // A local file that exists but still fails to open means no handler; a missing one means
        // the document was not installed.
        if (!QFileInfo(url.toLocalFile()).isFile())
            return QStringLiteral("The document \"%1\" is not installed beside the program.").arg(path);
        return QStringLiteral("The document \"%1\" could not be opened: no program on this computer is set up "
                              "to show it. Install a PDF viewer, or open the file by hand.")
            .arg(path);
    }
    return QStringLiteral("The page %1 could not be opened: no web browser on this computer is set up to "
                          "open links. Open the address in a browser by hand.")
        .arg(url.toString());
}

bool open_url_or_warn(const QUrl& url, QWidget* parent)
{
    if (open_url(url))
        return true;
    show_message_box(parent, QMessageBox::Warning, QStringLiteral("Help"), open_url_failure_text(url));
    return false;
}
