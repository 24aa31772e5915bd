// The data-item base: data of equal length only, bounds computed once per data set, and the
// signal that announces new data and a new look.
#include "gui_test_support.h"
#include "ui_vchart_data_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(vchart_data_item, refuses_data_of_different_lengths)
{
    ui_vchart_data_item_t item;
    EXPECT_TRUE(item.isHidden());  // drawn by the root only, never laid out
    item.set_data({1, 2, 3}, {4, 5, 6});
    QSignalSpy changed(&item, &ui_vchart_data_item_t::sig_plot_changed);
    debug_line_catcher_t catcher;
    item.set_data({1, 2, 3}, {1, 2, 3, 4});
    EXPECT_EQ(debug_line_catcher_t::lines(), QStringList{"The setting data's shape not equal!"});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(item.get_y_data(), (QVector<double>{4, 5, 6}));
    EXPECT_EQ(item.get_x_bounds(), vchart_range_t(1, 3));
    EXPECT_EQ(item.get_y_bounds(), vchart_range_t(4, 6));
}

TEST(vchart_data_item, bounds_follow_each_new_data_set)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct bounds_case_t {
        const char* name;
        QVector<double> x, y;
        vchart_range_t x_bounds, y_bounds;
    };
    const bounds_case_t cases[] = {
        {"ordinary", {3, -1, 2}, {0.5, -4, 8}, {-1, 3}, {-4, 8}},
        {"single point", {2}, {3}, {2, 2}, {3, 3}},
        // No data: inverted pairs that a union of bounds ignores.
        {"empty", {}, {}, {DBL_MAX, -inf}, {inf, -DBL_MAX}},
    };
    ui_vchart_data_item_t item;
    for (const bounds_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changed(&item, &ui_vchart_data_item_t::sig_plot_changed);
        item.set_data(c.x, c.y);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(item.get_x_bounds(), c.x_bounds);
        EXPECT_EQ(item.get_y_bounds(), c.y_bounds);
    }
    // Data holding NaN has no bounds on that axis.
    item.set_data({0, std::nan(""), 2}, {1, 2, 3});
    EXPECT_TRUE(std::isnan(item.get_x_bounds().first));
    EXPECT_EQ(item.get_y_bounds(), vchart_range_t(1, 3));
}

TEST(vchart_data_item, attribute_changes_announce_a_new_look)
{
    ui_vchart_data_item_t item;
    QSignalSpy changed(&item, &ui_vchart_data_item_t::sig_plot_changed);
    item.set_attribute(QStringLiteral("pen_color"), QColor(Qt::red));
    item.set_attribute(QStringLiteral("pen_color"), QColor(Qt::red));
    EXPECT_EQ(changed.count(), 1);
}

TEST(vchart_data_item, view_helpers_read_the_plot_items_view_box)
{
    ui_vchart_data_item_t outside;
    EXPECT_EQ(outside.get_view_x_range(), vchart_range_t(0, 0));
    EXPECT_TRUE(outside.get_view_scene_rect().isNull());

    ui_vchart_plot_item_t plot;
    lay_out(&plot, QSize(200, 100));
    auto* item = new ui_vchart_data_item_t;
    plot.add_item(item);
    plot.get_view_box()->set_range(1, 2, 3, 4);
    EXPECT_EQ(item->get_view_x_range(), vchart_range_t(1, 2));
    EXPECT_EQ(item->get_view_y_range(), vchart_range_t(3, 4));
    EXPECT_EQ(item->get_view_scene_rect(), QRect(0, 0, 200, 100));
}

TEST(vchart_data_item, bounds_of_a_kept_axis_follow_its_values)
{
    ui_vchart_data_item_t item;
    QVector<double> x{0, 1, 2};
    item.set_data(x, {5, 6, 7});
    EXPECT_EQ(item.get_x_bounds(), vchart_range_t(0, 2));
    // The same x vector with new y: new y bounds, the x bounds as they were.
    item.set_data(x, {-1, 9, 3});
    EXPECT_EQ(item.get_x_bounds(), vchart_range_t(0, 2));
    EXPECT_EQ(item.get_y_bounds(), vchart_range_t(-1, 9));
    // The caller's vector changed in place after it was handed over: a new data set.
    x[2] = 40;
    item.set_data(x, {-1, 9, 3});
    EXPECT_EQ(item.get_x_bounds(), vchart_range_t(0, 40));
    // A vector of other values at the same length.
    item.set_data({-3, 1, 2}, {-1, 9, std::nan("")});
    EXPECT_EQ(item.get_x_bounds(), vchart_range_t(-3, 2));
    EXPECT_TRUE(std::isnan(item.get_y_bounds().first));
}
