#pragma once
// Pure conversions between what the IEEE 802.15.4 and G.9959 trees show or the user types and
// what the configurations' setters take. They hold no widget and no configuration, so every tree
// and dialog of these pages (and their tests) can use them alike.
#include "gui/widgets/value_saturation.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace iot_page {

// A typed count for an unsigned setter of type T: clamped before narrowing, so an entry beyond
// T's width takes T's maximum, never its low bits (300 gives 255 for 8 bits). A negative entry
// counts as above every bound and also gives the maximum.
template <class T>
T unsigned_entry(long long entry)
{
    static_assert(!std::numeric_limits<T>::is_signed, "for unsigned setters");
    return entry < 0 ? std::numeric_limits<T>::max() : saturate_unsigned<T>(static_cast<std::uint64_t>(entry));
}

// An idle time typed in seconds as whole microseconds: rounded half away from zero, saturated to
// 32 bits; a negative or NaN time gives the maximum (above every bound, as a negative count does).
std::uint32_t seconds_to_us(double seconds);

// A 64-bit sample count in a spin box of int range: the count, or the spin's maximum above it.
int sample_count_spin_value(std::uint64_t count);
// The exact count as tooltip where the spin cannot show it; empty otherwise.
QString sample_count_tooltip(std::uint64_t count);

// The MAC header row: "Off", or the header's octets followed by " Bytes".
QString mac_header_row_text(bool header_on, std::size_t octets);

// The PN seed as the seed row shows it: its low 16 bits in upper-case hexadecimal, no prefix.
QString seed_text(std::uint64_t seed);
// A typed seed: the text in base 16 (QString::toUShort); 0 when it does not convert, the empty
// text included.
std::uint16_t seed_of_text(const QString& text);
// What the seed row admits for a PN type: three hexadecimal digits for PN9, four for the others.
QString seed_pattern(int pn_type);

// Octets as upper-case hexadecimal pairs, each followed by one blank ("00 A7 ").
QString hex_octets_text(const std::uint8_t* octets, std::size_t count);
// One octet as two upper-case hexadecimal digits ("A7", "05").
QString hex_octet_text(std::uint8_t octet);

} // namespace iot_page
