/*
 * A QCheckBox kept one control high, built with or without a text.
 */
#pragma once
#include <QtWidgets/QCheckBox>

class ui_check_box_t : public QCheckBox {
    Q_OBJECT
public:
    explicit ui_check_box_t(QWidget* parent = nullptr);
    ui_check_box_t(const QString& text, QWidget* parent = nullptr);
};
