#pragma once
#include <QtWidgets/QFrame>

class ui_label_t;
class ui_line_edit_t;

// A value field with its caption in front: the value row of the setup trees and dialogs.
class ui_line_widget_t : public QFrame {
    Q_OBJECT
public:
    ui_line_widget_t(const QString& label_text, QWidget* parent = nullptr);

    ui_line_edit_t* line_edit = nullptr;
    ui_label_t* label = nullptr;
};
