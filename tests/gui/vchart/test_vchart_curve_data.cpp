// Evenly spaced curve data: the block extremes, thinning and bounds must give exactly what the
// same samples held as x and y vectors give, and a curve must draw the same path either way.
#include "gui_test_support.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_data_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_curve_data.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// A quiet NaN marks a gap. NaN never equals itself, so the helpers below compare it with isnan.
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// Random values with runs of NaN now and then (a NaN breaks a curve and counts for no extreme).
std::vector<double> random_values(std::size_t n, unsigned seed, bool with_nan)
{
    // Each seed gives the same sequence on every run, so a failure can be reproduced.
    std::mt19937 engine(seed);
    std::normal_distribution<double> normal;
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = with_nan && engine() % 97 == 0 ? nan_value : normal(engine);
    return values;
}

QVector<double> explicit_x(const vchart_curve_data_t& data)
{
    // Each x comes from x_at, which makes these vectors the explicit counterpart of the even data.
    QVector<double> x(int(data.size()));
    for (int i = 0; i < x.size(); ++i)
        x[i] = data.x_at(std::size_t(i));
    return x;
}

QVector<double> explicit_y(const vchart_curve_data_t& data)
{
    // data() points at the y samples, and size() of them are copied.
    return QVector<double>(data.data(), data.data() + data.size());
}

bool same_value(double a, double b)
{
    // Plain == fails for two NaNs, so matching NaNs are accepted separately.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same_range(vchart_range_t a, vchart_range_t b)
{
    return same_value(a.first, b.first) && same_value(a.second, b.second);
}

// Equal point lists, a NaN matching a NaN.
bool same_points(const QVector<QPointF>& a, const QVector<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!same_value(a[i].x(), b[i].x()) || !same_value(a[i].y(), b[i].y()))
            return false;
    return true;
}

// A spectrum-like axis: 2^k points from -fs/2 to fs/2.
vchart_even_axis_t frequency_axis(std::size_t m, double fs)
{
    return {fs, double(m - 1), fs / 2};
}

// The same path element by element (moves included), bit for bit.
void expect_same_path(const QPainterPath& a, const QPainterPath& b)
{
    // ASSERT stops on a length mismatch before the loop can index past the shorter path.
    // Coordinates are compared exactly, because both paths should come from identical arithmetic.
    ASSERT_EQ(a.elementCount(), b.elementCount());
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        ASSERT_EQ(ea.x, eb.x) << i;
        ASSERT_EQ(ea.y, eb.y) << i;
        ASSERT_EQ(ea.type, eb.type) << i;
    }
}

} // namespace

TEST(vchart_curve_data, thinning_equals_the_vector_thinning_over_every_range)
{
    const struct {
        const char* name;
        std::size_t n;
        vchart_even_axis_t axis;
        bool with_nan;
    } cases[] = {
        {"one sample", 1, {}, false},
        {"two samples", 2, {}, false},
        {"one block less one", 31, {}, true},
        {"one block and one", 33, {}, true},
        {"three levels, odd", 40'001, {}, true},
        {"spectrum axis", 1 << 16, frequency_axis(1 << 16, 3.84e6), true},
        {"bins from the centre", 4097, {1.0, 1.0, 2048.0}, false},
    };
    // One fixed engine picks every range and count, so the trials repeat from run to run.
    std::mt19937 engine(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding with n gives each case different values.
        const vchart_curve_data_t data(random_values(c.n, unsigned(c.n), c.with_nan), c.axis);
        const QVector<double> x = explicit_x(data);
        const QVector<double> y = explicit_y(data);
        for (int trial = 0; trial < 40; ++trial) {
            std::size_t first = engine() % c.n;
            // end may equal n, reaching the last sample, and after the swap first may equal end,
            // which makes an empty range.
            std::size_t end = engine() % (c.n + 1);
            if (trial == 0) { // the whole curve
                first = 0;
                end = c.n;
            }
            if (first > end)
                std::swap(first, end);
            // Every third trial asks for just 2 buckets. The rest draw from 0 to 1999, which
            // includes counts below two.
            const int count = trial % 3 == 0 ? 2 : int(engine() % 2000);
            EXPECT_TRUE(same_points(decimate_min_max(data, first, end, count),
                                    decimate_min_max(x, y, int(first), int(end), count)))
                << first << ".." << end << " in " << count;
        }
    }
}

TEST(vchart_curve_data, extremes_skip_nan_and_report_ranges_without_values)
{
    std::vector<double> values(1000, nan_value);
    values[100] = 2.5;
    values[900] = -1.5;
    const vchart_curve_data_t data(values, {});
    double lowest = 0, highest = 0;
    ASSERT_TRUE(data.extremes(0, 1000, lowest, highest));
    EXPECT_EQ(lowest, -1.5);
    EXPECT_EQ(highest, 2.5);
    // The range from 101 up to 901 holds only index 900, so both extremes are -1.5.
    ASSERT_TRUE(data.extremes(101, 901, lowest, highest));
    EXPECT_EQ(lowest, -1.5);
    EXPECT_EQ(highest, -1.5);
    EXPECT_FALSE(data.extremes(101, 900, lowest, highest)); // NaN only
    EXPECT_FALSE(data.extremes(500, 500, lowest, highest));
    EXPECT_FALSE(data.extremes(990, 5000, lowest, highest)); // clipped to the data, NaN only
}

TEST(vchart_curve_data, bounds_equal_a_data_items_bounds_of_the_same_samples)
{
    const struct {
        const char* name;
        std::vector<double> values;
        vchart_even_axis_t axis;
    } cases[] = {
        {"no samples", {}, {}},
        {"one sample", {0.25}, {}},
        {"values", {0.5, -2, 7, 1}, {}},
        {"a NaN value", {0.5, nan_value, 7}, {}},
        {"spectrum axis", random_values(1024, 3, false), frequency_axis(1024, 1e6)},
        {"bins from the centre", random_values(64, 4, false), {1.0, 1.0, 32.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vchart_curve_data_t data(c.values, c.axis);
        ui_vchart_data_item_t item;
        // The data item gets the same samples as explicit vectors, so its bounds are the
        // reference.
        item.set_data(explicit_x(data), explicit_y(data));
        EXPECT_TRUE(same_range(data.x_bounds(), item.get_x_bounds()));
        EXPECT_TRUE(same_range(data.y_bounds(), item.get_y_bounds()));
    }
}

TEST(vchart_curve_data, a_curve_draws_the_same_path_from_even_data_as_from_vectors)
{
    ui_vchart_plot_item_t plot;
    lay_out(&plot, QSize(640, 300));
    auto* from_vectors = new ui_vchart_curve_item_t;
    auto* from_even = new ui_vchart_curve_item_t;
    plot.add_item(from_vectors);
    plot.add_item(from_even);
    // 200,003 samples on a frequency axis of 2e6, with NaN runs, fed to both curves.
    const auto data = std::make_shared<const vchart_curve_data_t>(random_values(200'003, 9, true),
                                                                  frequency_axis(200'003, 2e6));
    from_vectors->set_data(explicit_x(*data), explicit_y(*data));
    from_even->set_even_data(data);
    EXPECT_EQ(from_even->get_point_count(), 200'003);
    // The x bounds must match exactly. The y bounds go through same_range, which lets a NaN bound
    // match.
    EXPECT_EQ(from_even->get_x_bounds(), from_vectors->get_x_bounds());
    EXPECT_TRUE(same_range(from_even->get_y_bounds(), from_vectors->get_y_bounds()));
    const struct {
        const char* name;
        double left, right;
    } views[] = {
        {"all of it", -1e6, 1e6},
        {"zoomed to a few samples", 1000.0, 1050.0},
        {"zoomed onto sample x values", data->x_at(5000), data->x_at(5100)},
        {"hanging over the left end", -2e6, -9e5},
        {"hanging over the right end", 9.9e5, 3e6},
        {"beyond the data", 2e6, 3e6},
        {"one column per sample or so", -1000.0, 2000.0},
    };
    for (const bool clip : {true, false}) {
        from_vectors->set_clip_to_view(clip);
        from_even->set_clip_to_view(clip);
        for (const auto& v : views) {
            SCOPED_TRACE(std::string(v.name) + (clip ? ", clipped" : ", unclipped"));
            // The y range stays (-4, 4) and only the x window moves.
            plot.get_view_box()->set_range(v.left, v.right, -4, 4);
            expect_same_path(from_even->get_path(), from_vectors->get_path());
            if (!clip)
                break; // an unclipped path holds every sample: one view shows it
        }
    }
    // Vectors again replace the even data.
    from_even->set_data({0, 1}, {0.5, -0.5});
    EXPECT_EQ(from_even->get_even_data(), nullptr);
    EXPECT_EQ(from_even->get_point_count(), 2);
}

// While new data is prepared a curve lets go of its samples but keeps drawing what it drew, as
// long as the view stays; its bounds stay those of the data it showed and nothing is announced.
TEST(vchart_curve_data, a_parked_curve_keeps_its_picture_until_the_view_changes)
{
    ui_vchart_plot_item_t plot;
    lay_out(&plot, QSize(640, 300));
    auto* curve = new ui_vchart_curve_item_t;
    plot.add_item(curve);
    auto data = std::make_shared<const vchart_curve_data_t>(random_values(5000, 2, false), vchart_even_axis_t{});
    // The weak pointer shows when the last owner of the samples lets go.
    std::weak_ptr<const vchart_curve_data_t> watch = data;
    curve->set_even_data(std::move(data));
    plot.get_view_box()->set_range(0, 4999, -4, 4);
    const QPainterPath drawn = curve->get_path();
    ASSERT_FALSE(drawn.isEmpty());
    const vchart_range_t x_bounds = curve->get_x_bounds();
    const vchart_range_t y_bounds = curve->get_y_bounds();

    QSignalSpy changes(curve, &ui_vchart_data_item_t::sig_plot_changed);
    std::shared_ptr<const vchart_curve_data_t> parked = curve->park_even_data();
    EXPECT_EQ(parked.use_count(), 1); // the curve let go: the caller frees the samples
    parked.reset();
    // Once the caller's copy is reset the samples are freed, so the curve kept no other reference.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(curve->get_point_count(), 0);
    EXPECT_EQ(curve->get_x_bounds(), x_bounds);
    EXPECT_EQ(curve->get_y_bounds(), y_bounds);
    // With the view unchanged, the kept path still equals the one drawn before parking.
    EXPECT_TRUE(curve->get_path() == drawn);
    plot.get_view_box()->set_range(100, 200, -4, 4);
    // A new view needs a rebuild, and with no samples the rebuilt path is empty.
    EXPECT_TRUE(curve->get_path().isEmpty());

    curve->set_even_data(std::make_shared<const vchart_curve_data_t>(random_values(300, 3, false),
                                                                     vchart_even_axis_t{}));
    EXPECT_FALSE(curve->get_path().isEmpty());
    // New even data ends the parked state, and the path and point count follow the new 300
    // samples.
    EXPECT_EQ(curve->get_point_count(), 300);
}
