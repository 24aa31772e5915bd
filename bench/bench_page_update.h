#pragma once
// A page's Update as a user meets it: triggered, its job's results taken in by the event loop,
// then both previews painted (grab()); and the styled offscreen application the page benchmarks
// run in.
#include "gui/shell/application_theme.h"
#include "gui/shell/ui_page_base.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>

#include <memory>

inline void update_and_paint(ui_page_base_t& page)
{
    page.get_update_action()->trigger();
    while (page.is_job_running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QPixmap iq = page.get_iq_view()->grab();
    QPixmap spectrum = page.get_fft_view()->grab();
    benchmark::DoNotOptimize(iq);
    benchmark::DoNotOptimize(spectrum);
}

// Before the QApplication exists: the offscreen platform unless another one is chosen.
inline void use_offscreen_platform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once it exists: the program's font and style sheet, and the benchmark's own arguments; false
// for an argument it does not know.
inline bool init_page_benchmark(int* argc, char** argv)
{
    load_application_font();
    apply_application_style_sheet();
    benchmark::Initialize(argc, argv);
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
}

// A new page at a window's size, shown and laid out.
template <class page_t>
std::unique_ptr<page_t> make_shown_page()
{
    auto page = std::make_unique<page_t>();
    page->resize(1400, 900);
    page->show();
    QCoreApplication::processEvents();
    return page;
}
