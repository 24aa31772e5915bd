/*
 * Keeps a list of reusable device rows in step with the model. When the model reports a changed
 * set of names, _on_update_ui trims or grows the rows to the map's size and gives each row the
 * record at the same position in key order. Each row is a QListWidgetItem carrying a
 * ui_dev_item_t. With split lines on, 1-pixel separator items sit between rows, so device i is at
 * list row 2i. A centred label covers the whole list while it refreshes and follows its size.
 * Double-clicks on a row are passed out as sig_connect_resource.
 */
#include "ui_dev_list_widget.h"

#include "ui_dev_item.h"
#include "ui_devices_model.h"

#include <QtWidgets/QLabel>

ui_dev_list_widget_t::ui_dev_list_widget_t(ui_devices_model_t* model, QWidget* parent)
    : ui_list_widget_t(parent), model_(model)
{
    updating_label_ = new QLabel(QStringLiteral("Updating Devices Information..."), this);
    updating_label_->setAlignment(Qt::AlignCenter);
    updating_label_->hide();
    _init_connections();
}

void ui_dev_list_widget_t::_init_connections()
{
    connect(model_, &ui_devices_model_t::sig_update_ui, this, &ui_dev_list_widget_t::_on_update_ui);
}

void ui_dev_list_widget_t::set_updating_label_visible(bool visible)
{
    // Raised so the overlay stays above row widgets that were added after it was created.
    updating_label_->raise();
    updating_label_->setGeometry(0, 0, width(), height());
    updating_label_->setVisible(visible);
}

void ui_dev_list_widget_t::resizeEvent(QResizeEvent* event)
{
    ui_list_widget_t::resizeEvent(event);
    // Keeps the overlay covering the list even while it is shown through a resize.
    updating_label_->setGeometry(0, 0, width(), height());
}

void ui_dev_list_widget_t::_on_update_ui()
{
    const QMap<QString, ui_device_model_t>& devices = model_->get_dev_map();
    const int wanted = devices.size();
    // Removes from the end, so the indexes of the rows that remain stay valid; 5 rows and 3 names
    // remove index 4, then index 3.
    for (int index = dev_items_.size() - 1; index >= wanted; --index)
        remove_dev_item(index);
    while (dev_items_.size() < wanted)
        append_dev_item(new ui_dev_item_t(model_, this));
    int row = 0;
    // QMap iterates in key order, so the i-th row gets the i-th name and existing rows are reused
    // rather than rebuilt.
    for (const ui_device_model_t& device : devices)
        dev_items_.at(row++)->update_dev_info(device);
}

void ui_dev_list_widget_t::append_dev_item(ui_dev_item_t* item)
{
    // No separator goes before the first row, so separators only ever stand between two device
    // rows.
    if (count() > 0 && split_line_)
        _append_split_line();
    auto* list_item = new QListWidgetItem(this);
    setItemWidget(list_item, item);
    dev_items_.append(item);
    connect(item, &ui_dev_item_t::sig_connect_resource, this, &ui_dev_list_widget_t::sig_connect_resource);
}

void ui_dev_list_widget_t::_append_split_line()
{
    auto* list_item = new QListWidgetItem(this);
    list_item->setSizeHint(QSize(1, 1));
    list_item->setFlags(Qt::NoItemFlags);
    auto* line = new QFrame;
    line->setObjectName("SplitLine");
    setItemWidget(list_item, line);
}

void ui_dev_list_widget_t::remove_dev_item(int index)
{
    if (index < 0 || index >= dev_items_.size())
        return;
    // With separators, device 2 is list row 4 and its separator is row 3.
    const int row = split_line_ ? 2 * index : index;
    ui_dev_item_t* widget = dev_items_.takeAt(index);
    QListWidgetItem* list_item = item(row);
    removeItemWidget(list_item);
    widget->deleteLater();
    takeItem(row);
    // Once row 2i is taken, the separator that stood above device i is still at row 2i-1; with
    // index 0 that row is -1, item() returns null, and _remove_row does nothing.
    if (count() > 0 && split_line_)
        _remove_row(2 * index - 1);
    delete list_item;
}

void ui_dev_list_widget_t::_remove_row(int row)
{
    QListWidgetItem* list_item = item(row);
    // Rows out of range are ignored.
    if (!list_item)
        return;
    if (QWidget* widget = itemWidget(list_item)) {
        removeItemWidget(list_item);
        widget->deleteLater();
    }
    delete takeItem(row);
}
