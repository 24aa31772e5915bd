// The Update button's pulse: the easing of one loop, the animation it builds on its target, a
// pulse that repeated starts do not restart, and a stop that always leaves the widget opaque.
#include "gui_test_support.h"
#include "ui_blink_animation.h"

#include <gtest/gtest.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace {

// -1 marks a widget without an opacity effect, a value outside the 0 to 1 range a real opacity
// takes.
double opacity_of(QWidget& widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect ? effect->opacity() : -1.0;
}

// The expected values use 3.1415, not π, so at t = 1 the easing is sin(3.1415) ≈ 9.265e-5 rather
// than 0; the 1e-7 tolerance holds only while blink_easing uses that same constant.
TEST(blink_animation, easing_rises_to_one_at_the_middle_and_falls_back)
{
    const struct {
        double t, eased;
    } cases[] = {{0.0, 0.0}, {0.25, std::sin(3.1415 * 0.25)}, {0.5, 1.0}, {0.75, std::sin(3.1415 * 0.75)},
                 {1.0, 9.265e-5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(blink_easing(c.t), c.eased, 1e-7);
    }
}

TEST(blink_animation, attach_builds_an_endless_opacity_pulse_on_the_target)
{
    QToolButton button;
    ui_blink_animation_t blink;
    blink.attach(&button);
    QPropertyAnimation* animation = blink.get_animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->parent(), nullptr);
    EXPECT_EQ(animation->loopCount(), -1);
    EXPECT_EQ(animation->duration(), 1000);
    EXPECT_EQ(animation->startValue(), QVariant(0.1));
    EXPECT_EQ(animation->startValue().type(), QVariant::Double);
    EXPECT_EQ(animation->endValue().toDouble(), 1.0); // Qt converts it to the property's type
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::Custom);
    EXPECT_EQ(animation->easingCurve().customType(), &blink_easing);
    EXPECT_EQ(animation->propertyName(), QByteArray("opacity"));
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->parent(), &button);
    EXPECT_EQ(animation->targetObject(), effect);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    // Attaching alone leaves the widget fully opaque; the pulse shows only once the blink is
    // turned on.
    EXPECT_EQ(opacity_of(button), 1.0);

    // One loop is one pulse: 0.1 at both ends, fully opaque in the middle.
    blink.set_blink(true);
    const struct {
        int ms;
        double opacity;
    } frames[] = {{0, 0.1}, {250, 0.1 + 0.9 * std::sin(3.1415 * 0.25)}, {500, 1.0}, {1500, 1.0}, {999, 0.1}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.ms);
        animation->setCurrentTime(frame.ms);
        EXPECT_NEAR(opacity_of(button), frame.opacity, 0.01);
    }
}

TEST(blink_animation, repeated_starts_keep_one_running_pulse_and_off_is_opaque)
{
    QToolButton button;
    ui_blink_animation_t blink;
    blink.attach(&button);
    QGraphicsEffect* effect = button.graphicsEffect();
    QPropertyAnimation* animation = blink.get_animation();
    blink.set_blink(true);
    animation->setCurrentTime(250);
    const double mid_pulse = opacity_of(button);
    // At 250 ms the pulse is near 0.74, so an opaque reading here would mean the effect does not
    // follow the animation.
    EXPECT_LT(mid_pulse, 0.9);
    for (int start = 0; start < 10; ++start)
        blink.set_blink(true);
    EXPECT_EQ(blink.get_animation(), animation);
    EXPECT_EQ(button.graphicsEffect(), effect);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    // A restart would put the time back to 0, where the opacity would be 0.1 instead of mid_pulse.
    EXPECT_EQ(animation->currentTime(), 250); // not restarted
    EXPECT_EQ(opacity_of(button), mid_pulse);

    // Turning the blink off must both stop the animation and reset the effect to 1.0, not leave it
    // at the frame it stopped on.
    blink.set_blink(false);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(opacity_of(button), 1.0);
    blink.set_blink(false); // off twice stays off
    EXPECT_EQ(opacity_of(button), 1.0);
    blink.set_blink(true);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
}

} // namespace
