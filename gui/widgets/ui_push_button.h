#pragma once
#include <QtWidgets/QPushButton>

// A push button at least one control high; the style sheet gives it its hover, pressed and
// disabled colours (plain QPushButtons keep the rest colour in every state).
class ui_push_button_t : public QPushButton {
    Q_OBJECT
public:
    explicit ui_push_button_t(QWidget* parent = nullptr);
    ui_push_button_t(const QString& text, QWidget* parent = nullptr);
    ui_push_button_t(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
};
