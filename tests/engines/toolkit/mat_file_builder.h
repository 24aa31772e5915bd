#pragma once
// Builds Level 5 MAT-file bytes for the reader tests: header, normal and small-form
// sub-elements, arrays (real, complex, any storage type) and zlib-compressed elements.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mat_fixture {

using bytes_t = std::vector<std::uint8_t>;

inline void put_u32(bytes_t& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

inline void append(bytes_t& out, const bytes_t& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Raw little-endian bytes of the values (the test machines are little-endian).
template <typename value_t>
bytes_t raw(const std::vector<value_t>& values)
{
    bytes_t out(values.size() * sizeof(value_t));
    if (!out.empty())
        std::memcpy(out.data(), values.data(), out.size());
    return out;
}

inline bytes_t text(const std::string& s)
{
    return bytes_t(s.begin(), s.end());
}

// The 128-byte header: descriptive text (padded with blanks), version 0x0100, endian mark.
inline bytes_t header(const std::string& description = "MATLAB 5.0 MAT-file, Platform: test",
                      const char* endian = "IM")
{
    bytes_t out(116, ' ');
    std::memcpy(out.data(), description.data(), std::min<std::size_t>(description.size(), 116));
    out.resize(124, 0);
    out.push_back(0x00);
    out.push_back(0x01);
    out.push_back(std::uint8_t(endian[0]));
    out.push_back(std::uint8_t(endian[1]));
    return out;
}

// Normal-form element: tag, data, zero padding to a multiple of 8 when padded.
inline bytes_t element(std::uint32_t type, const bytes_t& data, bool padded = true)
{
    bytes_t out;
    put_u32(out, type);
    put_u32(out, std::uint32_t(data.size()));
    append(out, data);
    while (padded && out.size() % 8 != 0)
        out.push_back(0);
    return out;
}

// Small-form element: one word (byte count << 16 | type), then 4 bytes holding 1..4 data bytes.
inline bytes_t small_element(std::uint32_t type, const bytes_t& data)
{
    if (data.empty() || data.size() > 4)
        throw std::logic_error("small element needs 1 to 4 bytes");
    bytes_t out;
    put_u32(out, std::uint32_t(data.size()) << 16 | type);
    append(out, data);
    out.resize(8, 0);
    return out;
}

// Small form where the data fit, normal form otherwise (as writers of the format do).
inline bytes_t sub_element(std::uint32_t type, const bytes_t& data)
{
    return !data.empty() && data.size() <= 4 ? small_element(type, data) : element(type, data);
}

enum : std::uint32_t { mi_int8 = 1, mi_uint8 = 2, mi_int16 = 3, mi_uint16 = 4, mi_int32 = 5,
                       mi_uint32 = 6, mi_single = 7, mi_double = 9, mi_int64 = 12, mi_uint64 = 13,
                       mi_matrix = 14, mi_compressed = 15, mi_utf8 = 16 };
enum : std::uint32_t { class_double = 6, class_single = 7, class_int8 = 8, class_uint8 = 9,
                       class_int16 = 10, class_uint16 = 11, class_int32 = 12, class_uint32 = 13,
                       class_int64 = 14, class_uint64 = 15 };

struct part_t {
    std::uint32_t type;
    bytes_t data;
};

// The data of an array element (without its own tag): flags, dimensions, name, parts.
inline bytes_t array_body(const std::string& name, const std::vector<std::int32_t>& dims,
                          std::uint32_t array_class, const part_t& real,
                          const part_t* imag = nullptr)
{
    bytes_t out;
    bytes_t flags;
    put_u32(flags, array_class | (imag ? 0x800u : 0u));
    put_u32(flags, 0);
    append(out, element(mi_uint32, flags));
    append(out, element(mi_int32, raw(dims)));
    append(out, sub_element(mi_int8, text(name)));
    append(out, sub_element(real.type, real.data));
    if (imag)
        append(out, sub_element(imag->type, imag->data));
    return out;
}

inline bytes_t matrix(const std::string& name, const std::vector<std::int32_t>& dims,
                      std::uint32_t array_class, const part_t& real, const part_t* imag = nullptr)
{
    return element(mi_matrix, array_body(name, dims, array_class, real, imag), false);
}

inline bytes_t real_double(const std::string& name, const std::vector<double>& values, bool row = true)
{
    const std::int32_t n = std::int32_t(values.size());
    return matrix(name, row ? std::vector<std::int32_t>{1, n} : std::vector<std::int32_t>{n, 1},
                  class_double, {mi_double, raw(values)});
}

inline bytes_t deflate(const bytes_t& data)
{
    uLongf size = compressBound(uLong(data.size()));
    bytes_t out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// A compressed top-level element holding the given element (tag included).
inline bytes_t compressed(const bytes_t& inner)
{
    return element(mi_compressed, deflate(inner), false);
}

inline bytes_t file(const std::vector<bytes_t>& elements, const bytes_t& head = header())
{
    bytes_t out = head;
    for (const bytes_t& e : elements)
        append(out, e);
    return out;
}

inline void write(const std::string& path, const bytes_t& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace mat_fixture
