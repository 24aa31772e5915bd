#include "ui_constellation_vb.h"

#include "ui_vchart_data_item.h"
#include "ui_vchart_plot_item.h"

#include <algorithm>
#include <cmath>

ui_constellation_vb_t::ui_constellation_vb_t(QWidget* parent) : ui_vchart_view_box_t(parent)
{
    connect(this, &ui_vchart_graphics_t::sig_resized, this, &ui_constellation_vb_t::_update_square);
}

QRect ui_constellation_vb_t::centred_square(const QRect& rect)
{
    const int s = std::min(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    const int left = (rect.left() + rect.right()) / 2 - (s - 1) / 2;
    const int top = (rect.top() + rect.bottom()) / 2 - (s - 1) / 2;
    return QRect(QPoint(left, top), QPoint(left + s - 1, top + s - 1));
}

void ui_constellation_vb_t::_update_square()
{
    square_rect = centred_square(get_root_rect());
}

QRect ui_constellation_vb_t::scene_rect() const
{
    // Taken from the current geometry, so a move of the box without a resize cannot leave the
    // square behind.
    return square_view ? centred_square(get_root_rect()) : ui_vchart_view_box_t::scene_rect();
}

void ui_constellation_vb_t::set_square(bool on)
{
    square_view = on;
    emit sig_vb_resized(this);
}

void ui_constellation_vb_t::update_auto_range()
{
    // Points with a coordinate that is not finite are not drawn, so they do not widen the range.
    double e = 0;
    if (const auto* plot = qobject_cast<const ui_vchart_plot_item_t*>(get_root_item())) {
        for (const ui_vchart_data_item_t* item : plot->get_items()) {
            const QVector<double>& x = item->get_x_data();
            const QVector<double>& y = item->get_y_data();
            for (int i = 0; i < x.size() && i < y.size(); ++i) {
                if (std::isfinite(x[i]) && std::isfinite(y[i]))
                    e = std::max({e, std::abs(x[i]), std::abs(y[i])});
            }
        }
    }
    e = std::max(1.2 * e, 1.2);
    _set_x_range(-e, e);
    _set_y_range(-e, e);
}
