#include "desktop_links.h"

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
