/*
 * Shows a small form with one address field and OK and Cancel buttons, and checks the text before
 * it accepts. OK runs is_valid_address. A valid text accepts the dialog; an invalid one shows an
 * error box and leaves the dialog open for a correction. Cancel rejects, so the caller reads the
 * address only after an Accepted result.
 */
#include "ui_dialog_add_new_resource.h"

#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_push_button.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

ui_dialog_add_new_resource_t::ui_dialog_add_new_resource_t(QWidget* parent)
    : ui_dialog_base_t(QStringLiteral("Add New Resource"), parent)
{
    // Prefilled with the loopback address, so OK accepts at once for an instrument on the same
    // machine.
    address_edit = new ui_line_edit_t(QStringLiteral("127.0.0.1"), this);
    ok_button = new ui_push_button_t(QStringLiteral("OK"), this);
    cancel_button = new ui_push_button_t(QStringLiteral("Cancel"), this);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    form->addRow(QStringLiteral("IP Address:"), address_edit);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addStretch(1);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    set_dialog_layout(layout);

    _init_connections();
    // Resized after the layout is set, so the form starts at 280 by 120.
    resize(280, 120);
}

void ui_dialog_add_new_resource_t::_init_connections()
{
    connect(ok_button, &QPushButton::clicked, this, &ui_dialog_add_new_resource_t::_on_ok_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

bool ui_dialog_add_new_resource_t::is_valid_address(const QString& text)
{
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(
        QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])")));
    // "LOCALHOST" passes through the case-insensitive compare; surrounding spaces are not trimmed,
    // so " localhost" fails both tests.
    return text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || ipv4.match(text).hasMatch();
}

void ui_dialog_add_new_resource_t::_on_ok_clicked()
{
    if (is_valid_address(address_edit->text())) {
        accept();
        return;
    }
    // Without accept() the dialog stays open with the text as typed.
    show_message_box(nullptr, QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Invalid IP Address."),
                     QMessageBox::Ok);
}
