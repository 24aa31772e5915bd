// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the two resource views on the 64-point and LTE
// frames, zoomed out and in, and of the IQ values dialog; each also checks a colour it shows.
#include "ofdm_resource_grid_builder.h"
#include "ofdm_test_support.h"
#include "ofdm_view_test_support.h"
#include "ui_ofdm_iq_values_dialog.h"
#include "ui_ofdm_resource_mapping_view.h"
#include "ui_ofdm_resource_modulation_view.h"

#include "engines/custom_ofdm/custom_ofdm_common.h"

using namespace brimvale_test;
using namespace ofdm_view_test;
using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

namespace {

// Both views fed as the page feeds them: the map walked into one grid per view.
struct views_t {
    explicit views_t(cfg_t& cfg)
    {
        // A failed map update is recorded as a failure, but the views are still built from
        // whatever map get_resource_map then returns.
        EXPECT_TRUE(cfg.output.update_resource_map());
        const auto& map = cfg.output.get_resource_map();
        // fft and symbols are stored so the tests can turn element indices into map columns and
        // size their zoom windows.
        fft = cfg.settings.get_fft_length();
        symbols = cfg.settings.get_frame_symbol_number();
        // The mapping and modulation grids are walked from the same map and differ only in the
        // item table that gives each cell its item number.
        mapping.set_resource_grid(build_resource_grid(map, fft, mapping_items_of_blocks(cfg)), fft, symbols);
        std::vector<modulation_type_t> keys;
        // keys is filled by the same call that produces items, so the modulation grid's item
        // numbers and the legend keys passed with them come from one source.
        std::vector<std::uint8_t> items = modulation_items_of_blocks(cfg, keys);
        modulation.set_resource_grid(build_resource_grid(map, fft, items), fft, symbols, keys);
        // Both views are shown at one fixed size, so screenshots from separate runs line up.
        show_view(mapping, 900, 500);
        show_view(modulation, 900, 500);
    }
    void zoom(double x0, double x1, double y0, double y1)
    {
        // Both views are cast to their common base so one loop can set the same symbol range on x
        // and subcarrier range on y for each.
        for (ui_ofdm_grid_view_t* view : {static_cast<ui_ofdm_grid_view_t*>(&mapping),
                                          static_cast<ui_ofdm_grid_view_t*>(&modulation)})
            view->get_plot_item()->get_view_box()->set_range(x0, x1, y0, y1);
        // Pending repaints are handled here, so a save that follows captures the new range rather
        // than the old one.
        QCoreApplication::processEvents();
    }
    void save(const QString& name)
    {
        save_screenshot(&mapping, "ofdm_resource_mapping_" + name);
        save_screenshot(&modulation, "ofdm_resource_modulation_" + name);
    }
    // Both are zero until the constructor reads them from the settings.
    int fft = 0, symbols = 0;
    ui_ofdm_resource_mapping_view_t mapping;
    ui_ofdm_resource_modulation_view_t modulation;
};

TEST(ofdm_resource_screenshots, wlan_64_point)
{
    cfg_t cfg;
    cfg.update.setup_64_point_ofdm();
    views_t views(cfg);
    views.save("64_point");
    // The 64-point setup must produce some data cells and a current selection, or the colour check
    // below would have nothing to find.
    EXPECT_GT(views.mapping.get_item(ofdm_mapping_data)->get_cell_count(), 0u);
    EXPECT_GT(views.mapping.get_item(ofdm_mapping_selection)->get_cell_count(), 0u);
    views.zoom(0, 8, -10, 10);
    views.save("64_point_zoomed_in");
    // Cells of the current block are the ones the views draw as selected.
    const auto& cells = cfg.resources.get_block_resource_element_list(cfg.resources.get_current_block_index());
    ASSERT_FALSE(cells.empty());
    // Element subcarriers count from the centre; map columns from the lowest subcarrier.
    const int symbol = cells[0].symbol_index, column = cells[0].subcarrier_index + views.fft / 2;
    // The y range is in centred subcarriers and spans 8 above and 8 below the first cell, so that
    // cell is on screen when its colour is read.
    views.zoom(symbol - 2, symbol + 6, cells[0].subcarrier_index - 8, cells[0].subcarrier_index + 8);
    EXPECT_EQ(cell_colour(views.mapping, symbol, column, views.fft), QColor("#00ff00"));
    // The same cell is checked in both views: "#00ff00" and "lime" name the same colour.
    EXPECT_EQ(cell_colour(views.modulation, symbol, column, views.fft), QColor("lime"));
}

TEST(ofdm_resource_screenshots, lte_downlink)
{
    cfg_t cfg;
    cfg.update.setup_lte_downlink();
    views_t views(cfg);
    views.save("lte");
    // The LTE frame must give the modulation legend at least two rows.
    EXPECT_GE(legend_rows(views.modulation).size(), 2);
    // Every swatch shows its key's colour.
    QGridLayout* legend = views.modulation.get_legend_layout();
    for (int row = 0; row < legend->rowCount(); ++row) {
        QLayoutItem* swatch = legend->itemAtPosition(row, 0);
        // A grid layout row can be empty at column 0, and such rows are skipped.
        if (!swatch)
            continue;
        // A swatch's style sheet is "background:" followed by a colour, so cutting the prefix
        // leaves a name QColor accepts, e.g. "background:blue" gives "blue".
        const QString name = swatch->widget()->styleSheet().mid(int(qstrlen("background:")));
        // The pixel at (5, 5) is read from inside the swatch, and the colour name is printed if
        // the check fails.
        EXPECT_EQ(grabbed_pixel(swatch->widget(), {5, 5}), QColor(name)) << name.toStdString();
    }
    // This zoom shows 28 symbols and 60 subcarriers either side of the centre.
    views.zoom(0, 28, -60, 60);
    views.save("lte_zoomed_in");
}

TEST(ofdm_resource_screenshots, iq_values_dialog)
{
    cfg_t cfg;
    cfg.resources.add_resource_block(dsq::custom_ofdm_mod::k_block_data);
    // The block just added is addressed by the block count read right after adding it.
    const int block = cfg.resources.get_block_count();
    cfg.resources.set_block_payload_type(block, dsq::custom_ofdm_mod::k_payload_iq_value);
    cfg.resources.set_block_symbol_index_list(block, "2:5");
    cfg.resources.set_block_subcarrier_index_list(block, "10:17");
    // 32 values, as many as 4 symbols (2 to 5) times 8 subcarriers (10 to 17).
    dsq::lib_iq_data_arr_t values;
    for (int i = 0; i < 32; ++i)
        values.emplace_back(i % 3 ? 0.5 * i : 0.0, i % 4 == 1 ? -1.0 : 0.25 * i);
    cfg.resources.set_block_payload_iq_data(block, values);
    ui_ofdm_iq_values_dialog_t dialog(&cfg, block);
    dialog.show();
    // The grab needs the window on screen; if it is never exposed, the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    save_screenshot(&dialog, "ofdm_iq_values_dialog");
    // Column 4 is headed by the last symbol of the range 2:5.
    EXPECT_EQ(dialog.get_model()->headerData(4, Qt::Horizontal).toString(), "Symbol5");
}

} // namespace
