#include "ui_dialog_download_waveform_data.h"

#include "comm_deal.h"
#include "ui_dev_list_widget.h"
#include "ui_devices_model.h"
#include "ui_dialog_add_new_resource.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_group_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

ui_dialog_download_waveform_data_t::ui_dialog_download_waveform_data_t(QWidget* parent)
    : ui_dialog_base_t(QStringLiteral("Download"), parent)
{
    model_ = new ui_devices_model_t(this);
    dev_list_ = new ui_dev_list_widget_t(model_, this);

    add_new_button_ = new ui_push_button_t(QStringLiteral("Add New..."), this);
    add_new_button_->setObjectName("AddNewResource");
    add_new_button_->setFixedHeight(QWIDGETSIZE_MAX); // the panel's title bar decides

    auto* devices = new ui_group_box_t(QStringLiteral(":/image/device_box.svg"), QStringLiteral("Devices"), this);
    devices->title_layout->addWidget(add_new_button_);
    devices->title_layout->addSpacing(4);
    auto* devices_layout = new QVBoxLayout(devices->body);
    devices_layout->setContentsMargins(0, 0, 0, 0);
    devices_layout->addWidget(dev_list_);

    auto* source = new ui_group_box_t(QStringLiteral(":/image/source.svg"), QStringLiteral("Data Source"), this);
    current_setting_button_ = new ui_radio_button_t(QStringLiteral("Current Setting"), source->body);
    from_file_button_ = new ui_radio_button_t(QStringLiteral("From File"), source->body);
    current_setting_button_->setChecked(true);
    auto* source_layout = new QHBoxLayout(source->body);
    source_layout->setContentsMargins(0, 0, 0, 0);
    source_layout->addWidget(current_setting_button_);
    source_layout->addWidget(from_file_button_);

    download_button_ = new ui_push_button_t(QStringLiteral("Download"), this);
    download_button_->setEnabled(false);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(12);
    layout->addWidget(devices);
    layout->addWidget(source);
    layout->addWidget(download_button_);
    set_dialog_layout(layout);

    _init_connections();
    resize(500, 440);

    dev_list_->set_updating_label_visible(true);
    emit sig_update_dev_info();
    update_download_enabled();
}

void ui_dialog_download_waveform_data_t::_init_connections()
{
    comm_deal_t* bridge = comm_deal_t::instance();
    connect(model_, &ui_devices_model_t::sig_update_dev_info, this,
            &ui_dialog_download_waveform_data_t::update_download_enabled);
    connect(model_, &ui_devices_model_t::sig_update_download_status, this,
            &ui_dialog_download_waveform_data_t::update_download_enabled);
    connect(this, &ui_dialog_download_waveform_data_t::sig_update_dev_info, bridge, &comm_deal_t::update_resource_list);
    connect(this, &ui_dialog_download_waveform_data_t::sig_add_new_tcpip_resource, bridge,
            &comm_deal_t::add_tcpip_inst_res);
    connect(this, &ui_dialog_download_waveform_data_t::sig_download_waveform_to_inst, bridge,
            &comm_deal_t::download_waveform_data_to_inst);
    connect(bridge, &comm_deal_t::sig_list_resources, this, &ui_dialog_download_waveform_data_t::on_dev_list_changed);
    connect(add_new_button_, &QPushButton::clicked, this, &ui_dialog_download_waveform_data_t::_on_add_new_clicked);
    if (QWidget* page = parentWidget()) {
        connect(this, SIGNAL(sig_download_curr_waveform_to_inst(QString)), page,
                SLOT(download_waveform_to_instrument(QString)));
        // Once per page, however often its dialog is built: one result per download.
        connect(page, SIGNAL(sig_download_data_callback(QString, bool)), bridge,
                SIGNAL(sig_download_data_to_inst_callback(QString, bool)), Qt::UniqueConnection);
    }
    connect(download_button_, &QPushButton::clicked, this, &ui_dialog_download_waveform_data_t::_on_download_clicked);
}

void ui_dialog_download_waveform_data_t::update_download_enabled()
{
    bool enabled = false;
    for (const ui_device_model_t& device : model_->get_dev_map())
        enabled = enabled || (device.checked && !device.idn.isEmpty());
    download_button_->setEnabled(enabled);
}

void ui_dialog_download_waveform_data_t::on_dev_list_changed()
{
    dev_list_->set_updating_label_visible(false);
}

void ui_dialog_download_waveform_data_t::_on_add_new_clicked()
{
    ui_dialog_add_new_resource_t dialog(find_main_window());
    if (dialog.exec() == QDialog::Accepted)
        emit sig_add_new_tcpip_resource(dialog.address_edit->text());
}

// The chosen file's bytes; empty when the dialog was cancelled or the file cannot be read or is
// too large to send (its size is checked before anything is read).
QByteArray ui_dialog_download_waveform_data_t::_read_waveform_file() const
{
    const QString path =
        get_open_file_name(find_main_window(), QStringLiteral("Select Waveform Data File"), QString(),
                           QStringLiteral("Waveform Files (*.ARB);;Waveform Files (*.bin);;Raw IQ Data (*.txt)"));
    return path.isEmpty() ? QByteArray() : read_binary_file(path, k_max_file_bytes);
}

void ui_dialog_download_waveform_data_t::_on_download_clicked()
{
    const bool from_file = from_file_button_->isChecked();
    const QByteArray data = from_file ? _read_waveform_file() : QByteArray();
    comm_deal_t* bridge = comm_deal_t::instance();
    // A copy: the records change while the downloads run.
    const QMap<QString, ui_device_model_t> devices = model_->get_dev_map();
    for (auto device = devices.cbegin(); device != devices.cend(); ++device) {
        if (!device->checked)
            continue;
        const QString& name = device.key();
        model_->set_dev_downloading(name);
        // The downloads block the event loop: the cleared row shows before they start.
        dev_list_->repaint();
        if (from_file) {
            emit sig_download_waveform_to_inst(name, data);
        } else if (bridge->connect_resource(name)) {
            // The connection made this instrument the one the page's download writes to.
            emit sig_download_curr_waveform_to_inst(name);
        } else {
            emit bridge->sig_download_data_to_inst_callback(name, false);
        }
    }
}
