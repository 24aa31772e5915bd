// The plot item: the grid around its view box, axis placement, replacement and removal, data
// items added once and removed by index, and the links that follow a replaced view box.
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QGridLayout>

namespace {

// Pairs an edge constant with the row and column of the plot item's grid where that edge's axis is
// placed; cell (2, 1) between them belongs to the view box.
struct edge_cell_t {
    int edge;
    int row, column;
};
// Top sits above the view box cell, left and right beside it, bottom below it; the tests walk this
// table in this order, so the last axis appended to the children is the bottom one.
const edge_cell_t k_edge_cells[] = {
    {ui_vchart_edge_top, 1, 1},
    {ui_vchart_edge_left, 2, 0},
    {ui_vchart_edge_right, 2, 2},
    {ui_vchart_edge_bottom, 3, 1},
};

// Assumes the plot item's layout is a QGridLayout; an empty cell gives nullptr, which lets the
// tests check that a removed axis also left its cell.
QWidget* widget_at(const ui_vchart_plot_item_t& plot, int row, int column)
{
    auto* grid = static_cast<QGridLayout*>(plot.layout());
    QLayoutItem* entry = grid->itemAtPosition(row, column);
    return entry ? entry->widget() : nullptr;
}

} // namespace

// A new plot item owns exactly one child, its view box, placed in the centre cell and expanding
// both ways so it takes whatever room the axes leave.
TEST(vchart_plot_item, starts_with_a_view_box_in_the_centre_cell)
{
    ui_vchart_plot_item_t plot;
    ui_vchart_view_box_t* vb = plot.get_view_box();
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(widget_at(plot, 2, 1), vb);
    EXPECT_EQ(vb->parentWidget(), &plot);
    // Axes and data items are appended after the view box, so it is always the first child here.
    EXPECT_EQ(plot.get_children(), (QVector<ui_vchart_graphics_t*>{vb}));
    EXPECT_TRUE(plot.get_items().isEmpty());
    for (const edge_cell_t& cell : k_edge_cells)
        EXPECT_EQ(plot.get_axis(cell.edge), nullptr);
    EXPECT_EQ(vb->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(vb->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

// Each axis is created without a parent; set_axis reparents it to the plot and links it to the
// current view box.
TEST(vchart_plot_item, axes_take_the_cell_of_their_edge_and_follow_the_view_box)
{
    ui_vchart_plot_item_t plot;
    ui_vchart_view_box_t* vb = plot.get_view_box();
    for (const edge_cell_t& cell : k_edge_cells) {
        SCOPED_TRACE(cell.edge);
        auto* axis = new ui_vchart_axis_item_t(cell.edge);
        plot.set_axis(cell.edge, axis);
        EXPECT_EQ(plot.get_axis(cell.edge), axis);
        EXPECT_EQ(widget_at(plot, cell.row, cell.column), axis);
        EXPECT_EQ(axis->get_linked_view(), vb);
        EXPECT_EQ(axis->get_parent_item(), &plot);
        // Every set_axis appends to the children, so the new axis is the last entry after each
        // step.
        EXPECT_EQ(plot.get_children().last(), axis);
    }
    // set_range takes x min, x max, y min, y max: -3..3 reaches the top and bottom axes, 10..20
    // the left and right ones, so horizontal edges follow x and vertical edges follow y.
    vb->set_range(-3, 3, 10, 20);
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_bottom)->get_range_max(), 3);
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_top)->get_range_min(), -3);
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_left)->get_range_min(), 10);
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_right)->get_range_max(), 20);
}

// Setting a bottom axis on the left edge is refused with one debug line, and the left axis stays
// in its cell.
TEST(vchart_plot_item, a_mismatched_axis_changes_nothing)
{
    ui_vchart_plot_item_t plot;
    auto* left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
    plot.set_axis(ui_vchart_edge_left, left);
    auto* bottom = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    {
        // The catcher collects debug output only while it lives, so this scope limits it to the
        // one refused call.
        debug_line_catcher_t catcher;
        plot.set_axis(ui_vchart_edge_left, bottom);
        EXPECT_EQ(debug_line_catcher_t::lines(), QStringList{"Axis plot edge is not matched"});
    }
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_left), left);
    EXPECT_EQ(widget_at(plot, 2, 0), left);
    EXPECT_FALSE(plot.has_child(bottom));
    // The plot never took the refused axis, so the test still owns it and must delete it.
    delete bottom;
}

TEST(vchart_plot_item, replaced_and_removed_axes_leave_and_are_deleted_later)
{
    ui_vchart_plot_item_t plot;
    // QPointer turns null when the axis is destroyed, which is how the deferred deletion is
    // observed.
    QPointer<ui_vchart_axis_item_t> first = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    plot.set_axis(ui_vchart_edge_bottom, first);
    QPointer<ui_vchart_axis_item_t> second = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    // Replacing the first axis takes it out of the children and the cell; it is not deleted at
    // once.
    plot.set_axis(ui_vchart_edge_bottom, second);
    plot.set_axis(ui_vchart_edge_bottom, second);  // already placed: nothing
    EXPECT_FALSE(plot.has_child(first));
    EXPECT_EQ(widget_at(plot, 3, 1), second.data());
    // Once deferred deletes run, only the replaced axis is gone.
    run_deferred_deletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());

    // A null axis clears the edge: no axis, an empty cell and no child entry.
    plot.set_axis(ui_vchart_edge_bottom, nullptr);
    EXPECT_EQ(plot.get_axis(ui_vchart_edge_bottom), nullptr);
    EXPECT_EQ(widget_at(plot, 3, 1), nullptr);
    EXPECT_FALSE(plot.has_child(second));
    // A second null call on an empty edge must leave the children unchanged, with only the view
    // box left at the end.
    plot.set_axis(ui_vchart_edge_bottom, nullptr);
    run_deferred_deletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(plot.get_children().size(), 1);
}

TEST(vchart_plot_item, items_are_added_once_and_removed_by_index)
{
    ui_vchart_plot_item_t plot;
    ui_vchart_view_box_t* vb = plot.get_view_box();
    // Adding an item makes the view box emit its status signal once.
    QSignalSpy status(vb, &ui_vchart_view_box_t::sig_status_changed);
    auto* low = new line_item_t;
    low->set_data({0, 1}, {0, 1});
    auto* wide = new line_item_t;
    wide->set_data({-10, 10}, {0, 1});

    plot.add_item(low);
    EXPECT_EQ(status.count(), 1);
    plot.add_item(low);  // no second entry, no second set of connections
    EXPECT_EQ(status.count(), 1);
    // A null item is ignored, so the item count stays at one.
    plot.add_item(nullptr);
    EXPECT_EQ(plot.get_items().size(), 1);
    // An added item is reparented to the plot and stays hidden.
    EXPECT_FALSE(low->isVisible());
    EXPECT_EQ(low->parentWidget(), &plot);
    status.clear();
    // Changing the data of an added item reaches the view box: one status signal and an x auto
    // range that follows the new 0..2.
    low->set_data({0, 2}, {0, 1});
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(vb->get_x_range(), vchart_range_t(0, 2));

    // The x auto range spans all items, so adding -10..10 widens it from 0..2 to -10..10.
    plot.add_item(wide);
    EXPECT_EQ(vb->get_x_range(), vchart_range_t(-10, 10));
    EXPECT_EQ(plot.get_children().last(), wide);

    // Indices outside 0..1 are ignored.
    plot.remove_item(-1);
    plot.remove_item(2);
    EXPECT_EQ(plot.get_items().size(), 2);
    QPointer<line_item_t> removed(wide);
    // Index 1 is the second item added; removing it shrinks the auto range back to 0..2, and the
    // item is deleted later.
    plot.remove_item(1);
    EXPECT_EQ(plot.get_items(), (QVector<ui_vchart_data_item_t*>{low}));
    EXPECT_EQ(vb->get_x_range(), vchart_range_t(0, 2));
    run_deferred_deletes();
    EXPECT_TRUE(removed.isNull());
}

TEST(vchart_plot_item, a_new_view_box_takes_over_the_placed_axes_and_items)
{
    ui_vchart_plot_item_t plot;
    auto* axis = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    plot.set_axis(ui_vchart_edge_bottom, axis);
    auto* item = new line_item_t;
    item->set_data({1, 5}, {0, 1});
    plot.add_item(item);
    // The old view box is held in a QPointer to see that replacing it deletes it later.
    QPointer<ui_vchart_view_box_t> old = plot.get_view_box();

    auto* fresh = new ui_vchart_view_box_t;
    // The same box again and a null box are both ignored, so fresh stays the current view box.
    plot.set_view_box(fresh);
    plot.set_view_box(fresh);  // the current box again: nothing, it stays alive
    plot.set_view_box(nullptr);
    EXPECT_EQ(plot.get_view_box(), fresh);
    EXPECT_EQ(widget_at(plot, 2, 1), fresh);
    // The placed axis is relinked to the fresh box, and the fresh box ranges over the item's data
    // 1..5 at once.
    EXPECT_EQ(axis->get_linked_view(), fresh);
    EXPECT_EQ(fresh->get_x_range(), vchart_range_t(1, 5));
    // The box paints first, under the axis and the item placed before it.
    EXPECT_EQ(plot.get_children(), (QVector<ui_vchart_graphics_t*>{fresh, axis, item}));
    run_deferred_deletes();
    EXPECT_TRUE(old.isNull());

    // The item's data signals now reach the fresh box: one status signal, the new x range, and the
    // axis maximum through its link.
    QSignalSpy status(fresh, &ui_vchart_view_box_t::sig_status_changed);
    item->set_data({2, 9}, {0, 1});
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(fresh->get_x_range(), vchart_range_t(2, 9));
    EXPECT_EQ(axis->get_range_max(), 9);
    // rebuilds counts the item's rebuilds; a range change on the fresh box must raise it, so the
    // range connection moved to the new box too.
    const int rebuilds = item->rebuilds;
    fresh->set_x_range(0, 1);
    EXPECT_GT(item->rebuilds, rebuilds);
}
