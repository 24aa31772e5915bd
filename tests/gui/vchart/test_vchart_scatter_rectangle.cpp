// The scatter and rectangle items: their pixel caches, what they paint, and when the caches are
// dropped; with BRIMVALE_SCREENSHOTS=1 a chart of scatter points and a grid of rectangles.
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_rectangle_item.h"
#include "ui_vchart_scatter_item.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtGui/QPaintEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <cmath>
#include <functional>
#include <string>

namespace {

const QColor gold(QStringLiteral("#FFD700"));

// A plot item whose view box has the scene rectangle (0, 0) to (100, 100), or (30, 0) to
// (100, 100) with a 30-pixel left axis, showing 0 to 10 on both axes.
class item_fixture_t : public testing::Test {
protected:
    void build(bool left_axis)
    {
        if (left_axis)
            plot.set_axis(ui_vchart_edge_left, new ui_vchart_axis_item_t(ui_vchart_edge_left));
        lay_out(&plot, QSize(101 + (left_axis ? 30 : 0), 101));
        plot.get_view_box()->set_range(0, 10, 0, 10);
    }
    bool painted(QPoint pixel, const QColor& colour)
    {
        return plot.grab().toImage().pixelColor(pixel) == colour;
    }

    ui_vchart_plot_item_t plot;
};

// Records the ellipses and rectangles drawn on it.
class shape_recorder_t : public QPaintEngine {
public:
    // With every feature the painter hands the shapes over as they are, without emulation.
    shape_recorder_t() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }
    void drawEllipse(const QRectF& r) override { ellipses.append(r); }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects_drawn.append(rects[i]);
    }
    QVector<QRectF> ellipses;
    QVector<QRectF> rects_drawn;
};

class recording_device_t : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 200;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 0;
        }
    }
    mutable shape_recorder_t engine;
};

} // namespace

TEST_F(item_fixture_t, scatter_maps_and_paints_each_point)
{
    build(false);
    auto* scatter = new ui_vchart_scatter_item_t;
    plot.add_item(scatter);
    EXPECT_TRUE(scatter->get_pixel_points().isEmpty());
    scatter->set_data({0, 10}, {0, 10});
    EXPECT_EQ(scatter->get_pixel_points(), (QVector<QPointF>{{0, 100}, {100, 0}}));

    recording_device_t device;
    {
        QPainter painter(&device);
        scatter->paint(&painter);
    }
    EXPECT_EQ(device.engine.ellipses, (QVector<QRectF>{{-4, 96, 8, 8}, {96, -4, 8, 8}}));

    // Filled in the brush colour, in the point size, wherever the point falls.
    scatter->set_data({5}, {5});
    EXPECT_TRUE(painted({50, 50}, gold));
    EXPECT_FALSE(painted({50, 55}, gold));
    scatter->set_attribute(QStringLiteral("point_size"), QSize(8, 8));
    EXPECT_TRUE(painted({50, 55}, gold));
}

TEST_F(item_fixture_t, scatter_style_and_attributes)
{
    ui_vchart_scatter_item_t scatter;
    EXPECT_EQ(scatter.get_attribute(QStringLiteral("pen_color")).value<QColor>(), QColor(QStringLiteral("#888")));
    EXPECT_EQ(scatter.get_attribute(QStringLiteral("pen_width")).toInt(), 1);
    EXPECT_EQ(scatter.get_attribute(QStringLiteral("brush_color")).value<QColor>(), gold);
    EXPECT_EQ(scatter.get_attribute(QStringLiteral("point_size")).toSize(), QSize(4, 4));
    scatter.set_attribute(QStringLiteral("pen_width"), 2);
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    scatter.apply_style(&painter);
    EXPECT_EQ(painter.pen().color(), QColor(QStringLiteral("#888")));
    EXPECT_EQ(painter.pen().width(), 2);
    EXPECT_EQ(painter.brush().color(), gold);
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);
    // Outside a plot item there is no mapping: no points, nothing drawn.
    scatter.set_data({1}, {1});
    EXPECT_TRUE(scatter.get_pixel_points().isEmpty());
}

TEST_F(item_fixture_t, rectangles_pair_their_points_and_clip_to_the_view)
{
    build(true);
    auto* rects = new ui_vchart_rectangle_item_t;
    plot.add_item(rects);
    // The third point has no partner.
    rects->set_data({1, 2, 7}, {1, 3, 7});
    const QVector<ui_vchart_rectangle_item_t::corner_pair_t> expected{{{40, 90}, {50, 70}}};
    EXPECT_EQ(rects->get_pixel_rects(), expected);

    recording_device_t device;
    {
        QPainter painter(&device);
        rects->paint(&painter);
    }
    EXPECT_EQ(device.engine.rects_drawn, (QVector<QRectF>{{40, 90, 10, -20}}));

    EXPECT_TRUE(painted({45, 80}, gold));
    EXPECT_TRUE(painted({40, 80}, gold));  // the outline in the fill colour
    EXPECT_FALSE(painted({55, 80}, gold));
    EXPECT_FALSE(painted({75, 20}, gold));  // the unpaired point

    // A rectangle reaching left of the view box stops at its side, not on the axis.
    rects->set_data({-5, 5}, {4, 6});
    EXPECT_TRUE(painted({35, 50}, gold));
    EXPECT_FALSE(painted({20, 50}, gold));

    // A new brush colour is the new outline as well.
    rects->set_attribute(QStringLiteral("brush_color"), QColor(Qt::red));
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    rects->apply_style(&painter);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    EXPECT_TRUE(painted({35, 50}, Qt::red));
}

TEST_F(item_fixture_t, caches_drop_on_range_size_and_status_changes)
{
    build(false);
    // Resize events reach shown widgets only.
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    auto* scatter = new ui_vchart_scatter_item_t;
    auto* rects = new ui_vchart_rectangle_item_t;
    plot.add_item(scatter);
    plot.add_item(rects);
    scatter->set_data({5}, {5});
    rects->set_data({1, 2}, {1, 3});
    ui_vchart_view_box_t* view_box = plot.get_view_box();

    struct change_t {
        const char* name;
        std::function<void()> prepare, change;
    };
    const auto fixed_range = [&] { view_box->set_range(0, 10, 0, 10); };
    const change_t changes[] = {
        {"x range", fixed_range, [&] { view_box->set_x_range(0, 20); }},
        {"y range", fixed_range, [&] { view_box->set_y_range(0, 20); }},
        // Switching the auto range off changes no range: only the status signal.
        {"status", [&] { view_box->set_x_auto_range(true); }, [&] { view_box->set_x_auto_range(false); }},
        {"size", fixed_range, [&] { plot.resize(200, 200); }},
    };
    for (const change_t& c : changes) {
        SCOPED_TRACE(c.name);
        c.prepare();
        QVector<QPointF>& points = scatter->get_pixel_points();
        const auto& corners = rects->get_pixel_rects();
        ASSERT_FALSE(points.isEmpty());
        ASSERT_FALSE(corners.isEmpty());
        QSignalSpy x_changes(view_box, &ui_vchart_view_box_t::sig_x_range_changed);
        c.change();
        EXPECT_TRUE(points.isEmpty());
        EXPECT_TRUE(corners.isEmpty());
        if (std::string(c.name) == "status") {
            EXPECT_EQ(x_changes.count(), 0);
        }
    }
    // The next look at the cache maps with the new range.
    view_box->set_range(0, 20, 0, 10);
    EXPECT_EQ(scatter->get_pixel_points().first().x(), 0.25 * (plot.get_view_box()->scene_rect().width() - 1));
}

TEST(vchart_scatter_rectangle, screenshot_of_points_and_a_grid_of_rectangles)
{
    QWidget page;
    page.resize(900, 360);
    auto* layout = new QHBoxLayout(&page);
    // Whole-numbered ticks, as many as fit.
    const auto make_chart = [&](const QString& bottom_title, const QString& left_title) {
        auto* chart = new ui_vchart_plot_widget_t;
        ui_vchart_plot_item_t* plot = chart->get_plot_item();
        auto* bottom = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
        bottom->setFixedHeight(32);
        bottom->set_label(bottom_title);
        bottom->set_label_precision(1);
        auto* left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
        left->setFixedWidth(64);
        left->set_label(left_title);
        left->set_label_precision(1);
        left->set_max_tick_count(14);
        plot->set_axis(ui_vchart_edge_bottom, bottom);
        plot->set_axis(ui_vchart_edge_left, left);
        plot->set_axis(ui_vchart_edge_top, new ui_vchart_axis_item_t(ui_vchart_edge_top));
        plot->set_axis(ui_vchart_edge_right, new ui_vchart_axis_item_t(ui_vchart_edge_right));
        layout->addWidget(chart);
        return plot;
    };

    // 16 points of a square constellation.
    ui_vchart_plot_item_t* points_plot = make_chart(QStringLiteral("I"), QStringLiteral("Q"));
    auto* scatter = new ui_vchart_scatter_item_t;
    QVector<double> x, y;
    for (int i = 0; i < 4; ++i)
        for (int q = 0; q < 4; ++q) {
            x.append(-3 + 2 * i);
            y.append(-3 + 2 * q);
        }
    points_plot->add_item(scatter);
    scatter->set_data(x, y);
    points_plot->get_view_box()->set_range(-4, 4, -4, 4);

    // A resource grid: symbols by rows, pilots on every fourth row in their own colour.
    ui_vchart_plot_item_t* grid_plot = make_chart(QStringLiteral("Symbol"), QStringLiteral("Row"));
    auto* data_cells = new ui_vchart_rectangle_item_t;
    auto* pilot_cells = new ui_vchart_rectangle_item_t;
    data_cells->set_attribute(QStringLiteral("brush_color"), QColor(QStringLiteral("#2b51ab")));
    QVector<double> dx, dy, px, py;
    for (int symbol = 0; symbol < 14; ++symbol)
        for (int row = 0; row < 12; ++row) {
            QVector<double>& cx = row % 4 == 0 ? px : dx;
            QVector<double>& cy = row % 4 == 0 ? py : dy;
            cx << symbol + 0.1 << symbol + 0.9;
            cy << row - 0.4 << row + 0.4;
        }
    grid_plot->add_item(data_cells);
    grid_plot->add_item(pilot_cells);
    data_cells->set_data(dx, dy);
    pilot_cells->set_data(px, py);
    grid_plot->get_view_box()->set_range(0, 14, -1, 12);

    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(scatter->get_pixel_points().size(), 16);
    EXPECT_EQ(data_cells->get_pixel_rects().size(), 14 * 9);
    EXPECT_EQ(pilot_cells->get_pixel_rects().size(), 14 * 3);
    // The centre of a pilot cell shows the pilot colour, the gap between cells does not.
    const QPointF pilot = pilot_cells->get_pixel_rects().first().first;
    const QPoint pilot_pixel = grid_plot->mapTo(&page, QPointF(pilot.x() + 5, pilot.y() - 5).toPoint());
    EXPECT_EQ(brimvale_test::grabbed_pixel(&page, pilot_pixel), gold);
    brimvale_test::save_screenshot(&page, QStringLiteral("vchart_scatter_rectangle"));
}
