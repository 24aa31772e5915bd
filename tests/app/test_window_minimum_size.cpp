// The window at its own minimum size: every page's I/Q plots keep a readable height.
#include "app_test_support.h"

#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_plot_widget.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

using namespace app_test;

TEST(window_minimum_size, iq_plots_keep_a_readable_height)
{
    constexpr int k_readable = 100;
    for (const char* title : {"Custom IQ", "Toolkit"}) {
        SCOPED_TRACE(title);
        auto window = make_main_window();
        window->addTabPage(title);
        ui_page_base_t* page = current_page(*window);
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
        window->resize(smallest);
        // Lets the layout settle at the new size before the plot heights are measured.
        QApplication::processEvents();
        EXPECT_EQ(window->size(), smallest);
        EXPECT_GE(page->get_iq_view()->get_i_plot()->height(), k_readable);
        EXPECT_GE(page->get_iq_view()->get_q_plot()->height(), k_readable);
        // Spaces in the title become underscores, so "Custom IQ" gives
        // "window_minimum_size_Custom_IQ".
        brimvale_test::save_screenshot(window.get(), QStringLiteral("window_minimum_size_%1").arg(QString(title).replace(' ', '_')));
    }
}
