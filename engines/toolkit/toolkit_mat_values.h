#pragma once
// Conversion of runs of stored MAT-file numbers to double, shared by the element reader and the
// streaming reader of compressed elements.
#include "toolkit_mat_reader.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace dsq {
namespace toolkit_mat_values {

inline std::uint64_t load_le(const std::uint8_t* p, int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t(p[i]) << (8 * i);
    return value;
}

// Byte width of one value of a numeric type; 0 for a type that is not numeric.
inline int numeric_width(int32 type)
{
    switch (type) {
    case k_mat_int8: case k_mat_uint8: case k_mat_utf8: return 1;
    case k_mat_int16: case k_mat_uint16: return 2;
    case k_mat_int32: case k_mat_uint32: case k_mat_single: return 4;
    case k_mat_double: case k_mat_int64: case k_mat_uint64: return 8;
    default: return 0;
    }
}

// Value i of a run of little-endian numbers of type value_t, as a double: an iterator, so that a
// whole run converts in one insert into its array (one allocation, no clearing, one type switch
// per run instead of per value).
template <typename value_t>
class converting_iterator_t {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = fp64;
    using difference_type = std::ptrdiff_t;
    using pointer = const fp64*;
    using reference = fp64;

    explicit converting_iterator_t(const std::uint8_t* p) : p_(p) {}
    fp64 operator*() const
    {
        value_t value;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(&value, p_, sizeof value);
#else
        const std::uint64_t bits = load_le(p_, int(sizeof(value_t)));
        std::memcpy(&value, &bits, sizeof value); // low bytes first on any host
#endif
        return fp64(value);
    }
    converting_iterator_t& operator++()
    {
        p_ += sizeof(value_t);
        return *this;
    }
    converting_iterator_t operator++(int)
    {
        converting_iterator_t before = *this;
        ++*this;
        return before;
    }
    converting_iterator_t& operator--()
    {
        p_ -= sizeof(value_t);
        return *this;
    }
    converting_iterator_t& operator+=(difference_type n)
    {
        p_ += n * difference_type(sizeof(value_t));
        return *this;
    }
    converting_iterator_t operator+(difference_type n) const { return converting_iterator_t(*this) += n; }
    difference_type operator-(const converting_iterator_t& other) const
    {
        return (p_ - other.p_) / difference_type(sizeof(value_t));
    }
    fp64 operator[](difference_type n) const { return *(*this + n); }
    bool operator==(const converting_iterator_t& other) const { return p_ == other.p_; }
    bool operator!=(const converting_iterator_t& other) const { return p_ != other.p_; }

private:
    const std::uint8_t* p_;
};

// The numbers of one numeric sub-element: where they are and how many.
struct numeric_run_t {
    int32 type = 0;
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
};

// Calls convert(first, last) with converting iterators of the run's type.
template <typename convert_t>
void with_converting_iterators(const numeric_run_t& run, convert_t convert)
{
    const auto call = [&](auto tag) {
        using value_t = decltype(tag);
        const converting_iterator_t<value_t> first(run.data);
        convert(first, first + std::ptrdiff_t(run.count));
    };
    switch (run.type) {
    case k_mat_int8: case k_mat_utf8: call(std::int8_t()); break;
    case k_mat_uint8: call(std::uint8_t()); break;
    case k_mat_int16: call(std::int16_t()); break;
    case k_mat_uint16: call(std::uint16_t()); break;
    case k_mat_int32: call(std::int32_t()); break;
    case k_mat_uint32: call(std::uint32_t()); break;
    case k_mat_single: call(float()); break;
    case k_mat_double: call(fp64()); break;
    case k_mat_int64: call(std::int64_t()); break;
    case k_mat_uint64: call(std::uint64_t()); break;
    default: break;
    }
}

// Appends the run's values to values.
inline void append_run(const numeric_run_t& run, std::vector<fp64>& values)
{
    with_converting_iterators(run, [&](auto first, auto last) { values.insert(values.end(), first, last); });
}

// Pairs of a real and an imaginary value, read from two converting iterators.
template <typename real_t, typename imag_t>
class pair_iterator_t {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::complex<fp64>;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::complex<fp64>*;
    using reference = std::complex<fp64>;

    pair_iterator_t(real_t real, imag_t imag) : real_(real), imag_(imag) {}
    std::complex<fp64> operator*() const { return {*real_, *imag_}; }
    pair_iterator_t& operator++()
    {
        ++real_;
        ++imag_;
        return *this;
    }
    pair_iterator_t operator++(int)
    {
        pair_iterator_t before = *this;
        ++*this;
        return before;
    }
    pair_iterator_t& operator--()
    {
        --real_;
        --imag_;
        return *this;
    }
    pair_iterator_t& operator+=(difference_type n)
    {
        real_ += n;
        imag_ += n;
        return *this;
    }
    pair_iterator_t operator+(difference_type n) const { return pair_iterator_t(*this) += n; }
    difference_type operator-(const pair_iterator_t& other) const { return real_ - other.real_; }
    std::complex<fp64> operator[](difference_type n) const { return *(*this + n); }
    bool operator==(const pair_iterator_t& other) const { return real_ == other.real_; }
    bool operator!=(const pair_iterator_t& other) const { return real_ != other.real_; }

private:
    real_t real_;
    imag_t imag_;
};

// Appends the complex values of two runs of equal length straight into values.
inline void append_complex_runs(const numeric_run_t& real, const numeric_run_t& imag,
                         std::vector<std::complex<fp64>>& values)
{
    with_converting_iterators(real, [&](auto real_first, auto) {
        with_converting_iterators(imag, [&](auto imag_first, auto) {
            using pair_t = pair_iterator_t<decltype(real_first), decltype(imag_first)>;
            const pair_t first(real_first, imag_first);
            values.insert(values.end(), first, first + std::ptrdiff_t(real.count));
        });
    });
}

} // namespace toolkit_mat_values
} // namespace dsq
