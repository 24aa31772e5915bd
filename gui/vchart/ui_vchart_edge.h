#pragma once
#include <QtCore/Qt>

// The edge of a plot on which an axis sits; the values are those of Qt::Edge.
enum ui_vchart_edge_t : int {
    ui_vchart_edge_top = Qt::TopEdge,
    ui_vchart_edge_left = Qt::LeftEdge,
    ui_vchart_edge_right = Qt::RightEdge,
    ui_vchart_edge_bottom = Qt::BottomEdge,
};

inline bool is_horizontal_edge(int edge)
{
    return edge == ui_vchart_edge_top || edge == ui_vchart_edge_bottom;
}

inline bool is_vertical_edge(int edge)
{
    return edge == ui_vchart_edge_left || edge == ui_vchart_edge_right;
}
