// The two resource grid views: cell geometry, stacking, legend, axes and both entries (cell lists
// and a built grid) giving the same items and picture.
#include "ofdm_view_test_support.h"
#include "ui_ofdm_resource_mapping_view.h"
#include "ui_ofdm_resource_modulation_view.h"

#include <QtGui/QImage>

using namespace ofdm_view_test;
using cells_t = QVector<std::pair<double, double>>;

namespace {

// Expected fill colours of the four mapping items; k_selected is lower case, as in the mapping
// legend's style sheet.
const QColor k_data("#FFD700"), k_pilot("#599A39"), k_preamble("#0000FF"), k_selected("#00ff00");

// Returns every (symbol, subcarrier) pair of the inclusive rectangle, symbol by symbol, e.g.
// block(2, 3, 10, 11) gives 4 cells; it is empty when s1 < s0 or k1 < k0.
cells_t block(int s0, int s1, int k0, int k1)
{
    cells_t cells;
    for (int s = s0; s <= s1; ++s)
        for (int k = k0; k <= k1; ++k)
            cells.append({double(s), double(k)});
    return cells;
}

// An item's x data is its symbol extent [min, max + 1]; its y data is its subcarrier extent
// centred on fft / 2 and widened by half a cell, e.g. subcarrier 32 of 64 gives -0.5 to 0.5 and
// subcarrier 62 of 63 gives 62 - 31 = 31, so 30.5 to 31.5.
TEST(ofdm_resource_views, cell_geometry_follows_the_fft_centre)
{
    struct case_t {
        int fft;
        int symbol, subcarrier;
        QVector<double> x, y;
    } cases[] = {{64, 3, 32, {3, 4}, {-0.5, 0.5}},
                 {64, 0, 0, {0, 1}, {-32.5, -31.5}},
                 {63, 2, 31, {2, 3}, {-0.5, 0.5}},
                 {63, 5, 62, {5, 6}, {30.5, 31.5}}};
    for (const case_t& c : cases) {
        ui_ofdm_resource_mapping_view_t view;
        // Arguments are selection, data, preamble and pilot cells, then fft length and symbol
        // count; here the single cell is data.
        view.update_resource_mapping({}, {{double(c.symbol), double(c.subcarrier)}}, {}, {}, c.fft, 10);
        ui_ofdm_grid_item_t* data = view.get_item(ofdm_mapping_data);
        EXPECT_EQ(data->get_x_data(), c.x) << c.fft << " " << c.subcarrier;
        EXPECT_EQ(data->get_y_data(), c.y) << c.fft << " " << c.subcarrier;
        // contains_cell takes the raw subcarrier index, not the centred one.
        EXPECT_TRUE(data->contains_cell(c.symbol, c.subcarrier));
        EXPECT_EQ(data->get_cell_count(), 1u);
    }
}

TEST(ofdm_resource_views, counts_bounds_and_empty_lists)
{
    ui_ofdm_resource_mapping_view_t view;
    // The 4 selected cells lie inside the 6 x 13 data block, and data covers symbol 0, subcarriers
    // 8 to 20, of the preamble row.
    view.update_resource_mapping(block(2, 3, 10, 11), block(0, 5, 8, 20), block(0, 0, 0, 63), {}, 64, 6);
    struct case_t {
        ofdm_mapping_item_t item;
        std::size_t cells;
        QVector<double> x, y;
    } cases[] = {{ofdm_mapping_selection, 4, {2, 4}, {-22.5, -20.5}},
                 {ofdm_mapping_data, 6 * 13 - 4, {0, 6}, {-24.5, -11.5}},
                 {ofdm_mapping_preamble, 64 - 13, {0, 1}, {-32.5, 31.5}},  // data lies above
                 {ofdm_mapping_pilot, 0, {}, {}}};
    for (const case_t& c : cases) {
        ui_ofdm_grid_item_t* item = view.get_item(c.item);
        EXPECT_EQ(item->get_cell_count(), c.cells) << int(c.item);
        EXPECT_EQ(item->get_x_data(), c.x) << int(c.item);
        EXPECT_EQ(item->get_y_data(), c.y) << int(c.item);
    }
    // The selection lies above the data it covers.
    EXPECT_FALSE(view.get_item(ofdm_mapping_data)->contains_cell(2, 10));
    EXPECT_TRUE(view.get_item(ofdm_mapping_selection)->contains_cell(2, 10));

    // An update with empty lists clears the cells from the earlier update from every item.
    view.update_resource_mapping({}, {}, {}, {}, 128, 5);
    for (ui_ofdm_grid_item_t* item : view.get_grid_items())
        EXPECT_TRUE(item->get_x_data().isEmpty());
    // The tick limits are fft + 1 on the left and, for 5 symbols, 7 at the bottom.
    EXPECT_EQ(axis(view, ui_vchart_edge_left)->get_max_tick_count(), 129);
    EXPECT_EQ(axis(view, ui_vchart_edge_bottom)->get_max_tick_count(), 7);
}

TEST(ofdm_resource_views, tick_limits)
{
    struct case_t {
        int fft, symbols, left, bottom;
    } cases[] = {{64, 140, 65, 141}, {64, 5, 65, 7}, {2048, 14, 2049, 15}, {63, 13, 64, 15}};
    for (const case_t& c : cases) {
        ui_ofdm_resource_mapping_view_t mapping;
        mapping.update_resource_mapping({}, {}, {}, {}, c.fft, c.symbols);
        ui_ofdm_resource_modulation_view_t modulation;
        // Both views are set with no cells, so only fft and symbols drive the axes.
        modulation.update_resource_modulation({}, c.fft, c.symbols);
        for (ui_ofdm_grid_view_t* view : {static_cast<ui_ofdm_grid_view_t*>(&mapping),
                                          static_cast<ui_ofdm_grid_view_t*>(&modulation)}) {
            EXPECT_EQ(axis(*view, ui_vchart_edge_left)->get_max_tick_count(), c.left) << c.symbols;
            EXPECT_EQ(axis(*view, ui_vchart_edge_bottom)->get_max_tick_count(), c.bottom) << c.symbols;
        }
    }
}

TEST(ofdm_resource_views, axes_titles_and_sizes)
{
    ui_ofdm_resource_mapping_view_t mapping;
    ui_ofdm_resource_modulation_view_t modulation;
    // The modulation view has no left axis until its first update; the mapping view is checked
    // without any update.
    EXPECT_EQ(axis(modulation, ui_vchart_edge_left), nullptr);  // none before the first update
    modulation.update_resource_modulation({}, 64, 10);
    for (ui_ofdm_grid_view_t* view :
         {static_cast<ui_ofdm_grid_view_t*>(&mapping), static_cast<ui_ofdm_grid_view_t*>(&modulation)}) {
        EXPECT_EQ(axis(*view, ui_vchart_edge_left)->get_label(), "Subcarriers");
        EXPECT_EQ(axis(*view, ui_vchart_edge_left)->maximumWidth(), 64);
        EXPECT_EQ(axis(*view, ui_vchart_edge_bottom)->get_label(), "Symbols");
        EXPECT_EQ(axis(*view, ui_vchart_edge_bottom)->maximumHeight(), 32);
        // A maximum height of 0 hides the top axis, while a right axis still exists.
        EXPECT_EQ(axis(*view, ui_vchart_edge_top)->maximumHeight(), 0);
        EXPECT_NE(axis(*view, ui_vchart_edge_right), nullptr);
        EXPECT_EQ(axis(*view, ui_vchart_edge_left)->get_attribute("grid_line_style").toInt(), int(Qt::DotLine));
        // Integer snap is on, so zoomed ranges stop on whole cells.
        EXPECT_TRUE(view->get_plot_item()->get_view_box()->get_integer_snap());
    }
}

// The mapping legend has these four rows in this order even before any cells are set.
TEST(ofdm_resource_views, mapping_legend_order_and_swatches)
{
    ui_ofdm_resource_mapping_view_t view;
    const QVector<QPair<QString, QString>> expected = {{"background:#FFD700", "Data"},
                                                       {"background:#599A39", "Pilot"},
                                                       {"background:#0000FF", "Preamble"},
                                                       {"background:#00ff00", "Selected"}};
    EXPECT_EQ(legend_rows(view), expected);
}

// Keys are inserted in another order than the legend shows; QMap iterates in key order, and the
// expected rows follow that order.
TEST(ofdm_resource_views, modulation_legend_lists_present_keys_in_order)
{
    ui_ofdm_resource_modulation_view_t view;
    QMap<modulation_type_t, cells_t> data;
    data[modulation_selected] = block(1, 1, 4, 4);
    data[modulation_64qam] = block(0, 3, 0, 9);
    data[modulation_bpsk] = {};  // an empty key keeps its legend row
    data[modulation_iq_values] = block(4, 4, 0, 9);
    // Running the same update twice checks that old items and legend rows are replaced, not added
    // to.
    for (int pass = 0; pass < 2; ++pass) {  // the same update twice gives the same picture
        view.update_resource_modulation(data, 64, 5);
        QCoreApplication::processEvents();
        // Legend widgets queued for deletion are destroyed before the layout is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QVector<QPair<QString, QString>> expected = {{"background:gray", "BPSK"},
                                                           {"background:blue", "64QAM"},
                                                           {"background:white", "IQ Values"},
                                                           {"background:lime", "Selected"}};
        EXPECT_EQ(legend_rows(view), expected);
        // Eight layout items are four rows of swatch plus label.
        EXPECT_EQ(view.get_legend_layout()->count(), 8);
        ASSERT_EQ(view.get_grid_items().size(), 4);
        // Item 0 is the empty BPSK key: no cells and no extent, yet it keeps its legend row.
        EXPECT_EQ(view.get_grid_items()[0]->get_cell_count(), 0u);
        EXPECT_TRUE(view.get_grid_items()[0]->get_x_data().isEmpty());
        // 64QAM has 4 x 10 = 40 cells, less the one selected cell at (1, 4).
        EXPECT_EQ(view.get_grid_items()[1]->get_cell_count(), 39u);
        EXPECT_EQ(view.get_grid_items()[3]->get_cell_count(), 1u);
        EXPECT_EQ(view.get_grid_items()[1]->get_attribute("brush_color").value<QColor>(), QColor("blue"));
    }
    // An update with no keys removes every item and legend row.
    view.update_resource_modulation({}, 64, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.get_grid_items().isEmpty());
    EXPECT_EQ(view.get_legend_layout()->count(), 0);
}

TEST(ofdm_resource_views, selected_cells_show_over_data)
{
    ui_ofdm_resource_mapping_view_t view;
    // The view is shown before the update, so the update is drawn on a visible widget.
    show_view(view);
    view.update_resource_mapping(block(3, 4, 20, 21), block(0, 9, 16, 47), block(0, 0, 0, 63), block(5, 5, 0, 63),
                                 64, 10);
    QCoreApplication::processEvents();
    struct case_t {
        int s, k;
        QColor colour;
    } cases[] = {{3, 20, k_selected}, {4, 21, k_selected}, {2, 20, k_data},
                 {0, 5, k_preamble}, {5, 30, k_pilot},     {7, 30, k_data}};
    for (const case_t& c : cases)
        EXPECT_EQ(cell_colour(view, c.s, c.k, 64), c.colour) << c.s << "," << c.k;
}

// Many cells share each pixel here, and the lone selected cell must still show its own colour
// rather than that of the data around it.
TEST(ofdm_resource_views, zoomed_out_a_lone_selected_cell_keeps_its_colour)
{
    // 1500 x 3000 cells in a plot of a few hundred pixels: each pixel covers several cells.
    const int symbols = 1500, fft = 3000;
    // The grid takes symbols as rows and fft as columns, and each row is filled with the data item
    // number.
    ofdm_resource_grid_t grid(symbols, fft);
    for (int s = 0; s < symbols; ++s)
        std::fill(grid.row(s), grid.row(s) + fft, std::uint8_t(ofdm_mapping_data));
    grid.paint_cell(777, 1234, ofdm_mapping_selection);
    // finish() is called after painting and before the grid is handed to a view, as in every test
    // that builds a grid.
    grid.finish();
    ui_ofdm_resource_mapping_view_t view;
    show_view(view, 500, 350);
    view.set_resource_grid(std::move(grid), fft, symbols);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell_colour(view, 777, 1234, fft), k_selected);
    EXPECT_EQ(cell_colour(view, 100, 100, fft), k_data);
}

// The images must match, so painting the grid in this order has to give the stacking the lists
// give: selection and pilot over data, data over preamble.
TEST(ofdm_resource_views, lists_and_built_grid_give_the_same_items_and_picture)
{
    const cells_t select = block(2, 2, 10, 30), data = block(0, 13, 5, 58), preamble = block(0, 1, 0, 63),
                  pilot = block(0, 13, 40, 40);
    ui_ofdm_resource_mapping_view_t from_lists, from_grid;
    show_view(from_lists);
    show_view(from_grid);
    from_lists.update_resource_mapping(select, data, preamble, pilot, 64, 14);
    ofdm_resource_grid_t grid(14, 64);
    ui_ofdm_grid_view_t::paint_cells(grid, pilot, ofdm_mapping_pilot);
    ui_ofdm_grid_view_t::paint_cells(grid, select, ofdm_mapping_selection);
    ui_ofdm_grid_view_t::paint_cells(grid, data, ofdm_mapping_data);
    ui_ofdm_grid_view_t::paint_cells(grid, preamble, ofdm_mapping_preamble);
    grid.finish();
    from_grid.set_resource_grid(std::move(grid), 64, 14);
    QCoreApplication::processEvents();
    const auto a = from_lists.get_grid_items(), b = from_grid.get_grid_items();
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        // Items are compared pairwise by item number, extents and cell count.
        EXPECT_EQ(a[i]->get_number(), b[i]->get_number());
        EXPECT_EQ(a[i]->get_x_data(), b[i]->get_x_data());
        EXPECT_EQ(a[i]->get_y_data(), b[i]->get_y_data());
        EXPECT_EQ(a[i]->get_cell_count(), b[i]->get_cell_count());
    }
    // The two widgets must render pixel for pixel the same.
    EXPECT_EQ(from_lists.grab().toImage(), from_grid.grab().toImage());

    ui_ofdm_resource_modulation_view_t mod_lists, mod_grid;
    show_view(mod_lists);
    show_view(mod_grid);
    QMap<modulation_type_t, cells_t> map;
    map[modulation_qpsk] = data;
    map[modulation_selected] = select;
    mod_lists.update_resource_modulation(map, 64, 14);
    ofdm_resource_grid_t grid2(14, 64);
    // modulation_item_number turns each key into the item number painted into the grid.
    ui_ofdm_grid_view_t::paint_cells(grid2, data, modulation_item_number(modulation_qpsk));
    ui_ofdm_grid_view_t::paint_cells(grid2, select, modulation_item_number(modulation_selected));
    grid2.finish();
    // The keys passed with the grid must give the same legend as the map gives the list entry.
    mod_grid.set_resource_grid(std::move(grid2), 64, 14, {modulation_selected, modulation_qpsk});
    QCoreApplication::processEvents();
    EXPECT_EQ(legend_rows(mod_lists), legend_rows(mod_grid));
    EXPECT_EQ(mod_lists.grab().toImage(), mod_grid.grab().toImage());
}

// Once the view is shown, each axis range equals the view box range on its side.
TEST(ofdm_resource_views, show_event_hands_the_ranges_to_the_axes)
{
    ui_ofdm_resource_modulation_view_t view;
    QMap<modulation_type_t, cells_t> map;
    map[modulation_16qam] = block(0, 9, 0, 63);
    view.update_resource_modulation(map, 64, 10);
    show_view(view);
    const ui_vchart_view_box_t* box = view.get_plot_item()->get_view_box();
    EXPECT_EQ(axis(view, ui_vchart_edge_bottom)->get_range_min(), box->get_x_range().first);
    EXPECT_EQ(axis(view, ui_vchart_edge_bottom)->get_range_max(), box->get_x_range().second);
    EXPECT_EQ(axis(view, ui_vchart_edge_left)->get_range_max(), box->get_y_range().second);
    // For 10 symbols, the x range reaches at least from 0 to 10.
    EXPECT_LE(box->get_x_range().first, 0);
    EXPECT_GE(box->get_x_range().second, 10);
}

} // namespace
