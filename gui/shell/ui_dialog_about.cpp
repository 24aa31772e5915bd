/*
 * Builds the fixed-size About dialog. It shows the product icon and name, a version and rights
 * line, a button that opens the acknowledgment document, the maker's logo and Close. The version
 * comes from a build-time macro that has a fallback value. The document is opened by an absolute
 * path next to the program, so the link does not depend on the working directory.
 */
#include "ui_dialog_about.h"

#include "desktop_links.h"

#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_push_button.h"

#include <QtCore/QUrl>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#ifndef BRIMVALE_VERSION
// Fallback so this file still compiles when the build does not define the version macro.
#define BRIMVALE_VERSION "0.0.0"
#endif

QString open_source_acknowledgment_path()
{
    return program_file_path(QString::fromLatin1(k_acknowledgment_file));
}

ui_dialog_about_t::ui_dialog_about_t(QWidget* parent) : ui_dialog_base_t(QStringLiteral("About"), parent)
{
    setFixedSize(288, 216);

    auto* logo = new ui_push_button_t(QIcon(":/image/Brimvale.ico"), QStringLiteral("Brimvale"), this);
    logo->setObjectName("LogoBtn");
    logo->setFixedHeight(80);
    logo->setIconSize(QSize(64, 64));
    // Mouse events pass through the logo button, so clicking it does nothing.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The version macro must expand to a string literal, because it is joined to the text around
    // it at compile time.
    const QString info_text = QStringLiteral("Version " BRIMVALE_VERSION "\n") +
                              QString::fromUtf8("© Halvorn. All rights reserved.");
    auto* info = new ui_label_t(info_text, this);
    info->setObjectName("Info");
    // Takes whatever height the dialog has left.
    info->setFixedHeight(QWIDGETSIZE_MAX);

    auto* acknowledge = new ui_push_button_t(QStringLiteral("Open Source Acknowledge"), this);
    acknowledge->setObjectName("OpenSourceAcknowledge");
    acknowledge->setCursor(Qt::PointingHandCursor);

    auto* close_button = new ui_push_button_t(QStringLiteral("Close"), this);
    close_button->setFixedWidth(64);

    auto* maker = new ui_label_t(this);
    maker->setFixedSize(95, 22);
    // Scaled to fit the label's fixed 95 by 22 size while keeping the image's aspect ratio.
    maker->setPixmap(QPixmap(":/image/halvorn.png").scaled(95, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(maker);
    // The stretch pushes Close to the right edge, with the logo on the left.
    bottom->addStretch(0);
    bottom->addWidget(close_button);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(logo);
    layout->addWidget(info);
    // With equal stretches above and below, the acknowledgment button stays vertically centred in
    // the leftover space, aligned left.
    layout->addStretch(1);
    layout->addWidget(acknowledge, 1, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addLayout(bottom);
    set_dialog_layout(layout);

    // By absolute path: the working directory is wherever the program was started from.
    connect(acknowledge, &QPushButton::clicked, this,
            [this] { open_url_or_warn(QUrl::fromLocalFile(open_source_acknowledgment_path()), this); });
    // Close closes the dialog through QWidget::close.
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
}
