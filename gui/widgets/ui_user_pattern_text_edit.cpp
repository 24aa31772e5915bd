/*
 * Restricts a plain text editor to bit text. keyPressEvent lets through only 0, 1, deletion and
 * arrow keys plus Ctrl shortcuts, while event, viewportEvent and the context menu check the
 * clipboard with is_bit_text before any paste can run. A dropped local file replaces the whole
 * text when read_bit_pattern_file accepts it. paintEvent draws vertical dividers one
 * eight-character width apart, which relies on the fixed-width font the constructor sets.
 */
#include "ui_user_pattern_text_edit.h"

#include "gui_helpers.h"

#include <QtCore/QDebug>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <memory>

namespace {

// The document margin: where the first character of a line starts.
constexpr int k_text_margin = 4;
constexpr int k_font_pixel_size = 24;

// An empty string passes, so an empty clipboard never blocks a paste.
bool is_bit_text(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    }
    return true;
}

// The first local file among the dragged URLs; empty when there is none.
QString first_local_file(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

ui_user_pattern_text_edit_t::ui_user_pattern_text_edit_t(QWidget* parent) : QPlainTextEdit(parent)
{
    // Without input-method events, typed text reaches the widget only as key presses, which
    // keyPressEvent filters.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Every bit the same width, so the dividers fall after every eighth.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(k_font_pixel_size);
    setFont(font);
}

bool ui_user_pattern_text_edit_t::clipboard_is_bit_pattern()
{
    return is_bit_text(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

bool ui_user_pattern_text_edit_t::event(QEvent* event)
{
    // Checked here, before keyPressEvent: a non-bit paste is swallowed, while a bit clipboard
    // passes on and keyPressEvent lets the Ctrl shortcut through.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
        !clipboard_is_bit_pattern()) {
        qDebug() << "Shield Ctrl + V";
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool ui_user_pattern_text_edit_t::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // A middle click pastes the selection where the platform has one.
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a selection clipboard, the middle click is judged by the main clipboard.
        const QClipboard::Mode mode = clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard;
        if (!is_bit_text(clipboard->text(mode))) {
            qDebug() << "Shield Mouse MidButton";
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::viewportEvent(event);
}

void ui_user_pattern_text_edit_t::keyPressEvent(QKeyEvent* event)
{
    // Keys are judged by key() alone, so keypad digits and shifted arrows pass too.
    switch (event->key()) {
    case Qt::Key_0:
    case Qt::Key_1:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        QPlainTextEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Copy, paste, select all, undo and the like.
    if (event->modifiers() == Qt::ControlModifier)
        QPlainTextEdit::keyPressEvent(event);
}

void ui_user_pattern_text_edit_t::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // The width of eight characters; in a fixed font any eight give the same value, so at 14 px a
    // character the dividers fall at x = 116, 228, 340 and on, stopping before the right margin.
    const int byte_width = fontMetrics().horizontalAdvance(QStringLiteral("00001111"));
    // A zero width would keep the loop from ever advancing.
    if (byte_width <= 0)
        return;
    QPainter painter(viewport());
    QColor colour(170, 170, 170);
    colour.setAlpha(200);
    painter.setPen(colour);
    const int bottom = viewport()->height();
    for (int x = byte_width + k_text_margin; x < viewport()->width() - k_text_margin; x += byte_width)
        painter.drawLine(x, 0, x, bottom);
}

QMenu* ui_user_pattern_text_edit_t::create_context_menu(const QPoint& position)
{
    QMenu* menu = createStandardContextMenu(position);
    if (!clipboard_is_bit_pattern()) {
        // createStandardContextMenu names its paste action edit-paste; when none is found, the
        // menu stays as built.
        if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
            paste->setEnabled(false);
    }
    return menu;
}

void ui_user_pattern_text_edit_t::contextMenuEvent(QContextMenuEvent* event)
{
    // unique_ptr deletes the menu once exec returns, so each right click builds a fresh one.
    std::unique_ptr<QMenu> menu(create_context_menu(event->pos()));
    menu->exec(event->globalPos());
}

void ui_user_pattern_text_edit_t::dragEnterEvent(QDragEnterEvent* event)
{
    if (first_local_file(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ui_user_pattern_text_edit_t::dropEvent(QDropEvent* event)
{
    const QString path = first_local_file(event->mimeData());
    QString pattern;
    // An empty path or a failed read leaves the text untouched and refuses the drop.
    if (path.isEmpty() || !read_bit_pattern_file(path, pattern)) {
        event->ignore();
        return;
    }
    setPlainText(pattern);
    event->acceptProposedAction();
}
