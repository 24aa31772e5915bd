#pragma once
// End-to-end helpers: the program's own page table, a shown main window over it, menu actions by
// text, the page of the current tab and waiting for a page's job.
#include "gui_test_support.h"
#include "register_pages.h"
#include "window_test_support.h"

#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_page_base.h"
#include "gui/shell/ui_tab_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QSize>
#include <QtTest/QTest>

#include <memory>

namespace app_test {


// A shown main window over the program's pages.
inline std::unique_ptr<ui_main_window_t> make_main_window(const QSize& size = QSize(1400, 900))
{
    auto window = std::make_unique<ui_main_window_t>(program_pages());
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

using window_test::menu_action;
using window_test::toolbar_action;
using window_test::wait_for_job;

// The page shown in the current tab, as page_t (null when it is another widget).
template <class page_t = ui_page_base_t>
page_t* current_page(const ui_main_window_t& window)
{
    ui_tab_widget_t* tabs = window.get_tab_widget();
    return qobject_cast<page_t*>(tabs->get_page(tabs->get_current_index()));
}

} // namespace app_test
