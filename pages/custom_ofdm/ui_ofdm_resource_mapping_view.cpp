/*
 * Fills the "Resource Mapping" picture. The constructor registers one grid item per mapping kind
 * with its colour, installs the axes and builds a four-row legend. A grid arrives either ready
 * built through set_resource_grid, or as four lists of cell positions that update_resource_mapping
 * paints into a fresh grid before handing it to the same path.
 */
#include "ui_ofdm_resource_mapping_view.h"

#include "ui_ofdm_grid_item.h"

#include <QtWidgets/QGridLayout>

ui_ofdm_resource_mapping_view_t::ui_ofdm_resource_mapping_view_t(QWidget* parent) : ui_ofdm_grid_view_t(parent)
{
    add_grid_item(ofdm_mapping_preamble, QColor(preamble_colour_));
    add_grid_item(ofdm_mapping_data, QColor(data_colour_));
    add_grid_item(ofdm_mapping_pilot, QColor(pilot_colour_));
    add_grid_item(ofdm_mapping_selection, QColor(selection_colour_));
    install_axes();
    add_legend_row(0, data_colour_, tr("Data"));
    add_legend_row(1, pilot_colour_, tr("Pilot"));
    add_legend_row(2, preamble_colour_, tr("Preamble"));
    add_legend_row(3, selection_colour_, tr("Selected"));
    // The stretch goes on the row after the four legend entries, so the entries stay packed at the
    // top of the legend.
    get_legend_layout()->setRowStretch(4, 1);
}

ui_ofdm_grid_item_t* ui_ofdm_resource_mapping_view_t::get_item(ofdm_mapping_item_t item) const
{
    for (ui_ofdm_grid_item_t* grid_item : get_grid_items()) {
        // Items are matched by the number they were registered with above; a kind that was never
        // added gives nullptr.
        if (grid_item->get_number() == item)
            return grid_item;
    }
    return nullptr;
}

void ui_ofdm_resource_mapping_view_t::set_resource_grid(ofdm_resource_grid_t grid, int32_t fftLength,
                                                        int32_t symbolNum)
{
    show_grid(std::move(grid), fftLength, symbolNum);
}

void ui_ofdm_resource_mapping_view_t::update_resource_mapping(QVector<std::pair<double, double>> selectMap,
                                                              QVector<std::pair<double, double>> dataMap,
                                                              QVector<std::pair<double, double>> preambleMap,
                                                              QVector<std::pair<double, double>> pilotMap,
                                                              int32_t fftLength, int32_t symbolNum)
{
    // The grid is sized symbols by FFT length, the same order the page's built grids use.
    ofdm_resource_grid_t grid(symbolNum, fftLength);
    // Selection is painted last, so the selected block's cells show above the kind of their block,
    // as the picture promises; the other three kinds go in before it.
    paint_cells(grid, preambleMap, ofdm_mapping_preamble);
    paint_cells(grid, dataMap, ofdm_mapping_data);
    paint_cells(grid, pilotMap, ofdm_mapping_pilot);
    paint_cells(grid, selectMap, ofdm_mapping_selection);
    grid.finish();
    set_resource_grid(std::move(grid), fftLength, symbolNum);
}
