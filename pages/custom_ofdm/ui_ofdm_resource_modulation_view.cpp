/*
 * Turns per-modulation lists of cell coordinates into one resource grid and shows it.
 * update_resource_modulation paints the cells of each valid key into a fresh grid, using that
 * key's item number. set_resource_grid then rebuilds the plot items, axes and legend for the
 * sorted, de-duplicated keys, and finally hands the grid to the base view.
 */
#include "ui_ofdm_resource_modulation_view.h"

#include "ui_ofdm_grid_item.h"

#include "gui/vchart/ui_vchart_axis_item.h"
#include "gui/vchart/ui_vchart_edge.h"
#include "gui/vchart/ui_vchart_plot_item.h"
#include "gui/vchart/ui_vchart_view_box.h"

#include <algorithm>

ui_ofdm_resource_modulation_view_t::ui_ofdm_resource_modulation_view_t(QWidget* parent)
    : ui_ofdm_grid_view_t(parent)
{
}

void ui_ofdm_resource_modulation_view_t::update_resource_modulation(
    QMap<modulation_type_t, QVector<std::pair<double, double>>> dataMap, int32_t fftLength, int32_t symbolNum)
{
    ofdm_resource_grid_t grid(symbolNum, fftLength);
    std::vector<modulation_type_t> keys;
    for (auto it = dataMap.cbegin(); it != dataMap.cend(); ++it) {
        // A key outside [0, modulation_type_count) is skipped entirely: none of its cells are
        // painted and it gets no plot item or legend row.
        if (it.key() < 0 || it.key() >= modulation_type_count)
            continue;
        keys.push_back(it.key());
        paint_cells(grid, it.value(), modulation_item_number(it.key()));
    }
    grid.finish();
    set_resource_grid(std::move(grid), fftLength, symbolNum, std::move(keys));
}

void ui_ofdm_resource_modulation_view_t::set_resource_grid(ofdm_resource_grid_t grid, int32_t fftLength,
                                                           int32_t symbolNum, std::vector<modulation_type_t> keys)
{
    // Sorting before unique makes repeated keys adjacent so they collapse to one. For example,
    // keys {3, 1, 3} give one item each for 1 and 3, and the legend lists 1 before 3.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Out-of-range keys are filtered here as well, because callers of set_resource_grid may pass
    // keys that never went through the check in update_resource_modulation.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](modulation_type_t key) { return key < 0 || key >= modulation_type_count; }),
               keys.end());
    ui_vchart_plot_item_t* plot = get_plot_item();
    // Items are removed from the last index down, so the indexes still to be removed stay valid
    // while the list shrinks.
    for (int i = plot->get_items().size() - 1; i >= 0; --i)
        plot->remove_item(i);
    for (modulation_type_t key : keys)
        add_grid_item(modulation_item_number(key), QColor(modulation_type_colour(key)));
    install_axes();
    clear_legend();
    int row = 0;
    for (modulation_type_t key : keys)
        add_legend_row(row++, modulation_type_colour(key), modulation_type_name(key));
    show_grid(std::move(grid), fftLength, symbolNum);
}

void ui_ofdm_resource_modulation_view_t::showEvent(QShowEvent*)
{
    ui_vchart_plot_item_t* plot = get_plot_item();
    // On each show, the left and bottom axes that exist are told again about the plot's view box.
    for (int edge : {int(ui_vchart_edge_left), int(ui_vchart_edge_bottom)}) {
        if (ui_vchart_axis_item_t* axis = plot->get_axis(edge))
            axis->linked_view_changed(plot->get_view_box());
    }
}
