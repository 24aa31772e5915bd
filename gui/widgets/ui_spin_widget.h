#pragma once
#include <QtWidgets/QFrame>

class ui_label_t;
class ui_spin_box_t;

// An integer spin box with its label in front (a labelled value row).
class ui_spin_widget_t : public QFrame {
    Q_OBJECT
public:
    ui_spin_widget_t(const QString& label_text, QWidget* parent = nullptr);

    ui_spin_box_t* spin_box = nullptr;
    ui_label_t* label = nullptr;
};
