#pragma once
// Opening documents and web pages with the desktop's handler. Every such request goes through
// open_url, so that a hook can record it in place of the desktop (tests).
#include <QtCore/QUrl>

#include <functional>

using open_url_hook_t = std::function<bool(const QUrl&)>;

// QDesktopServices::openUrl, or the hook's answer when one is installed.
bool open_url(const QUrl& url);

// Installs the hook; an empty hook restores the desktop. Returns the hook it replaces.
open_url_hook_t set_open_url_hook(open_url_hook_t hook);
