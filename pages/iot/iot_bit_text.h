#pragma once
// Bit sequences as the IoT trees show and take them: one character per bit, first bit first,
// "1" for a set bit and "0" for a clear one. The sequence editors admit only those two characters
// (the empty text included) through one validator over k_bit_text_pattern.
#include <QtCore/QString>

#include <vector>

class QObject;
class QValidator;

namespace iot_page {

inline constexpr const char* k_bit_text_pattern = "[0-1]{0,}";

// One bit per character: true for '1', false for any other character.
std::vector<bool> bits_of_text(const QString& text);
QString text_of_bits(const std::vector<bool>& bits);

// The validator of the sequence editors, owned by `parent`; one may serve several editors.
QValidator* make_bit_text_validator(QObject* parent);

// A validator, owned by `parent`, that admits exactly the texts the whole of `pattern` matches
// (case-sensitive); the IoT editors build theirs all through this one.
QValidator* make_pattern_validator(const QString& pattern, QObject* parent);

} // namespace iot_page
