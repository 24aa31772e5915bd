/*
 * Implements the page conversions: saturating typed values for the setters, and formatting values
 * for the spin boxes, the seed row, the MAC header row and hex octet texts.
 */
#include "iot_page_conversions.h"

#include "iot_screen_texts.h"

#include <climits>
#include <cmath>

namespace iot_page {

std::uint32_t seconds_to_us(double seconds)
{
    constexpr std::uint32_t maximum = std::numeric_limits<std::uint32_t>::max();
    if (std::isnan(seconds) || seconds < 0)
        return maximum;
    // Rounding comes before the saturation test, so 1.5e-6 s gives 2 µs and 4294.9672955 s rounds
    // to 4294967296, which returns the maximum.
    const double us = std::round(seconds * 1e6);
    return us >= double(maximum) ? maximum : std::uint32_t(us);
}

int sample_count_spin_value(std::uint64_t count)
{
    return count > std::uint64_t(INT_MAX) ? INT_MAX : int(count);
}

QString sample_count_tooltip(std::uint64_t count)
{
    return count > std::uint64_t(INT_MAX) ? QString::number(qulonglong(count)) : QString();
}

QString mac_header_row_text(bool header_on, std::size_t octets)
{
    return header_on ? QString::number(qulonglong(octets)) + " Bytes" : QString("Off");
}

QString seed_text(std::uint64_t seed)
{
    // Only the low 16 bits are shown, with no zero padding: 0x1ABCD shows as ABCD, and 0x00A5 as
    // A5.
    return QString::number(qulonglong(seed & 0xFFFF), 16).toUpper();
}

std::uint16_t seed_of_text(const QString& text)
{
    return text.toUShort(nullptr, 16);
}

QString seed_pattern(int pn_type)
{
    // Every type other than PN9 gets four digits.
    return pn_type == k_iot_pn9 ? "[A-Fa-f0-9]{0,3}" : "[A-Fa-f0-9]{0,4}";
}

QString hex_octet_text(std::uint8_t octet)
{
    return QString("%1").arg(uint(octet), 2, 16, QLatin1Char('0')).toUpper();
}

QString hex_octets_text(const std::uint8_t* octets, std::size_t count)
{
    QString text;
    for (std::size_t i = 0; i < count; ++i)
        text += hex_octet_text(octets[i]) + QLatin1Char(' ');
    return text;
}

} // namespace iot_page
