/*
 * Shows a constellation chart that fills this frame and mirrors the constellation held by the
 * configuration's engine. The constructor styles the chart, shows five placeholder points and
 * connects the engine's constellation signal to update_constellation. update_constellation copies
 * each engine entry into matching coordinate and symbol lists and passes them to the chart.
 * set_cfg rebinds to a new configuration and redraws at once, and resizeEvent keeps the chart
 * covering the frame.
 */
#include "ui_constellation_info_view.h"

#include "ui_constellation_chart.h"
#include "ui_constellation_scatter.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"

#include <QtWidgets/QLayout>

ui_constellation_info_view_t::ui_constellation_info_view_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : QFrame(parent), cfg(cfg_)
{
    chart = new ui_constellation_chart_t(this);
    chart->setObjectName(QStringLiteral("ModulationBoxConstellation"));
    chart->set_viewer_enabled(true);
    // With the markers hidden, a press still records a selected index in the scatter, but no
    // filled circle is drawn for it.
    chart->get_scatter()->set_selection_visible(false);
    ui_vchart_plot_item_t* plot = chart->get_plot_item();
    if (QLayout* layout = plot->layout())
        layout->setContentsMargins(4, 4, 4, 4);
    if (ui_vchart_axis_item_t* left = plot->get_axis(2))
        left->setFixedWidth(24);
    if (ui_vchart_axis_item_t* bottom = plot->get_axis(8))
        bottom->setFixedHeight(16);
    // Placeholder points until the engine's first signal.
    chart->set_constellation_data({-1.2, -1.2, 0, 1.2, 1.2}, {1.2, -1.2, 0, 1.2, -1.2}, {});
    // UniqueConnection stops a second connection to the same engine, so each signal still triggers
    // only one redraw.
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_constellation, this,
            &ui_constellation_info_view_t::update_constellation, Qt::UniqueConnection);
}

void ui_constellation_info_view_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_constellation, this,
            &ui_constellation_info_view_t::update_constellation, Qt::UniqueConnection);
    // The new engine may already hold data and need not signal again, so the chart is refreshed
    // here instead of waiting.
    update_constellation();
}

void ui_constellation_info_view_t::update_constellation()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    QVector<double> x;
    QVector<double> y;
    std::vector<unsigned int> symbols;
    // Each entry pairs a symbol value (first) with a complex point (second): the real part goes on
    // x and the imaginary part on y, and all three lists grow together so they stay index-aligned.
    for (const auto& entry : engine->get_constellation_data()) {
        x.push_back(entry.second.real());
        y.push_back(entry.second.imag());
        symbols.push_back(entry.first);
    }
    chart->set_constellation_data(x, y, symbols);
    chart->set_show_symbol(engine->get_show_constellation_symbol());
}

void ui_constellation_info_view_t::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The chart is not in a layout, so its geometry has to be set on every resize to cover the
    // whole frame.
    chart->setGeometry(0, 0, width(), height());
}
