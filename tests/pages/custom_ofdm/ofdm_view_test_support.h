/*
 * Reads an OFDM resource grid view the way a user sees it. cell_pixel maps the centre of a symbol
 * and subcarrier cell through the view box's current ranges and scene rectangle to a pixel of the
 * view, and cell_colour samples that pixel from a grab of the widget. legend_rows reads the legend
 * grid back as swatch and text pairs, and axis hands out one axis item of the plot. The pixel
 * answer is only as current as the last layout, which show_view obtains by waiting for exposure
 * and draining the events.
 */
#pragma once
// Reading the resource grid views as a user sees them: the pixel of a cell's centre, the legend's
// rows, the axes.
#include "gui_test_support.h"
#include "ui_ofdm_grid_item.h"
#include "ui_ofdm_grid_view.h"

#include "gui/vchart/ui_vchart_axis_item.h"
#include "gui/vchart/ui_vchart_edge.h"
#include "gui/vchart/ui_vchart_plot_item.h"
#include "gui/vchart/ui_vchart_plot_widget.h"
#include "gui/vchart/ui_vchart_view_box.h"
#include "gui/vchart/vchart_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace ofdm_view_test {

inline void show_view(QWidget& view, int width = 600, int height = 400)
{
    view.resize(width, height);
    view.show();
    // An ASSERT in a void helper returns only from the helper; the calling test keeps running
    // unless it checks for a fatal failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
}

// The view's pixel under the centre of cell (s, k).
inline QPoint cell_pixel(const ui_ofdm_grid_view_t& view, int symbol, int subcarrier, int fft_length)
{
    ui_vchart_plot_item_t* plot = view.get_plot_item();
    const ui_vchart_view_box_t* box = plot->get_view_box();
    // x is symbol + 0.5, the middle of the symbol's column. y shifts the subcarrier index by half
    // the FFT length with integer division: with an FFT length of 64, subcarrier 32 maps to y = 0
    // and subcarrier 0 to y = -32.
    const QPointF point = data_to_pixel(symbol + 0.5, subcarrier - fft_length / 2, box->get_x_range(),
                                        box->get_y_range(), box->scene_rect());
    // The point is in the plot item's coordinates, so it is mapped into the view to match the grab
    // below.
    return plot->mapTo(&view, point.toPoint());
}

inline QColor cell_colour(ui_ofdm_grid_view_t& view, int symbol, int subcarrier, int fft_length)
{
    // grab renders the view as it is now, so the colour reflects the last repaint.
    return view.grab().toImage().pixelColor(cell_pixel(view, symbol, subcarrier, fft_length));
}

// (swatch style sheet, text) per legend row.
inline QVector<QPair<QString, QString>> legend_rows(const ui_ofdm_grid_view_t& view)
{
    QVector<QPair<QString, QString>> rows;
    QGridLayout* layout = view.get_legend_layout();
    for (int row = 0; row < layout->rowCount(); ++row) {
        // Column 0 holds the swatch and column 1 the label; rows missing either are skipped.
        QLayoutItem* swatch = layout->itemAtPosition(row, 0);
        QLayoutItem* text = layout->itemAtPosition(row, 1);
        if (!swatch || !text)
            continue;
        rows.append({swatch->widget()->styleSheet(), qobject_cast<QLabel*>(text->widget())->text()});
    }
    return rows;
}

inline ui_vchart_axis_item_t* axis(const ui_ofdm_grid_view_t& view, int edge)
{
    // The edge number is passed through to the plot item unchanged.
    return view.get_plot_item()->get_axis(edge);
}

} // namespace ofdm_view_test
