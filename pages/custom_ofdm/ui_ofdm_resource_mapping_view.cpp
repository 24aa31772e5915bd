#include "ui_ofdm_resource_mapping_view.h"

#include "ui_ofdm_grid_item.h"

#include <QtWidgets/QGridLayout>

ui_ofdm_resource_mapping_view_t::ui_ofdm_resource_mapping_view_t(QWidget* parent) : ui_ofdm_grid_view_t(parent)
{
    add_grid_item(preamble_item, QColor(preamble_colour_));
    add_grid_item(data_item, QColor(data_colour_));
    add_grid_item(pilot_item, QColor(pilot_colour_));
    add_grid_item(selection_item, QColor(selection_colour_));
    install_axes();
    add_legend_row(0, data_colour_, tr("Data"));
    add_legend_row(1, pilot_colour_, tr("Pilot"));
    add_legend_row(2, preamble_colour_, tr("Preamble"));
    add_legend_row(3, selection_colour_, tr("Selected"));
    get_legend_layout()->setRowStretch(4, 1);
}

ui_ofdm_grid_item_t* ui_ofdm_resource_mapping_view_t::get_item(item_t item) const
{
    for (ui_ofdm_grid_item_t* grid_item : get_grid_items()) {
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
    ofdm_resource_grid_t grid(symbolNum, fftLength);
    paint_cells(grid, preambleMap, preamble_item);
    paint_cells(grid, dataMap, data_item);
    paint_cells(grid, pilotMap, pilot_item);
    paint_cells(grid, selectMap, selection_item);
    grid.finish();
    set_resource_grid(std::move(grid), fftLength, symbolNum);
}
