#pragma once
#include <QtWidgets/QPushButton>

// A large module button of the Home page. Every mouse release it receives sends its text to the
// main window's addTabPage, so a press that ends outside the button still opens the page, while a
// keyboard activation opens nothing.
class ui_home_square_btn_t : public QPushButton {
    Q_OBJECT
public:
    explicit ui_home_square_btn_t(const QString& text, QWidget* parent = nullptr);

signals:
    void sig_module_click(QString text);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
