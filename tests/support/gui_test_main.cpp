// Entry point of the GUI suites: an application on the offscreen platform, styled as the program
// is (resource trees, application font, style sheet), around the GoogleTest run.
#include "gui/shell/application_theme.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    load_application_font();
    apply_application_style_sheet();
    return RUN_ALL_TESTS();
}
