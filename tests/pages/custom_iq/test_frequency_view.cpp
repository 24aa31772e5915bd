/*
 * Checks the frequency view, which plots frequency against time for LFM sweep segments given as
 * start frequency, stop frequency and duration. The view has a chirp display and a custom display.
 * Each display is a plot with four axis items, and the tests address those axes by index. Drawing
 * is checked by grabbing the widget so that every axis records a picture, then replaying that
 * picture into a recording device and comparing the texts and lines against the plot's view
 * rectangle. The standalone axis test mounts chirp axes on a bare plot to check which inputs
 * produce no picture.
 */
#include "custom_iq_test_support.h"
#include "gui_test_support.h"
#include "ui_chirp_frequency_axis.h"
#include "ui_custom_frequency_axis.h"
#include "ui_frequency_view.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

#include <cmath>
#include <vector>

namespace {

using segments_t = std::vector<dsq::lfm_sweep_segment_t>;

// One upward sweep of 1 ms from -25 MHz to +25 MHz, repeated four times as sweep mode shows it.
segments_t four_sweeps(double start = -25e6, double stop = 25e6, double duration = 1e-3)
{
    // Each element is one segment: start frequency, stop frequency and duration.
    return segments_t(4, {start, stop, duration});
}

class frequency_view_fixture_t : public testing::Test {
protected:
    void show()
    {
        view.resize(900, 420);
        view.show();
        QApplication::processEvents();
        // grab forces a paint, and the axes record their pictures only while painting.
        view.grab();
    }
    // What the axis drew, replayed from its recorded picture after a paint.
    recorded_drawing_t drawn(ui_vchart_axis_item_t* axis)
    {
        // Painting again first makes the picture reflect the latest data, not the one from the
        // previous grab.
        view.grab();
        recording_device_t device;
        replay(axis->get_picture(), device);
        return device.engine.drawing;
    }
    // The scene rectangle of the view box is the frame that every expected text position and line
    // below is measured from.
    QRect view_rect(ui_vchart_plot_widget_t* plot) { return plot->get_plot_item()->get_view_box()->scene_rect(); }

    ui_frequency_view_t view;
};

} // namespace

TEST_F(frequency_view_fixture_t, points_for_both_display_types)
{
    const segments_t segments{{-1e6, 2e6, 1e-3}, {2e6, 2e6, 2e-3}, {5e6, 0, 0.5e-3}};
    view.update_frequency_wave(segments, axis_type_custom);
    EXPECT_EQ(view.get_current_type(), axis_type_custom);
    // Each segment adds its start and end points, so boundary times repeat: 0 to 1 ms, 1 to 3 ms,
    // then 3 to 3.5 ms, giving six points for three segments.
    EXPECT_EQ(view.get_custom_curve()->get_x_data(), (QVector<double>{0, 1e-3, 1e-3, 3e-3, 3e-3, 3.5e-3}));
    EXPECT_EQ(view.get_custom_curve()->get_y_data(), (QVector<double>{-1e6, 2e6, 2e6, 2e6, 5e6, 0}));
    // The bottom axis holds the curve's times, the left axis holds its frequencies, and the axis
    // at index 2 gets no points.
    EXPECT_EQ(view.get_custom_axes()[0]->get_time_points(), view.get_custom_curve()->get_x_data());
    EXPECT_EQ(view.get_custom_axes()[1]->get_freq_points(), view.get_custom_curve()->get_y_data());
    EXPECT_TRUE(view.get_custom_axes()[2]->get_time_points().isEmpty());

    view.update_frequency_wave(four_sweeps(), axis_type_chirp);
    EXPECT_EQ(view.get_current_type(), axis_type_chirp);
    const QVector<double>& t = view.get_chirp_curve()->get_x_data();
    const QVector<double>& f = view.get_chirp_curve()->get_y_data();
    // Four sweeps of 1 ms give nine points, ending at 4 ms with the frequency at -25 MHz.
    ASSERT_EQ(t.size(), 9);
    EXPECT_DOUBLE_EQ(t.last(), 4e-3);
    EXPECT_EQ(f.last(), -25e6);
    // The custom display keeps what it last received.
    EXPECT_EQ(view.get_custom_curve()->get_x_data().size(), 6);
    // The x range is set to the chirp's full span, 0 to 4 ms.
    const auto x_range = view.get_chirp_plot()->get_plot_item()->get_view_box()->get_x_range();
    EXPECT_DOUBLE_EQ(x_range.first, 0);
    EXPECT_DOUBLE_EQ(x_range.second, 4e-3);
}

TEST_F(frequency_view_fixture_t, empty_list_and_unknown_type_change_nothing)
{
    view.update_frequency_wave(four_sweeps(), axis_type_chirp);
    // Types other than the two display constants are ignored, even with a valid segment list.
    for (const int type : {2, -1, 7}) {
        view.update_frequency_wave({{1, 2, 3}}, type);
        EXPECT_EQ(view.get_current_type(), axis_type_chirp);
    }
    view.update_frequency_wave({}, axis_type_custom);
    EXPECT_EQ(view.get_current_type(), axis_type_chirp);
    EXPECT_EQ(view.get_chirp_curve()->get_x_data().size(), 9);
    // The custom display never received data in this test, so it stays empty.
    EXPECT_TRUE(view.get_custom_curve()->get_x_data().isEmpty());
}

TEST_F(frequency_view_fixture_t, chirp_labels_and_dimension_lines)
{
    view.update_frequency_wave(four_sweeps(), axis_type_chirp);
    show();
    const QRect r = view_rect(view.get_chirp_plot());
    // l, t and b are the view's left, top and bottom edges; h and w are its height and width in
    // pixels.
    const int l = r.left(), t = r.top(), b = r.bottom(), h = b - t, w = r.right() - l;

    const recorded_drawing_t bottom = drawn(view.get_chirp_axes()[0]);
    EXPECT_TRUE(bottom.has_text("SweepTime = 1.00 ms"));
    // The sweep-time dimension line sits 10 pixels below the plot and spans a quarter of its
    // width, which is one of the four sweeps.
    EXPECT_TRUE(bottom.has_line(QLine(l, b + 10, l + w / 4, b + 10)));
    // The time axis runs through mid-height and reaches 32 pixels past the right edge.
    EXPECT_TRUE(bottom.has_line(QLine(l, (t + b) / 2, r.right() + 32, (t + b) / 2)));
    EXPECT_TRUE(bottom.has_text("t"));

    const recorded_drawing_t left = drawn(view.get_chirp_axes()[1]);
    // The bandwidth is stop minus start: 25 - (-25) = 50 MHz.
    EXPECT_TRUE(left.has_text("SweepBandwidth = 50.00 MHz"));
    for (const char* label : {"25.00 MHz", "0 Hz", "-25.00 MHz", "f"})
        EXPECT_TRUE(left.has_text(label)) << label;
    // The top and bottom frequency labels sit one twelfth of the height inside the plot. The top
    // label's baseline is 4 pixels lower again.
    EXPECT_EQ(left.find_text("25.00 MHz")->baseline_start.y(), t + h / 12 + 4);
    EXPECT_EQ(left.find_text("-25.00 MHz")->baseline_start.y(), b - h / 12);
    // The bandwidth dimension line sits 10 pixels right of the plot and spans the same two label
    // heights.
    EXPECT_TRUE(left.has_line(QLine(r.right() + 10, t + h / 12, r.right() + 10, b - h / 12)));
    EXPECT_TRUE(left.has_line(QLine(l, t - 32, l, b)));
    // Labels end 4 pixels left of the plot.
    const QFontMetrics fm(view.get_chirp_axes()[1]->get_attribute("font").value<QFont>());
    // The x position is worked out from the axis's own font, so the check holds for any font size.
    EXPECT_EQ(left.find_text("0 Hz")->baseline_start.x(), l - fm.horizontalAdvance("0 Hz") - 4);

    // Top and right axes draw nothing.
    EXPECT_TRUE(drawn(view.get_chirp_axes()[2]).texts.isEmpty());
    EXPECT_TRUE(drawn(view.get_chirp_axes()[3]).lines.isEmpty());
}

TEST_F(frequency_view_fixture_t, new_data_with_the_same_ranges_shows_at_once)
{
    view.update_frequency_wave(four_sweeps(), axis_type_chirp);
    show();
    EXPECT_TRUE(drawn(view.get_chirp_axes()[1]).has_text("SweepBandwidth = 50.00 MHz"));
    // The downward sweep keeps both ranges, yet its negative bandwidth is drawn.
    view.update_frequency_wave(four_sweeps(25e6, -25e6), axis_type_chirp);
    const recorded_drawing_t left = drawn(view.get_chirp_axes()[1]);
    EXPECT_TRUE(left.has_text("SweepBandwidth = -50.00 MHz"));
    EXPECT_TRUE(left.has_text("25.00 MHz"));
    EXPECT_TRUE(left.has_text("-25.00 MHz"));

    // New custom durations with the same total time move the dimension labels.
    view.update_frequency_wave({{0, 1e6, 1e-3}, {1e6, 2e6, 3e-3}}, axis_type_custom);
    QApplication::processEvents();
    EXPECT_TRUE(drawn(view.get_custom_axes()[0]).has_text("3.00 ms"));
    view.update_frequency_wave({{0, 1e6, 2e-3}, {1e6, 2e6, 2e-3}}, axis_type_custom);
    const recorded_drawing_t bottom = drawn(view.get_custom_axes()[0]);
    EXPECT_TRUE(bottom.has_text("2.00 ms"));
    EXPECT_FALSE(bottom.has_text("3.00 ms"));
}

TEST_F(frequency_view_fixture_t, custom_segment_dimensions)
{
    // A long segment with its label and a short one with only a (dotted) dimension line.
    view.update_frequency_wave({{1e6, 1e6, 10e-3}, {1e6, 1e6, 1e-6}}, axis_type_custom);
    show();
    const QRect r = view_rect(view.get_custom_plot());
    const int l = r.left(), b = r.bottom(), w = r.right() - l;
    const recorded_drawing_t bottom = drawn(view.get_custom_axes()[0]);
    EXPECT_TRUE(bottom.has_text("10.00 ms"));
    EXPECT_FALSE(bottom.has_text("1.00 us"));
    // The total time is 10.001 ms, so the boundary between the segments lies at 10 / 10.001 of the
    // width, rounded up.
    const int xb = l + int(std::ceil(10e-3 / 10.001e-3 * w));
    // Segment boundaries get ticks from 4 to 16 pixels below the plot.
    EXPECT_TRUE(bottom.has_line(QLine(l, b + 4, l, b + 16)));
    EXPECT_TRUE(bottom.has_line(QLine(xb, b + 4, xb, b + 16)));
    EXPECT_TRUE(bottom.has_line(QLine(l, b, r.right() + 32, b)));
    // All frequencies equal: highest and lowest labels read the same.
    const recorded_drawing_t left = drawn(view.get_custom_axes()[1]);
    int count = 0;
    for (const auto& text : left.texts)
        count += text.text == QStringLiteral("1.00 MHz");
    // With every frequency at 1 MHz, the highest and lowest labels are both "1.00 MHz".
    EXPECT_EQ(count, 2);
}

TEST(frequency_axes, refused_shapes_and_too_few_points_draw_nothing)
{
    // Constructed with the same index the bottom axis gets on the plot below.
    ui_custom_frequency_axis_t axis(8);
    axis.set_data({0, 1e-3}, {1, 2});
    {
        debug_lines_t debug;
        // Three times against two frequencies is refused with a debug message, and the earlier
        // data is kept.
        axis.set_data({0, 1, 2}, {1, 2});
        EXPECT_EQ(debug_lines_t::lines(), QStringList{"The setting data's shape not equal!"});
    }
    EXPECT_EQ(axis.get_time_points(), (QVector<double>{0, 1e-3}));

    // Mounted on a plot: one point, or a total time of 0, records nothing and reads nothing past
    // its data.
    ui_vchart_plot_widget_t plot;
    auto* chirp_left = new ui_chirp_frequency_axis_t(2);
    auto* chirp_bottom = new ui_chirp_frequency_axis_t(8);
    plot.get_plot_item()->set_axis(2, chirp_left);
    plot.get_plot_item()->set_axis(8, chirp_bottom);
    plot.resize(400, 300);
    plot.show();
    QApplication::processEvents();
    struct case_t {
        QVector<double> t;
        QVector<double> f;
    };
    // The cases are an empty list, a single point, three points all at time 0, and a total time of
    // -1 ms.
    const case_t cases[] = {{{}, {}}, {{0}, {5e6}}, {{0, 0, 0}, {1, 2, 1}}, {{0, -1e-3}, {1, 2}}};
    for (const auto& c : cases) {
        chirp_left->set_data(c.t, c.f);
        chirp_bottom->set_data(c.t, c.f);
        plot.grab();
        EXPECT_TRUE(chirp_left->get_picture().isNull());
        EXPECT_TRUE(chirp_bottom->get_picture().isNull());
    }
    // Two points with a positive span are enough to record a picture, so an empty picture above is
    // not caused by the plot itself.
    chirp_left->set_data({0, 1e-3}, {0, 1e6});
    plot.grab();
    EXPECT_FALSE(chirp_left->get_picture().isNull());
}

TEST_F(frequency_view_fixture_t, screenshots_of_the_chirp_and_custom_displays)
{
    view.update_frequency_wave(four_sweeps(), axis_type_chirp);
    show();
    brimvale_test::save_screenshot(&view, QStringLiteral("frequency_view_chirp"));
    // The red curve passes through the plot's middle at a quarter of a sweep... somewhere red.
    const QImage chirp = view.grab().toImage();
    int red = 0;
    // Counts pure red pixels anywhere in the grab; more than 100 shows the curve was drawn.
    for (int y = 0; y < chirp.height(); ++y)
        for (int x = 0; x < chirp.width(); ++x)
            red += chirp.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 100);

    view.update_frequency_wave({{-10e6, 10e6, 2e-3}, {10e6, 10e6, 1e-3}, {5e6, -20e6, 3e-3}}, axis_type_custom);
    QApplication::processEvents();
    view.grab();
    brimvale_test::save_screenshot(&view, QStringLiteral("frequency_view_custom"));
    // The highest frequency across the segments is 10 MHz and the lowest is -20 MHz, so the left
    // axis labels these two.
    EXPECT_TRUE(drawn(view.get_custom_axes()[1]).has_text("10.00 MHz"));
    EXPECT_TRUE(drawn(view.get_custom_axes()[1]).has_text("-20.00 MHz"));
}
