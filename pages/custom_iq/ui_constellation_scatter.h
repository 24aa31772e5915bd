#pragma once
#include "ui_vchart_scatter_item.h"

#include <QtGui/QColor>

#include <vector>

// The points of a constellation as filled circles, each optionally labelled with its symbol value
// in upper-case hexadecimal (only while there is one symbol per point). A press selects the point
// under the mouse (or none), a move hovers it and shows its I and Q values in a tooltip. Points
// with a coordinate that is not finite are neither drawn nor hit.
class ui_constellation_scatter_t : public ui_vchart_scatter_item_t {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ get_text_color WRITE set_text_color)
public:
    explicit ui_constellation_scatter_t(QWidget* parent = nullptr);

    void paint(QPainter* painter) override;
    // Handles presses and moves; always returns false so that the event travels on.
    bool handle_event(QEvent* event) override;

    void set_show_symbol(bool on);
    void set_selection_visible(bool on);
    void set_selected_index(int index);
    void set_hovered_index(int index);
    void set_symbols(const std::vector<unsigned int>& values);

    bool get_show_symbol() const { return show_symbol; }
    bool get_selection_visible() const { return selection_visible; }
    int get_selected_index() const { return selected_index; }
    int get_hovered_index() const { return hovered_index; }
    const std::vector<unsigned int>& get_symbols() const { return symbols; }

    // The first drawn point within the hit radius (city-block distance) of the root-item
    // position; -1 when none.
    int hit_test(const QPoint& position);

    QColor get_text_color() const;
    void set_text_color(const QColor& colour);

signals:
    void sig_point_selected(int index);
    void sig_point_hovered(int index);

private:
    bool _is_drawn(int index) const;

    bool show_symbol = true;
    std::vector<unsigned int> symbols;
    bool selection_visible = true;
    int selected_index = -1;
    int hovered_index = -1;
};
