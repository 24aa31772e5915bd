/*
 * Declares a radio button whose height is fixed at one control.
 */
#pragma once
#include <QtWidgets/QRadioButton>

class ui_radio_button_t : public QRadioButton {
    Q_OBJECT
public:
    ui_radio_button_t(const QString& text, QWidget* parent = nullptr);
};
