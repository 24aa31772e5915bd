/*
 * Exercises the constellation chart with its scatter, view box and axes: symmetric auto range, the
 * centred square scene, the search for a tick step that fits, hit testing with selection and hover
 * signals, tooltips, symbol labels, the viewer dialog and drawn colours. The fixture shows the
 * chart at a chosen size and grabs it once, so the axes hold the labels and pixel positions of
 * their last painting. Axis pictures and scatter paints are replayed onto a recording device whose
 * engine keeps the drawn texts and lines for the tests to read.
 */
#include "custom_iq_test_support.h"
#include "gui_test_support.h"
#include "ui_constellation_axis.h"
#include "ui_constellation_chart.h"
#include "ui_constellation_scatter.h"
#include "ui_constellation_vb.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolTip>

#include <cmath>
#include <limits>

namespace {

const double k_nan = std::numeric_limits<double>::quiet_NaN();
const double k_inf = std::numeric_limits<double>::infinity();

// A chart shown at a fixed size, laid out and painted once.
class chart_fixture_t : public testing::Test {
protected:
    // Activating the plot item's layout between two event passes gives the view box its final size
    // before grab() paints, and that painting fills the axes' last labels and positions.
    void show(QSize size)
    {
        chart.resize(size);
        chart.show();
        QApplication::processEvents();
        chart.get_plot_item()->layout()->activate();
        QApplication::processEvents();
        chart.grab();
    }
    ui_vchart_view_box_t* view_box() { return chart.get_plot_item()->get_view_box(); }
    ui_constellation_scatter_t* scatter() { return chart.get_scatter(); }
    // A mouse event delivered where the user would cause it: on the view box.
    void send_mouse(QEvent::Type type, QPointF root_position,
                    Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
    {
        QWidget* box = view_box();
        // root_position is in the view box's parent's coordinates: with the box at (40, 10), a
        // root position of (140, 110) arrives at (100, 100).
        const QPointF local = root_position - QPointF(box->pos());
        // Presses and releases carry the left button among the held buttons; a move carries none,
        // as a hover does.
        QMouseEvent event(type, local, local, box->mapToGlobal(local.toPoint()), Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier, source);
        QApplication::sendEvent(box, &event);
    }
    // The bottom axis's labels after the picture was recorded again.
    QVector<QString> bottom_labels()
    {
        chart.grab();
        return chart.get_axis(ui_vchart_edge_bottom)->get_last_labels();
    }

    ui_constellation_chart_t chart;
};

std::vector<unsigned int> symbols_up_to(unsigned int n)
{
    std::vector<unsigned int> s;
    for (unsigned int i = 0; i < n; ++i)
        s.push_back(i);
    return s;
}

} // namespace

TEST_F(chart_fixture_t, auto_range_is_symmetric_and_ignores_points_that_are_not_finite)
{
    struct range_case_t {
        QVector<double> x;
        QVector<double> y;
        double extent;
    };
    // The extent is 1.2 times the largest absolute finite coordinate, at least 1: empty data and
    // ±0.5 give 1.2, (2, -3) gives 3.6 and the largest 5 gives 6. A point with any coordinate not
    // finite is dropped whole, so in the last case only (1, 1) counts.
    const range_case_t cases[] = {
        {{}, {}, 1.2},
        {{0.5, -0.5}, {0.5, -0.5}, 1.2},
        {{2}, {-3}, 3.6},
        {{0.1, 5}, {0.2, 0}, 6},
        {{1, k_nan, 10}, {1, 50, k_inf}, 1.2},
    };
    for (const auto& c : cases) {
        chart.set_constellation_data(c.x, c.y, {});
        EXPECT_NEAR(view_box()->get_x_range().first, -c.extent, 1e-12);
        EXPECT_NEAR(view_box()->get_x_range().second, c.extent, 1e-12);
        // Both axes share one extent, taken over x and y together, as the (2, -3) case shows.
        EXPECT_EQ(view_box()->get_y_range(), view_box()->get_x_range());
    }
    // Unequal vectors are refused: the previous points and range stay.
    chart.set_constellation_data({2}, {-3}, {});
    chart.set_constellation_data({1, 2}, {1}, {});
    EXPECT_EQ(scatter()->get_x_data(), (QVector<double>{2}));
    EXPECT_NEAR(view_box()->get_x_range().second, 3.6, 1e-12);
}

TEST_F(chart_fixture_t, square_scene_rectangle_for_wide_and_tall_boxes)
{
    struct square_case_t {
        QRect box;
        QRect square;
    };
    // The side is the shorter side, centred along the longer: 300 by 200 leaves 100 spare columns,
    // 50 each side; 200 by 301 leaves 101 spare rows and puts 51 above, so the top is 20 + 51 =
    // 71.
    const square_case_t cases[] = {
        {QRect(0, 0, 300, 200), QRect(50, 0, 200, 200)},
        {QRect(10, 20, 200, 301), QRect(10, 71, 200, 200)},
        {QRect(5, 5, 1, 1), QRect(5, 5, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui_constellation_vb_t::centred_square(c.box), c.square) << c.box.width() << "x" << c.box.height();

    show(QSize(500, 300));
    const QRect whole = view_box()->get_root_rect();
    const QRect scene = view_box()->scene_rect();
    EXPECT_EQ(scene.width(), scene.height());
    EXPECT_EQ(scene.height(), std::min(whole.width(), whole.height()));
    EXPECT_LE(std::abs(scene.center().x() - whole.center().x()), 1);
    EXPECT_EQ(chart.get_constellation_view_box()->get_square_rect(), scene);

    // Points follow the square; without the square view they use the whole box.
    chart.set_constellation_data({1, -1}, {1, -1}, {});
    // Points (1, 1) and (-1, -1) on an extent of 1.2 sit 1 / 1.2 of the half extent from the
    // centre: across a 200 pixel wide area they are 199 / 1.2, about 166 pixels apart; pixel y
    // grows downward, so p1 lies below p0.
    auto spread_matches = [&](const QRect& area) {
        const QPointF p0 = scatter()->get_pixel_points()[0];
        const QPointF p1 = scatter()->get_pixel_points()[1];
        // Symmetric about the area's centre, 1 / 1.2 of its half extent on either side.
        EXPECT_NEAR(p0.x() + p1.x(), area.left() + area.right(), 2);
        EXPECT_NEAR(p0.y() + p1.y(), area.top() + area.bottom(), 2);
        EXPECT_NEAR(p0.x() - p1.x(), (area.width() - 1) / 1.2, 2);
        EXPECT_NEAR(p1.y() - p0.y(), (area.height() - 1) / 1.2, 2);
    };
    spread_matches(scene);
    chart.set_square_view(false);
    EXPECT_EQ(view_box()->scene_rect(), whole);
    spread_matches(whole);
    chart.grab();
    const QVector<int> ticks = chart.get_axis(ui_vchart_edge_bottom)->get_last_positions();
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_NEAR(ticks.first() + ticks.last(), whole.left() + whole.right(), 1);
}

TEST_F(chart_fixture_t, tick_labels_for_a_step_and_the_room_given)
{
    show(QSize(600, 600));
    // At 600 by 600 the default step of 0.5 yields every multiple inside ±1.2.
    EXPECT_EQ(bottom_labels(), (QVector<QString>{"-1", "-0.5", "0", "0.5", "1"}));
    // Step 0.3 gives the nine multiples from -1.2 to 1.2, the ends included, on both axes.
    ASSERT_TRUE(chart.set_tick_step(0.3));
    // The accumulated third step falls just short of 0.9 and is still written 0.9.
    const QVector<QString> fine{"-1.2", "-0.9", "-0.6", "-0.3", "0", "0.3", "0.6", "0.9", "1.2"};
    EXPECT_EQ(bottom_labels(), fine);
    EXPECT_EQ(chart.get_axis(ui_vchart_edge_left)->get_last_labels(), fine);
    // Every label and grid line reaches the recorded picture, the origin and the ends included.
    for (const int edge : {ui_vchart_edge_bottom, ui_vchart_edge_left}) {
        // Each axis's picture is replayed onto a recording device: the drawn texts must be the
        // labels in order, with at least one line per label.
        recording_device_t device;
        replay(chart.get_axis(edge)->get_picture(), device);
        QStringList drawn;
        for (const auto& text : device.engine.drawing.texts)
            drawn.append(text.text);
        EXPECT_EQ(drawn, QStringList(fine.toList())) << edge;
        EXPECT_GE(device.engine.drawing.lines.size(), fine.size()) << edge;
    }
    // Every label sits on its value's pixel, symmetric about 0.
    const QVector<int> positions = chart.get_axis(ui_vchart_edge_bottom)->get_last_positions();
    const QRect scene = view_box()->scene_rect();
    EXPECT_EQ(positions.first(), scene.left());
    EXPECT_EQ(positions.last(), scene.right());

    // Less room: the step grows to the next multiple that fits.
    show(QSize(140, 140));
    // At 140 by 140 fewer labels fit; the step must still be a multiple of 0.3 larger than 0.3,
    // and 0 must stay.
    const QVector<QString> coarse = bottom_labels();
    ASSERT_GE(coarse.size(), 1);
    EXPECT_LT(coarse.size(), fine.size());
    EXPECT_TRUE(coarse.contains("0"));
    // The step is read from the label after "0"; with only one label it is 0, which fails the
    // check below.
    const double step = coarse.size() > 1 ? std::abs(coarse[coarse.indexOf("0") + 1].toDouble()) : 0;
    // Adding 1e-9 lifts a parsed value just under a multiple of 0.3 over it, so fmod gives nearly
    // 0 rather than nearly 0.3.
    EXPECT_NEAR(std::fmod(step + 1e-9, 0.3), 0, 1e-6) << step;
    EXPECT_GT(step, 0.3);
}

TEST_F(chart_fixture_t, refused_tick_steps_and_a_search_that_always_ends)
{
    show(QSize(400, 400));
    for (const double bad : {0.0, -0.5, k_nan, k_inf})
        EXPECT_FALSE(chart.set_tick_step(bad)) << bad;
    EXPECT_DOUBLE_EQ(chart.get_axis(ui_vchart_edge_bottom)->get_tick_step(), 0.5);
    // Tiny and huge steps end with labels that fit: at least the origin.
    for (const double step : {1e-9, 5e-324, 1e9}) {
        ASSERT_TRUE(chart.set_tick_step(step));
        const QVector<QString> labels = bottom_labels();
        EXPECT_TRUE(labels.contains("0")) << step;
        EXPECT_LE(labels.size(), 40) << step;
    }
}

TEST_F(chart_fixture_t, hit_test_selection_and_hover_signals)
{
    show(QSize(400, 400));
    chart.set_constellation_data({0, 0.1, 1}, {0, 0, 1}, symbols_up_to(3));
    QVector<QPointF>& points = scatter()->get_pixel_points();
    // Two points 3 px apart (placed in the pixel cache): a click midway hits the lower index.
    const QPointF first(100, 100);
    // The pixel cache is overwritten directly to place the points exactly.
    points[0] = first;
    points[1] = first + QPointF(3, 0);
    // toPoint rounds 101.5 to 102, 2 px from point 0 and 1 px from point 1, yet 0 is returned: the
    // lowest index within reach wins, not the nearest. (3, 4) is 4 px from point 1 and 5 from
    // point 0, so only 1 is in reach; (3, 5) is 5 px from point 1 and misses, so reach is 4 px but
    // not 5.
    EXPECT_EQ(scatter()->hit_test((first + QPointF(1.5, 0)).toPoint()), 0);
    EXPECT_EQ(scatter()->hit_test((first + QPointF(7, 0)).toPoint()), 1);
    EXPECT_EQ(scatter()->hit_test((first + QPointF(3, 4)).toPoint()), 1);
    EXPECT_EQ(scatter()->hit_test((first + QPointF(3, 5)).toPoint()), -1);
    scatter()->rebuild();

    QSignalSpy selected(scatter(), &ui_constellation_scatter_t::sig_point_selected);
    QSignalSpy hovered(scatter(), &ui_constellation_scatter_t::sig_point_hovered);
    const QPointF far_point = scatter()->get_pixel_points()[2];
    send_mouse(QEvent::MouseButtonPress, far_point);
    send_mouse(QEvent::MouseButtonPress, far_point + QPointF(1, 1));  // same point: no new signal
    send_mouse(QEvent::MouseButtonPress, far_point + QPointF(40, 40));
    // Only changes of selection are signalled: 2, then -1 for the miss; the second press on point
    // 2 adds nothing.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_EQ(selected[1][0].toInt(), -1);
    EXPECT_EQ(scatter()->get_selected_index(), -1);

    send_mouse(QEvent::MouseMove, far_point);
    send_mouse(QEvent::MouseMove, far_point + QPointF(30, 0));
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered[0][0].toInt(), 2);
    EXPECT_EQ(hovered[1][0].toInt(), -1);

    // New points keep the indices.
    scatter()->set_selected_index(1);
    chart.set_constellation_data({0, 0.5}, {0, 0.5}, {});
    EXPECT_EQ(scatter()->get_selected_index(), 1);
}

TEST_F(chart_fixture_t, points_that_are_not_finite_are_neither_drawn_nor_hit)
{
    show(QSize(400, 400));
    chart.set_constellation_data({k_nan, 0.5}, {0, 0.5}, {7, 8});
    EXPECT_EQ(scatter()->hit_test(scatter()->get_pixel_points()[1].toPoint()), 1);
    // No probe along the diagonal from (-400, -400) hits point 0, whose x is NaN.
    for (int probe = -400; probe < 400; probe += 1)
        ASSERT_NE(scatter()->hit_test(QPoint(probe, probe)), 0);
    recording_device_t device;
    {
        QPainter painter(&device);
        scatter()->paint(&painter);
    }
    // Two symbols match two points, yet only the finite point's symbol 8 is drawn.
    EXPECT_EQ(device.engine.drawing.texts.size(), 1);
    EXPECT_TRUE(device.engine.drawing.has_text("8"));
}

TEST_F(chart_fixture_t, tooltip_shows_the_hovered_point)
{
    show(QSize(400, 400));
    chart.set_constellation_data({0.707106781, -0.5}, {-0.25, 0.5}, {});
    const QPointF p = scatter()->get_pixel_points()[0];
    send_mouse(QEvent::MouseMove, p);
    // 0.707106781 is shown as 0.707107, with x above y on its own line.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("0.707107\n-0.25"));
    // Synthesized moves leave the tooltip alone but still hover.
    send_mouse(QEvent::MouseMove, p + QPointF(60, 60), Qt::MouseEventSynthesizedByQt);
    EXPECT_EQ(scatter()->get_hovered_index(), -1);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("0.707107\n-0.25"));
    send_mouse(QEvent::MouseMove, p + QPointF(60, 60));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000)); // after Qt's own hide delay
}

TEST_F(chart_fixture_t, symbol_labels_only_when_the_count_matches)
{
    show(QSize(400, 400));
    struct label_case_t {
        std::vector<unsigned int> symbols;
        bool show_symbol;
        QStringList expected;
    };
    // Symbols are written in upper-case hexadecimal, 255 as FF and 10 as A; labels are drawn only
    // when there are exactly as many symbols as the three points and show_symbol is on.
    const label_case_t cases[] = {
        {{255, 10, 0}, true, {"FF", "A", "0"}},
        {{255, 10}, true, {}},
        {{255, 10, 0, 1}, true, {}},
        {{255, 10, 0}, false, {}},
    };
    for (const auto& c : cases) {
        chart.set_constellation_data({-1, 0, 1}, {0, 1, 0}, c.symbols);
        chart.set_show_symbol(c.show_symbol);
        recording_device_t device;
        {
            QPainter painter(&device);
            scatter()->paint(&painter);
        }
        QStringList texts;
        for (const auto& t : device.engine.drawing.texts)
            texts.append(t.text);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST_F(chart_fixture_t, viewer_window_opens_only_when_enabled_and_returns_at_once)
{
    show(QSize(300, 300));
    chart.set_constellation_data({-1, 1}, {1, -1}, {3, 12});
    auto dialogs = [] {
        QList<QDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->windowTitle() == QStringLiteral("Constellation Viewer"))
                found.append(d);
        }
        return found;
    };
    // Before set_viewer_enabled(true) a double click opens nothing.
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_TRUE(dialogs().isEmpty());

    chart.set_viewer_enabled(true);
    // Once enabled, mouseDClick returns with the dialog already visible, so the dialog does not
    // hold the caller until closed.
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    const QList<QDialog*> opened = dialogs();
    ASSERT_EQ(opened.size(), 1);
    QDialog* dialog = opened.first();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(480, 480));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), find_main_window());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The copy holds the same points and symbols, hides the selection and has its viewer off, so a
    // double click on it opens nothing further.
    auto* copy = dialog->findChild<ui_constellation_chart_t*>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_scatter()->get_x_data(), scatter()->get_x_data());
    EXPECT_EQ(copy->get_scatter()->get_symbols(), scatter()->get_symbols());
    EXPECT_FALSE(copy->get_scatter()->get_selection_visible());
    EXPECT_FALSE(copy->get_viewer_enabled());
    dialog->close();
    // Closing schedules deletion; flushing deferred deletes shows the dialog is gone, not merely
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(chart_fixture_t, screenshot_of_a_16qam_chart_with_labels)
{
    QVector<double> x, y;
    std::vector<unsigned int> symbols;
    const double levels[] = {-3, -1, 1, 3};
    // s % 4 picks the column and s / 4 the row from levels / 3: symbol 5 sits at (-1/3, -1/3) and
    // symbol 0 at (-1, -1).
    for (unsigned int s = 0; s < 16; ++s) {
        x.append(levels[s % 4] / 3);
        y.append(levels[s / 4] / 3);
        symbols.push_back(s);
    }
    chart.set_constellation_data(x, y, symbols);
    show(QSize(420, 420));
    scatter()->set_selected_index(5);
    scatter()->set_hovered_index(10);
    const QImage image = chart.grab().toImage();
    // Pixel points are in the plot item's coordinates and are mapped into the chart's to read the
    // grabbed image.
    auto at = [&](int i) { return chart.get_plot_item()->mapTo(&chart, scatter()->get_pixel_points()[i].toPoint()); };
    EXPECT_EQ(image.pixelColor(at(0)), QColor(QStringLiteral("#FFD700")));
    EXPECT_EQ(image.pixelColor(at(5)), QColor(QStringLiteral("#1f0")));
    EXPECT_EQ(image.pixelColor(at(10)), QColor(QStringLiteral("#f10")));
    // Every tick label shows on screen below the plot area (the origin's too).
    const ui_constellation_axis_t* bottom = chart.get_axis(ui_vchart_edge_bottom);
    const QColor background = image.pixelColor(1, image.height() / 2);
    const QRect scene = view_box()->scene_rect();
    ASSERT_EQ(bottom->get_last_labels().size(), 5);
    // Under each tick a 9 by 12 strip, 2 to 13 px below the scene, must hold more than 3 pixels
    // unlike the background sampled left of the plot, so each label's text is on screen.
    for (const int p : bottom->get_last_positions()) {
        int ink = 0;
        for (int y = scene.bottom() + 2; y < scene.bottom() + 14; ++y)
            for (int x = p - 4; x <= p + 4; ++x)
                ink += image.pixelColor(chart.get_plot_item()->mapTo(&chart, QPoint(x, y))) != background;
        EXPECT_GT(ink, 3) << p;
    }
    brimvale_test::save_screenshot(&chart, QStringLiteral("constellation_16qam"));
}
