#include "popup_menu.h"

#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>

PopupMenu::PopupMenu(QPushButton* button, QWidget* parent) : QMenu(parent), button_(button)
{
    setObjectName("PopupMenu");
}

void PopupMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    const quint64 showing = ++showing_;
    QTimer::singleShot(k_placement_delay_ms, this, [this, showing] {
        if (showing == showing_ && isVisible())
            _place();
    });
}

void PopupMenu::_place()
{
    if (!button_)
        return;
    // Qt put the menu below the button: lift it by the button's height, right edges flush.
    const QPoint at = pos();
    move(at.x() + button_->width() - width(), at.y() - button_->height());
}
