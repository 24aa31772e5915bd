#pragma once
#include <QtWidgets/QFrame>

class QGroupBox;
class QHBoxLayout;
class QLabel;

// A titled panel: a title bar (icon, title, and whatever the owner adds to `title_layout` after
// the stretch) above a body that the owner gives a layout of its own.
class ui_group_box_t : public QFrame {
    Q_OBJECT
public:
    // An empty icon path hides the icon; a path that loads nothing leaves an empty 12x12 area.
    ui_group_box_t(const QString& icon_path, const QString& title, QWidget* parent = nullptr);

    QFrame* title_bar = nullptr;
    QLabel* icon_label = nullptr;
    QLabel* title_label = nullptr;
    QGroupBox* body = nullptr;
    QHBoxLayout* title_layout = nullptr;
};
