#pragma once
#include <QtWidgets/QFrame>

// The frame from which the top-level chart widget derives; the signals are for derived charts.
class ui_vchart_graphics_view_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_vchart_graphics_view_t(QWidget* parent = nullptr);

signals:
    void sig_mouse_released();
    void sig_scene_mouseMoved();
    void sig_scale_changed();
};
