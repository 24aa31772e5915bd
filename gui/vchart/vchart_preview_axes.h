#pragma once
#include <QtCore/QString>

class ui_vchart_plot_item_t;

// Places the four axes of a preview plot, in the order bottom, left, top, right: a bottom axis of
// the given height and title, a 64-pixel left axis with its title, a top axis that takes no room
// and a right axis of the default size.
void install_preview_axes(ui_vchart_plot_item_t* plot, int bottom_height, const QString& bottom_title,
                          const QString& left_title);
