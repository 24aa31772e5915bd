/*
 * Builds the titled panel as a fixed-height title bar above a QGroupBox body, stacked with no
 * margins and no spacing. The title bar lays out the icon, the title and a trailing stretch, so
 * widgets that the owner adds to title_layout later sit at the right. An empty icon path hides the
 * icon label. Otherwise the label is fixed at 12 by 12 and shows the image scaled into that square
 * when it loads.
 */
#include "ui_group_box.h"

#include "ui_metrics.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int k_icon_size = 12;

} // namespace

ui_group_box_t::ui_group_box_t(const QString& icon_path, const QString& title, QWidget* parent)
    : QFrame(parent)
{
    title_bar = new QFrame(this);
    // Object names give the style sheet selectors for the title bar, the icon and the body.
    title_bar->setObjectName("TitleBar");
    title_bar->setFixedHeight(k_ui_control_height);

    icon_label = new QLabel(title_bar);
    icon_label->setObjectName("Icon");
    if (icon_path.isEmpty()) {
        icon_label->hide();
    } else {
        icon_label->setFixedSize(k_icon_size, k_icon_size);
        const QPixmap icon(icon_path);
        if (!icon.isNull())
            icon_label->setPixmap(icon.scaled(k_icon_size, k_icon_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    title_label = new QLabel(title, title_bar);

    body = new QGroupBox(this);
    body->setObjectName("Body");

    title_layout = new QHBoxLayout;
    title_layout->setContentsMargins(0, 0, 0, 0);
    title_layout->setSpacing(8);
    title_layout->addWidget(icon_label);
    title_layout->addWidget(title_label);
    title_layout->addStretch(1);
    title_bar->setLayout(title_layout);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_bar);
    layout->addWidget(body);
}
