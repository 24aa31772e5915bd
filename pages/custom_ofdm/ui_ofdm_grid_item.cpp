/*
 * Links one numbered chart item to the shared grid picture. The item's colour attribute is
 * mirrored into the picture under its number, and its data box is the extent of its cells in the
 * grid. Only an item flagged to draw paints the picture image.
 */
#include "ui_ofdm_grid_item.h"

#include <QtGui/QPainter>

ui_ofdm_grid_item_t::ui_ofdm_grid_item_t(std::shared_ptr<ofdm_grid_picture_t> picture, int number,
                                         const QColor& colour, QWidget* parent)
    : ui_vchart_data_item_t(parent), picture_(std::move(picture)), number_(number)
{
    set_attribute(QStringLiteral("brush_color"), colour);
    picture_->set_colour(number_, colour);
    // Later colour changes also go to the picture, keyed by the item's number, and then trigger a
    // repaint.
    connect(this, &ui_vchart_graphics_t::sig_attribute_changed, this, [this](const QString& name) {
        if (name == QLatin1String("brush_color")) {
            picture_->set_colour(number_, get_attribute(QStringLiteral("brush_color")).value<QColor>());
            update();
        }
    });
}

void ui_ofdm_grid_item_t::refresh_from_grid()
{
    const ofdm_resource_grid_t::item_extent_t& extent = picture_->get_grid().get_extent(number_);
    if (!extent.cells) {
        set_data({}, {});
        return;
    }
    const double h = picture_->get_offset();
    // Cells become unit squares: symbols 2..4 give x from 2 to 5, and with an offset of 0,
    // subcarriers 10..12 give y from 9.5 to 12.5.
    set_data({double(extent.symbol_min), double(extent.symbol_max) + 1},
             {extent.subcarrier_min - h - 0.5, extent.subcarrier_max - h + 0.5});
}

bool ui_ofdm_grid_item_t::contains_cell(int symbol, int subcarrier) const
{
    return picture_->get_grid().cell(symbol, subcarrier) == number_;
}

std::size_t ui_ofdm_grid_item_t::get_cell_count() const
{
    return picture_->get_grid().get_extent(number_).cells;
}

void ui_ofdm_grid_item_t::paint(QPainter* painter)
{
    if (!draws_picture_ || !get_view_box())
        return;
    const QRect scene = get_view_scene_rect();
    const QImage& image = picture_->image(get_view_x_range(), get_view_y_range(), scene.size());
    painter->drawImage(scene.topLeft(), image);
}
