// Numeric helpers of the chart kit: data to pixels, rectangle mapping and zoom, sample ranges and
// the bracketing search.
#include "vchart_helpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

// Data maps linearly onto the rectangle's edges, with y flipped so the low end of the y range
// lands on the bottom row; reversed ranges swap both ends and so give the same pixel.
TEST(vchart_helpers, data_to_pixel_puts_the_y_range_bottom_up)
{
    const QRect rect(10, 20, 101, 51);  // left 10, right 110, top 20, bottom 70
    struct pixel_case_t {
        double x, y;
        vchart_range_t xr, yr;
        QPointF pixel;
    };
    // In the third case, x = 10 + (5 − 0) / 10 · 100 = 60 and y = 70 − 0.5 · 50 = 45. In the last
    // case, 7 + 1e-17 rounds to 7 in double, so y takes the equal-ends middle (20 + 70) / 2 = 45.
    const pixel_case_t cases[] = {
        {0, 0, {0, 10}, {0, 1}, {10, 70}},
        {10, 1, {0, 10}, {0, 1}, {110, 20}},
        {5, 0.5, {0, 10}, {0, 1}, {60, 45}},
        {5, 0.5, {10, 0}, {1, 0}, {60, 45}},
        // Equal ends: the middle of the rectangle on that axis, in whole pixels.
        {3, 0.25, {2, 2}, {0, 1}, {60, 57.5}},
        {3, 7, {0, 10}, {7, 7 + 1e-17}, {40, 45}},
    };
    for (const pixel_case_t& c : cases)
        EXPECT_EQ(data_to_pixel(c.x, c.y, c.xr, c.yr, rect), c.pixel) << c.x << "," << c.y;
    // Integer middle: (left + right) / 2 truncated.
    EXPECT_EQ(data_to_pixel(0, 0, {1, 1}, {1, 1}, QRect(0, 0, 4, 4)), QPointF(1, 1));
}

TEST(vchart_helpers, map_point_between_rects)
{
    const QRectF from(0, 0, 10, 20);
    const QRectF to(100, 200, 50, 10);
    // The point keeps its fraction across the source: (5, 10) is half way on both axes, so it
    // lands at (100 + 25, 200 + 5).
    EXPECT_EQ(map_point_between_rects(from, QPointF(5, 10), to), QPointF(125, 205));
    EXPECT_EQ(map_point_between_rects(from, QPointF(10, 0), to), QPointF(150, 200));
    // Points outside the source are not clamped: fractions −1 and 2 extrapolate to x = 50 and y =
    // 220.
    EXPECT_EQ(map_point_between_rects(from, QPointF(-10, 40), to), QPointF(50, 220));

    // A source without width or height still gives a finite point: that edge of the target.
    const QRectF flat_sources[] = {QRectF(3, 3, 0, 5), QRectF(3, 3, 5, 0), QRectF(3, 3, 0, 0)};
    for (const QRectF& flat : flat_sources) {
        const QPointF p = map_point_between_rects(flat, QPointF(4, 4), to);
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        EXPECT_TRUE(to.contains(p) || p.x() == to.right() || p.y() == to.bottom());
    }
    // Zero width puts x on the target's left edge, 100, while y still maps: (5.5 − 3) / 5 = 0.5
    // gives 205.
    EXPECT_EQ(map_point_between_rects(QRectF(3, 3, 0, 5), QPointF(4, 5.5), to), QPointF(100, 205));
}

TEST(vchart_helpers, scale_rect_moves_edges_around_the_centre)
{
    const QRectF r(0, 0, 10, 20);
    // A centre of (0, 0) means the rectangle's own centre (5, 10): width 20 about x = 5 gives left
    // −5, and height 10 about y = 10 gives top 5.
    EXPECT_EQ(scale_rect(r, 2, 0.5, QPointF(0, 0), false), QRectF(-5, 5, 20, 10));
    // With the flag set, the same factors give width 5 and the same y result, so in this pair the
    // flag changes only x.
    EXPECT_EQ(scale_rect(r, 2, 0.5, QPointF(0, 0), true), QRectF(2.5, 5, 5, 10));
    // Any other centre stays fixed: about the corner (10, 20), doubling moves left to 10 − 2 · 10
    // = −10 and top to 20 − 2 · 20 = −20.
    EXPECT_EQ(scale_rect(r, 2, 2, QPointF(10, 20), false), QRectF(-10, -20, 20, 40));
    // Only exactly (0, 0) stands for the centre.
    EXPECT_EQ(scale_rect(r, 2, 2, QPointF(0, 1e-300), false), QRectF(0, -1e-300, 20, 40));
}

TEST(vchart_helpers, value_range)
{
    // No values give the inverted pair (DBL_MAX, −DBL_MAX), so the first real value replaces both
    // ends.
    EXPECT_EQ(value_range({}), vchart_range_t(DBL_MAX, -DBL_MAX));
    EXPECT_EQ(value_range({3}), vchart_range_t(3, 3));
    EXPECT_EQ(value_range({2, -7, 5, 0}), vchart_range_t(-7, 5));
    EXPECT_EQ(value_range({DBL_MAX, -DBL_MAX}), vchart_range_t(-DBL_MAX, DBL_MAX));
}

// The result says whether the value lies between the ends. On an exact hit, lower and upper are
// equal; when the value is outside, both take the nearer end's index. Descending values work the
// same way.
TEST(vchart_helpers, find_bracketing_indices)
{
    struct bracket_case_t {
        QVector<double> values;
        double value;
        bool inside;
        int lower, upper;
    };
    const QVector<double> up = {0, 1, 2, 3};
    const QVector<double> down = {3, 2, 1, 0};
    const bracket_case_t cases[] = {
        {up, 1.5, true, 1, 2},
        {up, 2, true, 2, 2},
        {up, 0, true, 0, 0},
        {up, 3, true, 3, 3},
        {up, 0.5, true, 0, 1},
        {up, 2.5, true, 2, 3},
        {up, -1, false, 0, 0},
        {up, 9, false, 3, 3},
        {down, 1.5, true, 1, 2},
        {down, 0.5, true, 2, 3},
        {down, 3, true, 0, 0},
        {down, 9, false, 0, 0},
        {down, -1, false, 3, 3},
        {{}, 1, false, 0, 0},
        {{5}, 5, true, 0, 0},
        {{5}, 6, false, 0, 0},
        {{5, 5}, 4, false, 0, 0},
        {{0, 10}, 3, true, 0, 1},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 6.25, true, 6, 7},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 7, true, 7, 7},
    };
    for (const bracket_case_t& c : cases) {
        // Starting both at −5 shows that every case writes both outputs, the empty vector
        // included.
        int lower = -5, upper = -5;
        EXPECT_EQ(find_bracketing_indices(c.values, c.value, lower, upper), c.inside) << c.value;
        EXPECT_EQ(lower, c.lower) << c.value;
        EXPECT_EQ(upper, c.upper) << c.value;
    }
}
