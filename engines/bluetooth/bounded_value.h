#pragma once
// A parameter value with its bounds, its default and a short history of earlier states. Owners
// read the members directly and build their setters on set_clamped; they may rewrite the bounds
// directly where a range depends on other parameters (that records no history).
#include <algorithm>
#include <cstdint>
#include <deque>
#include <type_traits>

namespace dsq {

template <typename value_t>
struct bounded_state_t {
    value_t minimum{};
    value_t maximum{};
    value_t default_value{};
    value_t value{};
};

template <typename value_t>
class bounded_value_t {
public:
    static constexpr std::uint32_t k_default_history_limit = 20;

    bounded_value_t() = default;
    bounded_value_t(value_t minimum_, value_t maximum_, value_t default_, value_t value_)
        : minimum(minimum_), maximum(maximum_), default_value(default_), value(value_)
    {
    }

    // Records the current state; the oldest state goes first once more than history_limit are
    // held, so the history settles at history_limit + 1 states.
    void push_history()
    {
        if (history.size() > history_limit)
            history.pop_front();
        history.push_back(bounded_state_t<value_t>{minimum, maximum, default_value, value});
    }

    // Stores v clamped into [minimum, maximum] (the maximum is tested first). True when the
    // stored value stayed as it was, false when it changed (the previous state is then recorded).
    // A NaN compares with no bound and would be stored as it is: it is refused (no change).
    bool set_clamped(value_t v)
    {
        if constexpr (std::is_floating_point_v<value_t>) {
            if (v != v)
                return true;
        }
        if (v == value)
            return true;
        if (v > maximum) {
            if (value == maximum)
                return true;
            v = maximum;
        } else if (v < minimum) {
            if (value == minimum)
                return true;
            v = minimum;
        }
        push_history();
        value = v;
        return false;
    }

    // New bounds (lo <= hi); the value and the default move into them. Records no history.
    void set_bounds(value_t lo, value_t hi)
    {
        minimum = lo;
        maximum = hi;
        value = std::clamp(value, lo, hi);
        default_value = std::clamp(default_value, lo, hi);
    }

    value_t minimum{};
    value_t maximum{};
    value_t default_value{};
    value_t value{};
    std::deque<bounded_state_t<value_t>> history;
    std::uint32_t history_limit = k_default_history_limit;
};

// The plain setter of an owner with notify_changed: the owner reports only an effective change.
template <typename owner_t, typename value_t>
void set_clamped_and_notify(owner_t& owner, bounded_value_t<value_t>& member, value_t value)
{
    if (!member.set_clamped(value))
        owner.notify_changed();
}

} // namespace dsq
