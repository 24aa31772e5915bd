/*
 * Exercises bounded_value_t through its public fields and set_clamped. Construction fills minimum,
 * maximum, default_value and value, and starts with an empty history whose limit is 20. Each call
 * to set_clamped clamps the input into the bounds and returns true when the stored value stays the
 * same. When the value does change, the previous state is pushed into history. The cases cover the
 * size the history settles at, uint8_t, double, enum and unsigned element types, inverted bounds,
 * NaN and infinities.
 */
#include "bounded_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using dsq::bounded_value_t;

namespace {

enum class phy_t { one_m = 0, two_m = 1, coded = 2 };

// Callers name value_t explicitly, so the literal arguments convert to it and take no part in
// template deduction.
template <typename value_t>
void expect_state(const dsq::bounded_state_t<value_t>& s, value_t minimum, value_t maximum, value_t def, value_t value)
{
    EXPECT_EQ(s.minimum, minimum);
    EXPECT_EQ(s.maximum, maximum);
    EXPECT_EQ(s.default_value, def);
    EXPECT_EQ(s.value, value);
}

} // namespace

TEST(BoundedValue, ConstructionSetsTheStateAndAnEmptyHistory)
{
    const bounded_value_t<std::uint32_t> v(1, 10, 2, 3);
    EXPECT_EQ(v.minimum, 1u);
    EXPECT_EQ(v.maximum, 10u);
    EXPECT_EQ(v.default_value, 2u);
    EXPECT_EQ(v.value, 3u);
    EXPECT_TRUE(v.history.empty());
    EXPECT_EQ(v.history_limit, 20u);
}

TEST(BoundedValue, ClampingRule)
{
    bounded_value_t<std::int32_t> v(-5, 5, 0, 0);
    // Each row gives the input, the expected return, the expected value and the expected history
    // size. The return is true exactly when the stored value did not move: for example, 6 while
    // already at 5 clamps to 5 and records nothing.
    struct step_t {
        std::int32_t set;
        bool unchanged;
        std::int32_t value;
        std::size_t history;
    } steps[] = {
        {0, true, 0, 0},    // same value: nothing recorded
        {3, false, 3, 1},   // inside the bounds
        {99, false, 5, 2},  // above: the maximum
        {6, true, 5, 2},    // above again while at the maximum: nothing recorded
        {5, true, 5, 2},
        {-99, false, -5, 3}, // below: the minimum
        {-6, true, -5, 3},
        {-4, false, -4, 4},
    };
    for (const step_t& s : steps) {
        SCOPED_TRACE(s.set);
        EXPECT_EQ(v.set_clamped(s.set), s.unchanged);
        EXPECT_EQ(v.value, s.value);
        EXPECT_EQ(v.history.size(), s.history);
    }
    // The last entry is the state before -4 was set, when the value sat at the minimum -5.
    expect_state<std::int32_t>(v.history.back(), -5, 5, 0, -5);
}

TEST(BoundedValue, HistorySettlesAtLimitPlusOneOldestDropped)
{
    bounded_value_t<std::uint32_t> v(0, 1000, 0, 0);
    // Each of the 25 changes pushes the old value (0 through 24). The history keeps limit + 1 = 21
    // of them, so the oldest four (0 to 3) are dropped.
    for (std::uint32_t change = 1; change <= 25; ++change)
        EXPECT_FALSE(v.set_clamped(change));
    ASSERT_EQ(v.history.size(), 21u);
    // The states before changes 5 to 25: values 4 to 24.
    for (std::size_t i = 0; i < v.history.size(); ++i)
        EXPECT_EQ(v.history[i].value, 4u + i);
}

TEST(BoundedValue, ElementTypes)
{
    bounded_value_t<std::uint8_t> byte(0, 255, 0, 0);
    // Walking down from 255 to 0 covers every uint8_t value. Each one is inside the bounds, so
    // each is stored as given.
    for (int b = 255; b >= 0; --b) {
        byte.set_clamped(std::uint8_t(b));
        EXPECT_EQ(byte.value, b);
    }

    bounded_value_t<double> d(0.0, 1.0, 0.5, 0.5);
    EXPECT_TRUE(d.set_clamped(0.5));
    EXPECT_TRUE(d.history.empty());
    // The next double above 0.5 is a different value, so even the smallest step counts as a
    // change.
    EXPECT_FALSE(d.set_clamped(std::nextafter(0.5, 1.0)));
    EXPECT_EQ(d.history.size(), 1u);

    bounded_value_t<phy_t> phy(phy_t::one_m, phy_t::two_m, phy_t::one_m, phy_t::one_m);
    // The bounds one_m..two_m exclude coded (2), so it clamps to two_m. The call returns false
    // because the value moved from one_m.
    EXPECT_FALSE(phy.set_clamped(phy_t::coded));
    EXPECT_EQ(phy.value, phy_t::two_m);

    // Unsigned comparison: a huge unsigned value is above the maximum.
    bounded_value_t<std::uint32_t> u(1, 10, 1, 1);
    // std::uint32_t(-1) is 4294967295. Compared as unsigned it lies above 10.
    EXPECT_FALSE(u.set_clamped(std::uint32_t(-1)));
    EXPECT_EQ(u.value, 10u);
}

TEST(BoundedValue, InvertedBoundsClampToTheMaximumFirst)
{
    bounded_value_t<std::int32_t> v(10, 0, 5, 5);
    // 20 is above the maximum 0, so it becomes 0 even though the minimum is 10.
    EXPECT_FALSE(v.set_clamped(20));
    EXPECT_EQ(v.value, 0);
    // Bounds rewritten by an owner record nothing.
    v.minimum = 0;
    v.maximum = 100;
    EXPECT_EQ(v.history.size(), 1u);
    expect_state<std::int32_t>(v.history.front(), 10, 0, 5, 5);
}

TEST(BoundedValue, NanIsRefusedWithoutAHistoryEntry)
{
    bounded_value_t<double> d(0.0, 1.0, 0.5, 0.25);
    // NaN compares false with every bound. It is refused like an unchanged value, so the call
    // returns true and 0.25 is kept.
    EXPECT_TRUE(d.set_clamped(std::nan("")));
    EXPECT_EQ(d.value, 0.25);
    EXPECT_TRUE(d.history.empty());
    // Infinities are ordinary values above or below the bounds.
    EXPECT_FALSE(d.set_clamped(HUGE_VAL));
    EXPECT_EQ(d.value, 1.0);
    EXPECT_FALSE(d.set_clamped(-HUGE_VAL));
    EXPECT_EQ(d.value, 0.0);
}
