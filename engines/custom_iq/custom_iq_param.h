#pragma once
// One clamped parameter of the custom IQ model: bounds, value and whether the page may edit it.
namespace dsq {

template <typename value_t>
struct custom_iq_param_t {
    value_t min{};
    value_t max{};
    value_t value{};
    bool enabled = true;

    // Below min (or NaN) gives min, above max gives max; max wins when min > max.
    value_t clamp(value_t v) const
    {
        if (!(v >= min))
            v = min;
        if (v > max)
            v = max;
        return v;
    }

    // New bounds; the value is clamped into them.
    void set_bounds(value_t lower, value_t upper)
    {
        min = lower;
        max = upper;
        value = clamp(value);
    }
};

} // namespace dsq
