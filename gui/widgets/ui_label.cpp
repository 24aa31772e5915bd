/*
 * Keeps the label's full text and recomputes what it shows on every set_text, resize and show, and
 * whenever elision or auto-fit is switched. Auto-fit sets a font shrunk from pixel_size_ until the
 * text fits the width. Then elision, when it is on, cuts plain text to the width with an ellipsis.
 * The tooltip carries the full text only when the shown text differs from it.
 */
#include "ui_label.h"

#include "ui_metrics.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>

ui_label_t::ui_label_t(QWidget* parent) : ui_label_t(QString(), parent) {}

ui_label_t::ui_label_t(const QString& text, QWidget* parent) : QLabel(parent), full_text_(text)
{
    setFixedHeight(k_ui_control_height);
    // Goes through set_text so that the height, tooltip and shown text start out consistent.
    set_text(full_text_);
}

void ui_label_t::set_text(const QString& text)
{
    full_text_ = text;
    // Fitting runs only while the label is visible; showEvent calls set_text again once it is.
    if (auto_fit_enabled_ && !full_text_.isEmpty() && isVisible())
        _fit_font();

    QString shown = full_text_;
    // Rich text is never elided, because elidedText would cut through its markup.
    if (elide_enabled_ && !Qt::mightBeRichText(full_text_))
        shown = fontMetrics().elidedText(full_text_, Qt::ElideRight, width());

    // The tooltip is cleared when nothing was cut, so a text that fits shows no tooltip.
    setToolTip(shown == full_text_ ? QString() : full_text_);
    QLabel::setText(shown);
}

void ui_label_t::set_elide_enabled(bool enabled)
{
    elide_enabled_ = enabled;
    set_text(full_text_);
}

void ui_label_t::set_auto_fit_enabled(bool enabled)
{
    auto_fit_enabled_ = enabled;
    set_text(full_text_);
}

void ui_label_t::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    set_text(full_text_);
}

void ui_label_t::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    set_text(full_text_);
}

// Starts at the label's own size and shrinks one pixel at a time, down to 1 px, until the text
// fits the label's width.
void ui_label_t::_fit_font()
{
    QFont fitted = font();
    int size = pixel_size_;
    fitted.setPixelSize(size);
    // Each pass drops one pixel and measures again. A text that fits at 13 px keeps 13 px, and the
    // loop stops at 1 px even if the text still overflows.
    while (QFontMetrics(fitted).horizontalAdvance(full_text_) > width() && size > 1)
        fitted.setPixelSize(--size);
    setFont(fitted);
}
