#pragma once
// Number texts of the GUI: fixed decimals, significant digits, trimming of insignificant zeros
// and scaling to SI prefixes. None of them appends a unit; callers add their own.
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <algorithm>
#include <cmath>

// The value with exactly `decimals` decimals, halves rounded away from zero (2.5 -> "3").
// A non-finite value gives QString::number's text ("inf", "-inf", "nan").
QString format_fixed(double value, unsigned decimals);

// The value with `digits` significant digits (at least its integer digits): 1.23456 -> "1.23",
// 1234.5 -> "1235" for 3 digits.
QString format_significant(double value, unsigned digits);

// Removes the zeros after the last non-zero decimal ("1.500" -> "1.5", "2.000" -> "2"), keeping
// whatever follows the number ("1.50 k" -> "1.5 k"). Texts without '.' or in exponent notation
// stay as they are.
void trim_trailing_zeros(QString& text);

// Lower bound over an ascending range in which an element counts as less than the value only
// when it is below it by more than a relative 1e-13.
template <typename iterator_t>
iterator_t fuzzy_lower_bound(iterator_t first, iterator_t last, double value)
{
    return std::lower_bound(first, last, value,
                            [](double element, double v) { return v - element > std::abs(element) * 1e-13; });
}

// The SI-prefix key (exponent / 3 + 8) for the value's magnitude. Empty lists select the default
// thresholds (1e-15 ... 1e15, prefixes "f" to "T"); otherwise key j applies from threshold j up
// to threshold j + 1, the first key also below the first threshold and the last key above the
// last. The lists are working copies that the call extends.
int get_si_prefix_key(double value, QList<double>& thresholds, QList<int>& keys);

// The value scaled to its SI prefix and written with `digits` decimals (or significant digits),
// followed by " " and the prefix when there is one: 1500 -> "1.50 k". Values below 1e-16 read 0,
// values from 1e15 up are written in exponent notation, non-finite values as QString::number's
// text without a prefix.
void format_si_value(double value, QString& out, unsigned digits, bool significant);

// Prefix texts by key, "y" (key 0) to "Y" (key 16), micro as "u"; key 8 has no entry.
const QMap<int, QString>& si_prefix_names();

// The factor that scales a value to prefix key k: 10^(24 - 3k); 1 outside keys 0 to 16.
double si_prefix_scale(int key);
