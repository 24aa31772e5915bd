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

// (min, max) of the values in one pass; the NaN pair when any value is NaN.
vchart_range_t bounds_of(const QVector<double>& values)
{
    vchart_range_t range = value_range({});
    for (const double v : values) {
        if (std::isnan(v))
            return k_nan_range;
        range.first = std::min(range.first, v);
        range.second = std::max(range.second, v);
    }
    return range;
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
    x_bounds_known_ = false;
    y_bounds_known_ = false;
    rebuild();
    emit sig_plot_changed();
}

void ui_vchart_data_item_t::apply_style(QPainter*) {}

vchart_range_t ui_vchart_data_item_t::get_x_bounds() const
{
    // Data holding NaN has no bounds on that axis: the NaN reaches the view box's union, and the
    // range of that axis stays as it was.
    if (!x_bounds_known_) {
        // Kept as an origin and a span, as a view rectangle holds them (no data: max - inf).
        const vchart_range_t range = bounds_of(x_);
        x_bounds_ = {range.first, range.first + (range.second - range.first)};
        x_bounds_known_ = true;
    }
    return x_bounds_;
}

vchart_range_t ui_vchart_data_item_t::get_y_bounds() const
{
    if (!y_bounds_known_) {
        // From the top down, as a view rectangle holds it (no data: inf at the bottom).
        const vchart_range_t range = bounds_of(y_);
        y_bounds_ = {range.second + (range.first - range.second), range.second};
        y_bounds_known_ = true;
    }
    return y_bounds_;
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
