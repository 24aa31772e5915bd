// Brimvale: the application font, the page kinds, the main window, and a ".project" or ".state"
// file named as the first argument recalled once the window shows (its boxes then sit over it).
#include "register_pages.h"

#include "gui/shell/application_theme.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "signal_lib/lib_process_memory.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    dsq::common_lib::lib_process_memory_t::set_up(); // before any thread
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);
    load_application_font();

    page_table_t pages;
    register_pages(pages);
    ui_main_window_t window(pages);
    window.show();
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file] { window.recall(file); });
    return app.exec();
}
