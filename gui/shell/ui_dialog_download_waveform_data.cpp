/*
 * Runs the download dialog: a device list fed by the model, a choice of data source and a Download
 * button, all working through the shared bridge. Download works through the ticked names one at a
 * time. Each name is marked connecting. Then it is either connected, after which the parent page
 * is asked to send its current waveform, or sent a file that is read in the background. The
 * bridge's result signal moves to the next name through a queued call, and the failures are summed
 * up at the end. While a connect or batch runs, the controls are disabled and closing is refused.
 * A double-clicked row runs a single connect with its own failure message.
 */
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
    // The model comes before the list because the list connects to it in its constructor.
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
    // Stays disabled until some row is both ticked and identified; update_download_enabled below
    // decides this.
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
    // Asked only after _init_connections, so the bridge's listing reaches the model and
    // on_dev_list_changed, which hides the overlay shown just above.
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
    connect(dev_list_, &ui_dev_list_widget_t::sig_connect_resource, this,
            &ui_dialog_download_waveform_data_t::_on_connect_requested);
    connect(bridge, &comm_deal_t::sig_connect_finished, this,
            &ui_dialog_download_waveform_data_t::_on_connect_finished);
    // String-based connections to the parent page. page_linked_ is true only when both connections
    // succeed; && skips the second if the first fails. Without a parent, no connection is tried
    // here.
    if (QWidget* page = parentWidget()) {
        page_linked_ = connect(this, SIGNAL(sig_download_curr_waveform_to_inst(QString)), page,
                               SLOT(download_waveform_to_instrument(QString))) &&
                       connect(page, SIGNAL(sig_download_data_callback(QString, bool)), this,
                               SLOT(_on_page_result(QString, bool)));
    }
    connect(download_button_, &QPushButton::clicked, this, &ui_dialog_download_waveform_data_t::_on_download_clicked);
    // After the model's own connection: the row holds the result when the next download starts.
    connect(bridge, &comm_deal_t::sig_download_data_to_inst_callback, this,
            [this](QString resName, bool) { _on_download_result(resName); });
}

void ui_dialog_download_waveform_data_t::update_download_enabled()
{
    bool enabled = false;
    // While held, the button is disabled whatever is ticked.
    if (_is_held()) {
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
    // A modal dialog on the stack, parented to the main window; exec blocks until it is closed.
    ui_dialog_add_new_resource_t dialog(find_main_window());
    if (dialog.exec() == QDialog::Accepted)
        emit sig_add_new_tcpip_resource(dialog.address_edit->text());
}

QString ui_dialog_download_waveform_data_t::_choose_waveform_file() const
{
    return get_open_file_name(find_main_window(), QStringLiteral("Select Waveform Data File"), QString(),
                              QStringLiteral("Waveform Files (*.ARB);;Waveform Files (*.bin);;Raw IQ Data (*.txt)"));
}

void ui_dialog_download_waveform_data_t::_on_connect_requested(QString resName)
{
    if (_is_held())
        return;
    // Remembered so that _on_connect_finished can match the bridge's report to this single
    // connect.
    connecting_ = resName;
    model_->set_dev_connecting(resName);
    _update_held();
    comm_deal_t::instance()->connect_in_background(resName);
}

void ui_dialog_download_waveform_data_t::_on_connect_finished(QString resName, bool ok)
{
    // A single connect's report ends the hold, and a failure is shown with the bridge's reason;
    // the row itself is updated by the model from the bridge's signals.
    if (is_connecting() && resName == connecting_) {
        connecting_.clear();
        _update_held();
        if (!ok)
            _show_failures(QStringLiteral("The instrument was not connected."),
                           {resName + ": " + comm_deal_t::instance()->failure_reason(resName)});
        return;
    }
    // "From File" connects and sends in one task, which reports the result itself.
    if (!downloading_ || from_file_ || resName != in_flight_)
        return;
    // Current-setting path: once connected, the page is asked to send. A failed connect is emitted
    // as a failed download, which the model marks as failed and _on_download_result uses to move
    // on.
    if (ok)
        _ask_page(resName);
    else
        emit comm_deal_t::instance()->sig_download_data_to_inst_callback(resName, false);
}

void ui_dialog_download_waveform_data_t::_on_download_clicked()
{
    if (_is_held())
        return;
    // The source and file are chosen once per batch, so every instrument gets the same data. A
    // cancelled file choice gives an empty path.
    from_file_ = from_file_button_->isChecked();
    file_path_ = from_file_ ? _choose_waveform_file() : QString();
    pending_.clear();
    // Map order, so instruments are served in row order.
    for (auto device = model_->get_dev_map().cbegin(); device != model_->get_dev_map().cend(); ++device)
        if (device->checked)
            pending_ << device.key();
    // Nothing ticked: the batch does not start and no state changes.
    if (pending_.isEmpty())
        return;
    // served_ keeps the whole batch for the final report while pending_ is used up.
    served_ = pending_;
    // Every row in the batch is marked as downloading at the start, which also clears its earlier
    // failure.
    for (const QString& name : served_)
        model_->set_dev_downloading(name);
    downloading_ = true;
    _update_held();
    _download_next();
}

void ui_dialog_download_waveform_data_t::_download_next()
{
    // An empty queue ends the batch: the hold is released before the failure summary is shown.
    if (pending_.isEmpty()) {
        downloading_ = false;
        _update_held();
        _report_failures();
        return;
    }
    in_flight_ = pending_.takeFirst();
    // The row shows the connecting state until the bridge reports this attempt's identity.
    model_->set_dev_connecting(in_flight_);
    comm_deal_t* bridge = comm_deal_t::instance();
    if (from_file_) {
        // Read in the background, like the send: a file may be as large as a message allows.
        const QString path = file_path_;
        // The path is captured by value, because the reader runs later on another task.
        bridge->download_in_background(in_flight_, [path] {
            // An empty path reads nothing and sends an empty array; a file is read up to
            // k_max_file_bytes.
            return path.isEmpty() ? QByteArray() : read_binary_file(path, k_max_file_bytes);
        });
    } else {
        // The page is asked once the connection made this instrument the one it writes to.
        bridge->connect_in_background(in_flight_);
    }
}

void ui_dialog_download_waveform_data_t::_ask_page(const QString& resName)
{
    comm_deal_t* bridge = comm_deal_t::instance();
    // With no linked page, the bridge is told this instrument's download failed, with a reason.
    if (!page_linked_) {
        bridge->fail_download(resName, QStringLiteral("no page offers its waveform"));
        return;
    }
    // The flag is set only for the length of this emission, which _on_page_result reads.
    asking_page_ = true;
    emit sig_download_curr_waveform_to_inst(resName);
    asking_page_ = false;
}

void ui_dialog_download_waveform_data_t::_on_page_result(QString resName, bool ok)
{
    // A page's job reports later, from its finishing step: a failure reported while its slot
    // still runs is a job the page did not start, not an instrument that failed.
    if (asking_page_ && !ok)
        comm_deal_t::instance()->fail_download(resName,
                                               QStringLiteral("the page was busy and did not start the download"));
    else
        emit comm_deal_t::instance()->sig_download_data_to_inst_callback(resName, ok);
}

void ui_dialog_download_waveform_data_t::_on_download_result(const QString& resName)
{
    // Results for other names, or outside a batch, are ignored.
    if (!downloading_ || resName != in_flight_)
        return;
    // Cleared so a second report for the same name does not move the queue on twice.
    in_flight_.clear();
    // The result may come from inside the page's job's finishing step: the page takes the next
    // job only once that step, and so this emission, has returned.
    QMetaObject::invokeMethod(this, [this] { _download_next(); }, Qt::QueuedConnection);
}

void ui_dialog_download_waveform_data_t::_update_held()
{
    // Connecting, listing or a source changed meanwhile would change what a download writes to.
    const bool held = _is_held();
    // These four controls are disabled together while held and enabled again when released.
    for (QWidget* widget : std::initializer_list<QWidget*>{dev_list_, add_new_button_, current_setting_button_,
                                                           from_file_button_})
        widget->setEnabled(!held);
    set_busy_cursor(this, held);
    // Re-evaluated because the hold alone can disable the button.
    update_download_enabled();
}

void ui_dialog_download_waveform_data_t::_report_failures() const
{
    QStringList lines;
    for (const QString& name : served_) {
        // value() returns a default record for a name that has left the map; its status_none keeps
        // that name out of the report.
        const ui_device_model_t record = model_->get_dev_map().value(name);
        if (record.download_status == ui_device_model_t::status_failed)
            lines << name + ": " + (record.failure.isEmpty() ? QStringLiteral("the instrument did not take the waveform")
                                                             : record.failure);
    }
    if (!lines.isEmpty())
        _show_failures(QStringLiteral("The waveform was not downloaded."), lines);
}

void ui_dialog_download_waveform_data_t::_show_failures(const QString& headline, const QStringList& lines)
{
    // For two failures the text reads: headline, a blank line, then one "name: reason" line for
    // each instrument.
    show_message_box(nullptr, QMessageBox::Warning, QStringLiteral("Error"), headline + "\n\n" + lines.join('\n'));
}

void ui_dialog_download_waveform_data_t::closeEvent(QCloseEvent* event)
{
    // Closing is refused while held, so a running connect or batch cannot lose its dialog.
    if (_is_held()) {
        event->ignore();
        return;
    }
    ui_dialog_base_t::closeEvent(event);
}

void ui_dialog_download_waveform_data_t::reject()
{
    // Escape and other rejects are refused while held, like closing.
    if (!_is_held())
        ui_dialog_base_t::reject();
}
