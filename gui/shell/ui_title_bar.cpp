/*
 * Lays out a fixed-height row with a logo, a title and the minimise, restore, maximise and close
 * buttons, and passes their clicks on as signals to the window, which resizes itself. Each click
 * on restore or maximise swaps which of the two is visible, so a hidden maximise button is the
 * bar's only record of a maximised window. Dragging and double clicks both read that record. A
 * left press followed by a move drags the parent window, and a double click works like the visible
 * button of the pair.
 */
#include "ui_title_bar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWindow>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

namespace {

constexpr int k_bar_height = 32;
constexpr int k_button_size = 30;
constexpr int k_icon_size = 12;

} // namespace

ui_title_bar_t::ui_title_bar_t(QWidget* parent) : QWidget(parent)
{
    logo_label_ = new QLabel(this);
    logo_label_->setFixedSize(300, 33);
    title_label_ = new QLabel(this);
    title_label_->setObjectName("TitleContent");
    min_button_ = _make_button(QStyle::SP_TitleBarMinButton);
    restore_button_ = _make_button(QStyle::SP_TitleBarNormalButton);
    max_button_ = _make_button(QStyle::SP_TitleBarMaxButton);
    close_button_ = _make_button(QStyle::SP_TitleBarCloseButton);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* widget : {static_cast<QWidget*>(logo_label_), static_cast<QWidget*>(title_label_),
                            static_cast<QWidget*>(min_button_), static_cast<QWidget*>(restore_button_),
                            static_cast<QWidget*>(max_button_), static_cast<QWidget*>(close_button_)})
        layout->addWidget(widget);

    setFixedHeight(k_bar_height);
    setWindowFlags(Qt::FramelessWindowHint);

    connect(min_button_, &QPushButton::clicked, this, &ui_title_bar_t::onButtonMinClicked);
    connect(restore_button_, &QPushButton::clicked, this, &ui_title_bar_t::onButtonRestoreClicked);
    connect(max_button_, &QPushButton::clicked, this, &ui_title_bar_t::onButtonMaxClicked);
    connect(close_button_, &QPushButton::clicked, this, &ui_title_bar_t::onButtonCloseClicked);
}

// The int is cast back to a QStyle standard pixmap so the button gets the style's own title-bar
// icon; NoFocus keeps a click from taking keyboard focus from the window's content.
QPushButton* ui_title_bar_t::_make_button(int standard_pixmap)
{
    auto* button = new QPushButton(this);
    button->setObjectName("Setting");
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(k_button_size, k_button_size);
    button->setIconSize(QSize(k_icon_size, k_icon_size));
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(standard_pixmap)));
    return button;
}

void ui_title_bar_t::set_title_icon(const QString& path, QSize size)
{
    // The image is fitted inside size with its shape kept: a 200x100 image asked for at 50x50
    // comes out 50x25.
    logo_label_->setPixmap(QPixmap(path).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ui_title_bar_t::set_button_type(int type)
{
    button_type_ = type;
    switch (type) {
    case min_close:
        restore_button_->hide();
        max_button_->hide();
        break;
    case min_max_close:
        restore_button_->hide();
        break;
    case close_only:
        min_button_->hide();
        restore_button_->hide();
        max_button_->hide();
        break;
    default:
        break;
    }
}

void ui_title_bar_t::set_restore_geometry(const QPoint& position, const QSize& size)
{
    // Within the bar only get_restore_geometry reads these back; the size starts as -1 by -1 until
    // set.
    restore_position_ = position;
    restore_size_ = size;
}

void ui_title_bar_t::get_restore_geometry(QPoint& position, QSize& size) const
{
    position = restore_position_;
    size = restore_size_;
}

void ui_title_bar_t::onButtonMinClicked()
{
    emit signalButtonMinClicked();
}

void ui_title_bar_t::onButtonRestoreClicked()
{
    // Swapping the two buttons here and in onButtonMaxClicked keeps the maximise button hidden
    // exactly while maximised, which _maximised and double clicks rely on.
    restore_button_->hide();
    max_button_->show();
    emit signalButtonRestoreClicked();
}

void ui_title_bar_t::onButtonMaxClicked()
{
    max_button_->hide();
    restore_button_->show();
    emit signalButtonMaxClicked();
}

void ui_title_bar_t::onButtonCloseClicked()
{
    emit signalButtonCloseClicked();
}

// The window fills the work area while the maximise button is hidden; it is not dragged then.
bool ui_title_bar_t::_maximised() const
{
    // The type check matters because min_close and close_only hide the maximise button too, and
    // those windows must not count as maximised.
    return button_type_ == min_max_close && max_button_->isHidden();
}

void ui_title_bar_t::mousePressEvent(QMouseEvent* event)
{
    // A press only arms the drag and records where the cursor was; nothing moves until a move
    // event arrives.
    if (event->button() == Qt::LeftButton && !_maximised()) {
        dragging_ = true;
        last_cursor_ = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

// The first move of a drag hands it to the window system where it moves windows itself (on
// Wayland nothing else can; it also snaps and tiles); elsewhere the window follows the cursor.
// Waiting for the move keeps a double click a double click.
void ui_title_bar_t::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        QWidget* window = parentWidget();
        // The native handle is that of the top-level window; it is null before that window is
        // first shown, and the window is then moved by hand.
        QWindow* handle = window ? window->window()->windowHandle() : nullptr;
        if (handle && handle->startSystemMove()) {
            // Once the window system has the drag, later moves must not also move the window by
            // hand.
            dragging_ = false;
        } else {
            const QPoint cursor = event->globalPos();
            if (window)
                window->move(window->pos() + cursor - last_cursor_);
            last_cursor_ = cursor;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void ui_title_bar_t::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ui_title_bar_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && button_type_ == min_max_close) {
        // The handlers run as if the button were clicked, so the button swap and the signal both
        // happen.
        if (max_button_->isHidden())
            onButtonRestoreClicked();
        else
            onButtonMaxClicked();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ui_title_bar_t::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, width(), height());
    painter.fillPath(path, QColor(255, 255, 255));
    painter.end();
    QWidget::paintEvent(event);
}
