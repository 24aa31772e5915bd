#include "ui_wheel_guard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

void ui_wheel_guard_t::install(QWidget* editor)
{
    if (!editor)
        return;
    // One filter for every editor, owned by the application so that it outlives them all.
    static ui_wheel_guard_t* const guard = new ui_wheel_guard_t(QCoreApplication::instance());
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->installEventFilter(guard);
}

bool ui_wheel_guard_t::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || editor->hasFocus())
        return false;
    // Not accepted: the application hands the event on to the parents, up to the scroll area.
    event->ignore();
    return true;
}
