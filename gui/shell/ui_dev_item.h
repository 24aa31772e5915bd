#pragma once
#include "ui_device_model.h"

#include <QtWidgets/QFrame>

class ui_check_box_t;
class ui_devices_model_t;
class ui_label_t;

// One row of the device list: resource name, download state, tick box and identity line. Rows
// are reused in place; a row shows whichever record the list gives it and follows the model's
// changes to that record.
class ui_dev_item_t : public QFrame {
    Q_OBJECT
public:
    ui_dev_item_t(ui_devices_model_t* model, QWidget* parent = nullptr);

    void update_dev_info(const ui_device_model_t& devInfo);

    // The identity line of a connected instrument; the identity is shown as plain text.
    static QString identity_text(const QString& idn);
    static const QString k_unknown_identity;
    static const QString k_connecting_identity;
    // The identity line of a failed connect or download: the reason, as plain text (shown in red,
    // elided at the row's edge, whole in the tooltip).
    static QString failure_text(const QString& failure);
    // The status line of a download state (0 to 3); empty for the others.
    static QString status_text(int download_status);

signals:
    // A double-click asks for the instrument to be connected; the list passes it on.
    void sig_connect_resource(QString resName);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void _on_dev_info_changed(ui_device_model_t devInfo);
    void _on_check_clicked(bool checked);

private:
    void _init_connections();
    // The identity line: rich text, or a failure as plain red text.
    void _show_identity(const QString& text, bool failure);

    ui_devices_model_t* model_;
    ui_label_t* name_label_;
    ui_label_t* status_label_;
    ui_label_t* idn_label_;
    ui_check_box_t* check_box_;
};
