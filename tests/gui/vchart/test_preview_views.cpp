// The I/Q and spectrum previews: how they are built, what they draw from an IQ array, how they
// clear, and the screenshots of both on a QPSK-like signal (BRIMVALE_SCREENSHOTS=1).
#include "curve_test_support.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "signal_lib/lib_fourier_transform.h"
#include "ui_fft_spectrum_view.h"
#include "ui_iq_waveform_view.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using cplx = std::complex<double>;

// Goes through the plot item to its view box; the tests read ranges, auto-range flags, mouse flags
// and links from this box.
ui_vchart_view_box_t* view_box_of(ui_vchart_plot_widget_t* plot)
{
    return plot->get_plot_item()->get_view_box();
}

// The edge is one of the ui_vchart_edge_* values; the result is null when the plot item has no
// axis there, which expect_axes asserts against.
ui_vchart_axis_item_t* axis_of(ui_vchart_plot_widget_t* plot, int edge)
{
    return plot->get_plot_item()->get_axis(edge);
}

// The expected look of one axis; a width or height of -1 leaves that maximum unchecked, and the
// title is compared exactly, so untitled axes are given as "".
struct axis_look_t {
    int edge;
    int width;   // -1: not fixed here
    int height;  // -1: not fixed here
    const char* title;
};

// For each listed axis, checks that it exists, its maximum width or height where one is given, and
// its label; a missing axis ends this helper at that entry, skipping the looks after it.
void expect_axes(ui_vchart_plot_widget_t* plot, const std::vector<axis_look_t>& looks)
{
    for (const axis_look_t& look : looks) {
        SCOPED_TRACE(look.edge);
        ui_vchart_axis_item_t* axis = axis_of(plot, look.edge);
        ASSERT_NE(axis, nullptr);
        if (look.width >= 0) {
            EXPECT_EQ(axis->maximumWidth(), look.width);
        }
        if (look.height >= 0) {
            EXPECT_EQ(axis->maximumHeight(), look.height);
        }
        EXPECT_EQ(axis->get_label(), QString::fromUtf8(look.title));
    }
}

// A complex tone exp(+j 2 pi k n / n_samples).
dsq::lib_iq_data_arr_t tone(int n_samples, int k)
{
    // An integer k puts the whole tone on bin k of an n_samples-point transform; k may be zero or
    // negative. With 64 samples and k = 5 the phase steps 2 pi * 5 / 64 per sample, and the
    // spectrum tests expect its peak at index 32 + 5.
    dsq::lib_iq_data_arr_t iq(static_cast<std::size_t>(n_samples));
    for (int n = 0; n < n_samples; ++n)
        iq[std::size_t(n)] = std::polar(1.0, 2 * M_PI * k * n / n_samples);
    return iq;
}

// QPSK symbols at 8 samples per symbol through a raised-cosine pulse, peak-normalised below 1.
dsq::lib_iq_data_arr_t qpsk_like_signal(int symbols)
{
    // The pulse covers span symbols either side of its centre: i runs from -48 to 48, which gives
    // 97 taps at t = i / 8 symbols with roll-off 0.35.
    const int sps = 8;
    const int span = 6;
    std::vector<double> taps;
    for (int i = -span * sps; i <= span * sps; ++i) {
        const double t = double(i) / sps;
        const double beta = 0.35;
        // At i = 0 the quotient would be 0 / 0; its limit, 1, is used.
        const double sinc = i == 0 ? 1 : std::sin(M_PI * t) / (M_PI * t);
        const double d = 1 - 4 * beta * beta * t * t;
        // The denominator vanishes at t = +-1 / (2 beta); there the quotient is replaced by its
        // limit, pi / 4, so no tap divides by nearly zero.
        const double rc = std::abs(d) < 1e-9 ? M_PI / 4 : std::cos(M_PI * beta * t) / d;
        taps.push_back(sinc * rc);
    }
    // A linear congruential generator with a fixed seed, so every run builds the same symbols and
    // so the same screenshots.
    unsigned state = 12345;
    // Zero everywhere except every 8th sample, which holds one symbol; the filter below spreads
    // each symbol over its neighbours.
    dsq::lib_iq_data_arr_t upsampled(std::size_t(symbols * sps));
    for (int s = 0; s < symbols; ++s) {
        state = state * 1103515245u + 12345u;
        // Two bits are taken from above the low 16 bits of the state.
        const int bits = int(state >> 16) & 3;
        upsampled[std::size_t(s * sps)] = cplx(bits & 1 ? 1 : -1, bits & 2 ? 1 : -1) / std::sqrt(2.0);
    }
    dsq::lib_iq_data_arr_t out(upsampled.size());
    double peak = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        cplx acc;
        for (std::size_t k = 0; k < taps.size(); ++k) {
            // The offset of 48 lines the centre tap (k = 48, i = 0) up with sample n, so the
            // output has no delay and keeps the input length: for n = 0 and k = 48, m = 0.
            const long m = long(n) - long(k) + span * sps;
            // Indices outside the array add nothing, as if the symbols were padded with zeros at
            // both ends.
            if (m >= 0 && m < long(upsampled.size()))
                acc += upsampled[std::size_t(m)] * taps[k];
        }
        out[n] = acc;
        peak = std::max({peak, std::abs(acc.real()), std::abs(acc.imag())});
    }
    // Scaling the largest component to 0.9 keeps both traces inside the fixed -1..1 y range of the
    // I/Q plots.
    for (cplx& v : out)
        v *= 0.9 / peak;
    return out;
}

} // namespace

TEST(preview_views, iq_view_is_built_as_two_linked_plots)
{
    ui_iq_waveform_view_t view;
    // Each plot is paired with its own curve and title, so the loop checks both plots the same
    // way.
    ui_vchart_plot_widget_t* plots[] = {view.get_i_plot(), view.get_q_plot()};
    ui_vchart_curve_item_t* curves[] = {view.get_i_curve(), view.get_q_curve()};
    const char* titles[] = {"I", "Q"};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(titles[p]);
        EXPECT_EQ(plots[p]->parentWidget(), &view);
        ui_vchart_view_box_t* box = view_box_of(plots[p]);
        // The y range is fixed at -1..1 with auto range off and y mouse off, while x follows the
        // data and the mouse.
        EXPECT_EQ(box->get_y_range(), vchart_range_t(-1, 1));
        EXPECT_FALSE(box->get_y_auto_range());
        EXPECT_TRUE(box->get_x_auto_range());
        EXPECT_FALSE(box->get_y_mouse_enabled());
        EXPECT_TRUE(box->get_x_mouse_enabled());
        // Each plot holds exactly one item, its own curve.
        EXPECT_EQ(plots[p]->get_plot_item()->get_items(), QVector<ui_vchart_data_item_t*>{curves[p]});
        EXPECT_TRUE(curves[p]->get_clip_to_view());
        // A titled left axis 64 wide, a top axis of height 0, a bottom one of 16 and a right one
        // 30 wide.
        expect_axes(plots[p], {{ui_vchart_edge_left, 64, -1, titles[p]},
                               {ui_vchart_edge_top, -1, 0, ""},
                               {ui_vchart_edge_bottom, -1, 16, ""},
                               {ui_vchart_edge_right, 30, -1, ""}});
    }
    EXPECT_EQ(view.get_i_curve()->get_attribute(QStringLiteral("pen_color")).value<QColor>(), QColor("#599A39"));
    EXPECT_EQ(view.get_q_curve()->get_attribute(QStringLiteral("pen_color")).value<QColor>(), QColor(255, 255, 0));

    // x linked both ways, y not at all.
    ui_vchart_view_box_t* i_box = view_box_of(view.get_i_plot());
    ui_vchart_view_box_t* q_box = view_box_of(view.get_q_plot());
    // The x link runs both ways, so each box names the other.
    EXPECT_EQ(i_box->get_x_link(), q_box);
    EXPECT_EQ(q_box->get_x_link(), i_box);
    EXPECT_EQ(i_box->get_y_link(), nullptr);
    i_box->set_x_range(10, 20);
    EXPECT_EQ(q_box->get_x_range(), vchart_range_t(10, 20));
    q_box->translate_view(5, 0.5, QRectF());
    EXPECT_EQ(i_box->get_x_range(), vchart_range_t(15, 25));
    EXPECT_EQ(i_box->get_y_range(), vchart_range_t(-1, 1));

    auto* layout = qobject_cast<QVBoxLayout*>(view.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 8);
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_EQ(layout->itemAt(0)->widget(), view.get_i_plot());
    EXPECT_EQ(layout->itemAt(1)->widget(), view.get_q_plot());
}

TEST(preview_views, spectrum_view_is_built_with_default_ranges)
{
    ui_fft_spectrum_view_t view;
    ui_vchart_plot_widget_t* plot = view.get_plot();
    EXPECT_EQ(plot->parentWidget(), &view);
    // The spectrum view has no layout, so the plot is sized by the view itself.
    EXPECT_EQ(view.layout(), nullptr);
    ui_vchart_view_box_t* box = view_box_of(plot);
    EXPECT_TRUE(box->get_x_auto_range());
    EXPECT_TRUE(box->get_y_auto_range());
    EXPECT_TRUE(box->get_x_mouse_enabled());
    EXPECT_TRUE(box->get_y_mouse_enabled());
    EXPECT_TRUE(view.get_curve()->get_clip_to_view());
    EXPECT_EQ(view.get_curve()->get_attribute(QStringLiteral("pen_color")).value<QColor>(), QColor(255, 255, 0));
    expect_axes(plot, {{ui_vchart_edge_bottom, -1, 32, "Frequency(Hz)"},
                       {ui_vchart_edge_left, 64, -1, "Magnitude(dB)"},
                       {ui_vchart_edge_top, -1, 0, ""},
                       {ui_vchart_edge_right, 30, -1, ""}});
    // The window must be exposed before the first geometry check; the second resize is checked
    // without waiting, so the plot follows the resize at once.
    view.resize(420, 260);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(plot->geometry(), QRect(0, 0, 420, 260));
    view.resize(300, 200);
    EXPECT_EQ(plot->geometry(), QRect(0, 0, 300, 200));
}

TEST(preview_views, iq_update_draws_every_sample_over_its_index)
{
    ui_iq_waveform_view_t view;
    // Cleared first, so the update below has to switch the x auto range back on.
    view.clear_iq_wave(200);
    // Three samples, two of them with a component outside -1..1.
    const dsq::lib_iq_data_arr_t iq{{0.5, -0.25}, {1.5, 0}, {-0.75, 2}};
    view.update_iq_wave(iq);
    const QVector<double> index{0, 1, 2};
    EXPECT_EQ(curve_x(view.get_i_curve()), index);
    EXPECT_EQ(curve_y(view.get_i_curve()), (QVector<double>{0.5, 1.5, -0.75}));
    EXPECT_EQ(curve_y(view.get_q_curve()), (QVector<double>{-0.25, 0, 2}));
    EXPECT_EQ(curve_x(view.get_q_curve()), index);
    for (ui_vchart_plot_widget_t* plot : {view.get_i_plot(), view.get_q_plot()}) {
        ui_vchart_view_box_t* box = view_box_of(plot);
        EXPECT_TRUE(box->get_x_auto_range());
        // The x range runs from the first index to the last: 0..2 for three samples.
        EXPECT_EQ(box->get_x_range(), vchart_range_t(0, 2));
        // Values beyond +-1 do not move the fixed y range.
        EXPECT_FALSE(box->get_y_auto_range());
        EXPECT_EQ(box->get_y_range(), vchart_range_t(-1, 1));
    }

    // An empty array empties both traces; the x auto range is still switched on.
    view.clear_iq_wave(50);
    view.update_iq_wave({});
    EXPECT_TRUE(curve_x(view.get_i_curve()).isEmpty());
    EXPECT_TRUE(curve_y(view.get_q_curve()).isEmpty());
    EXPECT_TRUE(view_box_of(view.get_q_plot())->get_x_auto_range());
}

TEST(preview_views, iq_clear_empties_both_traces_and_fixes_x)
{
    ui_iq_waveform_view_t view;
    // Drawn first, so the clear must really empty the traces and turn auto range off.
    view.update_iq_wave(tone(64, 3));
    view.clear_iq_wave(200);
    for (ui_vchart_plot_widget_t* plot : {view.get_i_plot(), view.get_q_plot()}) {
        ui_vchart_view_box_t* box = view_box_of(plot);
        // The x range is fixed at 0..count, here 0..200, until the next update.
        EXPECT_EQ(box->get_x_range(), vchart_range_t(0, 200));
        EXPECT_FALSE(box->get_x_auto_range());
        EXPECT_EQ(box->get_y_range(), vchart_range_t(-1, 1));
    }
    EXPECT_TRUE(curve_x(view.get_i_curve()).isEmpty());
    EXPECT_TRUE(curve_x(view.get_q_curve()).isEmpty());
    view.update_iq_wave(tone(64, 3));
    EXPECT_TRUE(view_box_of(view.get_i_plot())->get_x_auto_range());
    // 64 samples put the x range back at 0..63.
    EXPECT_EQ(view_box_of(view.get_q_plot())->get_x_range(), vchart_range_t(0, 63));
}

// Cleared without a sample count (a refused generation), the plots show the default range, never
// one value at every tick.
TEST(preview_views, iq_clear_without_points_shows_the_default_range)
{
    ui_iq_waveform_view_t view;
    view.update_iq_wave(tone(64, 3));
    view.clear_iq_wave(0);
    for (ui_vchart_plot_widget_t* plot : {view.get_i_plot(), view.get_q_plot()}) {
        // A count of 0 falls back to the range 0..200.
        EXPECT_EQ(view_box_of(plot)->get_x_range(), vchart_range_t(0, 200));
        ui_vchart_axis_item_t* axis = plot->get_plot_item()->get_axis(ui_vchart_edge_bottom);
        // Eleven ticks asked for over 0..200; the outer labels must read the bounds.
        const QVector<QString> labels = axis->tick_labels(axis->tick_values(0, 200, 11));
        EXPECT_EQ(labels.front(), "0");
        EXPECT_EQ(labels.back(), "200");
    }
}

TEST(preview_views, spectrum_has_the_padded_length_and_spans_the_sample_rate)
{
    struct size_case_t {
        int samples;
        int points;
    };
    // The spectrum length is the next power of two at or above the sample count, and never below
    // 4: 1000 and 1024 give 1024, 1025 gives 2048, and 3, 1 and 0 give 4.
    const size_case_t cases[] = {{1000, 1024}, {1024, 1024}, {1025, 2048}, {3, 4}, {1, 4}, {0, 4}};
    ui_fft_spectrum_view_t view;
    for (const size_case_t& c : cases) {
        SCOPED_TRACE(c.samples);
        // A constant sample; only the length and the axis are checked.
        dsq::lib_iq_data_arr_t iq(std::size_t(c.samples), cplx(0.5, 0.5));
        // 1 MHz: c.samples points over c.samples microseconds.
        brimvale_test::capture_stdout([&] { view.update_fft_wave(iq, c.samples * 1e-6, dsq::uint32(c.samples)); });
        const QVector<double>& x = curve_x(view.get_curve());
        ASSERT_EQ(x.size(), c.points);
        if (c.samples == 0)
            continue;  // no rate without samples
        // The axis runs from -fs/2 to +fs/2 in steps of fs/(points - 1): at 1 MHz and 1024 points
        // a step is 1e6/1023, about 977.5 Hz.
        EXPECT_DOUBLE_EQ(x.first(), -0.5e6);
        EXPECT_DOUBLE_EQ(x.last(), 0.5e6);
        EXPECT_NEAR(x[1] - x[0], 1e6 / (c.points - 1), 1e-6);
    }
}

TEST(preview_views, spectrum_puts_a_tone_at_its_bin)
{
    ui_fft_spectrum_view_t view;
    for (const int k : {5, -3, 0}) {
        SCOPED_TRACE(k);
        // 64 samples over 64 microseconds, so a rate of 1 MHz.
        view.update_fft_wave(tone(64, k), 64e-6, 64);
        const QVector<double>& y = curve_y(view.get_curve());
        ASSERT_EQ(y.size(), 64);
        for (int n = 0; n < y.size(); ++n) {
            // After centring, tone k lands at index 32 + k (37, 29 and 32 here) at 0 dB, the peak
            // level; every other bin is below -200 dB and none below the -240 dB floor.
            if (n == 32 + k) {
                EXPECT_NEAR(y[n], 0, 1e-9);
            } else {
                EXPECT_LT(y[n], -200) << n;
            }
            EXPECT_GE(y[n], -240) << n;
        }
    }
    // The ranges checked are those left by the last update, for k = 0.
    ui_vchart_view_box_t* box = view_box_of(view.get_plot());
    EXPECT_EQ(box->get_x_range(), vchart_range_t(-0.5e6, 0.5e6));
    // The y auto range must cover at least the floor and the peak.
    EXPECT_LE(box->get_y_range().first, -240);
    EXPECT_GE(box->get_y_range().second, 0);
}

TEST(preview_views, spectrum_of_degenerate_arrays)
{
    struct degenerate_case_t {
        const char* name;
        dsq::lib_iq_data_arr_t iq;
        double level;
        std::vector<std::string> reports;
    };
    // Empty: both reports and a flat -240 dB; one sample: only the window report, and its single
    // level at 0 dB; all zeros: only the normalisation report and a flat -240 dB.
    const degenerate_case_t cases[] = {
        {"empty", {}, -240,
         {"lib_window_function_t::apply_window_functon Report: Input Data Array is Too Short!",
          "lib_normalization_t::amplitude_max_normalize Report: Data array has a too small max_amplitude: "}},
        {"one sample", {cplx(0.3, -0.4)}, 0,
         {"lib_window_function_t::apply_window_functon Report: Input Data Array is Too Short!"}},
        {"all zero", dsq::lib_iq_data_arr_t(100), -240,
         {"lib_normalization_t::amplitude_max_normalize Report: Data array has a too small max_amplitude: "}},
    };
    ui_fft_spectrum_view_t view;
    for (const degenerate_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out =
            brimvale_test::capture_stdout([&] { view.update_fft_wave(c.iq, 1e-3, dsq::uint32(c.iq.size())); });
        const std::vector<std::string> lines = brimvale_test::split_lines(out);
        // One printed line for each expected report, in the same order.
        ASSERT_EQ(lines.size(), c.reports.size()) << out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.reports[i], 0), 0u) << lines[i];
        for (const double v : curve_y(view.get_curve()))
            EXPECT_NEAR(v, c.level, 1e-9);
    }
}

TEST(preview_views, spectrum_without_a_rate_counts_bins)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan_value = std::numeric_limits<double>::quiet_NaN();
    struct rate_case_t {
        const char* name;
        double length;
        dsq::uint32 points;
    };
    // Each case leaves no usable rate: a length of 0, below 0, infinite or NaN, no points, or 16
    // points over 1e-320 s, whose rate exceeds the largest double.
    const rate_case_t cases[] = {
        {"zero length", 0, 16}, {"negative length", -1e-3, 16}, {"infinite length", inf, 16},
        {"NaN length", nan_value, 16}, {"no points", 1e-3, 0}, {"rate beyond doubles", 1e-320, 16},
    };
    ui_fft_spectrum_view_t view;
    for (const rate_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        view.update_fft_wave(tone(16, 2), c.length, c.points);
        const QVector<double>& x = curve_x(view.get_curve());
        ASSERT_EQ(x.size(), 16);
        for (int n = 0; n < x.size(); ++n)
            EXPECT_EQ(x[n], n - 8);
        EXPECT_EQ(view_box_of(view.get_plot())->get_x_range(), vchart_range_t(-8, 7));
    }
}

TEST(preview_views, spectrum_clear_fixes_both_ranges_until_the_next_update)
{
    ui_fft_spectrum_view_t view;
    view.update_fft_wave(tone(32, 1), 32e-6, 32);
    // Cleared for 1001 points, the x range is fixed at -500..500 and y at -240..0.
    view.clear_fft_wave(1001);
    ui_vchart_view_box_t* box = view_box_of(view.get_plot());
    EXPECT_TRUE(curve_x(view.get_curve()).isEmpty());
    EXPECT_EQ(box->get_x_range(), vchart_range_t(-500, 500));
    EXPECT_EQ(box->get_y_range(), vchart_range_t(-240, 0));
    EXPECT_FALSE(box->get_x_auto_range());
    EXPECT_FALSE(box->get_y_auto_range());
    // While cleared, y cannot be moved with the mouse but x still can.
    EXPECT_FALSE(box->get_y_mouse_enabled());
    EXPECT_TRUE(box->get_x_mouse_enabled());

    // The next update restores both auto ranges and the y mouse.
    view.update_fft_wave(tone(32, 1), 32e-6, 32);
    EXPECT_TRUE(box->get_x_auto_range());
    EXPECT_TRUE(box->get_y_auto_range());
    EXPECT_TRUE(box->get_y_mouse_enabled());
    EXPECT_EQ(box->get_x_range(), vchart_range_t(-0.5e6, 0.5e6));
}

TEST(preview_views, screenshots_of_both_views_on_a_qpsk_like_signal)
{
    QWidget page;
    page.resize(760, 760);
    // The layout and both views become children of the page, which owns and deletes them.
    auto* layout = new QVBoxLayout(&page);
    auto* iq_view = new ui_iq_waveform_view_t;
    auto* fft_view = new ui_fft_spectrum_view_t;
    // The spectrum view has no layout of its own and so no size hint: stretch shares the room.
    layout->addWidget(iq_view, 1);
    layout->addWidget(fft_view, 1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // 512 symbols at 8 samples per symbol, 10 MHz sample rate.
    const dsq::lib_iq_data_arr_t iq = qpsk_like_signal(512);
    iq_view->update_iq_wave(iq);
    fft_view->update_fft_wave(iq, iq.size() / 10e6, dsq::uint32(iq.size()));
    // Pending layout and paint events run before the page is grabbed.
    QCoreApplication::processEvents();

    // Both traces and the spectrum show inside their view boxes.
    const auto trace_pixels = [&](ui_vchart_plot_widget_t* plot, auto is_trace) {
        // Grabs the whole page, moves the view box rectangle into page coordinates, and counts the
        // pixels inside it that the predicate accepts.
        ui_vchart_plot_item_t* item = plot->get_plot_item();
        const QImage image = page.grab().toImage();
        const QRect view = item->get_view_box()->scene_rect().translated(item->mapTo(&page, QPoint(0, 0)));
        int count = 0;
        for (int px = view.left(); px <= view.right(); ++px)
            for (int py = view.top(); py <= view.bottom(); ++py)
                count += is_trace(image.pixelColor(px, py));
        return count;
    };
    const auto greenish = [](const QColor& c) { return c.green() > 110 && c.red() < 120 && c.blue() < 90; };
    const auto yellowish = [](const QColor& c) { return c.red() > 150 && c.green() > 150 && c.blue() < 90; };
    // More than 500 matching pixels means the trace was drawn inside the box, not just a few stray
    // pixels.
    EXPECT_GT(trace_pixels(iq_view->get_i_plot(), greenish), 500);
    EXPECT_GT(trace_pixels(iq_view->get_q_plot(), yellowish), 500);
    EXPECT_GT(trace_pixels(fft_view->get_plot(), yellowish), 500);
    EXPECT_EQ(view_box_of(fft_view->get_plot())->get_x_range(), vchart_range_t(-5e6, 5e6));

    brimvale_test::save_screenshot(&page, QStringLiteral("preview_views_qpsk"));
    brimvale_test::save_screenshot(iq_view, QStringLiteral("preview_iq_view"));
    brimvale_test::save_screenshot(fft_view, QStringLiteral("preview_spectrum_view"));

    // Zoomed in, the I/Q curves draw only the visible stretch.
    view_box_of(iq_view->get_i_plot())->set_x_range(1000, 1100);
    QCoreApplication::processEvents();
    // Samples 1000 to 1100 are 101 points; the limit of 103 leaves room for at most one neighbour
    // beyond each edge.
    EXPECT_LE(iq_view->get_q_curve()->get_path().elementCount(), 103);
    brimvale_test::save_screenshot(iq_view, QStringLiteral("preview_iq_view_zoomed"));

    // Deep in: neighbouring ticks still read apart.
    view_box_of(iq_view->get_i_plot())->set_x_range(3050.805, 3050.830);
    QCoreApplication::processEvents();
    ui_vchart_axis_item_t* axis = iq_view->get_i_plot()->get_plot_item()->get_axis(ui_vchart_edge_bottom);
    const QRect view = iq_view->get_i_plot()->get_plot_item()->get_view_box()->scene_rect();
    // The tick count is taken from the view rectangle, as when the axis draws.
    const int count = axis->compute_tick_count(view);
    const QVector<QString> labels = axis->tick_labels(axis->tick_values(axis->get_range_min(), axis->get_range_max(), count));
    for (int i = 1; i < labels.size(); ++i)
        EXPECT_NE(labels[i], labels[i - 1]) << labels[i].toStdString();
    brimvale_test::save_screenshot(iq_view, QStringLiteral("preview_iq_view_deep_zoom"));
}

TEST(preview_views, spectrum_updates_of_one_length_reuse_nothing_stale)
{
    ui_fft_spectrum_view_t view;
    view.update_fft_wave(tone(64, 5), 64e-6, 64);
    // A copy taken of what is shown keeps its values while the view reuses its arrays.
    const QVector<double> first_y = curve_y(view.get_curve());
    const QVector<double> first_x = curve_x(view.get_curve());
    EXPECT_NEAR(first_y[32 + 5], 0, 1e-9);

    view.update_fft_wave(tone(64, -3), 64e-6, 64);
    const QVector<double>& y = curve_y(view.get_curve());
    EXPECT_NEAR(y[32 - 3], 0, 1e-9);
    EXPECT_LT(y[32 + 5], -200);
    // The copy still holds the first tone: 0 dB at index 37 and below -200 dB at index 29.
    EXPECT_NEAR(first_y[32 + 5], 0, 1e-9);
    EXPECT_LT(first_y[32 - 3], -200);
    // The same length and rate give an equal x axis.
    EXPECT_EQ(curve_x(view.get_curve()), first_x);

    // The same length over half the time: twice the rate, a new axis and x range.
    view.update_fft_wave(tone(64, -3), 32e-6, 64);
    EXPECT_DOUBLE_EQ(curve_x(view.get_curve()).last(), 1e6);
    EXPECT_EQ(view_box_of(view.get_plot())->get_x_range(), vchart_range_t(-1e6, 1e6));
    EXPECT_EQ(first_x.last(), 0.5e6);

    // Cleared, then shown again at another length.
    view.clear_fft_wave(10);
    // 16 samples over 16 microseconds: 1 MHz again, with tone 2 at index 8 + 2.
    view.update_fft_wave(tone(16, 2), 16e-6, 16);
    EXPECT_EQ(curve_y(view.get_curve()).size(), 16);
    EXPECT_NEAR(curve_y(view.get_curve())[8 + 2], 0, 1e-9);
    EXPECT_EQ(view_box_of(view.get_plot())->get_x_range(), vchart_range_t(-0.5e6, 0.5e6));
}

// What the previews showed before they were prepared off the GUI thread: levels of get_spectrum's
// normalised spectrum over x = n * fs / (m - 1) - fs / 2 (or bins from the centre), I and Q over the
// sample index. The prepared path must show the same curves, axes and levels at every length.
TEST(preview_views, prepared_previews_equal_the_direct_computation)
{
    const struct {
        std::size_t samples;
        bool rate;
    } cases[] = {{1, true}, {2, true}, {1001, true}, {1001, false}, {std::size_t(1) << 20, true},
                 {(std::size_t(1) << 20) + 1, true}, {(std::size_t(1) << 20) + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples) + (c.rate ? " with a rate" : " without a rate"));
        dsq::lib_iq_data_arr_t iq(c.samples);
        for (std::size_t n = 0; n < c.samples; ++n)
            iq[n] = cplx(std::cos(0.3 * double(n)) * 0.7 + 1e-3 * double(n % 7), std::sin(0.011 * double(n * n % 9973)));
        // A length of 0 leaves the spectrum without a rate; otherwise the rate is 3.84e6.
        const double length = c.rate ? double(c.samples) / 3.84e6 : 0.0;

        const ui_iq_waveform_view_t::prepared_t curves = ui_iq_waveform_view_t::prepare_iq_wave(iq);
        ASSERT_EQ(curves.i->size(), c.samples);
        ASSERT_EQ(curves.q->size(), c.samples);
        // A stride of 1 + samples / 4096 checks at most about 4096 points: for 2^20 samples the
        // stride is 257.
        for (std::size_t n = 0; n < c.samples; n += 1 + c.samples / 4096) {
            ASSERT_EQ(curves.i->x_at(n), double(n));
            ASSERT_EQ(curves.i->y_at(n), iq[n].real());
            ASSERT_EQ(curves.q->y_at(n), iq[n].imag());
        }

        ui_fft_spectrum_view_t::prepared_t prepared;
        dsq::lib_iq_data_arr_t spectrum;
        bool transformed = false;
        brimvale_test::capture_stdout([&] { // a single sample is reported as too short to window
            prepared = ui_fft_spectrum_view_t::prepare_fft_wave(iq, length, dsq::uint32(c.samples));
            // The direct computation the prepared levels are compared with.
            transformed = dsq::common_lib::lib_fourier_transform_t::get_spectrum(iq, spectrum, true, 0);
        });
        ASSERT_NE(prepared.levels, nullptr);
        ASSERT_TRUE(transformed);
        const int m = int(spectrum.size());
        ASSERT_EQ(prepared.levels->size(), std::size_t(m));
        // Only used when there is a rate; with a length of 0 the quotient is not finite.
        const double fs = double(c.samples) / length;
        // Above 65536 bins, every 7th bin is checked.
        for (int n = 0; n < m; n += m > (1 << 16) ? 7 : 1) {
            // For 1001 samples with a rate, fs = 3.84e6 and m = 1024, so x starts at -1.92e6 and
            // steps 3.84e6 / 1023.
            const double x = c.rate && m > 1 ? n * fs / (m - 1) - fs / 2 : double(n - m / 2);
            ASSERT_EQ(prepared.levels->x_at(std::size_t(n)), x) << n;
            // An empty bin gives log10(0) = -infinity, which the max lifts to the -240 dB floor.
            const double level = std::max(20 * std::log10(std::abs(spectrum[std::size_t(n)])), -240.0);
            // Within 1e-12 of the level: the transform runs on threads, in another order of sums.
            ASSERT_NEAR(prepared.levels->y_at(std::size_t(n)), level, 1e-12 * std::max(1.0, std::abs(level))) << n;
        }
        // The views show what was prepared.
        ui_fft_spectrum_view_t view;
        view.show_fft_wave(prepared);
        // Equal pointers: the curve holds the prepared levels object itself.
        EXPECT_EQ(view.get_curve()->get_even_data(), prepared.levels);
        EXPECT_EQ(view.get_curve()->get_x_bounds().first, prepared.levels->x_at(0));
    }
}
