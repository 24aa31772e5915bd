#include "ui_vchart_data_item.h"

#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <cmath>

namespace {

const ui_vchart_view_box_t* view_box_of(const ui_vchart_graphics_t* item)
{
    const auto* plot = qobject_cast<const ui_vchart_plot_item_t*>(item->get_root_item());
    return plot ? plot->get_view_box() : nullptr;
}

const vchart_range_t k_no_range{0, 0};
const vchart_range_t k_nan_range{std::nan(""), std::nan("")};

bool has_nan(const QVector<double>& values)
{
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

} // namespace

ui_vchart_data_item_t::ui_vchart_data_item_t(QWidget* parent) : ui_vchart_graphics_t(parent)
{
    setVisible(false);
    connect(this, &ui_vchart_graphics_t::sig_attribute_changed, this, [this] { emit sig_plot_changed(); });
}

void ui_vchart_data_item_t::rebuild() {}

void ui_vchart_data_item_t::set_data(const QVector<double>& x, const QVector<double>& y)
{
    if (x.size() != y.size()) {
        qDebug() << "The setting data's shape not equal!";
        return;
    }
    x_ = x;
    y_ = y;
    bounds_ = QRectF();
    rebuild();
    emit sig_plot_changed();
}

void ui_vchart_data_item_t::apply_style(QPainter*) {}

void ui_vchart_data_item_t::_compute_bounds() const
{
    if (bounds_.width() != 0 || bounds_.height() != 0)
        return;
    // Data holding NaN has no bounds on that axis: the NaN reaches the view box's union, and the
    // range of that axis stays as it was.
    const vchart_range_t xr = has_nan(x_) ? k_nan_range : value_range(x_);
    const vchart_range_t yr = has_nan(y_) ? k_nan_range : value_range(y_);
    bounds_ = QRectF(xr.first, yr.second, xr.second - xr.first, yr.first - yr.second);
}

vchart_range_t ui_vchart_data_item_t::get_x_bounds() const
{
    _compute_bounds();
    return {bounds_.x(), bounds_.x() + bounds_.width()};
}

vchart_range_t ui_vchart_data_item_t::get_y_bounds() const
{
    _compute_bounds();
    return {bounds_.y() + bounds_.height(), bounds_.y()};
}

const ui_vchart_view_box_t* ui_vchart_data_item_t::get_view_box() const
{
    return view_box_of(this);
}

const vchart_range_t& ui_vchart_data_item_t::get_view_x_range() const
{
    const ui_vchart_view_box_t* view_box = view_box_of(this);
    return view_box ? view_box->get_x_range() : k_no_range;
}

const vchart_range_t& ui_vchart_data_item_t::get_view_y_range() const
{
    const ui_vchart_view_box_t* view_box = view_box_of(this);
    return view_box ? view_box->get_y_range() : k_no_range;
}

QRect ui_vchart_data_item_t::get_view_scene_rect() const
{
    const ui_vchart_view_box_t* view_box = view_box_of(this);
    return view_box ? view_box->scene_rect() : QRect();
}
