/*
 * Sets the frame flags and title, offers helpers that stack content above a right-aligned button
 * row, and keeps the cancelled flag that takes_edits reads. reject raises the flag before
 * restore_snapshot and QDialog::reject run, so edits that finish while the dialog hides see it.
 * showEvent clears the flag for the next showing.
 */
#include "ui_dialog_base.h"

#include "ui_push_button.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// Delegates to the titled constructor with an empty title.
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

ui_push_button_t* ui_dialog_base_t::add_dialog_button(const QString& text)
{
    auto* button = new ui_push_button_t(text, this);
    button->setAutoDefault(false);
    button->setFixedWidth(80);
    return button;
}

void ui_dialog_base_t::set_content_and_buttons(const QList<QWidget*>& content, const QList<QWidget*>& buttons)
{
    // The leading stretch pushes every button to the right edge.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    for (QWidget* widget : content)
        layout->addWidget(widget);
    layout->addLayout(row);
    // The layout becomes the dialog's own through setLayout.
    set_dialog_layout(layout);
}

void ui_dialog_base_t::reject()
{
    // Set before QDialog::reject hides the dialog, so an editor that finishes its edit on the hide
    // already finds takes_edits false.
    rejected_ = true;
    restore_snapshot();
    QDialog::reject();
}

void ui_dialog_base_t::showEvent(QShowEvent* event)
{
    // Cleared on every showing, so a dialog cancelled once takes edits again when it is reopened.
    rejected_ = false;
    QDialog::showEvent(event);
}
