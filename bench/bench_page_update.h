#pragma once
// A page's Update as a user meets it: triggered, its job's results taken in by the event loop,
// then both previews painted (grab()).
#include "gui/shell/ui_page_base.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>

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
