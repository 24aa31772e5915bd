/*
 * Finds which 4-pixel border band of the frameless window a point lies in, as a Windows hit-test
 * code, and turns a code into Qt edges. The filter watches the widget only to learn when its
 * native QWindow appears or changes, then watches that window. Hovering a band sets an application
 * override cursor, and a left press there hands the resize to the window system. cursor_shown_
 * keeps at most one override cursor pushed, and it is popped on leave, hide or destruction.
 */
#include "ui_window_resize_filter.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

int window_hit_test(QPoint offset, QSize size)
{
    using namespace window_hit;
    const int dx = offset.x();
    const int dy = offset.y();
    // With width 800 the left band is x 1 to 4 and the right band x 796 to 799; x 0 and x 800 lie
    // in neither.
    const bool in_left = dx >= 1 && dx <= k_band;
    const bool in_right = dx >= size.width() - k_band && dx <= size.width() - 1;
    const bool in_top = dy >= 1 && dy <= k_band;
    const bool in_bottom = dy >= size.height() - k_band && dy <= size.height() - 1;
    // Corners are tested first, so (2, 2) gives top_left rather than left or top.
    if (in_top && in_left)
        return top_left;
    if (in_top && in_right)
        return top_right;
    if (in_bottom && in_left)
        return bottom_left;
    if (in_bottom && in_right)
        return bottom_right;
    if (in_left)
        return left;
    if (in_right)
        return right;
    if (in_top)
        return top;
    if (in_bottom)
        return bottom;
    return client;
}

Qt::Edges window_hit_edges(int code)
{
    using namespace window_hit;
    switch (code) {
    case left: return Qt::LeftEdge;
    case right: return Qt::RightEdge;
    case top: return Qt::TopEdge;
    case bottom: return Qt::BottomEdge;
    case top_left: return Qt::TopEdge | Qt::LeftEdge;
    case top_right: return Qt::TopEdge | Qt::RightEdge;
    case bottom_left: return Qt::BottomEdge | Qt::LeftEdge;
    case bottom_right: return Qt::BottomEdge | Qt::RightEdge;
    default: return Qt::Edges();
    }
}

namespace {

Qt::CursorShape cursor_for(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Top-left and bottom-right lie on one diagonal and the other two corners on the other; client
    // never reaches this, since _show_cursor returns before.
    if (horizontal && vertical)
        return (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) ? Qt::SizeFDiagCursor
                                                                                                   : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

ui_window_resize_filter_t::ui_window_resize_filter_t(QWidget* window)
    : QObject(window), window_(window),
      starter_([](QWindow* native, Qt::Edges edges) { return native->startSystemResize(edges); })
{
    window_->installEventFilter(this);
    // Attaching at once covers a native window that already exists; otherwise a Show or
    // WinIdChange event attaches it later.
    _attach();
}

ui_window_resize_filter_t::~ui_window_resize_filter_t()
{
    _show_cursor(window_hit::client);
}

void ui_window_resize_filter_t::_attach()
{
    QWindow* native = window_->windowHandle();
    // With no native window, or with the one already watched, there is nothing to do; a new one
    // replaces the old as the watched window.
    if (!native || native == native_)
        return;
    if (native_)
        native_->removeEventFilter(this);
    native_ = native;
    native_->installEventFilter(this);
}

void ui_window_resize_filter_t::_show_cursor(int code)
{
    if (code == window_hit::client) {
        // QApplication stacks override cursors, so the flag decides between changing the one
        // already pushed and pushing a new one, and restores only what was pushed.
        if (cursor_shown_)
            QApplication::restoreOverrideCursor();
        cursor_shown_ = false;
        return;
    }
    const QCursor cursor(cursor_for(window_hit_edges(code)));
    if (cursor_shown_)
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
    cursor_shown_ = true;
}

bool ui_window_resize_filter_t::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // The native window exists from the first show (or an explicit winId()).
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            _attach();
        return false;
    }
    if (watched != native_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a hover with no button held changes the cursor, so a drag that crosses a band
        // leaves it alone.
        if (mouse->buttons() == Qt::NoButton)
            _show_cursor(window_hit_test(mouse->windowPos().toPoint(), native_->size()));
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int code = window_hit_test(mouse->windowPos().toPoint(), native_->size());
        if (mouse->button() != Qt::LeftButton || code == window_hit::client)
            return false;
        // Swallowed only when the window system took over the resize.
        return starter_ && starter_(native_, window_hit_edges(code));
    }
    case QEvent::Leave:
    case QEvent::Hide:
        _show_cursor(window_hit::client);
        return false;
    default:
        return false;
    }
}
