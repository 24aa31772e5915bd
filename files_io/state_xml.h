#pragma once
// Element text of the protocol sections in state files: how values are written and read back.
// Reals are written with 17 significant digits in the classic locale, so every double reads back
// exactly whatever the process locale; readers accept any precision.
#include "signal_lib/lib_types.h"

#include <pugixml.hpp>

#include <string>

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
// Any precision, in any process locale; an unreadable or out-of-range number reads as 0.
fp64 child_double(pugi::xml_node parent, const char* name);
// The same rule for a text that is part of an element's value.
fp64 text_double(const std::string& text);

} // namespace state_xml
} // namespace dsq
