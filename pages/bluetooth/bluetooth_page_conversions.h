#pragma once
// Conversions between what a Bluetooth tree shows or the user types and what the configuration's
// setters take. A typed number saturates into the setter's argument type, never keeping only its
// low bits, so the configuration then clamps the nearest value the field can hold.
#include "gui/widgets/value_saturation.h"

#include <QtCore/QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace bluetooth_page {

// The whole text as a hexadecimal number, with or without "0x"; beyond 64 bits it saturates.
// Text that is no hexadecimal number gives 0.
std::uint64_t hex_text_value(const QString& text);

using ::saturate;
using ::saturate_unsigned;

// hex_text_value saturated into T.
template <class T>
T hex_text_to(const QString& text)
{
    return saturate_unsigned<T>(hex_text_value(text));
}

// A " kHz" spin box over a value held in Hz: shown truncated toward zero, written as the entry
// times 1000 saturated to 32 bits.
int hz_to_khz(std::int32_t hz);
std::int32_t khz_to_hz(int khz);

// A time in seconds as whole microseconds: rounded half away from zero and saturated to
// 0 .. INT32_MAX (a negative time or one that is no number gives 0).
std::int32_t seconds_to_microseconds(double seconds);
double microseconds_to_seconds(std::int64_t microseconds);

// "3,,7," gives {3, 7}: empty items are skipped, an item that is no number gives 0 and a number
// above 255 gives 255.
std::vector<std::uint8_t> hop_sequence_from_text(const QString& text);
// The channels in decimal, joined by "," without blanks.
QString hop_sequence_text(const std::vector<std::uint8_t>& channels);

} // namespace bluetooth_page
