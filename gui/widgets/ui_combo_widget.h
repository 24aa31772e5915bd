#pragma once
#include <QtWidgets/QFrame>

class ui_combo_box_t;
class ui_label_t;

// A combo box with its label in front (a labelled value row), or the combo box alone.
class ui_combo_widget_t : public QFrame {
    Q_OBJECT
public:
    ui_combo_widget_t(const QString& label_text, QWidget* parent = nullptr);
    // Without a label: `label` stays null and the width is free.
    explicit ui_combo_widget_t(QWidget* parent = nullptr);

    ui_combo_box_t* combo_box = nullptr;
    ui_label_t* label = nullptr;
};
