/*
 * Builds the plot item as a zero-margin grid with the view box at (2, 1) and the axes around it,
 * and wires the box to the data items. An item's sig_plot_changed refreshes the box's auto range,
 * while range or status changes in the box rebuild each item; a resize of the plot clears axis
 * pictures and rebuilds items. Replacing the box moves these connections and the axes' links to
 * the new one. Painting and events enter the item tree here, at its root.
 */
#include "ui_vchart_plot_item.h"

#include "ui_vchart_axis_item.h"
#include "ui_vchart_data_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_view_box.h"

#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>

namespace {

struct grid_cell_t {
    int row;
    int column;
};

// The grid cell of each edge's axis; the view box sits at (2, 1).
bool axis_cell(int edge, grid_cell_t& cell)
{
    switch (edge) {
    case ui_vchart_edge_top:
        cell = {1, 1};
        return true;
    case ui_vchart_edge_left:
        cell = {2, 0};
        return true;
    case ui_vchart_edge_right:
        cell = {2, 2};
        return true;
    case ui_vchart_edge_bottom:
        cell = {3, 1};
        return true;
    // For any value other than the four edges, cell is left untouched and false is returned;
    // set_axis then keeps the axis in axes_ but out of the layout.
    default:
        return false;
    }
}

} // namespace

ui_vchart_plot_item_t::ui_vchart_plot_item_t(QWidget* parent) : ui_vchart_graphics_t(parent)
{
    // Mouse tracking makes move events arrive without a pressed button, and they reach the tree
    // through event().
    setAttribute(Qt::WA_MouseTracking);
    layout_ = new QGridLayout;
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setLayout(layout_);
    // Because the box is made here and set_view_box refuses null, view_box_ is never null after
    // construction; add_item and remove_item rely on that.
    set_view_box(new ui_vchart_view_box_t(this));
}

ui_vchart_plot_item_t::~ui_vchart_plot_item_t() = default;

void ui_vchart_plot_item_t::set_view_box(ui_vchart_view_box_t* view_box)
{
    // Installing the current box again would delete it.
    if (!view_box || view_box == view_box_)
        return;
    // Every item's connections with the old box are cut before the box is deleted later, so its
    // signals stop rebuilding items in between.
    ui_vchart_view_box_t* old = view_box_;
    if (old) {
        layout_->removeWidget(old);
        old->hide();
        for (ui_vchart_data_item_t* item : items_)
            _disconnect_item(item, old);
        delete_child(old);
    }
    view_box_ = view_box;
    view_box->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    view_box->setParent(this);
    add_child(view_box);
    // The background goes under whatever was placed before the box: it becomes the first child.
    for (ui_vchart_graphics_t* child : get_children()) {
        if (child != view_box) {
            // Detaching and reattaching moves each other child to the end, since add_child never
            // moves a listed child; e.g. children [axis, box] become [box, axis].
            child->set_parent_item(nullptr);
            child->set_parent_item(this);
        }
    }
    connect(view_box, SIGNAL(sig_status_changed()), this, SLOT(update()));
    layout_->addWidget(view_box, 2, 1);
    for (ui_vchart_axis_item_t* axis : qAsConst(axes_))
        axis->set_linked_view(view_box);
    for (ui_vchart_data_item_t* item : qAsConst(items_))
        _connect_item(item);
    // With no items there are no bounds to fit, so the refresh is skipped; otherwise the new box
    // fits its auto range to the items at once.
    if (!items_.isEmpty())
        view_box->refresh_auto_range();
}

ui_vchart_axis_item_t* ui_vchart_plot_item_t::get_axis(int edge) const
{
    return axes_.value(edge, nullptr);
}

void ui_vchart_plot_item_t::set_axis(int edge, ui_vchart_axis_item_t* axis)
{
    ui_vchart_axis_item_t* old = axes_.value(edge, nullptr);
    if (axis == old)
        return;
    if (axis && axis->get_edge() != edge) {
        qDebug() << "Axis plot edge is not matched";
        return;
    }
    if (old) {
        axes_.remove(edge);
        layout_->removeWidget(old);
        delete_child(old);
    }
    if (!axis)
        return;
    axes_.insert(edge, axis);
    axis->setParent(this);
    axis->set_parent_item(this);
    // A resize of the plot drops the axis picture, so the axis is recorded again with its new
    // geometry at the next paint.
    connect(this, &ui_vchart_graphics_t::sig_resized, axis, &ui_vchart_picture_t::v_clear_picture);
    axis->set_linked_view(view_box_);
    grid_cell_t cell{};
    if (axis_cell(edge, cell))
        layout_->addWidget(axis, cell.row, cell.column);
}

void ui_vchart_plot_item_t::add_item(ui_vchart_data_item_t* item)
{
    if (!item || items_.contains(item))
        return;
    items_.append(item);
    item->setParent(this);
    item->set_parent_item(this);
    connect(this, &ui_vchart_graphics_t::sig_resized, item, &ui_vchart_data_item_t::rebuild);
    _connect_item(item);
    view_box_->refresh_auto_range();
}

void ui_vchart_plot_item_t::remove_item(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    ui_vchart_data_item_t* item = items_.takeAt(index);
    delete_child(item);
    view_box_->refresh_auto_range();
}

void ui_vchart_plot_item_t::_connect_item(ui_vchart_data_item_t* item)
{
    connect(item, &ui_vchart_data_item_t::sig_plot_changed, view_box_, &ui_vchart_view_box_t::refresh_auto_range);
    connect(view_box_, &ui_vchart_view_box_t::sig_x_range_changed, item, &ui_vchart_data_item_t::rebuild);
    connect(view_box_, &ui_vchart_view_box_t::sig_y_range_changed, item, &ui_vchart_data_item_t::rebuild);
    connect(view_box_, &ui_vchart_view_box_t::sig_status_changed, item, &ui_vchart_data_item_t::rebuild);
}

void ui_vchart_plot_item_t::_disconnect_item(ui_vchart_data_item_t* item, ui_vchart_view_box_t* view_box)
{
    // These wildcard disconnects cut every connection between item and box in either direction,
    // whatever the signal.
    disconnect(item, nullptr, view_box, nullptr);
    disconnect(view_box, nullptr, item, nullptr);
}

void ui_vchart_plot_item_t::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    paint(&painter);
}

bool ui_vchart_plot_item_t::event(QEvent* event)
{
    // The tree sees every event, and its answer is ignored: the widget's own handling always runs
    // after it.
    handle_event(event);
    return ui_vchart_graphics_t::event(event);
}
