/*
 * Stores on each editor, as a dynamic Qt property, what the last refresh showed, and later
 * compares the editor's content with it. The show_ functions fill the editor and save that record.
 * The _edited functions only read it.
 */
#include "iot_shown_values.h"

#include "gui/widgets/ui_line_edit.h"

#include <QtCore/QVariant>
#include <QtWidgets/QSpinBox>

namespace iot_page {

namespace {

const char* const k_shown = "iot_shown_value";

} // namespace

void show_spin_value(QSpinBox* box, int value)
{
    box->setValue(value);
    box->setProperty(k_shown, value);
}

bool spin_edited(const QSpinBox* box)
{
    const QVariant shown = box->property(k_shown);
    // An editor that was never shown counts as edited, so its first finished edit always reaches
    // the setter.
    return !shown.isValid() || shown.toInt() != box->value();
}

void show_text(ui_line_edit_t* edit, const QString& text)
{
    edit->set_display_text(text, true);
    edit->setProperty(k_shown, text);
}

bool text_edited(const QLineEdit* edit)
{
    const QVariant shown = edit->property(k_shown);
    return !shown.isValid() || shown.toString() != edit->text();
}

void show_value(ui_line_edit_t* edit, double value, int decimals, const QString& suffix)
{
    edit->set_value(value, decimals, suffix);
    // Saves the formatted text instead of the number, so text_edited compares like with like.
    edit->setProperty(k_shown, edit->text());
}

} // namespace iot_page
