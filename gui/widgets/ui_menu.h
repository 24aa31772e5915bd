#pragma once
#include <QtWidgets/QMenu>

// A frameless menu on a translucent ground, so that the sheet's rounded corners show.
class ui_menu_t : public QMenu {
    Q_OBJECT
public:
    explicit ui_menu_t(QWidget* parent = nullptr);
    ui_menu_t(const QString& title, QWidget* parent = nullptr);

private:
    void _make_frameless();
};
