#pragma once
// Every message box of the program goes through show_message_box, so that a hook can answer in
// its place (tests record the boxes without showing them).
#include <QtWidgets/QMessageBox>

#include <functional>

struct message_box_request_t {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

using message_box_hook_t = std::function<QMessageBox::StandardButton(const message_box_request_t&)>;

// Shows a modal box like QMessageBox::warning and its siblings and returns the button chosen
// (Escape gives the escape button's answer, as with the static QMessageBox functions). Without a
// parent the box belongs to the main window, when there is one.
QMessageBox::StandardButton show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// Installs the hook that answers every later box instead of showing it; an empty hook restores
// the real boxes. Returns the hook it replaces.
message_box_hook_t set_message_box_hook(message_box_hook_t hook);

// The error box of a save that did not write its file, parented to the main window.
void warn_file_not_saved(const QString& path);
// The error box of a waveform save before any waveform was generated, parented to the main window.
void warn_no_waveform_to_save();
// The error box of a recall that changed nothing: "Cannot recall '<path>': <reason>.", over the
// main window.
void warn_recall_failed(const QString& path, const QString& reason);
