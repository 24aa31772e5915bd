#pragma once
// Element text of the protocol sections in state files: how values are written and read back.
// Reals are written with 17 significant digits in the classic locale, so every double reads back
// exactly whatever the process locale; readers accept any precision.
#include "signal_lib/lib_types.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

namespace dsq {
namespace state_xml {

// 17 significant digits, "." as the decimal point.
std::string full_precision_text(fp64 value);

void add_text(pugi::xml_node parent, const char* name, const std::string& text);
void add_bool(pugi::xml_node parent, const char* name, bool value);
void add_double(pugi::xml_node parent, const char* name, fp64 value);
template <typename integer_t>
void add_integer(pugi::xml_node parent, const char* name, integer_t value)
{
    add_text(parent, name, std::to_string(value));
}

// A missing element reads as an empty text, false, 0 or 0.0.
std::string child_text(pugi::xml_node parent, const char* name);
bool child_bool(pugi::xml_node parent, const char* name);
uint32 child_uint(pugi::xml_node parent, const char* name);
// The element's number saturated to value_t before any narrowing: 256 read for an 8-bit value
// gives 255, never 0; a negative text read for an unsigned value gives 0; a 0x prefix reads
// hexadecimal. Missing or unreadable text reads 0.
template <typename value_t>
value_t child_number(pugi::xml_node parent, const char* name)
{
    const pugi::xml_text text = parent.child(name).text();
    if constexpr (std::is_signed_v<value_t>) {
        const long long v = text.as_llong(); // saturates at the 64-bit limits
        return value_t(std::clamp<long long>(v, std::numeric_limits<value_t>::min(), std::numeric_limits<value_t>::max()));
    } else {
        const unsigned long long v = text.as_ullong();
        return value_t(std::min<unsigned long long>(v, std::numeric_limits<value_t>::max()));
    }
}
// The same saturation at a bit field's maximum, 2^bits - 1.
uint64 child_bits(pugi::xml_node parent, const char* name, unsigned bits);
// Any precision, in any process locale; an unreadable or out-of-range number reads as 0.
fp64 child_double(pugi::xml_node parent, const char* name);
// The same rule for a text that is part of an element's value.
fp64 text_double(const std::string& text);

} // namespace state_xml
} // namespace dsq
