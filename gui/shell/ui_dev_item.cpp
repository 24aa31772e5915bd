/*
 * One row of the download dialog's device list: the resource name, a download status and a check
 * box on top, and the identity or failure line below. The row follows the model's
 * sig_update_dev_info and keeps only updates for its own name. The name label's full text is the
 * key it uses to report check clicks to the model and double-clicks as connect requests.
 */
#include "ui_dev_item.h"

#include "ui_devices_model.h"

#include "gui/widgets/ui_check_box.h"
#include "gui/widgets/ui_label.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

bool is_download_status(int status)
{
    // Values from status_none to status_failed update the status label; any other value leaves the
    // last status in place.
    return status >= ui_device_model_t::status_none && status <= ui_device_model_t::status_failed;
}

} // namespace

const QString ui_dev_item_t::k_unknown_identity = QStringLiteral(
    "<span style='color:red;'>Unknow</span> <span style=\"color:#888;\">[Double click to connect device]</span>");
const QString ui_dev_item_t::k_connecting_identity = QStringLiteral(
    "<span style=\"color:#0069D9;\">[=]</span> <u style=\"color:#aaa;\">Connecting device, please wait...</u>");

ui_dev_item_t::ui_dev_item_t(ui_devices_model_t* model, QWidget* parent) : QFrame(parent), model_(model)
{
    setFixedHeight(52);

    name_label_ = new ui_label_t(QStringLiteral("Resource Name"), this);
    name_label_->setTextFormat(Qt::PlainText); // resource names come from outside
    status_label_ = new ui_label_t(this);
    status_label_->setTextFormat(Qt::RichText);
    idn_label_ = new ui_label_t(this);
    idn_label_->setTextFormat(Qt::RichText);
    idn_label_->set_elide_enabled(true);
    // An ignored horizontal policy lets the identity line shrink below its text width, so the
    // label elides instead of widening the row.
    idn_label_->setSizePolicy(QSizePolicy::Ignored, idn_label_->sizePolicy().verticalPolicy());
    // The two label rows share the row's height.
    for (ui_label_t* label : {name_label_, status_label_, idn_label_})
        label->setFixedHeight(QWIDGETSIZE_MAX);

    check_box_ = new ui_check_box_t(this);
    check_box_->setFixedWidth(12);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(name_label_);
    top->addWidget(status_label_);
    top->addStretch();
    top->addWidget(check_box_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(idn_label_);

    _init_connections();
}

void ui_dev_item_t::_init_connections()
{
    connect(model_, &ui_devices_model_t::sig_update_dev_info, this, &ui_dev_item_t::_on_dev_info_changed);
    connect(check_box_, &QCheckBox::clicked, this, &ui_dev_item_t::_on_check_clicked);
}

QString ui_dev_item_t::identity_text(const QString& idn)
{
    // The identity is HTML-escaped because the label shows rich text; an identity "A<B" shows
    // literally as a green tick and "A<B.".
    return QStringLiteral("<span style=\"color:#3c3;\">[\u221A]</span> <u style=\"color:#aaa;\">%1.</u>")
        .arg(idn.toHtmlEscaped());
}

QString ui_dev_item_t::status_text(int download_status)
{
    switch (download_status) {
    case ui_device_model_t::status_downloading:
        return QStringLiteral("<span style='color:#197DDF;'>[Downloading...]</span>");
    case ui_device_model_t::status_ok:
        return QStringLiteral("<span style='color:#3c3;'>[Download OK (\u221A)]</span>");
    case ui_device_model_t::status_failed:
        return QStringLiteral("<span style='color:red;'>[Download Failed (\u00D7)]</span>");
    default:
        // status_none lands here, and its empty text clears the status label.
        return QString();
    }
}

QString ui_dev_item_t::failure_text(const QString& failure)
{
    // Plain, so that the label elides it ("...") at the row's edge instead of cutting it.
    return failure;
}

void ui_dev_item_t::_show_identity(const QString& text, bool failure)
{
    // A failure is plain red text, so markup in a reason is shown as typed; identities use rich
    // text for their coloured spans.
    idn_label_->setTextFormat(failure ? Qt::PlainText : Qt::RichText);
    idn_label_->setStyleSheet(failure ? QStringLiteral("color: red;") : QString());
    idn_label_->set_text(text);
}

void ui_dev_item_t::update_dev_info(const ui_device_model_t& devInfo)
{
    name_label_->set_text(devInfo.res_name);
    // While a connect runs the row says so; a failure says why in place of the identity line, the
    // whole text as tooltip.
    if (devInfo.connecting)
        _show_identity(k_connecting_identity, false);
    else if (!devInfo.failure.isEmpty())
        _show_identity(failure_text(devInfo.failure), true);
    else
        _show_identity(devInfo.idn.isEmpty() ? k_unknown_identity : identity_text(devInfo.idn), false);
    // The tooltip is set on every update, so it empties once the failure clears.
    idn_label_->setToolTip(devInfo.failure);
    check_box_->setChecked(devInfo.checked);
    if (is_download_status(devInfo.download_status))
        status_label_->set_text(status_text(devInfo.download_status));
}

void ui_dev_item_t::_on_dev_info_changed(ui_device_model_t devInfo)
{
    // Every row receives every model update; comparing with the full name picks this row's own.
    if (devInfo.res_name == name_label_->get_full_text())
        update_dev_info(devInfo);
}

void ui_dev_item_t::_on_check_clicked(bool checked)
{
    model_->set_dev_checked(name_label_->get_full_text(), checked);
}

void ui_dev_item_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    // Only the name is emitted; the connect itself is left to whoever listens.
    emit sig_connect_resource(name_label_->get_full_text());
}
