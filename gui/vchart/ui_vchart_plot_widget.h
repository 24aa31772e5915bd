#pragma once
#include "ui_vchart_graphics_view.h"

class QGridLayout;
class ui_vchart_plot_item_t;

// The widget that shows one chart: a frame around one central item, as a rule a plot item,
// which holds the view box, the axes and the data items.
class ui_vchart_plot_widget_t : public ui_vchart_graphics_view_t {
    Q_OBJECT
public:
    // Without a central item the widget makes its own plot item.
    explicit ui_vchart_plot_widget_t(QWidget* parent = nullptr, QWidget* central_item = nullptr);

    // Takes every entry out of the layout (widgets stay children) and shows the item instead.
    void set_central_item(QWidget* item);
    QWidget* get_central_item() const { return central_item_; }
    // The central item as a plot item; null when it is another widget.
    ui_vchart_plot_item_t* get_plot_item() const;

private:
    QGridLayout* layout_ = nullptr;
    QWidget* central_item_ = nullptr;
};
