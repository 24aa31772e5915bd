// The plot widget: its own plot item filling it, a replaced central item, resizing through the
// layout, and the screenshot of a full chart (BRIMVALE_SCREENSHOTS=1).
#include "gui_test_support.h"
#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"
#include "vchart_test_support.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <cmath>

// The widget builds its own plot item as the central item; once shown, the plot fills the widget,
// and with no axes the view box fills the plot.
TEST(vchart_plot_widget, its_own_plot_item_fills_the_widget)
{
    ui_vchart_plot_widget_t widget;
    ui_vchart_plot_item_t* plot = widget.get_plot_item();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->parentWidget(), &widget);
    EXPECT_EQ(widget.get_central_item(), plot);
    widget.resize(320, 200);
    widget.show();
    // Geometry is only settled after the window is exposed, so the checks wait for that first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_EQ(plot->geometry(), widget.rect());
    EXPECT_EQ(plot->get_view_box()->geometry(), plot->rect());

    // Resizing reaches the plot item through the layout, and its items rebuild.
    auto* item = new line_item_t;
    // Counts rebuilds before the resize so any increase can be credited to it.
    plot->add_item(item);
    const int rebuilds = item->rebuilds;
    widget.resize(400, 260);
    // Processing events lets the layout pass the new size on to the plot item.
    QCoreApplication::processEvents();
    EXPECT_EQ(plot->size(), QSize(400, 260));
    EXPECT_GT(item->rebuilds, rebuilds);
}

// With a label as the central item there is no plot item, and the layout holds exactly that one
// entry.
TEST(vchart_plot_widget, another_central_item_takes_the_layout)
{
    auto* label = new QLabel(QStringLiteral("no chart"));
    ui_vchart_plot_widget_t widget(nullptr, label);
    EXPECT_EQ(widget.get_central_item(), label);
    EXPECT_EQ(widget.get_plot_item(), nullptr);
    EXPECT_EQ(widget.layout()->count(), 1);

    // A plot item replaces the label in the single layout slot; the label stays a child of the
    // widget.
    auto* plot = new ui_vchart_plot_item_t(&widget);
    widget.set_central_item(plot);
    EXPECT_EQ(widget.get_plot_item(), plot);
    EXPECT_EQ(widget.layout()->count(), 1);
    EXPECT_EQ(widget.layout()->itemAt(0)->widget(), plot);
    EXPECT_EQ(label->parentWidget(), &widget);  // replaced, not deleted
    // A null central item leaves the layout empty.
    widget.set_central_item(nullptr);
    EXPECT_EQ(widget.layout()->count(), 0);
}

TEST(vchart_plot_widget, kit_screenshot_of_a_chart_with_four_axes)
{
    ui_vchart_plot_widget_t widget;
    widget.resize(640, 360);
    ui_vchart_plot_item_t* plot = widget.get_plot_item();
    auto* bottom = new ui_vchart_axis_item_t(ui_vchart_edge_bottom);
    // Fixed sizes give the axes a set amount of room in the plot's grid.
    bottom->setFixedHeight(32);
    bottom->set_label(QStringLiteral("Frequency(Hz)"));
    auto* left = new ui_vchart_axis_item_t(ui_vchart_edge_left);
    left->setFixedWidth(64);
    left->set_label(QStringLiteral("Magnitude(dB)"));
    auto* top = new ui_vchart_axis_item_t(ui_vchart_edge_top);
    top->setFixedHeight(16);
    plot->set_axis(ui_vchart_edge_bottom, bottom);
    plot->set_axis(ui_vchart_edge_left, left);
    plot->set_axis(ui_vchart_edge_top, top);
    plot->set_axis(ui_vchart_edge_right, new ui_vchart_axis_item_t(ui_vchart_edge_right));

    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    // A sinc-shaped spectrum in dB over +-5 MHz, arriving at the shown chart as a page's does.
    QVector<double> x, y;
    // Produces 1001 points from -5 MHz to 5 MHz in 10 kHz steps; u is pi times f in MHz, and i ==
    // 0 is set to 1 because sin(u)/u is 0/0 there.
    for (int i = -500; i <= 500; ++i) {
        const double f = i * 1e4;
        const double u = M_PI * f / 1e6;
        const double magnitude = i == 0 ? 1 : std::abs(std::sin(u) / u);
        x.append(f);
        // The 1e-12 keeps log10 finite where sin(u) is close to zero, for example at i = 100 (u =
        // pi) the value comes out near -240 dB, and the max clamps it to -60.
        y.append(std::max(20 * std::log10(magnitude + 1e-12), -60.0));
    }
    auto* spectrum = new line_item_t(QColor("#599A39"));
    spectrum->set_data(x, y);
    plot->add_item(spectrum);
    QCoreApplication::processEvents();

    // The data span -60..0 dB, and the auto range must reach past both ends.
    const vchart_range_t y_range = plot->get_view_box()->get_y_range();
    EXPECT_LT(y_range.first, -60) << y_range.first << " " << y_range.second;
    EXPECT_GT(y_range.second, 0);
    // The trace shows inside the view.
    const QImage image = widget.grab().toImage();
    // The view box's scene rectangle is in plot coordinates, so it is shifted by the plot's offset
    // to index the grabbed widget image.
    const QRect view = plot->get_view_box()->scene_rect().translated(plot->mapTo(&widget, QPoint(0, 0)));
    // Counts pixels inside the view whose green channel is above 120; the trace colour passes this
    // test.
    int trace = 0;
    for (int px = view.left(); px <= view.right(); ++px)
        for (int py = view.top(); py <= view.bottom(); ++py)
            trace += image.pixelColor(px, py).green() > 120;
    // More such pixels than the view is wide means the trace spans the view rather than being a
    // few stray pixels.
    EXPECT_GT(trace, view.width());
    brimvale_test::save_screenshot(&widget, QStringLiteral("vchart_plot_widget"));
}
