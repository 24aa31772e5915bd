/*
 * Both constructors make the menu window frameless and shadowless on a translucent background, so
 * only the painted sheet shows.
 */
#include "ui_menu.h"

ui_menu_t::ui_menu_t(QWidget* parent) : QMenu(parent)
{
    _make_frameless();
}

ui_menu_t::ui_menu_t(const QString& title, QWidget* parent) : QMenu(title, parent)
{
    _make_frameless();
}

void ui_menu_t::_make_frameless()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}
