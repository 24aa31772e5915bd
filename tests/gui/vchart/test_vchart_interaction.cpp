// Mouse interaction on a shown chart, delivered through the window as the platform would: pan
// and right-drag zoom on the view box, wheel turns, double clicks, axis drags, and the events
// that the view box passes on to the plot item's tree.
#define QTEST_QPA_MOUSE_HANDLING
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cmath>

namespace {

// A data item that records where the mouse events routed into the tree happened.
class hover_item_t : public line_item_t {
public:
    // Records the kind and position of each move and press routed here; the positions arrive in
    // plot-item coordinates, as the last routing check shows.
    bool handle_event(QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
            seen.append({event->type(), static_cast<QMouseEvent*>(event)->pos()});
        // Returning false leaves the event untaken for the rest of the routing.
        return false;
    }
    QVector<QPair<QEvent::Type, QPoint>> seen;
};

// A shown 400 x 300 chart over the range (0, 10) on both axes; without axes the view box fills it.
struct interactive_chart_t {
    // With axes, the left axis is fixed at 64 pixels wide, which moves the view box away from the
    // plot item's origin.
    explicit interactive_chart_t(bool with_axes = false)
    {
        widget.resize(400, 300);
        plot = widget.get_plot_item();
        if (with_axes) {
            auto* left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
            left->setFixedWidth(64);
            plot->set_axis(ui_vchart_edge_left, left);
            plot->set_axis(ui_vchart_edge_bottom, new ui_vchart_axis_item_t(ui_vchart_edge_bottom));
        }
        vb = plot->get_view_box();
        vb->set_range(0, 10, 0, 10);
        widget.show();
        // Waiting for exposure and then draining events lets the layout settle before sizes and
        // positions are read.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    // The data point under a pixel of the view box.
    QPointF data_at(QPoint pixel) const
    {
        // The view rect's height is negative, (0, 10, 10, −10) here, so pixel row 0 is data y 10.
        // For example, pixel (200, 150) of 400 × 300 gives (200 · 10 / 400, 10 + 150 · −10 / 300)
        // = (5, 5).
        const QRectF view = vb->get_view_rect();
        return {view.x() + pixel.x() * view.width() / vb->width(), view.y() + pixel.y() * view.height() / vb->height()};
    }
    void send_wheel(QWidget* target, QPoint at, int delta)
    {
        // The delta goes into the angle delta's y part, with no pixel delta; 120 is one wheel
        // notch in Qt's convention.
        QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

    ui_vchart_plot_widget_t widget;
    ui_vchart_plot_item_t* plot = nullptr;
    ui_vchart_view_box_t* vb = nullptr;
};

void expect_near_point(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST(vchart_interaction, left_drag_pans_the_data_with_the_cursor)
{
    interactive_chart_t chart;
    ASSERT_EQ(chart.vb->size(), QSize(400, 300));
    const QPoint from(100, 100), to(150, 70);
    // The data point under the press must sit under the release pixel after the drag. The
    // intermediate move checks that successive steps add up.
    const QPointF grabbed = chart.data_at(from);
    QTest::mousePress(chart.vb, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(chart.vb, QPoint(120, 90));
    QTest::mouseMove(chart.vb, to);
    QTest::mouseRelease(chart.vb, Qt::LeftButton, Qt::NoModifier, to);
    expect_near_point(chart.data_at(to), grabbed);
    // Panning moves the range without changing its span.
    EXPECT_NEAR(chart.vb->get_x_range().second - chart.vb->get_x_range().first, 10, 1e-9);

    // After the release, moves change nothing.
    const QRectF settled = chart.vb->get_view_rect();
    // A move without a held button after the release leaves the view as it was.
    QTest::mouseMove(chart.vb, QPoint(300, 200));
    EXPECT_EQ(chart.vb->get_view_rect(), settled);
}

TEST(vchart_interaction, right_drag_zooms_about_the_press_point)
{
    interactive_chart_t chart;
    const QPoint from(200, 150);  // the data point (5, 5)
    QTest::mousePress(chart.vb, Qt::RightButton, Qt::NoModifier, from);
    QTest::mouseMove(chart.vb, QPoint(165, 150));  // 35 px to the left
    QTest::mouseRelease(chart.vb, Qt::RightButton, Qt::NoModifier, QPoint(165, 150));
    const vchart_range_t x = chart.vb->get_x_range();
    // Each pixel of horizontal drag scales the x span by 1.02, so 35 pixels leftward give 10 ·
    // 1.02^35. The span stays centred on the press point's x of 5, and y stays put because there
    // was no vertical movement.
    EXPECT_NEAR((x.second - x.first) / 10, std::pow(1.02, 35), 1e-9);
    EXPECT_NEAR((x.first + x.second) / 2, 5, 1e-9);
    EXPECT_EQ(chart.vb->get_y_range(), vchart_range_t(0, 10));

    // Dragging up narrows the y range about the press point.
    QTest::mousePress(chart.vb, Qt::RightButton, Qt::NoModifier, from);
    QTest::mouseMove(chart.vb, QPoint(200, 115));
    QTest::mouseRelease(chart.vb, Qt::RightButton, Qt::NoModifier, QPoint(200, 115));
    const vchart_range_t y = chart.vb->get_y_range();
    // The same 35 pixels upward give the inverse factor, 1.02^−35, on the y span.
    EXPECT_NEAR((y.second - y.first) / 10, std::pow(1.02, -35), 1e-9);
}

TEST(vchart_interaction, a_press_at_the_corner_pixel_starts_no_drag)
{
    interactive_chart_t chart;
    // Hand-built events put the press exactly on pixel (0, 0), which starts no drag: the view
    // keeps (0, 10, 10, −10) and the move stays unaccepted.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart.vb, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart.vb, &move);
    EXPECT_EQ(chart.vb->get_view_rect(), QRectF(0, 10, 10, -10));
    EXPECT_FALSE(move.isAccepted());
}

TEST(vchart_interaction, wheel_halves_or_doubles_the_spans_about_the_cursor)
{
    struct wheel_case_t {
        int delta;
        bool y_mouse;
        vchart_range_t x, y;
    };
    // A delta of 120 halves the spans about (5, 5), and −120 doubles them; a delta of 0 doubles
    // them too. With y mouse input off, y keeps its range and its auto range, while x auto range
    // is switched off in every case.
    const wheel_case_t cases[] = {
        {120, true, {2.5, 7.5}, {2.5, 7.5}},
        {120, false, {2.5, 7.5}, {0, 10}},
        {-120, true, {-5, 15}, {-5, 15}},
        {0, true, {-5, 15}, {-5, 15}},
    };
    for (const wheel_case_t& c : cases) {
        SCOPED_TRACE(c.delta);
        interactive_chart_t chart;
        chart.vb->set_y_mouse_enabled(c.y_mouse);
        chart.vb->set_y_auto_range(true);  // no data: the range stays
        chart.send_wheel(chart.vb, QPoint(200, 150), c.delta);  // over the data point (5, 5)
        EXPECT_EQ(chart.vb->get_x_range(), c.x);
        EXPECT_EQ(chart.vb->get_y_range(), c.y);
        EXPECT_FALSE(chart.vb->get_x_auto_range());
        EXPECT_EQ(chart.vb->get_y_auto_range(), !c.y_mouse);
    }
}

TEST(vchart_interaction, double_click_restores_auto_range_of_mouse_axes)
{
    interactive_chart_t chart;
    auto* item = new line_item_t;
    item->set_data({0, 100}, {0, 1});
    chart.plot->add_item(item);
    // The ranges are set again after the item joins, so both start at (0, 10) before the double
    // click.
    chart.vb->set_range(0, 10, 0, 10);
    chart.vb->set_x_mouse_enabled(false);
    // Only y takes mouse input, so only y returns to auto range: its data from 0 to 1 get the
    // range −0.1 to 1.1, while x keeps (0, 10) although the data reach 100.
    QTest::mouseDClick(chart.vb, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_FALSE(chart.vb->get_x_auto_range());
    EXPECT_TRUE(chart.vb->get_y_auto_range());
    EXPECT_EQ(chart.vb->get_x_range(), vchart_range_t(0, 10));
    EXPECT_NEAR(chart.vb->get_y_range().first, -0.1, 1e-12);
    EXPECT_NEAR(chart.vb->get_y_range().second, 1.1, 1e-12);
}

TEST(vchart_interaction, view_box_passes_mouse_events_on_to_the_plot_tree)
{
    interactive_chart_t chart(true);
    auto* hover = new hover_item_t;
    chart.plot->add_item(hover);
    const QPoint at(30, 40);
    const QPoint in_plot = chart.vb->mapTo(chart.plot, at);
    // The axes offset the view box inside the plot item, so this check makes the coordinate
    // mapping visible in the results.
    ASSERT_NE(in_plot, at);
    QTest::mouseMove(chart.vb, at);
    QTest::mousePress(chart.vb, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(chart.vb, Qt::LeftButton, Qt::NoModifier, at);
    // The item sees positions in plot-item coordinates, and the release is absent because
    // hover_item_t records only moves and presses.
    const QVector<QPair<QEvent::Type, QPoint>> expected{{QEvent::MouseMove, in_plot},
                                                        {QEvent::MouseButtonPress, in_plot}};
    EXPECT_EQ(hover->seen, expected);
}

TEST(vchart_interaction, axis_drags_and_wheel_act_along_the_axis_only)
{
    interactive_chart_t chart(true);
    ui_vchart_axis_item_t* bottom = chart.plot->get_axis(ui_vchart_edge_bottom);
    ui_vchart_axis_item_t* left = chart.plot->get_axis(ui_vchart_edge_left);
    const QRect view = chart.vb->scene_rect();
    // The value under the axis pixel before the drag, to check that it is still under the cursor
    // afterwards.
    const double x_before = bottom->pixel_to_value(QPoint(100, 10));

    QTest::mousePress(bottom, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseMove(bottom, QPoint(140, 12));
    QTest::mouseRelease(bottom, Qt::LeftButton, Qt::NoModifier, QPoint(140, 12));
    // A 40-pixel drag along the bottom axis pans x only; its 2-pixel vertical part leaves the y
    // range untouched.
    EXPECT_NEAR(bottom->pixel_to_value(QPoint(140, 10)), x_before, 1e-9);
    EXPECT_EQ(chart.vb->get_y_range(), vchart_range_t(0, 10));
    // The x start moves from 0 by 40 pixels' worth of data, that is −40 · 10 / view width.
    EXPECT_NEAR(chart.vb->get_x_range().first, -40.0 * 10 / (view.width()), 1e-9);

    // A wheel turn over the left axis zooms y about the value under the pointer.
    const QPoint over(30, 100);
    const double y_under = left->pixel_to_value(over);
    chart.send_wheel(left, over, 120);
    const vchart_range_t y = chart.vb->get_y_range();
    EXPECT_NEAR(y.second - y.first, 5, 1e-9);
    // Halving about y_under keeps that value fixed: the lower end moves from 0 half way towards
    // y_under, while the x span stays 10.
    EXPECT_NEAR(y.first, y_under + (0 - y_under) * 0.5, 1e-9);
    EXPECT_NEAR(chart.vb->get_x_range().second - chart.vb->get_x_range().first, 10, 1e-9);
}
