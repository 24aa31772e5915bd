/*
 * Converts between bit vectors and the texts of the sequence editors (one character per bit), and
 * builds the regular-expression validators those editors use.
 */
#include "iot_bit_text.h"

#include <QtCore/QRegExp>
#include <QtGui/QRegExpValidator>

namespace iot_page {

std::vector<bool> bits_of_text(const QString& text)
{
    std::vector<bool> bits;
    bits.reserve(std::size_t(text.size()));
    for (const QChar c : text)
        bits.push_back(c == QLatin1Char('1'));
    return bits;
}

QString text_of_bits(const std::vector<bool>& bits)
{
    QString text;
    text.reserve(int(bits.size()));
    for (const bool bit : bits)
        text.append(bit ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

QValidator* make_bit_text_validator(QObject* parent)
{
    return make_pattern_validator(k_bit_text_pattern, parent);
}

QValidator* make_pattern_validator(const QString& pattern, QObject* parent)
{
    // QRegExp::RegExp syntax makes the pattern a regular expression rather than a wildcard; the
    // validator is deleted along with its parent.
    return new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), parent);
}

} // namespace iot_page
