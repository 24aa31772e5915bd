#pragma once
#include "ui_vchart_graphics.h"

#include <QtCore/QMap>
#include <QtCore/QVector>

class QGridLayout;
class ui_vchart_axis_item_t;
class ui_vchart_data_item_t;
class ui_vchart_view_box_t;

// The plotting area of one chart and the root of its item tree: a view box in the middle of a
// grid with up to four edge axes around it, and the data items drawn in the view box. It keeps
// axes and items in step with the view box's ranges and with its own size, paints the whole tree
// in its paint event and hands every event it receives into the tree. It owns (as Qt parent) its
// view box, axes and items; replaced or removed ones are deleted later.
class ui_vchart_plot_item_t : public ui_vchart_graphics_t {
    Q_OBJECT
public:
    explicit ui_vchart_plot_item_t(QWidget* parent = nullptr);
    ~ui_vchart_plot_item_t() override;

    ui_vchart_view_box_t* get_view_box() const { return view_box_; }
    // Replaces the view box; axes and items already placed follow the new one.
    void set_view_box(ui_vchart_view_box_t* view_box);
    ui_vchart_axis_item_t* get_axis(int edge) const;
    // Places, replaces (null: removes) the axis of an edge; an axis built for another edge is
    // refused with a debug line.
    void set_axis(int edge, ui_vchart_axis_item_t* axis);
    // Adds a data item once; the view box's auto ranges take its data into account at once.
    void add_item(ui_vchart_data_item_t* item);
    // Removes and deletes (later) the item at the index; out of range: nothing.
    void remove_item(int index);
    const QVector<ui_vchart_data_item_t*>& get_items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _connect_item(ui_vchart_data_item_t* item);
    void _disconnect_item(ui_vchart_data_item_t* item, ui_vchart_view_box_t* view_box);

    ui_vchart_view_box_t* view_box_ = nullptr;
    QMap<int, ui_vchart_axis_item_t*> axes_;
    QVector<ui_vchart_data_item_t*> items_;
    QGridLayout* layout_ = nullptr;
};
