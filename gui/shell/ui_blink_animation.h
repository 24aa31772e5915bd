#pragma once
// The pulse of a page's Update button while its preview no longer matches the settings.

class QPropertyAnimation;
class QWidget;

// The eased progress of one pulse: rises from 0 to 1 at the middle of the loop and falls back.
double blink_easing(double t);

// Drives the opacity of one widget in an endless one-second pulse. GUI thread only.
class ui_blink_animation_t {
public:
    ui_blink_animation_t() = default;
    ~ui_blink_animation_t();
    ui_blink_animation_t(const ui_blink_animation_t&) = delete;
    ui_blink_animation_t& operator=(const ui_blink_animation_t&) = delete;

    // Puts the opacity effect on target (which owns it) and builds the animation; called once.
    void attach(QWidget* target);
    void build_animation();
    // On starts the pulse (a running pulse goes on undisturbed); off stops it fully opaque.
    void set_blink(bool on);

    QWidget* get_target() const { return target; }
    QPropertyAnimation* get_animation() const { return animation; }

private:
    QWidget* target = nullptr;
    QPropertyAnimation* animation = nullptr;
};
