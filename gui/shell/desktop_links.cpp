#include "desktop_links.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QDesktopServices>

#include <utility>

namespace {

open_url_hook_t& installed_hook()
{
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
    return std::exchange(installed_hook(), std::move(hook));
}

QString program_file_path(const QString& file_name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(file_name);
}

bool open_program_document(const QString& file_name)
{
    return open_url(QUrl::fromLocalFile(program_file_path(file_name)));
}
