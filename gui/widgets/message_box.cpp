/*
 * Funnels every box through show_message_box, which first gives a missing parent the main window
 * and then hands the request to the installed hook, if any. Without a hook it runs a modal
 * QMessageBox. The hook is held in one function-local static that set_message_box_hook swaps. The
 * three warn functions are fixed-text calls of show_message_box.
 */
#include "message_box.h"

#include "gui_helpers.h"

#include <QtCore/QDir>

#include <utility>

namespace {

message_box_hook_t& installed_hook()
{
    static message_box_hook_t hook;
    return hook;
}

} // namespace

QMessageBox::StandardButton show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton default_button)
{
    // A box without an owner would sit at the screen's centre, apart from the window it is about.
    if (!parent)
        parent = find_main_window();
    // The hook sees the parent after the main-window default has been applied.
    if (const message_box_hook_t& hook = installed_hook())
        return hook({parent, icon, title, text, buttons, default_button});

    // The box lives on the stack; exec blocks until it is closed.
    QMessageBox box(icon, title, text, buttons, parent);
    if (default_button != QMessageBox::NoButton)
        box.setDefaultButton(default_button);
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

message_box_hook_t set_message_box_hook(message_box_hook_t hook)
{
    // std::exchange installs the new hook and hands back the old one, so a caller can restore it
    // later.
    return std::exchange(installed_hook(), std::move(hook));
}

void warn_file_not_saved(const QString& path)
{
    // Unlike write_text_file's warning, these texts are not passed through translation.
    show_message_box(find_main_window(), QMessageBox::Critical, "Error",
                     QString("Cannot save the file '%1'.").arg(QDir::toNativeSeparators(path)));
}

void warn_no_waveform_to_save()
{
    show_message_box(find_main_window(), QMessageBox::Warning, "Error",
                     "There is no waveform to save. Please update the waveform first.");
}

void warn_recall_failed(const QString& path, const QString& reason)
{
    show_message_box(find_main_window(), QMessageBox::Critical, "Error",
                     QString("Cannot recall '%1': %2.").arg(QDir::toNativeSeparators(path), reason));
}
