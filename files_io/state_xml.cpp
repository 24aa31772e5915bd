/*
 * Writers append one child element holding text, with reals at 17 significant digits in the
 * classic locale; readers take the first child of the given name, and a missing one gives empty
 * text or zero.
 */
#include "state_xml.h"

#include <locale>
#include <sstream>

namespace dsq {
namespace state_xml {

std::string full_precision_text(fp64 value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << value;
    return text.str();
}

void add_text(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(text.c_str());
}

void add_bool(pugi::xml_node parent, const char* name, bool value)
{
    add_text(parent, name, value ? "true" : "false");
}

void add_double(pugi::xml_node parent, const char* name, fp64 value)
{
    add_text(parent, name, full_precision_text(value));
}

std::string child_text(pugi::xml_node parent, const char* name)
{
    return parent.child(name).text().get();
}

bool child_bool(pugi::xml_node parent, const char* name)
{
    return parent.child(name).text().as_bool(); // true for '1', 't', 'T', 'y', 'Y' first
}

uint32 child_uint(pugi::xml_node parent, const char* name)
{
    return parent.child(name).text().as_uint();
}

uint64 child_bits(pugi::xml_node parent, const char* name, unsigned bits)
{
    // For 8 bits the maximum is 255; shifting a 64-bit value by 64 is undefined, so widths of 64
    // and up take all ones.
    const uint64 maximum = bits >= 64 ? ~uint64(0) : (uint64(1) << bits) - 1;
    return std::min<uint64>(child_number<uint64>(parent, name), maximum);
}

fp64 child_double(pugi::xml_node parent, const char* name)
{
    return text_double(child_text(parent, name));
}

fp64 text_double(const std::string& number)
{
    std::istringstream text(number);
    text.imbue(std::locale::classic());
    fp64 value = 0.0;
    // An unreadable text such as "abc" gives 0.0; trailing characters are ignored, so "1.5abc"
    // gives 1.5.
    return text >> value ? value : 0.0;
}

} // namespace state_xml
} // namespace dsq
