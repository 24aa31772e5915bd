#include "ui_dialog_download_waveform_data.h"

#include "comm_deal.h"
#include "ui_dev_list_widget.h"
#include "ui_devices_model.h"
#include "ui_dialog_add_new_resource.h"

#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_group_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_radio_button.h"

#include <QtGui/QCloseEvent>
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
    // After the model's own connection: the row holds the result when the next download starts.
    connect(bridge, &comm_deal_t::sig_download_data_to_inst_callback, this,
            [this](QString resName, bool) { _on_download_result(resName); });
}

void ui_dialog_download_waveform_data_t::update_download_enabled()
{
    bool enabled = false;
    if (downloading_) {
        download_button_->setEnabled(false);
        return;
    }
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

QString ui_dialog_download_waveform_data_t::_choose_waveform_file() const
{
    return get_open_file_name(find_main_window(), QStringLiteral("Select Waveform Data File"), QString(),
                              QStringLiteral("Waveform Files (*.ARB);;Waveform Files (*.bin);;Raw IQ Data (*.txt)"));
}

void ui_dialog_download_waveform_data_t::_on_download_clicked()
{
    if (downloading_)
        return;
    from_file_ = from_file_button_->isChecked();
    file_path_ = from_file_ ? _choose_waveform_file() : QString();
    pending_.clear();
    for (auto device = model_->get_dev_map().cbegin(); device != model_->get_dev_map().cend(); ++device)
        if (device->checked)
            pending_ << device.key();
    if (pending_.isEmpty())
        return;
    served_ = pending_;
    for (const QString& name : served_)
        model_->set_dev_downloading(name);
    _set_downloading(true);
    _download_next();
}

void ui_dialog_download_waveform_data_t::_download_next()
{
    comm_deal_t* bridge = comm_deal_t::instance();
    starting_ = true;
    while (in_flight_.isEmpty() && !pending_.isEmpty()) {
        in_flight_ = pending_.takeFirst();
        const QString name = in_flight_;
        if (from_file_) {
            // Read in the background, like the send: a file may be as large as a message allows.
            const QString path = file_path_;
            bridge->download_in_background(name, [path] {
                return path.isEmpty() ? QByteArray() : read_binary_file(path, k_max_file_bytes);
            });
        } else if (bridge->connect_resource(name)) {
            // The connection made this instrument the one the page's download writes to.
            emit sig_download_curr_waveform_to_inst(name);
        } else {
            emit bridge->sig_download_data_to_inst_callback(name, false);
        }
    }
    starting_ = false;
    if (in_flight_.isEmpty() && downloading_) {
        _set_downloading(false);
        _report_failures();
    }
}

void ui_dialog_download_waveform_data_t::_on_download_result(const QString& resName)
{
    if (!downloading_ || resName != in_flight_)
        return;
    in_flight_.clear();
    if (!starting_)
        _download_next();
}

void ui_dialog_download_waveform_data_t::_set_downloading(bool downloading)
{
    downloading_ = downloading;
    // Connecting or listing meanwhile would change the instrument a download writes to.
    for (QWidget* widget : std::initializer_list<QWidget*>{dev_list_, add_new_button_, current_setting_button_,
                                                           from_file_button_})
        widget->setEnabled(!downloading);
    set_busy_cursor(this, downloading);
    if (downloading)
        download_button_->setEnabled(false);
    else
        update_download_enabled();
}

void ui_dialog_download_waveform_data_t::_report_failures() const
{
    QStringList lines;
    for (const QString& name : served_) {
        const ui_device_model_t record = model_->get_dev_map().value(name);
        if (record.download_status == ui_device_model_t::status_failed)
            lines << name + ": " + (record.failure.isEmpty() ? QStringLiteral("the instrument did not take the waveform")
                                                             : record.failure);
    }
    if (!lines.isEmpty())
        show_message_box(nullptr, QMessageBox::Warning, QStringLiteral("Error"),
                         QStringLiteral("The waveform was not downloaded.\n\n") + lines.join('\n'));
}

void ui_dialog_download_waveform_data_t::closeEvent(QCloseEvent* event)
{
    if (downloading_) {
        event->ignore();
        return;
    }
    ui_dialog_base_t::closeEvent(event);
}

void ui_dialog_download_waveform_data_t::reject()
{
    if (!downloading_)
        ui_dialog_base_t::reject();
}
