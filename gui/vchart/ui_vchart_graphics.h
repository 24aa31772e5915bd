#pragma once
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtWidgets/QFrame>

class QPainter;

// A chart item. The items of one chart form a tree whose root paints the whole chart on one
// painter, in root coordinates, in a single pass; the tree links are weak in both directions, so
// an item may be destroyed at any time (Qt's parent ownership deletes items, never the tree).
// The look of an item lives in its attribute map; the Qt properties of chart classes store
// into it.
class ui_vchart_graphics_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_vchart_graphics_t(QWidget* parent = nullptr);
    ~ui_vchart_graphics_t() override;

    // Paints the living children in child order, each between save and restore.
    virtual void paint(QPainter* painter);
    // Offers the event to the children in order until one takes it.
    virtual bool handle_event(QEvent* event);
    // Asks for a repaint of the whole chart (the root item), whichever item is asked.
    virtual void update();
    using QWidget::update;

    void set_parent_item(ui_vchart_graphics_t* parent);
    ui_vchart_graphics_t* get_parent_item() const;
    bool is_root_item() const;
    ui_vchart_graphics_t* get_root_item() const;
    void add_child(ui_vchart_graphics_t* child);
    bool remove_child(ui_vchart_graphics_t* child);
    // remove_child, then deleteLater of the removed item.
    bool delete_child(ui_vchart_graphics_t* child);
    bool has_child(const ui_vchart_graphics_t* child) const;
    QVector<ui_vchart_graphics_t*> get_children() const;
    // Drops the entries of destroyed children.
    void purge_children();
    void clear_children();
    void dump_children() const;

    QPoint map_to_root(const QPoint& point) const;
    QPoint map_from_root(const QPoint& point) const;
    // The item's area in root coordinates.
    QRect get_root_rect() const;

    // Stores the value and emits sig_attribute_changed only when it differs from the stored one.
    void set_attribute(const QString& name, const QVariant& value);
    // The stored value; a missing name is inserted with an invalid value.
    QVariant& get_attribute(const QString& name);
    // The stored value without inserting; invalid for a missing name.
    QVariant get_attribute(const QString& name) const;

signals:
    void sig_resized();
    void sig_attribute_changed(QString attrName);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the child's entry out of the list without touching the child's parent link.
    void _erase_child(const ui_vchart_graphics_t* child);

    QPointer<ui_vchart_graphics_t> parent_item_;
    QVector<QPointer<ui_vchart_graphics_t>> children_;
    QMap<QString, QVariant> attributes_;
};
