#pragma once
#include <QtWidgets/QLabel>

// A label one control high that keeps its full text and, when asked, shows it elided on the
// right (the full text then becomes the tooltip) or in a font shrunk until it fits. The shown
// text follows every resize and show.
class ui_label_t : public QLabel {
    Q_OBJECT
public:
    explicit ui_label_t(QWidget* parent = nullptr);
    ui_label_t(const QString& text, QWidget* parent = nullptr);

    // Use this, not QLabel::setText, for every text that is to be kept.
    void set_text(const QString& text);
    // A label whose text is elided reports the elided text's width as its size hint; in a layout,
    // give it a horizontal size policy that lets it shrink (QSizePolicy::Ignored).
    void set_elide_enabled(bool enabled);
    void set_auto_fit_enabled(bool enabled);

    const QString& get_full_text() const { return full_text_; }
    bool get_elide_enabled() const { return elide_enabled_; }
    bool get_auto_fit_enabled() const { return auto_fit_enabled_; }
    int get_pixel_size() const { return pixel_size_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _fit_font();

    QString full_text_;
    bool elide_enabled_ = false;
    bool auto_fit_enabled_ = false;
    int pixel_size_ = 13;
};
