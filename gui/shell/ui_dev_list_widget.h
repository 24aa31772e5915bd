#pragma once
#include "gui/widgets/ui_list_widget.h"

#include <QtCore/QList>

class QLabel;
class ui_dev_item_t;
class ui_devices_model_t;

// The device list of the download dialog: one reused row per entry of the model, in key order,
// with an overlay that says the list is being refreshed.
class ui_dev_list_widget_t : public ui_list_widget_t {
    Q_OBJECT
public:
    ui_dev_list_widget_t(ui_devices_model_t* model, QWidget* parent = nullptr);

    void set_updating_label_visible(bool visible);
    void append_dev_item(ui_dev_item_t* item);
    void remove_dev_item(int index);
    // With split lines, a 1-pixel separator row stands between device rows (device i in list row
    // 2i). Set it while the list is empty.
    void set_split_line_enabled(bool enabled) { split_line_ = enabled; }
    const QList<ui_dev_item_t*>& get_dev_items() const { return dev_items_; }

signals:
    // A row asks for its instrument to be connected.
    void sig_connect_resource(QString resName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void _on_update_ui();

private:
    void _init_connections();
    void _append_split_line();
    void _remove_row(int row);

    ui_devices_model_t* model_;
    QList<ui_dev_item_t*> dev_items_;
    bool split_line_ = false;
    QLabel* updating_label_;
};
