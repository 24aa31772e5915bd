#pragma once
// Numbers the user typed, narrowed into a setter's argument type: they saturate, never keeping
// only their low bits, so the configuration then clamps the nearest value the field can hold.
#include <cstdint>
#include <limits>

// A number saturated into the range of T (a negative number gives 0 for an unsigned T).
template <class T>
T saturate(long long value)
{
    using limits = std::numeric_limits<T>;
    if (value < 0 && (!limits::is_signed || value < static_cast<long long>(limits::min())))
        return limits::min();
    if (value > 0 && static_cast<unsigned long long>(value) > static_cast<unsigned long long>(limits::max()))
        return limits::max();
    return static_cast<T>(value);
}

// An unsigned number saturated into T, signed or not.
template <class T>
T saturate_unsigned(std::uint64_t value)
{
    using limits = std::numeric_limits<T>;
    return value > static_cast<std::uint64_t>(limits::max()) ? limits::max() : static_cast<T>(value);
}
