#pragma once
// A setting with fixed limits: (minimum, maximum, value). Every store clamps into the limits, and
// a value that is not a number becomes the minimum, so no NaN is ever stored.
#include <cmath>
#include <type_traits>

namespace dsq {
namespace custom_ofdm_mod {

template <typename value_t>
struct custom_ofdm_bounded_t {
    value_t minimum{};
    value_t maximum{};
    value_t value{};

    custom_ofdm_bounded_t(value_t minimum_, value_t maximum_, value_t value_)
        : minimum(minimum_), maximum(maximum_), value(minimum_)
    {
        set(value_);
    }

    void set(value_t v)
    {
        if constexpr (std::is_floating_point<value_t>::value) {
            if (std::isnan(v)) {
                value = minimum;
                return;
            }
        }
        value = v < minimum ? minimum : (v > maximum ? maximum : v);
    }
};

} // namespace custom_ofdm_mod
} // namespace dsq
