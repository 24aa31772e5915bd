/*
 * Pulses a widget's opacity by animating a QGraphicsOpacityEffect in an endless one-second loop
 * whose custom curve rises and falls. The wrapper owns the animation; the widget owns the effect.
 */
#include "ui_blink_animation.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>

#include <cmath>

double blink_easing(double t)
{
    // The value is near 0 at t = 0 and t = 1 and reaches 1 at t = 0.5, so opacity goes from 0.1 to
    // full at half a second and back to 0.1.
    return std::sin(3.1415 * t);
}

ui_blink_animation_t::~ui_blink_animation_t()
{
    delete animation;
}

void ui_blink_animation_t::attach(QWidget* target_widget)
{
    target = target_widget;
    build_animation();
}

void ui_blink_animation_t::build_animation()
{
    // An existing animation is kept, so a second call adds no second effect.
    if (!target || animation)
        return;
    animation = new QPropertyAnimation();
    animation->setLoopCount(-1);
    animation->setDuration(1000);
    animation->setStartValue(QVariant(0.1));
    animation->setEndValue(QVariant(1)); // converted to the property's type when the animation starts
    QEasingCurve easing;
    easing.setCustomType(blink_easing); // makes the curve a custom one
    animation->setEasingCurve(easing);

    auto* effect = new QGraphicsOpacityEffect(target);
    effect->setOpacity(1.0);
    target->setGraphicsEffect(effect);
    animation->setTargetObject(effect);
    animation->setPropertyName("opacity");
}

void ui_blink_animation_t::set_blink(bool on)
{
    if (!animation)
        return;
    if (on) {
        animation->start(QAbstractAnimation::KeepWhenStopped); // a running pulse is not restarted
        return;
    }
    animation->stop();
    // Stopping leaves the opacity wherever the pulse was, so it is set back to fully opaque.
    if (QGraphicsEffect* effect = target ? target->graphicsEffect() : nullptr)
        effect->setProperty("opacity", QVariant(1));
}
