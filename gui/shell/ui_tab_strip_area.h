#pragma once
#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

// The viewport of the page tabs: as wide as its tabs where the window has room, else narrower
// (down to one full tab's width) with the tabs scrolled, so that tabs never widen the window. The
// strip inside always takes the width its tabs ask for.
class ui_tab_strip_area_t : public QScrollArea {
    Q_OBJECT
public:
    ui_tab_strip_area_t(int min_width, int height, QWidget* parent = nullptr);

    // Sizes the strip to its tabs and scrolls the kept tab into view.
    void fit();
    // The tab scrolled into view now and after every change of the strip (null: none).
    void keep_in_view(QWidget* tab);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int min_width_;
    int height_;
    QPointer<QWidget> kept_;
};
