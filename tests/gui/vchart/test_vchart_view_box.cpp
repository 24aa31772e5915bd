// The view box's range math without a shown widget: storing ranges, automatic ranging with its
// margins, tick alignment and integer snap, scaling and translating, and range links.
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Non-finite bounds that the setters and the auto range must refuse.
const double k_inf = std::numeric_limits<double>::infinity();
const double k_nan = std::numeric_limits<double>::quiet_NaN();

// The signals of one view box, counted.
struct spies_t {
    // Counts the x range, y range and status signals of one view box.
    explicit spies_t(ui_vchart_view_box_t* vb)
        : x(vb, &ui_vchart_view_box_t::sig_x_range_changed), y(vb, &ui_vchart_view_box_t::sig_y_range_changed),
          status(vb, &ui_vchart_view_box_t::sig_status_changed)
    {
    }
    // Resets all three counts between phases of a test.
    void clear()
    {
        x.clear();
        y.clear();
        status.clear();
    }
    QSignalSpy x, y, status;
};

// Line height of the axis font attribute, used to size a view for a given number of ticks.
int axis_font_height(const ui_vchart_axis_item_t& axis)
{
    return QFontMetrics(axis.get_attribute(QStringLiteral("font")).value<QFont>()).height();
}

} // namespace

// Each case gives an input range and its snapped result; snap_integer_range changes both bounds in
// place, for example 1..7 becomes 0..8 while 0..4 and 0..30 stay as they are.
TEST(vchart_view_box, integer_snap_widens_to_even_bounds)
{
    struct snap_case_t {
        double min, max, snapped_min, snapped_max;
    };
    const snap_case_t cases[] = {
        {0.3, 9.2, 0, 10},
        {1, 7, 0, 8},
        {0, 6, 0, 8},
        {0, 14, 0, 16},
        {-3, 3, -4, 4},
        {0, 4, 0, 4},
        {0, 30, 0, 30},
        {-0.5, 0.5, -2, 2},
        // Beyond the 32-bit integers the same rules hold, without overflow.
        {-3e9, 3000000001.0, -3e9, 3000000004.0},
        {-5e9 - 1, 5e9, -5000000002.0, 5e9 + 2},
        {1e300, 3e300, 1e300, 3e300},
    };
    // Copied into locals because the snap writes through its reference arguments.
    for (const snap_case_t& c : cases) {
        double min = c.min, max = c.max;
        ui_vchart_view_box_t::snap_integer_range(min, max);
        EXPECT_EQ(min, c.snapped_min) << c.min << " " << c.max;
        EXPECT_EQ(max, c.snapped_max) << c.min << " " << c.max;
    }
}

TEST(vchart_view_box, range_setters_refuse_bounds_that_are_not_finite)
{
    struct setter_case_t {
        double min, max;
        bool accepted;
    };
    // -1e308..1e308 is accepted while a bound of DBL_MAX is refused, so the limit is tested on
    // each bound.
    const setter_case_t cases[] = {
        {0, 10, true},
        {10, 0, true},  // reversed ranges are stored as given
        {-1e308, 1e308, true},
        {0, k_inf, false},
        {-k_inf, 0, false},
        {k_nan, 1, false},
        {1, k_nan, false},
        {0, DBL_MAX, false},
        {-DBL_MAX, 0, false},
    };
    // Every case runs on both axes, each time with a fresh box.
    for (const bool x_axis : {true, false}) {
        for (const setter_case_t& c : cases) {
            SCOPED_TRACE(testing::Message() << (x_axis ? "x " : "y ") << c.min << " " << c.max);
            ui_vchart_view_box_t vb;
            spies_t spies(&vb);
            auto set = [&] { return x_axis ? vb.set_x_range(c.min, c.max) : vb.set_y_range(c.min, c.max); };
            const vchart_range_t& range = x_axis ? vb.get_x_range() : vb.get_y_range();
            QSignalSpy& range_spy = x_axis ? spies.x : spies.y;

            EXPECT_EQ(set(), c.accepted);
            EXPECT_EQ(range_spy.count(), c.accepted ? 1 : 0);
            EXPECT_EQ(spies.status.count(), c.accepted ? 1 : 0);
            // An accepted range turns off the auto range of its own axis only; a refused one
            // leaves auto on and the initial 0..0 range.
            EXPECT_EQ(x_axis ? vb.get_x_auto_range() : vb.get_y_auto_range(), !c.accepted);
            EXPECT_EQ(x_axis ? vb.get_y_auto_range() : vb.get_x_auto_range(), true);
            EXPECT_EQ(range, c.accepted ? vchart_range_t(c.min, c.max) : vchart_range_t(0, 0));
            // The same call again: accepted silently, or refused again.
            spies.clear();
            // Repeating an accepted call changes nothing, so no range or status signal is emitted.
            EXPECT_EQ(set(), c.accepted);
            EXPECT_EQ(range_spy.count() + spies.status.count(), 0);
        }
    }
}

// The x part is stored and signalled even though y is NaN, but the call returns false and neither
// auto range is switched off, so no status signal is emitted.
TEST(vchart_view_box, set_range_ends_auto_ranges_only_when_both_are_accepted)
{
    ui_vchart_view_box_t vb;
    spies_t spies(&vb);
    EXPECT_FALSE(vb.set_range(0, 1, 0, k_nan));
    EXPECT_EQ(vb.get_x_range(), vchart_range_t(0, 1));  // the x store ran
    EXPECT_EQ(spies.x.count(), 1);
    EXPECT_EQ(spies.status.count(), 0);
    EXPECT_TRUE(vb.get_x_auto_range() && vb.get_y_auto_range());

    spies.clear();
    // Both parts accepted: one range signal per axis and one status signal for each auto range
    // switched off.
    EXPECT_TRUE(vb.set_range(0, 2, -1, 1));
    EXPECT_EQ(spies.x.count(), 1);
    EXPECT_EQ(spies.y.count(), 1);
    EXPECT_EQ(spies.status.count(), 2);
    EXPECT_FALSE(vb.get_x_auto_range() || vb.get_y_auto_range());
    // The view rectangle starts at x 0 with width 2, and has top 1 with height -2, so y max is at
    // the top.
    EXPECT_EQ(vb.get_view_rect(), QRectF(0, 1, 2, -2));
}

TEST(vchart_view_box, set_range_over_data_shows_exactly_the_given_ranges)
{
    // With data present, ending the x auto range recomputes the automatic ranges; the y range
    // given in the same call must not be replaced by the data's.
    ui_vchart_plot_item_t plot;
    lay_out(&plot, QSize(300, 200));
    auto* item = new line_item_t;
    plot.add_item(item);
    item->set_data({0, 1, 2}, {-3, 0, 3});
    ui_vchart_view_box_t* vb = plot.get_view_box();
    spies_t spies(vb);
    // Both given ranges must survive the recompute of the automatic ranges, with a single y range
    // signal.
    EXPECT_TRUE(vb->set_range(-4, 4, -5, 5));
    EXPECT_EQ(vb->get_x_range(), vchart_range_t(-4, 4));
    EXPECT_EQ(vb->get_y_range(), vchart_range_t(-5, 5));
    EXPECT_FALSE(vb->get_x_auto_range() || vb->get_y_auto_range());
    EXPECT_EQ(spies.y.count(), 1);
    EXPECT_EQ(spies.status.count(), 2);
}

TEST(vchart_view_box, two_way_link_keeps_the_auto_range_that_moved_both)
{
    // The auto range of one box moves the other, whose echo must not switch it off again.
    ui_vchart_plot_item_t plot_a, plot_b;
    for (ui_vchart_plot_item_t* plot : {&plot_a, &plot_b}) {
        lay_out(plot, QSize(300, 200));
        auto* item = new line_item_t;
        plot->add_item(item);
        item->set_data({0, 5, 10}, {0, 1, 0});
    }
    ui_vchart_view_box_t* a = plot_a.get_view_box();
    ui_vchart_view_box_t* b = plot_b.get_view_box();
    // Link flag 1 links x only, as the later y check with flag 1 shows; the two boxes link each
    // other.
    a->set_linked_view(b, 1);
    b->set_linked_view(a, 1);
    // Setting a's x range copies it to b and switches off both auto ranges.
    a->set_x_range(20, 30);
    EXPECT_EQ(b->get_x_range(), vchart_range_t(20, 30));
    EXPECT_FALSE(a->get_x_auto_range() || b->get_x_auto_range());
    // a recomputes 0..10 from its data, and b receives that range as a plain copy without turning
    // its own auto range back on.
    a->set_x_auto_range(true);
    EXPECT_TRUE(a->get_x_auto_range());
    EXPECT_EQ(a->get_x_range(), vchart_range_t(0, 10));
    EXPECT_EQ(b->get_x_range(), vchart_range_t(0, 10));
    EXPECT_FALSE(b->get_x_auto_range());  // b follows as a copy
}

TEST(vchart_view_box, auto_range_follows_the_data_with_margins_alignment_and_snap)
{
    struct auto_case_t {
        const char* name;
        QVector<double> x, y;
        bool left_axis;
        bool snap;
        vchart_range_t x_range, y_range;
    };
    // The y margin is a tenth of the span on each side, for example -1..1 becomes -1.2..1.2; x
    // gets no margin; with a left axis, 0..100 lands on whole ticks at -10..110; a non-finite or
    // overflowing value leaves that axis at 0..0.
    const auto_case_t cases[] = {
        {"single point", {2}, {3}, false, false, {2, 2}, {3, 3}},
        {"small span keeps margins", {0, 1}, {-1, 1}, true, false, {0, 1}, {-1.2, 1.2}},
        {"large span on whole ticks", {0, 1}, {0, 100}, true, false, {0, 1}, {-10, 110}},
        {"integer snap", {1, 7}, {0, 0}, false, true, {0, 8}, {0, 0}},
        {"NaN keeps the x range", {0, k_nan, 2}, {1, 2, 3}, false, false, {0, 0}, {0.8, 3.2}},
        {"infinity keeps the y range", {0, 1}, {0, k_inf}, false, false, {0, 1}, {0, 0}},
        {"overflowing span keeps the y range", {0, 1}, {-1e308, 1e308}, false, false, {0, 1}, {0, 0}},
    };
    for (const auto_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        ui_vchart_plot_item_t plot;
        int view_height = 200;
        // With a font height of 16 the view would be 104 pixels, which is under seven ticks'
        // height.
        if (c.left_axis) {
            auto* axis = new ui_vchart_axis_item_t(ui_vchart_edge_left);
            plot.set_axis(ui_vchart_edge_left, axis);
            // Room for six ticks of the axis font, not seven.
            view_height = 6 * axis_font_height(*axis) + axis_font_height(*axis) / 2;
        }
        lay_out(&plot, QSize(300, view_height));
        ui_vchart_view_box_t* vb = plot.get_view_box();
        // With no top or bottom axis the view box takes the plot's full height, which the tick
        // sizing above relies on.
        ASSERT_EQ(vb->scene_rect().height(), view_height);
        // With snap on, the data 1..7 become 0..8, matching the snap table.
        vb->set_integer_snap(c.snap);
        auto* item = new line_item_t;
        item->set_data(c.x, c.y);
        plot.add_item(item);
        EXPECT_EQ(vb->get_x_range(), c.x_range);
        EXPECT_NEAR(vb->get_y_range().first, c.y_range.first, 1e-12);
        EXPECT_NEAR(vb->get_y_range().second, c.y_range.second, 1e-12);
        // Adding data keeps both auto ranges on.
        EXPECT_TRUE(vb->get_x_auto_range() && vb->get_y_auto_range());
    }
}

// An item with no points gives no range signals, but refreshing still emits status twice and the
// view rectangle stays empty.
TEST(vchart_view_box, refresh_without_data_keeps_the_ranges)
{
    ui_vchart_plot_item_t plot;
    ui_vchart_view_box_t* vb = plot.get_view_box();
    spies_t spies(vb);
    plot.add_item(new line_item_t);  // an item without points
    vb->refresh_auto_range();
    EXPECT_EQ(spies.x.count() + spies.y.count(), 0);
    EXPECT_EQ(spies.status.count(), 2);
    EXPECT_EQ(vb->get_view_rect(), QRectF(0, 0, 0, 0));
}

// With a left axis the margins are added to a span of 2e307; the range must still be finite and
// cover the data, while x keeps the data exactly.
TEST(vchart_view_box, huge_data_spans_stay_finite)
{
    ui_vchart_plot_item_t plot;
    plot.set_axis(ui_vchart_edge_left, new ui_vchart_axis_item_t(ui_vchart_edge_left));
    lay_out(&plot, QSize(300, 200));
    auto* item = new line_item_t;
    item->set_data({-1e307, 1e307}, {-1e307, 1e307});
    plot.add_item(item);
    const vchart_range_t y = plot.get_view_box()->get_y_range();
    EXPECT_TRUE(std::isfinite(y.first) && std::isfinite(y.second));
    EXPECT_LE(y.first, -1e307);
    EXPECT_GE(y.second, 1e307);
    EXPECT_EQ(plot.get_view_box()->get_x_range(), vchart_range_t(-1e307, 1e307));
}

// Scaling moves each bound toward the centre, so factor 0.5 about 5 turns 0..10 into 2.5..7.5; the
// null point {0, 0} scales about the view's middle, so factor 2 gives 5 plus or minus 10, that is
// -5..15; translating adds the offsets.
TEST(vchart_view_box, scaling_and_translating_respect_mouse_flags_and_snap)
{
    struct view_case_t {
        const char* name;
        bool x_mouse, y_mouse, snap;
        bool scale;  // else translate
        double a, b;  // factors or offsets
        QPointF centre;
        vchart_range_t x_range, y_range;
    };
    const view_case_t cases[] = {
        {"zoom in about a point", true, true, false, true, 0.5, 0.5, {5, 5}, {2.5, 7.5}, {2.5, 7.5}},
        {"zoom about the centre", true, true, false, true, 2, 1, {0, 0}, {-5, 15}, {0, 10}},
        {"zoom x only", true, false, false, true, 0.5, 0.5, {5, 5}, {2.5, 7.5}, {0, 10}},
        {"zoom with snap", true, true, true, true, 0.5, 0.5, {5, 5}, {2, 10}, {2, 10}},
        {"pan", true, true, false, false, 1.5, -2, {}, {1.5, 11.5}, {-2, 8}},
        {"pan y only", false, true, false, false, 1.5, -2, {}, {0, 10}, {-2, 8}},
        {"pan with snap rounds up", true, true, true, false, 0.2, -1.5, {}, {1, 11}, {-1, 9}},
    };
    for (const view_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        ui_vchart_view_box_t vb;
        vb.set_range(0, 10, 0, 10);
        vb.set_x_auto_range(true);
        vb.set_y_auto_range(true);  // without a plot item the data leave the ranges alone
        vb.set_x_mouse_enabled(c.x_mouse);
        vb.set_y_mouse_enabled(c.y_mouse);
        vb.set_integer_snap(c.snap);
        // An empty rectangle makes the current view the starting point.
        if (c.scale)
            vb.scale_view(c.a, c.b, c.centre, QRectF());
        else
            vb.translate_view(c.a, c.b, QRectF());
        EXPECT_EQ(vb.get_x_range(), c.x_range);
        EXPECT_EQ(vb.get_y_range(), c.y_range);
        // An axis that the mouse may not change keeps its auto range.
        EXPECT_EQ(vb.get_x_auto_range(), !c.x_mouse);
        EXPECT_EQ(vb.get_y_auto_range(), !c.y_mouse);
    }

    // A given rectangle is the starting point instead of the current view.
    ui_vchart_view_box_t vb;
    // The rectangle gives x 10..20, and y from top 20 with height -10, so 10..20; adding 1 to each
    // gives 11..21.
    vb.translate_view(1, 1, QRectF(10, 20, 10, -10));
    EXPECT_EQ(vb.get_x_range(), vchart_range_t(11, 21));
    EXPECT_EQ(vb.get_y_range(), vchart_range_t(11, 21));
}

TEST(vchart_view_box, links_copy_ranges_and_settle_after_one_exchange)
{
    // Held on the heap so it can be destroyed partway through the test.
    auto a = std::make_unique<ui_vchart_view_box_t>();
    ui_vchart_view_box_t b;
    a->set_linked_view(&b, 1);
    b.set_linked_view(a.get(), 1);
    spies_t a_spies(a.get()), b_spies(&b);
    a->set_range(0, 10, 0, 1);
    a_spies.clear();
    b_spies.clear();
    // One x signal on each box: b copies the range, and b's echo back to a does not start a second
    // change.
    a->translate_view(2, 0, QRectF());
    EXPECT_EQ(a_spies.x.count(), 1);
    EXPECT_EQ(b_spies.x.count(), 1);
    EXPECT_EQ(b.get_x_range(), vchart_range_t(2, 12));
    EXPECT_EQ(b.get_y_range(), vchart_range_t(0, 0));  // y is not linked
    EXPECT_FALSE(b.get_x_auto_range());

    // Linked on both axes: b copies both ranges.
    ui_vchart_view_box_t c;
    // Flag 3 links both axes.
    c.set_linked_view(a.get(), 3);
    a->set_range(-1, 1, 5, 6);
    EXPECT_EQ(c.get_x_range(), vchart_range_t(-1, 1));
    EXPECT_EQ(c.get_y_range(), vchart_range_t(5, 6));

    // Unlinking one axis of a box linked for both drops every connection from that box (the y
    // link stays recorded but no longer copies).
    c.set_linked_view(nullptr, 1);
    // Unlinking x reads as a null x link, and a's later range no longer reaches c.
    EXPECT_EQ(c.get_x_link(), nullptr);
    a->set_range(-2, 2, 7, 8);
    EXPECT_EQ(c.get_x_range(), vchart_range_t(-1, 1));

    // A destroyed box reads as null.
    a.reset();
    // Both links that pointed at a read as null once it is destroyed.
    EXPECT_EQ(b.get_x_link(), nullptr);
    EXPECT_EQ(c.get_y_link(), nullptr);
    // A null linked view leaves b with the range it last copied from a.
    b.linked_view_changed(nullptr);
    EXPECT_EQ(b.get_x_range(), vchart_range_t(-2, 2));
}
