/*
 * Puts a new axis item on all four edges of a preview plot, then sizes the bottom, left and top
 * axes. An empty bottom title leaves that axis unlabelled, while the left title is set even when
 * empty.
 */
#include "vchart_preview_axes.h"

#include "ui_vchart_axis_item.h"
#include "ui_vchart_edge.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_view_box.h"

void install_preview_axes(ui_vchart_plot_item_t* plot, int bottom_height, const QString& bottom_title,
                          const QString& left_title)
{
    for (const int edge : {ui_vchart_edge_bottom, ui_vchart_edge_left, ui_vchart_edge_top, ui_vchart_edge_right})
        plot->set_axis(edge, new ui_vchart_axis_item_t(edge));
    ui_vchart_axis_item_t* bottom = plot->get_axis(ui_vchart_edge_bottom);
    bottom->setFixedHeight(bottom_height);
    if (!bottom_title.isEmpty())
        bottom->set_label(bottom_title);
    ui_vchart_axis_item_t* left = plot->get_axis(ui_vchart_edge_left);
    left->setFixedWidth(64);
    left->set_label(left_title);
    plot->get_axis(ui_vchart_edge_top)->setFixedHeight(0);
}
