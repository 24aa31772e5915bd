/*
 * Hosts a vchart plot widget beside a legend grid and hands one shared grid picture to every grid
 * item it creates. Derived views add items with add_grid_item and then call show_grid with each
 * new grid. show_grid moves the grid into the picture and lets the items recompute their boxes
 * before the auto range is refreshed. Legends are rebuilt with clear_legend followed by
 * add_legend_row.
 */
#include "ui_ofdm_grid_view.h"

#include "ui_ofdm_grid_item.h"

#include "gui/vchart/ui_vchart_axis_item.h"
#include "gui/vchart/ui_vchart_edge.h"
#include "gui/vchart/ui_vchart_plot_item.h"
#include "gui/vchart/ui_vchart_plot_widget.h"
#include "gui/vchart/ui_vchart_view_box.h"
#include "gui/vchart/vchart_preview_axes.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

ui_ofdm_grid_view_t::ui_ofdm_grid_view_t(QWidget* parent)
    : QFrame(parent), picture_(std::make_shared<ofdm_grid_picture_t>())
{
    plot_widget_ = new ui_vchart_plot_widget_t(this);
    // The view box snaps to integers, which matches the unit cells of the grid.
    get_plot_item()->get_view_box()->set_integer_snap(true);
    legend_ = new QWidget(this);
    legend_layout_ = new QGridLayout(legend_);
    legend_layout_->setVerticalSpacing(0);
    // The stretch on row 20 takes the spare height, so the legend rows above it stay packed at the
    // top.
    legend_layout_->setRowStretch(20, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plot_widget_);
    layout->addWidget(legend_);
}

ui_vchart_plot_item_t* ui_ofdm_grid_view_t::get_plot_item() const
{
    return plot_widget_->get_plot_item();
}

QVector<ui_ofdm_grid_item_t*> ui_ofdm_grid_view_t::get_grid_items() const
{
    QVector<ui_ofdm_grid_item_t*> items;
    for (ui_vchart_data_item_t* item : get_plot_item()->get_items()) {
        if (auto* grid_item = qobject_cast<ui_ofdm_grid_item_t*>(item))
            items.append(grid_item);
    }
    return items;
}

void ui_ofdm_grid_view_t::paint_cells(ofdm_resource_grid_t& grid, const cell_list_t& cells, std::uint8_t item)
{
    for (const std::pair<double, double>& cell : cells) {
        // Coordinates are floored to cells, so (2.7, 5.2) paints symbol 2, subcarrier 5. A point
        // like (-0.2, 3) floors to -1 and is skipped.
        const double s = std::floor(cell.first), k = std::floor(cell.second);
        if (s >= 0 && k >= 0 && s < grid.get_symbols() && k < grid.get_subcarriers())
            grid.paint_cell(int(s), int(k), item);
    }
}

ui_ofdm_grid_item_t* ui_ofdm_grid_view_t::add_grid_item(int number, const QColor& colour)
{
    auto* item = new ui_ofdm_grid_item_t(picture_, number, colour);
    // This is checked before the item is added, so only the first item created draws the shared
    // picture.
    item->set_draws_picture(get_grid_items().isEmpty());
    get_plot_item()->add_item(item);
    return item;
}

void ui_ofdm_grid_view_t::show_grid(ofdm_resource_grid_t grid, int fft_length, int symbol_number)
{
    picture_->set_grid(std::move(grid), fft_length);
    // The picture must hold the new grid before the items read their extents from it.
    for (ui_ofdm_grid_item_t* item : get_grid_items())
        item->refresh_from_grid();
    ui_vchart_plot_item_t* plot = get_plot_item();
    if (auto* left = plot->get_axis(ui_vchart_edge_left))
        left->set_max_tick_count(fft_length + 1);
    if (auto* bottom = plot->get_axis(ui_vchart_edge_bottom))
        bottom->set_max_tick_count(symbol_number + (symbol_number % 2 ? 2 : 1));
    ui_vchart_view_box_t* box = plot->get_view_box();
    box->set_x_auto_range(true);
    box->set_y_auto_range(true);
    box->refresh_auto_range();
    plot->update();
}

void ui_ofdm_grid_view_t::install_axes()
{
    ui_vchart_plot_item_t* plot = get_plot_item();
    install_preview_axes(plot, 32, tr("Symbols"), tr("Subcarriers"));
    // The axes created by install_preview_axes get dotted grid lines and labels with one decimal.
    for (int edge : {int(ui_vchart_edge_left), int(ui_vchart_edge_bottom)}) {
        ui_vchart_axis_item_t* axis = plot->get_axis(edge);
        axis->set_attribute(QStringLiteral("grid_line_style"), int(Qt::DotLine));
        axis->set_label_precision(1);
    }
}

void ui_ofdm_grid_view_t::add_legend_row(int row, const QString& colour, const QString& text)
{
    auto* swatch = new QLabel(legend_);
    swatch->setFixedSize(10, 10);
    swatch->setStyleSheet(QStringLiteral("background:") + colour);
    legend_layout_->addWidget(swatch, row, 0);
    legend_layout_->addWidget(new QLabel(text, legend_), row, 1);
}

void ui_ofdm_grid_view_t::clear_legend()
{
    // The loop walks backwards so that takeAt never shifts the items still to be taken.
    for (int i = legend_layout_->count() - 1; i >= 0; --i) {
        QLayoutItem* entry = legend_layout_->takeAt(i);
        if (QWidget* widget = entry->widget()) {
            widget->hide(); // gone from the picture now, not when the event loop deletes it
            widget->deleteLater();
        }
        delete entry;
    }
}
