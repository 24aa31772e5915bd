#include "tree_rows.h"

#include "ui_line_edit.h"

#include <QtCore/QMetaObject>

#include <memory>

void connect_dialog_field(QObject* context, ui_line_edit_t* field, const std::function<void()>& open)
{
    auto pending = std::make_shared<bool>(false);
    QObject::connect(field, &ui_line_edit_t::sig_focus_in, context, [context, field, open, pending] {
        field->clearFocus();
        if (*pending)
            return;
        *pending = true;
        // A modal dialog run inside the focus change would take the focus back to the field when
        // it closes and open again.
        QMetaObject::invokeMethod(
            context,
            [open, pending] {
                open();
                *pending = false;
            },
            Qt::QueuedConnection);
    });
}
