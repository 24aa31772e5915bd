// The axis item: the tick search with the font metrics taken here, tick values, positions and
// labels per edge, the recorded picture and when it is dropped, and what a shown chart draws.
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Reads the axis's own "font" attribute, so the expected counts below follow whatever font the
// axis carries rather than a fixed size.
QFont axis_font(const ui_vchart_axis_item_t& axis)
{
    return axis.get_attribute(QStringLiteral("font")).value<QFont>();
}

// An axis linked to a standalone view box whose range along the axis is (min, max).
struct linked_axis_t {
    // The box is linked before its range is set, so the axis is already attached when the range
    // arrives.
    linked_axis_t(int edge, double min, double max) : axis(edge)
    {
        axis.set_linked_view(&vb);
        if (is_horizontal_edge(edge))
            vb.set_x_range(min, max);
        else
            vb.set_y_range(min, max);
    }
    // vb is declared before axis, so it is constructed first and destroyed last, and the axis
    // never outlives the box whose address it holds.
    ui_vchart_view_box_t vb;
    ui_vchart_axis_item_t axis;
};

// A shown plot widget with a left and a bottom axis over the range (0, 10) on both axes.
struct shown_chart_t {
    shown_chart_t()
    {
        // The axes get a fixed width and height below, so the view box takes what is left of this
        // size.
        widget.resize(420, 300);
        plot = widget.get_plot_item();
        left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
        left->setFixedWidth(64);
        left->set_label(QStringLiteral("Amplitude"));
        bottom = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
        bottom->setFixedHeight(32);
        bottom->set_label(QStringLiteral("Time"));
        plot->set_axis(ui_vchart_edge_bottom, bottom);
        plot->set_axis(ui_vchart_edge_left, left);
        // The range is set after both axes are attached, so each linked axis takes (0, 10) along
        // its own direction.
        plot->get_view_box()->set_range(0, 10, 0, 10);
        widget.show();
        // Waiting for exposure and then flushing events lets the first paint happen, so the axes
        // have recorded their pictures before any test looks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    // grab() repaints the whole widget off screen, which also records any dropped axis picture
    // again. RGB32 makes every pixel opaque, so pixelColor compares against plain colours.
    QImage grab_chart() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ui_vchart_plot_widget_t widget;
    ui_vchart_plot_item_t* plot = nullptr;
    ui_vchart_axis_item_t* left = nullptr;
    ui_vchart_axis_item_t* bottom = nullptr;
};

bool is_reddish(QColor c)
{
    // Red must lead both other channels by more than 60. Anti-aliased edges of the red test text
    // still pass, while the blue axis, the green and cyan grid and the dark background do not.
    return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

// The points of the area whose colour passes the test.
QVector<QPoint> pixels_where(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    QVector<QPoint> found;
    // The rectangle is cut to the image first, so callers may pass areas that hang over its
    // border. An area wholly outside gives an empty list.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (test(image.pixelColor(x, y)))
                found.append(QPoint(x, y));
    return found;
}

} // namespace

TEST(vchart_axis_item, tick_count_fits_the_labels_into_the_view)
{
    ui_vchart_axis_item_t probe(ui_vchart_edge_left);
    // Vertical extents are given in font heights plus pixels, so the cases hold for any font size.
    const int h = QFontMetrics(axis_font(probe)).height();
    struct count_case_t {
        const char* name;
        int edge;
        int font_heights, pixels;  // extent along the axis: font_heights * h + pixels
        int max_count, precision;
        double min, max;
        int expected;
    };
    // In the vertical cases the expected count is one label per whole font height: 11 h gives 11,
    // 7 h less one pixel gives 6, and 2 px gives 0. Precision 1 asks for whole-number steps: a
    // span of 10 allows 6 ticks, 7.5 allows only 1.
    const count_case_t cases[] = {
        {"left, eleven labels fit exactly", ui_vchart_edge_left, 11, 0, 11, 4, 0, 1, 11},
        {"left, one pixel short of seven", ui_vchart_edge_left, 7, -1, 11, 4, 0, 1, 6},
        {"right, three", ui_vchart_edge_right, 3, 0, 11, 4, 0, 1, 3},
        {"left, no room for one", ui_vchart_edge_left, 0, 2, 11, 4, 0, 1, 0},
        {"bottom, 250 px", ui_vchart_edge_bottom, 0, 250, 11, 4, 0, 1, 7},
        {"top, 256 px", ui_vchart_edge_top, 0, 256, 11, 4, 0, 1, 8},
        {"maximum 0", ui_vchart_edge_bottom, 0, 250, 0, 4, 0, 1, 0},
        {"maximum below the room", ui_vchart_edge_bottom, 0, 1000, 5, 4, 0, 1, 5},
        {"whole steps: span 10", ui_vchart_edge_bottom, 0, 256, 11, 1, 0, 10, 6},
        {"whole steps: span 7.5 has none", ui_vchart_edge_bottom, 0, 256, 11, 1, 0, 7.5, 1},
        {"whole steps: empty span", ui_vchart_edge_bottom, 0, 256, 11, 1, 3, 3, 8},
        {"whole steps: huge span", ui_vchart_edge_bottom, 0, 256, 11, 1, 0, 1e20, 8},
        {"whole steps: overflowing span", ui_vchart_edge_bottom, 0, 256, 11, 1, -1e308, 1e308, 1},
        {"no edge", 3, 0, 256, 11, 4, 0, 1, 0},
    };
    for (const count_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        linked_axis_t linked(c.edge, c.min, c.max);
        linked.axis.set_max_tick_count(c.max_count);
        linked.axis.set_label_precision(c.precision);
        // Negative pixel offsets shave the extent just below a whole number of font heights.
        const int extent = c.font_heights * h + c.pixels;
        // Only the extent along the axis varies. The other side stays at 100 px.
        const QRect view = is_vertical_edge(c.edge) ? QRect(0, 0, 100, extent) : QRect(0, 0, extent, 100);
        EXPECT_EQ(linked.axis.compute_tick_count(view), c.expected);
    }
}

TEST(vchart_axis_item, tick_values_run_from_min_to_max_and_stay_finite)
{
    ui_vchart_axis_item_t axis(ui_vchart_edge_bottom);
    // Ticks include both ends. Six ticks over (0, 10) step by 2, and an empty span repeats its one
    // value.
    EXPECT_EQ(axis.tick_values(0, 10, 6), (QVector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(axis.tick_values(-1, 1, 3), (QVector<double>{-1, 0, 1}));
    EXPECT_EQ(axis.tick_values(3, 3, 3), (QVector<double>{3, 3, 3}));
    // max - min here is 2e308, beyond the largest double, so the expected values show the step is
    // found without that difference overflowing to infinity.
    EXPECT_EQ(axis.tick_values(-1e308, 1e308, 3), (QVector<double>{-1e308, 0, 1e308}));
    // Five ticks over the same extreme span must still format as numbers, never as infinity or NaN
    // text.
    for (const QString& label : axis.tick_labels(axis.tick_values(-1e308, 1e308, 5)))
        EXPECT_FALSE(label.contains(QStringLiteral("inf")) || label.contains(QStringLiteral("nan"))) << qPrintable(label);
}

TEST(vchart_axis_item, tick_positions_per_edge)
{
    // The width of 251 puts right() at 260, so five horizontal steps of 50 run from 10 to 260.
    const QRect view(10, 20, 251, 100);  // left 10, right 260, top 20, bottom 119
    struct position_case_t {
        int edge;
        QVector<int> positions;
    };
    // An edge outside the four named ones gives no positions at all.
    const position_case_t cases[] = {
        {ui_vchart_edge_bottom, {10, 60, 110, 160, 210, 260}},
        {ui_vchart_edge_top, {10, 60, 110, 160, 210, 260}},
        // Bottom to top, truncated after the division (119 - 19.8 reads 99).
        {ui_vchart_edge_left, {119, 99, 79, 59, 39, 20}},
        {ui_vchart_edge_right, {119, 99, 79, 59, 39, 20}},
        {5, {}},
    };
    for (const position_case_t& c : cases) {
        ui_vchart_axis_item_t axis(c.edge);
        EXPECT_EQ(axis.tick_positions(view, 6), c.positions) << c.edge;
    }
}

TEST(vchart_axis_item, tick_labels_per_edge)
{
    struct label_case_t {
        int edge;
        int precision;
        QVector<double> values;
        QVector<QString> labels;
    };
    // In the NaN case the prefix comes from 2000 alone, and NaN is written with that prefix. An
    // unknown edge gives an empty list.
    const label_case_t cases[] = {
        // Horizontal: each value at its own prefix with two decimals, trailing zeros trimmed.
        {ui_vchart_edge_bottom, 4, {0, 1500, 2.5e6, -0.002, 12.345}, {"0", "1.5 k", "2.5 M", "-2 m", "12.35"}},
        {ui_vchart_edge_top, 4, {1e-7, 999.9999}, {"100 n", "1 k"}},
        // Vertical: one prefix for all, from the largest magnitude, at the label precision.
        {ui_vchart_edge_left, 4, {0, 500, 1000, 1500}, {"0.000 k", "0.500 k", "1.000 k", "1.500 k"}},
        {ui_vchart_edge_right, 3, {-1, 0, 1}, {"-1.00", "0.00", "1.00"}},
        {ui_vchart_edge_left, 2, {0, 0.25e-3}, {"0.0 u", "250 u"}},
        {ui_vchart_edge_left, 4, {0, 0}, {"0.000", "0.000"}},
        {ui_vchart_edge_left, 3, {std::nan(""), 2000}, {"nan k", "2.00 k"}},
        {7, 4, {1, 2}, {}},
    };
    for (const label_case_t& c : cases) {
        ui_vchart_axis_item_t axis(c.edge);
        axis.set_label_precision(c.precision);
        EXPECT_EQ(axis.tick_labels(c.values), c.labels) << c.edge;
    }
}

// A tick that misses zero by the rounding of the range's ends reads "0"; neighbours that the
// default digits would write alike get the digits that tell them apart.
TEST(vchart_axis_item, labels_read_zero_and_tell_neighbours_apart)
{
    struct label_case_t {
        int edge;
        int precision;
        QVector<double> values;
        QVector<QString> labels;
    };
    // Each middle value is a near-zero rounding residue next to ends of much larger magnitude. The
    // small-value and neighbour cases below guard the other direction: genuine small values and
    // close neighbours keep their digits.
    const label_case_t cases[] = {
        {ui_vchart_edge_bottom, 4, {-1e6, 1.1641532182693481e-10, 1e6}, {"-1 M", "0", "1 M"}},
        {ui_vchart_edge_bottom, 4, {-5e5, -2.9e-11, 5e5}, {"-500 k", "0", "500 k"}},
        {ui_vchart_edge_left, 3, {-1, 2.2e-16, 1}, {"-1.00", "0.00", "1.00"}},
        // Small values away from a large end are kept.
        {ui_vchart_edge_bottom, 4, {0, 1e-3, 2e-3}, {"0", "1 m", "2 m"}},
        {ui_vchart_edge_bottom, 4, {50805, 50810, 50815, 50820}, {"50.805 k", "50.81 k", "50.815 k", "50.82 k"}},
        {ui_vchart_edge_left, 4, {1.00001, 1.00002, 1.00003}, {"1.00001", "1.00002", "1.00003"}},
        {ui_vchart_edge_left, 4, {0.5, 0.5, 0.75}, {"500.0 m", "500.0 m", "750.0 m"}},
    };
    for (const label_case_t& c : cases) {
        ui_vchart_axis_item_t axis(c.edge);
        axis.set_label_precision(c.precision);
        // The middle value is streamed too, so a failing case shows which residue was involved.
        EXPECT_EQ(axis.tick_labels(c.values), c.labels) << c.edge << " " << c.values[1];
    }
    // Ticks computed over a span of megahertz put zero where it belongs.
    ui_vchart_axis_item_t axis(ui_vchart_edge_bottom);
    // half is about 1.667e6. Eleven ticks step by 2 * half / 10, about 333333.3, and the sixth
    // tick, five steps up from -half, can miss zero by rounding. Its label must still read "0".
    const double half = 1e6 * (1 + 2.0 / 3);
    const QVector<QString> labels = axis.tick_labels(axis.tick_values(-half, half, 11));
    EXPECT_EQ(labels[5], "0");
}

// Long labels (a deep zoom) are drawn fewer, so that neighbours never touch.
TEST(vchart_axis_item, long_labels_are_drawn_apart)
{
    // The override records the labels and positions that draw_ticks hands over instead of painting
    // them, so spacing can be checked without reading pixels.
    struct capture_axis_t : ui_vchart_axis_item_t {
        capture_axis_t() : ui_vchart_axis_item_t(ui_vchart_edge_bottom) {}
        void draw_labels_and_grid(QPainter*, const QRect&, const QVector<QString>& l, const QVector<int>& p) override
        {
            labels = l;
            positions = p;
        }
        QVector<QString> labels;
        QVector<int> positions;
    };
    // Each span starts at 3050.805, so the narrower spans need more digits to tell labels apart,
    // and the labels grow longer.
    for (const double span : {10.0, 0.025, 1e-6}) {
        capture_axis_t axis;
        ui_vchart_view_box_t box;
        box.set_x_range(3050.805, 3050.805 + span);
        axis.linked_view_changed(&box);
        QImage image(800, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        const QRect view(0, 0, 700, 100);
        axis.draw_ticks(&painter, view);
        ASSERT_GE(axis.labels.size(), 2) << span;
        // The widths are measured with the application font at 12 px, which is this test's own
        // estimate of the drawn text.
        QFont font = QApplication::font();
        font.setPixelSize(12);
        const QFontMetrics axis_metrics(font);
        for (int i = 1; i < axis.labels.size(); ++i) {
            EXPECT_NE(axis.labels[i], axis.labels[i - 1]) << span;
            // The gap between two tick positions must exceed half of each neighbour's width. Each
            // label then keeps to its own side of the midpoint, so the two never touch.
            const int half_widths = (axis_metrics.horizontalAdvance(axis.labels[i]) +
                                     axis_metrics.horizontalAdvance(axis.labels[i - 1])) / 2;
            EXPECT_GT(axis.positions[i] - axis.positions[i - 1], half_widths) << span << " " << qPrintable(axis.labels[i]);
        }
    }
}

TEST(vchart_axis_item, edge_lines_and_values_under_the_pointer)
{
    // With width 101 and height 51, right() is 110 and bottom() is 70, which are the coordinates
    // the edge lines below use.
    const QRect r(10, 20, 101, 51);
    struct line_case_t {
        int edge;
        QRect line;
    };
    // Each line is a one-pixel-thick rectangle along one side. An unknown edge gives QRect(0, 0,
    // 0, 0).
    const line_case_t cases[] = {
        {ui_vchart_edge_top, QRect(QPoint(10, 20), QPoint(110, 20))},
        {ui_vchart_edge_bottom, QRect(QPoint(10, 70), QPoint(110, 70))},
        {ui_vchart_edge_left, QRect(QPoint(10, 20), QPoint(10, 70))},
        {ui_vchart_edge_right, QRect(QPoint(110, 20), QPoint(110, 70))},
        {6, QRect(0, 0, 0, 0)},
    };
    for (const line_case_t& c : cases)
        EXPECT_EQ(ui_vchart_axis_item_t(c.edge).get_edge_line(r), c.line) << c.edge;

    ui_vchart_plot_item_t plot;
    auto* bottom = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    auto* left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
    plot.set_axis(ui_vchart_edge_bottom, bottom);
    plot.set_axis(ui_vchart_edge_left, left);
    // The axes keep 30 px of the 430 x 230 layout, leaving a 400 x 200 view.
    lay_out(&plot, QSize(430, 230));
    plot.get_view_box()->set_range(0, 400, 0, 200);
    const QRect view = plot.get_view_box()->scene_rect();
    // ASSERT stops here, because the pointer values below depend on this exact view rectangle.
    ASSERT_EQ(view, QRect(30, 0, 400, 200));
    // Root x 130 lies 100 px right of the view's left side at 30. At 400 units over 400 px, that
    // is the value 100.
    EXPECT_DOUBLE_EQ(bottom->pixel_to_value(bottom->map_from_root(QPoint(130, 0))), 100);
    EXPECT_DOUBLE_EQ(left->pixel_to_value(left->map_from_root(QPoint(0, 149))), 50);
}

TEST(vchart_axis_item, picture_is_dropped_on_range_change_and_resize)
{
    shown_chart_t chart;
    ui_vchart_axis_item_t* axis = chart.bottom;
    // The chart has already painted once, so the bottom axis holds a recorded picture.
    EXPECT_FALSE(axis->get_picture().isNull());

    chart.plot->get_view_box()->set_x_range(0, 20);
    // A change of the x range drops the picture at once, and the new maximum is readable before
    // any repaint.
    EXPECT_TRUE(axis->get_picture().isNull());
    EXPECT_EQ(axis->get_range_max(), 20);
    chart.grab_chart();
    // The next paint records the picture again.
    EXPECT_FALSE(axis->get_picture().isNull());

    chart.plot->get_view_box()->set_y_range(0, 5);  // the other direction keeps the bottom picture
    EXPECT_FALSE(axis->get_picture().isNull());
    // Only the left axis, which follows y, loses its picture.
    EXPECT_TRUE(chart.left->get_picture().isNull());

    // Both pictures are recorded again first, so the resize alone must drop them.
    chart.grab_chart();
    chart.plot->resize(chart.plot->width() - 10, chart.plot->height());
    EXPECT_TRUE(axis->get_picture().isNull());
    EXPECT_TRUE(chart.left->get_picture().isNull());

    // Without a view box nothing is recorded, so every paint asks again.
    ui_vchart_axis_item_t lone(ui_vchart_edge_bottom);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // This axis has no linked view box, yet a paint must not record a picture.
    lone.paint(&painter);
    EXPECT_TRUE(lone.get_picture().isNull());
}

TEST(vchart_axis_item, sheet_colours_and_transparent_view_box)
{
    shown_chart_t chart;
    EXPECT_EQ(chart.bottom->get_axis_color(), QColor("#2A2D37"));
    EXPECT_EQ(chart.left->get_grid_color(), QColor("#2a2a2f"));
    EXPECT_EQ(chart.left->get_text_color(), QColor("#787878"));
    // The text colour is also exposed as the Qt property "textColor", which the placement test
    // below sets.
    EXPECT_EQ(chart.bottom->property("textColor").value<QColor>(), QColor("#787878"));
    ui_vchart_view_box_t* vb = chart.plot->get_view_box();
    // An alpha of 0 makes the view box transparent until set_background gives it a colour.
    EXPECT_EQ(vb->get_background().alpha(), 0);

    // The view box shows the plot widget's background through, until it gets a colour.
    const QPoint inside = vb->mapTo(&chart.widget, QPoint(vb->width() / 2 + 3, vb->height() / 2 + 3));
    EXPECT_EQ(chart.grab_chart().pixelColor(inside), QColor("#0C0C0E"));
    vb->set_background(QColor(200, 0, 0));
    EXPECT_EQ(chart.grab_chart().pixelColor(inside), QColor(200, 0, 0));
}

TEST(vchart_axis_item, labels_grid_axis_line_and_titles_land_where_they_belong)
{
    shown_chart_t chart;
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), cyan(0, 255, 255);
    // Each element gets a distinct pure colour, so it can be found by exact pixel colour. Only the
    // grid colour differs between the two axes.
    for (ui_vchart_axis_item_t* axis : {chart.left, chart.bottom}) {
        axis->setProperty("textColor", red);
        axis->setProperty("gridColor", axis == chart.left ? cyan : green);
        axis->setProperty("axisColor", blue);
        axis->set_label(axis->get_label());  // drops the picture
    }
    const QImage image = chart.grab_chart();
    // scene_rect is in plot item coordinates, and this offset moves it into the grabbed widget's
    // pixels.
    const QPoint offset = chart.plot->mapTo(&chart.widget, QPoint(0, 0));
    const QRect root_view = chart.plot->get_view_box()->scene_rect();
    const QRect view = root_view.translated(offset);
    // inner leaves out the view's one-pixel border, where the axis lines lie.
    const QRect inner = view.adjusted(1, 1, -1, -1);
    const QFontMetrics metrics(axis_font(*chart.bottom));
    const int h = metrics.height();
    auto colour_is = [](QColor wanted) { return [wanted](QColor c) { return c == wanted; }; };

    // Grid lines at the inner ticks only: columns for the bottom axis, rows for the left one.
    const int columns = chart.bottom->compute_tick_count(root_view);
    const int rows = chart.left->compute_tick_count(root_view);
    ASSERT_GT(columns, 2);
    ASSERT_GT(rows, 2);
    const QVector<int> xs = chart.bottom->tick_positions(root_view, columns);
    const QVector<int> ys = chart.left->tick_positions(root_view, rows);
    for (int i = 0; i < columns; ++i) {
        const QRect column(xs[i] + offset.x(), inner.top(), 1, inner.height());
        // The first and last ticks sit on the view's sides. There the grid must be absent, while
        // every inner tick must have its green column.
        EXPECT_EQ(pixels_where(image, column, colour_is(green)).isEmpty(), i == 0 || i == columns - 1) << i;
    }
    for (int i = 0; i < rows; ++i) {
        const QRect row(inner.left(), ys[i] + offset.y(), inner.width(), 1);
        EXPECT_EQ(pixels_where(image, row, colour_is(cyan)).isEmpty(), i == 0 || i == rows - 1) << i;
    }
    // A column halfway between two ticks must have no grid colour, so grid lines are only drawn at
    // the ticks.
    const QRect between_columns((xs[1] + xs[2]) / 2 + offset.x(), inner.top(), 1, inner.height());
    EXPECT_TRUE(pixels_where(image, between_columns, colour_is(green)).isEmpty());
    const QRect between_rows(inner.left(), (ys[1] + ys[2]) / 2 + offset.y(), inner.width(), 1);
    EXPECT_TRUE(pixels_where(image, between_rows, colour_is(cyan)).isEmpty());

    // Axis lines on the view's left and bottom sides; no text inside the view.
    EXPECT_EQ(pixels_where(image, QRect(view.left(), view.top(), 1, view.height()), colour_is(blue)).size(), view.height());
    EXPECT_EQ(pixels_where(image, QRect(view.left(), view.bottom(), view.width(), 1), colour_is(blue)).size(), view.width());
    // No reddish pixel may appear inside the view, so labels and titles stay outside it.
    EXPECT_TRUE(pixels_where(image, inner, is_reddish).isEmpty());

    // Bottom labels just below the view, centred under their ticks.
    const QVector<QString> labels = chart.bottom->tick_labels(chart.bottom->tick_values(0, 10, columns));
    for (int i = 0; i < columns; ++i) {
        const int x = xs[i] + offset.x();
        const int w = metrics.horizontalAdvance(labels[i]);
        // The search box is the label's width plus a few pixels, starts 2 px below the view and is
        // one font height tall.
        const QVector<QPoint> text = pixels_where(image, QRect(x - w / 2 - 2, view.bottom() + 2, w + 5, h), is_reddish);
        ASSERT_FALSE(text.isEmpty()) << i;
        // The end labels only need to exist. Their centring is not checked, and the first one
        // reaches left of the view.
        if (i == 0 || i == columns - 1)
            continue;
        double sum = 0;
        for (const QPoint& p : text)
            sum += p.x();
        // The mean x of the text's red pixels must lie within 2.5 px of the tick.
        EXPECT_NEAR(sum / text.size(), x, 2.5) << i;
    }

    // Left labels end 4 px left of the view; the first and last are pulled inside the view's
    // height (2 px beyond it at most) instead of being centred on the view's edges. Rows from
    // view bottom + 4 on hold the bottom labels, whose first one reaches left of the view.
    const QRect left_band(offset.x() + h + 2, view.top() - h, view.left() - offset.x() - h - 2, view.height() + h + 3);
    const QVector<QPoint> left_text = pixels_where(image, left_band, is_reddish);
    ASSERT_FALSE(left_text.isEmpty());
    for (const QPoint& p : left_text) {
        EXPECT_LE(p.x(), view.left() - 4);
        EXPECT_GE(p.y(), view.top() - 2);
        EXPECT_LE(p.y(), view.bottom() + 2);
    }
    // This strip stops 8 px short of the view's left side, which leaves room for the first bottom
    // label where it reaches left of the view.
    const QRect below_left(offset.x() + h + 2, view.bottom() + 4, view.left() - offset.x() - h - 10, h);
    EXPECT_TRUE(pixels_where(image, below_left, is_reddish).isEmpty());

    // Titles: the left one upright against the axis item's left side, the bottom one at the
    // bottom of its axis item, both centred along the axis.
    const QRect left_own = chart.left->geometry().translated(offset);
    const QVector<QPoint> left_title =
        pixels_where(image, QRect(left_own.left(), left_own.top(), h, left_own.height()), is_reddish);
    ASSERT_FALSE(left_title.isEmpty());
    int top = left_own.bottom(), low = left_own.top();
    for (const QPoint& p : left_title) {
        top = std::min(top, p.y());
        low = std::max(low, p.y());
    }
    // The title's red pixels must span more height than half the title's width, which shows it is
    // drawn upright rather than across.
    EXPECT_GT(low - top, metrics.horizontalAdvance(QStringLiteral("Amplitude")) / 2);
    EXPECT_NEAR((top + low) / 2.0, left_own.center().y(), 4);
    const QRect bottom_own = chart.bottom->geometry().translated(offset);
    const QVector<QPoint> bottom_title =
        pixels_where(image, QRect(bottom_own.left(), bottom_own.bottom() - h + 1, bottom_own.width(), h), is_reddish);
    ASSERT_FALSE(bottom_title.isEmpty());
    double sum = 0;
    for (const QPoint& p : bottom_title)
        sum += p.x();
    EXPECT_NEAR(sum / bottom_title.size(), bottom_own.center().x(), 4);
}
