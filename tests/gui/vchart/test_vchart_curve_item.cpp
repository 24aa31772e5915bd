// The curve item: min/max thinning, the pixel path for clipped and unclipped data, and the path
// cache that survives repaints and look changes but follows data, ranges and size.
#include "gui_test_support.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

const double nan_value = std::numeric_limits<double>::quiet_NaN();

QVector<double> ramp(int n)
{
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = i;
    return values;
}

// The path's points in order, with the moves that start each stretch of line.
struct path_point_t {
    QPointF point;
    bool move;
};

QVector<path_point_t> path_points(const QPainterPath& path)
{
    QVector<path_point_t> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        points.append({QPointF(e.x, e.y), e.isMoveTo()});
    }
    return points;
}

// A plot item without axes whose view box (and so its scene rectangle) covers all of it.
class curve_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        lay_out(&plot, QSize(800, 400));
        curve = new ui_vchart_curve_item_t;
        plot.add_item(curve);
        view_box()->set_range(0, 1, -1, 1);
    }
    ui_vchart_view_box_t* view_box() { return plot.get_view_box(); }

    ui_vchart_plot_item_t plot;
    ui_vchart_curve_item_t* curve = nullptr;
};

} // namespace

TEST(vchart_curve_item, decimate_min_max_keeps_each_buckets_extremes)
{
    struct decimate_case_t {
        const char* name;
        QVector<double> x, y;
        int count;
        QVector<QPointF> expected;
    };
    const decimate_case_t cases[] = {
        // Step 9: the first bucket reaches up to 4.5, the last takes the rest; maximum comes first.
        {"maximum before minimum", ramp(10), {0, 5, -3, 1, 2, 7, 6, -8, 4, 3}, 2,
         {{0, 5}, {0, -3}, {9, 7}, {9, -8}}},
        {"count below two counts as two", ramp(10), {0, 5, -3, 1, 2, 7, 6, -8, 4, 3}, -5,
         {{0, 5}, {0, -3}, {9, 7}, {9, -8}}},
        {"fewer samples than buckets", {1, 2, 3}, {4, -5, 6}, 10, {{1, 4}, {2, -5}, {3, 6}}},
        {"as many samples as buckets", {1, 2}, {4, -5}, 2, {{1, 4}, {2, -5}}},
        // Buckets centred on 10/3 and 20/3 receive no sample and are left out.
        {"uneven x", {0, 0.1, 0.2, 9, 10}, {1, 3, 2, -1, 4}, 4, {{0, 3}, {0, 1}, {10, 4}, {10, -1}}},
        {"NaN y is skipped", ramp(6), {1, nan_value, -1, 2, nan_value, 5}, 2, {{0, 1}, {0, -1}, {5, 5}, {5, 2}}},
        {"a bucket of NaN y is left out", ramp(6), {nan_value, nan_value, nan_value, 2, 0, 5}, 2,
         {{5, 5}, {5, 0}}},
        {"NaN x is skipped", {0, 1, nan_value, 3, 4, 5}, {1, 2, 9, 0, 4, 3}, 2, {{0, 2}, {0, 1}, {5, 4}, {5, 0}}},
    };
    for (const decimate_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decimate_min_max(c.x, c.y, c.count), c.expected);
    }
}

TEST(vchart_curve_item, decimate_min_max_gives_two_points_per_bucket)
{
    QVector<double> y(100000);
    for (int i = 0; i < y.size(); ++i)
        y[i] = std::sin(i * 0.01);
    const QVector<double> x = ramp(y.size());
    const QVector<QPointF> points = decimate_min_max(x, y, 800);
    ASSERT_EQ(points.size(), 1600);
    EXPECT_EQ(points.first().x(), 0);
    EXPECT_EQ(points.last().x(), 99999);
    for (int i = 0; i < points.size(); i += 2) {
        EXPECT_EQ(points[i].x(), points[i + 1].x());
        EXPECT_GE(points[i].y(), points[i + 1].y());
    }
    // An index range thins exactly as a copy of that stretch would.
    EXPECT_EQ(decimate_min_max(x, y, 2000, 7000, 100), decimate_min_max(x.mid(2000, 5000), y.mid(2000, 5000), 100));
    EXPECT_EQ(zip_points(x, y, 5, 8), (QVector<QPointF>{{5, y[5]}, {6, y[6]}, {7, y[7]}}));
}

TEST(vchart_curve_item, constructor_sets_the_yellow_pen)
{
    ui_vchart_curve_item_t curve;
    EXPECT_EQ(curve.get_attribute(QStringLiteral("pen_color")).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(curve.get_attribute(QStringLiteral("pen_width")).toInt(), 1);
    EXPECT_FALSE(curve.get_clip_to_view());
    EXPECT_TRUE(curve.isHidden());

    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    curve.set_attribute(QStringLiteral("pen_width"), 3);
    curve.apply_style(&painter);
    EXPECT_EQ(painter.pen().color(), QColor(255, 255, 0));
    EXPECT_EQ(painter.pen().width(), 3);

    // Outside a plot item there is no mapping: no path, nothing painted.
    curve.set_data({0, 1}, {0, 1});
    EXPECT_EQ(curve.get_path().elementCount(), 0);
    curve.paint(&painter);
}

TEST_F(curve_fixture_t, clipped_path_follows_the_visible_samples)
{
    struct view_case_t {
        const char* name;
        double x_min, x_max;
        int elements;
    };
    const view_case_t cases[] = {
        {"all samples shown", 0, 99999, 1600},
        // 50 samples in view and one on each side, unthinned.
        {"zoomed in", 1000.5, 1050.5, 52},
        // No cropping at either end; 800 * 99999 / 100199 buckets.
        {"view beyond the data on both sides", -100, 100099, 2 * 798},
        {"view wholly right of the data", 200000, 300000, 0},
        {"view wholly left of the data", -300, -200, 0},
        // The two samples around 500.5, both in the middle pixel column.
        {"zero width", 500.5, 500.5, 2},
    };
    // Neighbours differ, so no two path points coincide (the path drops repeated points).
    QVector<double> y(100000);
    for (int i = 0; i < y.size(); ++i)
        y[i] = i % 2 ? 0.5 : -0.5;
    curve->set_clip_to_view(true);
    curve->set_data(ramp(100000), y);
    for (const view_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        view_box()->set_x_range(c.x_min, c.x_max);
        EXPECT_EQ(curve->get_path().elementCount(), c.elements);
    }

    view_box()->set_x_range(1000.5, 1050.5);
    const QVector<path_point_t> zoomed = path_points(curve->get_path());
    ASSERT_EQ(zoomed.size(), 52);
    for (int i = 0; i < zoomed.size(); ++i) {
        const QPointF expected = data_to_pixel(1000 + i, y[1000 + i], {1000.5, 1050.5}, {-1, 1}, QRect(0, 0, 800, 400));
        EXPECT_EQ(zoomed[i].point, expected) << i;
        EXPECT_EQ(zoomed[i].move, i == 0);
    }
    view_box()->set_x_range(500.5, 500.5);
    for (const path_point_t& p : path_points(curve->get_path()))
        EXPECT_EQ(p.point.x(), 399);
}

TEST_F(curve_fixture_t, unclipped_path_holds_every_finite_point)
{
    const double inf = std::numeric_limits<double>::infinity();
    view_box()->set_range(0, 6, 0, 4);
    curve->set_data(ramp(7), {0, 1, nan_value, 2, 3, inf, 4});
    const QVector<path_point_t> points = path_points(curve->get_path());
    // The line breaks at each point that is not finite.
    ASSERT_EQ(points.size(), 5);
    const bool moves[] = {true, false, true, false, true};
    const double xs[] = {0, 1, 3, 4, 6};
    const double ys[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].move, moves[i]) << i;
        EXPECT_EQ(points[i].point, data_to_pixel(xs[i], ys[i], {0, 6}, {0, 4}, QRect(0, 0, 800, 400))) << i;
    }
    // Clipping decides at the next build.
    curve->set_clip_to_view(true);
    view_box()->set_x_range(0, 3);
    EXPECT_EQ(curve->get_path().elementCount(), 3);
}

TEST_F(curve_fixture_t, path_is_rebuilt_only_when_data_view_or_size_change)
{
    curve->set_clip_to_view(true);
    // y = 0 runs along the middle of pixel row 199, so the line's pixels take the full colour.
    curve->set_data(ramp(1000), QVector<double>(1000, 0));
    view_box()->set_x_range(0, 999);
    // A copy shares the built path's storage and keeps it alive, so the curve holds that very
    // path as long as the two share their one data pointer.
    static_assert(sizeof(QPainterPath) == sizeof(void*), "QPainterPath is one shared data pointer");
    QPainterPath held = curve->get_path();
    const auto same_path = [&] { return std::memcmp(&curve->get_path(), &held, sizeof(QPainterPath)) == 0; };
    const QImage first = plot.grab().toImage();
    plot.grab();
    EXPECT_TRUE(same_path()) << "a repaint without a change rebuilt the path";

    // A new pen announces a new look, keeps the path and paints it in the new colour.
    QSignalSpy changed(curve, &ui_vchart_data_item_t::sig_plot_changed);
    curve->set_attribute(QStringLiteral("pen_color"), QColor(Qt::red));
    EXPECT_EQ(changed.count(), 1);
    const QPoint on_line(400, int(std::floor(held.elementAt(0).y)));
    EXPECT_EQ(first.pixelColor(on_line), QColor(255, 255, 0));
    EXPECT_EQ(brimvale_test::grabbed_pixel(&plot, on_line), QColor(Qt::red));
    EXPECT_TRUE(same_path()) << "a pen change rebuilt the path";

    // Refused data leaves data and path alone.
    {
        debug_line_catcher_t catcher;
        curve->set_data({1, 2, 3}, {1, 2, 3, 4});
        EXPECT_EQ(debug_line_catcher_t::lines(), QStringList{"The setting data's shape not equal!"});
    }
    EXPECT_TRUE(same_path());

    const std::function<void()> changes[] = {
        [&] { curve->set_data(ramp(1000), QVector<double>(1000, 0)); },
        [&] { view_box()->set_x_range(0, 500); },
        [&] { view_box()->set_y_range(-2, 2); },
        [&] { lay_out(&plot, QSize(600, 400)); },
        [&] { curve->set_clip_to_view(false); },
    };
    for (const auto& change : changes) {
        held = curve->get_path();
        change();
        EXPECT_FALSE(same_path());
    }
}

TEST_F(curve_fixture_t, empty_curve_draws_nothing_and_leaves_the_auto_range_alone)
{
    curve->set_data({}, {});
    EXPECT_EQ(curve->get_path().elementCount(), 0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(curve->get_x_bounds(), vchart_range_t(DBL_MAX, -inf));

    auto* other = new ui_vchart_curve_item_t;
    plot.add_item(other);
    other->set_data({2, 4, 8}, {1, 1, 1});
    view_box()->set_x_auto_range(true);
    EXPECT_EQ(view_box()->get_x_range(), vchart_range_t(2, 8));
}
