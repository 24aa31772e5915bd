/*
 * Builds a fixed-size Home page button with a drop shadow, and sends its text to the main window
 * on every mouse release.
 */
#include "ui_home_square_btn.h"

#include "ui_main_window.h"

#include "gui/widgets/gui_helpers.h"

#include <QtGui/QColor>
#include <QtWidgets/QGraphicsDropShadowEffect>

ui_home_square_btn_t::ui_home_square_btn_t(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFixedSize(225, 135);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(5);
    shadow->setColor(QColor("#383839"));
    setGraphicsEffect(shadow);

    // The link is made only if the main window can be found while the button is built. Otherwise
    // the signal reaches nobody.
    if (auto* window = qobject_cast<ui_main_window_t*>(find_main_window()))
        connect(this, &ui_home_square_btn_t::sig_module_click, window, &ui_main_window_t::addTabPage);
}

void ui_home_square_btn_t::mouseReleaseEvent(QMouseEvent* event)
{
    // The text is emitted before the base class handles the release, whether or not the release
    // ends a click.
    emit sig_module_click(text());
    QPushButton::mouseReleaseEvent(event);
}

void ui_home_square_btn_t::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
}
