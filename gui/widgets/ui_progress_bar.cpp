/*
 * Builds a fixed-size progress dialog with a black text line above a bar that runs from 0 to 100.
 * Both are styled inline and placed in the base dialog's layout, and set_value moves the bar.
 */
#include "ui_progress_bar.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

ui_progress_bar_t::ui_progress_bar_t(const QString& title, const QString& text, QWidget* parent)
    : ui_dialog_base_t(title, parent)
{
    // Closing the dialog deletes it, so its owner must not use the pointer after the dialog has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet("background-color: lightgrey;");
    setFixedSize(700, 200);

    progress_bar = new QProgressBar(this);
    progress_bar->setObjectName("ui_progress_bar_progress");
    progress_bar->setRange(0, 100);
    progress_bar->setValue(0);
    progress_bar->setFixedSize(585, 35);
    progress_bar->setFocusPolicy(Qt::NoFocus);
    progress_bar->setAlignment(Qt::AlignCenter);
    // The bar shows no percentage text, and the label above it carries the message.
    progress_bar->setTextVisible(false);
    progress_bar->setStyleSheet("QProgressBar {     border: 2px solid grey;     border-radius: 5px;     "
                                "background-color: #eeeeee;}QProgressBar::chunk {     "
                                "background-color: #4d94ff;     width: 15px;     margin: 0.5px;}");

    info_label = new QLabel(text, this);
    info_label->setObjectName("nProgressBar_info");
    info_label->setFixedSize(600, 30);
    info_label->setAlignment(Qt::AlignLeft);
    info_label->setContentsMargins(10, 0, 10, 0);
    info_label->setStyleSheet("QLabel {color: black;}");

    auto* layout = new QVBoxLayout;
    layout->addWidget(info_label, 0, Qt::AlignLeft);
    layout->addWidget(progress_bar, 0, Qt::AlignCenter);
    set_dialog_layout(layout);
}

void ui_progress_bar_t::set_value(int value)
{
    // Qt leaves the bar unchanged for a value outside the 0 to 100 range set in the constructor.
    progress_bar->setValue(value);
}
