/*
 * Turns typed or shown text and units into the numbers the configuration's setters take, and back
 * again. Hex text and hop-sequence items share one digit reader that saturates rather than
 * wrapping.
 */
#include "bluetooth_page_conversions.h"

#include <QtCore/QStringList>

#include <cmath>

namespace bluetooth_page {

namespace {

// The digits of an unsigned decimal or hexadecimal number, saturated; false for anything else.
bool read_digits(const QString& digits, int base, std::uint64_t& value)
{
    // Empty text is rejected, so "0x" alone gives 0 from hex_text_value.
    if (digits.isEmpty())
        return false;
    value = 0;
    for (const QChar c : digits) {
        bool ok = false;
        // Each character is parsed on its own in the base, so a sign, blank or any other non-digit
        // fails the whole text.
        const std::uint64_t digit = QString(c).toUInt(&ok, base);
        if (!ok)
            return false;
        // If value times base plus digit would pass 2^64-1, the value pins at the maximum and
        // stays there. Seventeen hex F digits therefore give 0xFFFFFFFFFFFFFFFF.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / std::uint64_t(base))
            value = std::numeric_limits<std::uint64_t>::max();
        else if (value != std::numeric_limits<std::uint64_t>::max())
            value = value * std::uint64_t(base) + digit;
    }
    return true;
}

} // namespace

std::uint64_t hex_text_value(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith("0x", Qt::CaseInsensitive))
        digits = digits.mid(2);
    std::uint64_t value = 0;
    return read_digits(digits, 16, value) ? value : 0;
}

int hz_to_khz(std::int32_t hz)
{
    // Integer division truncates toward zero, so -1500 Hz shows as -1 kHz.
    return hz / 1000;
}

std::int32_t khz_to_hz(int khz)
{
    // The product is formed in long long so it cannot overflow before saturating. 3000000 kHz
    // gives INT32_MAX.
    return saturate<std::int32_t>(static_cast<long long>(khz) * 1000);
}

std::int32_t seconds_to_microseconds(double seconds)
{
    const double microseconds = std::round(seconds * 1e6);
    // This catches negative times, zero and NaN alike, since NaN compares false.
    if (!(microseconds > 0))
        return 0;
    const double top = double(std::numeric_limits<std::int32_t>::max());
    return microseconds >= top ? std::numeric_limits<std::int32_t>::max() : std::int32_t(microseconds);
}

double microseconds_to_seconds(std::int64_t microseconds)
{
    return double(microseconds) / 1e6;
}

std::vector<std::uint8_t> hop_sequence_from_text(const QString& text)
{
    std::vector<std::uint8_t> channels;
    for (const QString& item : text.split(QChar(','), Qt::SkipEmptyParts)) {
        std::uint64_t value = 0;
        if (!read_digits(item.trimmed(), 10, value))
            value = 0;
        channels.push_back(saturate_unsigned<std::uint8_t>(value));
    }
    return channels;
}

QString hop_sequence_text(const std::vector<std::uint8_t>& channels)
{
    QStringList items;
    for (const std::uint8_t channel : channels)
        items << QString::number(channel);
    return items.join(',');
}

} // namespace bluetooth_page
