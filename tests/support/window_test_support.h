#pragma once
// Reaching the main window's menus, tabs and a page's toolbar the way a user does, by their texts,
// and waiting for a page's job.
#include "gui/shell/ui_blink_animation.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_page_base.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/widgets/ui_push_button.h"
#include "gui_test_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QStringList>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

namespace window_test {

// The entry `text` of the menu titled `menu_title` ("&File"), null when there is none.
inline QAction* menu_action(const ui_main_window_t& window, const QString& menu_title, const QString& text)
{
    for (QAction* menu : window.get_menu_bar()->actions())
        if (menu->text() == menu_title && menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

// The action `text` of a page's toolbar, null when there is none.
inline QAction* toolbar_action(const ui_page_base_t& page, const QString& text)
{
    for (QAction* action : page.get_tool_bar()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// True while the page's Update button pulses (the preview does not show the settings).
inline bool pulsing(const ui_page_base_t& page)
{
    return page.get_blink()->get_animation()->state() == QAbstractAnimation::Running;
}

// Processes events until the window's project save has shown its outcome (bounded).
inline bool wait_for_project_save(const ui_main_window_t& window, int timeout_ms = 20000)
{
    return brimvale_test::wait_until([&] { return !window.is_saving(); }, timeout_ms);
}

// Processes events until the window's recall has shown its tabs or its failure (bounded).
inline bool wait_for_recall(const ui_main_window_t& window, int timeout_ms = 20000)
{
    return brimvale_test::wait_until([&] { return !window.is_recalling(); }, timeout_ms);
}

// Processes events until the page's job has shown its results (bounded).
inline bool wait_for_job(const ui_page_base_t& page, int timeout_ms = 20000)
{
    return brimvale_test::wait_until([&] { return !page.is_job_running(); }, timeout_ms);
}

inline QStringList tab_titles(const ui_main_window_t& window)
{
    QStringList titles;
    ui_tab_bar_t* bar = window.get_tab_widget()->get_tab_bar();
    for (int i = 0; i < bar->get_count(); ++i)
        titles << bar->get_tab_button(i)->text();
    return titles;
}

// Runs the deferred deletions of closed or replaced pages.
inline void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace window_test
