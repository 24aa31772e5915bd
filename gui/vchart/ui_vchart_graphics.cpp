/*
 * Keeps the item tree of a chart and each item's attribute map. Links are QPointers, so a
 * destroyed item reads as null: paint, handle_event and get_children skip such entries, and
 * add_child purges them. set_parent_item and add_child call each other, and each stops once the
 * link already exists; _erase_child removes an entry without calling back.
 */
#include "ui_vchart_graphics.h"

#include <QtCore/QDebug>
#include <QtGui/QPainter>

#include <algorithm>

ui_vchart_graphics_t::ui_vchart_graphics_t(QWidget* parent) : QFrame(parent) {}

ui_vchart_graphics_t::~ui_vchart_graphics_t() = default;

void ui_vchart_graphics_t::paint(QPainter* painter)
{
    // A copy: painting a child must not disturb the iteration if the tree changes under it.
    const QVector<QPointer<ui_vchart_graphics_t>> children = children_;
    for (const QPointer<ui_vchart_graphics_t>& child : children) {
        if (!child)
            continue;
        painter->save();
        child->paint(painter);
        painter->restore();
    }
}

bool ui_vchart_graphics_t::handle_event(QEvent* event)
{
    const QVector<QPointer<ui_vchart_graphics_t>> children = children_;
    // The first child to return true ends the walk; later children never see the event.
    for (const QPointer<ui_vchart_graphics_t>& child : children) {
        if (child && child->handle_event(event))
            return true;
    }
    return false;
}

void ui_vchart_graphics_t::update()
{
    // QWidget::update is named so that the root's own override is not called again, which would
    // recurse forever.
    get_root_item()->QWidget::update();
}

void ui_vchart_graphics_t::set_parent_item(ui_vchart_graphics_t* parent)
{
    ui_vchart_graphics_t* old = parent_item_.data();
    if (old == parent)
        return;
    // The link is set before add_child runs, so add_child's call back here stops at the check
    // above.
    parent_item_ = parent;
    // This uses _erase_child, not remove_child, since remove_child would call back and clear the
    // link just set.
    if (old)
        old->_erase_child(this);
    if (parent)
        parent->add_child(this);
}

ui_vchart_graphics_t* ui_vchart_graphics_t::get_parent_item() const
{
    return parent_item_.data();
}

bool ui_vchart_graphics_t::is_root_item() const
{
    return parent_item_.isNull();
}

ui_vchart_graphics_t* ui_vchart_graphics_t::get_root_item() const
{
    auto* item = const_cast<ui_vchart_graphics_t*>(this);
    while (ui_vchart_graphics_t* parent = item->parent_item_.data())
        item = parent;
    return item;
}

void ui_vchart_graphics_t::add_child(ui_vchart_graphics_t* child)
{
    if (!child || has_child(child))
        return;
    purge_children();
    children_.append(child);
    // Any former parent loses its entry; the add_child call back from set_parent_item stops at
    // has_child because the child is already listed.
    child->set_parent_item(this);
}

bool ui_vchart_graphics_t::remove_child(ui_vchart_graphics_t* child)
{
    if (!child)
        return false;
    const int index = children_.indexOf(child);
    if (index < 0)
        return false;
    children_.remove(index);
    child->set_parent_item(nullptr);
    return true;
}

bool ui_vchart_graphics_t::delete_child(ui_vchart_graphics_t* child)
{
    const bool removed = remove_child(child);
    // Deletion waits for the event loop, so child stays valid until control returns there.
    if (removed)
        child->deleteLater();
    return removed;
}

bool ui_vchart_graphics_t::has_child(const ui_vchart_graphics_t* child) const
{
    if (!child)
        return false;
    for (const QPointer<ui_vchart_graphics_t>& entry : children_) {
        if (entry.data() == child)
            return true;
    }
    return false;
}

QVector<ui_vchart_graphics_t*> ui_vchart_graphics_t::get_children() const
{
    QVector<ui_vchart_graphics_t*> living;
    living.reserve(children_.size());
    for (const QPointer<ui_vchart_graphics_t>& entry : children_) {
        if (entry)
            living.append(entry.data());
    }
    return living;
}

void ui_vchart_graphics_t::purge_children()
{
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](const QPointer<ui_vchart_graphics_t>& entry) { return entry.isNull(); }),
                    children_.end());
}

void ui_vchart_graphics_t::clear_children()
{
    // The list is emptied before the links are cut, so no child's set_parent_item finds an entry
    // to erase; the children themselves live on.
    const QVector<QPointer<ui_vchart_graphics_t>> children = children_;
    children_.clear();
    for (const QPointer<ui_vchart_graphics_t>& child : children) {
        if (child)
            child->set_parent_item(nullptr);
    }
}

void ui_vchart_graphics_t::dump_children() const
{
    qDebug() << "@" << this << "'s children:";
    for (const QPointer<ui_vchart_graphics_t>& child : children_) {
        if (child)
            qDebug() << " - " << child.data();
    }
    qDebug() << "--------------------------------------";
}

QPoint ui_vchart_graphics_t::map_to_root(const QPoint& point) const
{
    // This goes through global coordinates, so it works whatever the Qt parent chain between item
    // and root.
    return get_root_item()->mapFromGlobal(mapToGlobal(point));
}

QPoint ui_vchart_graphics_t::map_from_root(const QPoint& point) const
{
    return mapFromGlobal(get_root_item()->mapToGlobal(point));
}

QRect ui_vchart_graphics_t::get_root_rect() const
{
    // E.g. an item whose origin lies at (10, 20) in the root and whose size is 100 by 50 gives
    // QRect(10, 20, 100, 50).
    return QRect(map_to_root(QPoint(0, 0)), size());
}

void ui_vchart_graphics_t::set_attribute(const QString& name, const QVariant& value)
{
    // value() yields an invalid QVariant for a missing name, so storing an invalid value under a
    // new name changes nothing and emits nothing.
    if (attributes_.value(name) == value)
        return;
    attributes_.insert(name, value);
    emit sig_attribute_changed(name);
}

QVariant& ui_vchart_graphics_t::get_attribute(const QString& name)
{
    return attributes_[name];
}

QVariant ui_vchart_graphics_t::get_attribute(const QString& name) const
{
    return attributes_.value(name);
}

bool ui_vchart_graphics_t::event(QEvent* event)
{
    return QFrame::event(event);
}

void ui_vchart_graphics_t::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    emit sig_resized();
}

void ui_vchart_graphics_t::_erase_child(const ui_vchart_graphics_t* child)
{
    for (int i = 0; i < children_.size(); ++i) {
        if (children_[i].data() == child) {
            children_.remove(i);
            return;
        }
    }
}
