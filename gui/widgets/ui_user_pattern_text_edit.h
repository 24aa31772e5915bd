#pragma once
#include <QtWidgets/QPlainTextEdit>

class QMenu;

// The text area of the bit-pattern editor: lets nothing but '0' and '1' in (typed, pasted or
// dropped as a file) and draws a divider after every eighth character of each line.
class ui_user_pattern_text_edit_t : public QPlainTextEdit {
public:
    explicit ui_user_pattern_text_edit_t(QWidget* parent = nullptr);

    // True when the clipboard's text is empty or holds only '0' and '1'.
    static bool clipboard_is_bit_pattern();
    // The standard menu, its Paste entry disabled while the clipboard holds no bit pattern.
    QMenu* create_context_menu(const QPoint& position);

protected:
    // Refuse pastes of a clipboard that holds no bit pattern: the keyboard's on the widget, the
    // middle button's where the mouse acts, on the viewport.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A drag is taken when it carries a local file; the drop loads the first one as a pattern.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
