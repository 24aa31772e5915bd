#pragma once
#include <QtCore/QObject>

class QWidget;

// Editors inside trees, tables and panels take the mouse wheel only while they hold the keyboard
// focus: a wheel turned to scroll the tree would otherwise change every value it passes over.
// Without the focus the wheel goes on to the parent, which scrolls.
class ui_wheel_guard_t : public QObject {
    Q_OBJECT
public:
    // Gives the editor Qt::StrongFocus (a turn of the wheel does not take the focus) and filters
    // its wheel events through the one guard of the application.
    static void install(QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
