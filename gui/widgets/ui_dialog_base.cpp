#include "ui_dialog_base.h"

#include <QtWidgets/QVBoxLayout>

ui_dialog_base_t::ui_dialog_base_t(QWidget* parent) : ui_dialog_base_t(QString(), parent) {}

ui_dialog_base_t::ui_dialog_base_t(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
}

void ui_dialog_base_t::set_dialog_layout(QLayout* layout)
{
    setLayout(layout);
}

void ui_dialog_base_t::set_central_widget(QWidget* widget, QMargins margins)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(margins);
    layout->addWidget(widget);
    setLayout(layout);
}
