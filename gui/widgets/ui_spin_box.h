#pragma once
#include <QtWidgets/QSpinBox>

// An integer spin box over the whole int range that reports every step (arrows, keys, wheel),
// after the value changed; typed input is not a step.
class ui_spin_box_t : public QSpinBox {
    Q_OBJECT
public:
    explicit ui_spin_box_t(QWidget* parent = nullptr);
    void stepBy(int steps) override;

signals:
    void sig_stepped(int steps);
};
