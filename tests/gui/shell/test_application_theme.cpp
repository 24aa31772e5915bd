// The look at start and the desktop links: the application font, the sheet on every widget, and
// links that go through the one helper.
#include "application_theme.h"
#include "desktop_links.h"
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

TEST(application_theme, the_resource_font_is_the_application_font_at_15_pixels)
{
    EXPECT_EQ(load_application_font(), "Instrument Sans");
    const QFont font = QApplication::font();
    EXPECT_EQ(font.family(), "Instrument Sans");
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_EQ(QFontInfo(font).family(), "Instrument Sans");
}

TEST(application_theme, the_sheet_styles_every_widget_of_the_process)
{
    apply_application_style_sheet();
    EXPECT_EQ(qApp->styleSheet(), "file:///:/qss/windows_ui.qss");
    // The sheet's default text size and colour reach a plain label.
    QLabel label("Text");
    label.ensurePolished();
    EXPECT_EQ(label.font().pixelSize(), 13);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor("#afafaf"));
}

TEST(application_theme, links_go_through_the_hook)
{
    brimvale_test::open_url_recorder_t links(false);
    EXPECT_FALSE(open_url(QUrl("https://example.com/manual.pdf")));
    ASSERT_EQ(links.urls.size(), 1);
    EXPECT_EQ(links.urls[0], QUrl("https://example.com/manual.pdf"));
}
