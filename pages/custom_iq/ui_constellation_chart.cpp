/*
 * Assembles a constellation chart on the plot widget: a constellation view box with mouse
 * interaction off on both axes, constellation axes at the bottom and left, zero-size tickless axes
 * at the top and right, and one scatter item. Data, symbol display, square view and the tick step
 * are passed on to those parts. A double click can open a larger chart whose scatter gets this
 * one's data, symbols and symbol setting.
 */
#include "ui_constellation_chart.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_dialog_base.h"
#include "ui_constellation_axis.h"
#include "ui_constellation_scatter.h"
#include "ui_constellation_vb.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"

#include <QtWidgets/QLayout>

ui_constellation_chart_t::ui_constellation_chart_t(QWidget* parent) : ui_vchart_plot_widget_t(parent, nullptr)
{
    ui_vchart_plot_item_t* plot = get_plot_item();
    plot->layout()->setSpacing(0);

    view_box_ = new ui_constellation_vb_t(this);
    plot->set_view_box(view_box_);
    view_box_->set_x_mouse_enabled(false);
    view_box_->set_y_mouse_enabled(false);

    bottom_axis_ = new ui_constellation_axis_t(ui_vchart_edge_bottom);
    // Fixed sizes reserve a 12 px strip for the bottom labels and a 30 px strip for the left
    // labels.
    bottom_axis_->setFixedHeight(12);
    left_axis_ = new ui_constellation_axis_t(ui_vchart_edge_left);
    left_axis_->setFixedWidth(30);
    // The top and right axes have zero size and no ticks, so the plot keeps no margin on those
    // sides.
    auto* top_axis = new ui_vchart_axis_item_t(ui_vchart_edge_top);
    top_axis->setFixedHeight(0);
    top_axis->set_max_tick_count(0);
    auto* right_axis = new ui_vchart_axis_item_t(ui_vchart_edge_right);
    right_axis->setFixedWidth(0);
    right_axis->set_max_tick_count(0);
    plot->set_axis(ui_vchart_edge_bottom, bottom_axis_);
    plot->set_axis(ui_vchart_edge_left, left_axis_);
    plot->set_axis(ui_vchart_edge_top, top_axis);
    plot->set_axis(ui_vchart_edge_right, right_axis);

    scatter = new ui_constellation_scatter_t;
    plot->add_item(scatter);
    // The points move with the square whenever the box is laid out again.
    connect(view_box_, &ui_vchart_view_box_t::sig_vb_resized, scatter, &ui_vchart_data_item_t::rebuild);
}

ui_constellation_axis_t* ui_constellation_chart_t::get_axis(int edge) const
{
    // Only the bottom and left edges hold constellation axes; any other edge gives nullptr.
    if (edge == ui_vchart_edge_bottom)
        return bottom_axis_;
    if (edge == ui_vchart_edge_left)
        return left_axis_;
    return nullptr;
}

void ui_constellation_chart_t::set_constellation_data(const QVector<double>& x, const QVector<double>& y,
                                                      const std::vector<unsigned int>& symbols)
{
    scatter->set_data(x, y);
    scatter->set_symbols(symbols);
}

void ui_constellation_chart_t::set_show_symbol(bool on)
{
    scatter->set_show_symbol(on);
}

void ui_constellation_chart_t::set_viewer_enabled(bool on)
{
    viewer_enabled = on;
}

void ui_constellation_chart_t::set_square_view(bool on)
{
    view_box_->set_square(on);
}

bool ui_constellation_chart_t::set_tick_step(double step)
{
    // Only the bottom axis's answer is returned. Both axes apply the same check to the same step,
    // so they accept or refuse it alike.
    const bool accepted = bottom_axis_->set_tick_step(step);
    left_axis_->set_tick_step(step);
    return accepted;
}

void ui_constellation_chart_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (viewer_enabled) {
        // WA_DeleteOnClose deletes the dialog on close, together with the viewer created as its
        // child. The viewer's scatter is filled once here, and nothing links it to this chart
        // afterwards.
        auto* dialog = new ui_dialog_base_t(QStringLiteral("Constellation Viewer"), find_main_window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMaximizeButtonHint);
        auto* viewer = new ui_constellation_chart_t(dialog);
        ui_constellation_scatter_t* copy = viewer->get_scatter();
        // The copy hides its selection display.
        copy->set_selection_visible(false);
        copy->set_data(scatter->get_x_data(), scatter->get_y_data());
        copy->set_symbols(scatter->get_symbols());
        copy->set_show_symbol(scatter->get_show_symbol());
        dialog->set_central_widget(viewer, QMargins(2, 2, 2, 2));
        dialog->resize(480, 480);
        dialog->open();
    }
    // The base handler runs whether or not a viewer was opened.
    ui_vchart_plot_widget_t::mouseDoubleClickEvent(event);
}
