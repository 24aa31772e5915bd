/*
 * Stacks collapsible nodes in a scrolling column and forwards row operations to them. add_node
 * appends a new ui_tree_item_t to node_column_. Calls that add rows look the node up by title
 * through find_node, while visibility and renaming address it by position through get_node. A
 * missing title or position makes each forwarding call do nothing.
 */
#include "ui_tree_parameter.h"

#include "ui_tree_item.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

ui_tree_parameter_t::ui_tree_parameter_t(QWidget* parent) : QFrame(parent)
{
    auto* scroll = new QScrollArea(this);
    // Resizable, so the inner widget takes the viewport's width; only vertical scrolling is
    // offered.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(true);

    auto* inner = new QWidget;
    auto* inner_layout = new QVBoxLayout(inner);
    inner_layout->setSpacing(0);
    inner_layout->setContentsMargins(0, 0, 0, 0);
    node_column_ = new QVBoxLayout;
    node_column_->setSpacing(2);
    node_column_->setContentsMargins(0, 0, 0, 0);
    inner_layout->addLayout(node_column_);
    // The stretch below the node column takes the spare height, keeping the nodes packed at the
    // top.
    inner_layout->addStretch();
    scroll->setWidget(inner);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setFocusPolicy(Qt::ClickFocus);
}

ui_tree_parameter_t::~ui_tree_parameter_t() = default;

void ui_tree_parameter_t::_append(ui_tree_item_t* node)
{
    node_column_->addWidget(node);
}

void ui_tree_parameter_t::add_node(const QString& title)
{
    _append(new ui_tree_item_t(title));
}

void ui_tree_parameter_t::add_node(const QString& title, QWidget* content)
{
    _append(new ui_tree_item_t(title, content));
}

ui_tree_item_t* ui_tree_parameter_t::get_node(int node_index) const
{
    // Positions follow insertion order, since only _append adds to node_column_.
    if (node_index < 0 || node_index >= node_column_->count())
        return nullptr;
    return qobject_cast<ui_tree_item_t*>(node_column_->itemAt(node_index)->widget());
}

int ui_tree_parameter_t::get_node_count() const
{
    return node_column_->count();
}

ui_tree_item_t* ui_tree_parameter_t::find_node(const QString& title) const
{
    // A linear scan in insertion order; renaming through set_node_title changes which title finds
    // a node.
    for (int i = 0; i < node_column_->count(); ++i) {
        ui_tree_item_t* node = get_node(i);
        if (node && node->get_title() == title)
            return node;
    }
    return nullptr;
}

void ui_tree_parameter_t::add_item(const QString& node_title, QWidget* widget)
{
    if (ui_tree_item_t* node = find_node(node_title))
        node->add_item(widget);
}

void ui_tree_parameter_t::add_sub_items(const QString& node_title, const QString& sub_title,
                                        const QList<QWidget*>& widgets)
{
    if (ui_tree_item_t* node = find_node(node_title))
        node->add_sub_item(sub_title, widgets);
}

void ui_tree_parameter_t::set_sub_item_visible(int node_index, const QString& sub_title, bool visible)
{
    if (ui_tree_item_t* node = get_node(node_index))
        node->set_sub_item_visible(sub_title, visible);
}

void ui_tree_parameter_t::set_node_title(int node_index, const QString& title)
{
    if (ui_tree_item_t* node = get_node(node_index))
        node->set_title(title);
}
