#pragma once
#include <QtWidgets/QDoubleSpinBox>

// A double spin box with 6 decimals that reports every step like ui_spin_box_t; the range is
// the owner's to set (QDoubleSpinBox's 0 to 99.99 until then).
class ui_double_spin_box_t : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit ui_double_spin_box_t(QWidget* parent = nullptr);
    void stepBy(int steps) override;

signals:
    void sig_stepped(int steps);
};
