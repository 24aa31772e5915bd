#pragma once
// Resize borders of the frameless main window: 4-pixel bands along its edges. The pure hit test
// answers with the Windows hit-test codes (the window's native hit-test message returns them);
// on other systems the filter shows the resize cursor over a band and lets a left press there
// start the window system's own resize.
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <functional>

class QWidget;
class QWindow;

namespace window_hit {
// Windows hit-test codes.
constexpr int client = 1;
constexpr int left = 10;
constexpr int right = 11;
constexpr int top = 12;
constexpr int top_left = 13;
constexpr int top_right = 14;
constexpr int bottom = 15;
constexpr int bottom_left = 16;
constexpr int bottom_right = 17;
constexpr int k_band = 4;
} // namespace window_hit

// The code for a cursor at `offset` from the window's top-left corner in a window of `size`.
// Offset 0 on the left and at the top lies in no band.
int window_hit_test(QPoint offset, QSize size);

// The window edges a code stands for (none for client).
Qt::Edges window_hit_edges(int code);

// Watches the native window of `window` (from its first show on) for moves and presses.
class ui_window_resize_filter_t : public QObject {
    Q_OBJECT
public:
    // Starts the window system's resize along the edges; true when it started.
    using resize_starter_t = std::function<bool(QWindow*, Qt::Edges)>;

    explicit ui_window_resize_filter_t(QWidget* window);
    ~ui_window_resize_filter_t() override;

    // In place of QWindow::startSystemResize (tests).
    void set_resize_starter(resize_starter_t starter) { starter_ = std::move(starter); }
    // The resize cursor shows (an override cursor is held).
    bool is_cursor_shown() const { return cursor_shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _attach();
    void _show_cursor(int code);

    QWidget* window_;
    QWindow* native_ = nullptr;
    resize_starter_t starter_;
    bool cursor_shown_ = false;
};
