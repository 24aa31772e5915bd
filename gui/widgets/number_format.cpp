/*
 * Formats doubles as fixed-decimal, significant-digit or SI-prefixed text. format_significant and
 * format_si_value both end in format_fixed, which rounds through round_to_decimals before
 * QString::number, so halves go away from zero. An SI key comes from get_si_prefix_key's threshold
 * search, si_prefix_scale turns it into a factor and si_prefix_names into a name. Key 8 stands for
 * no prefix.
 */
#include "number_format.h"

namespace {

// Key 8 has the factor 10^(24 - 24) = 1 and no name.
constexpr int k_no_prefix_key = 8;

// Rounds in double, halves away from zero; where the scaling overflows, the value is already
// far coarser than the requested decimals and stays as it is.
double round_to_decimals(double value, unsigned decimals)
{
    // Example: 0.125 with 2 decimals scales to 12.5, rounds to 13 and gives 0.13.
    const double factor = std::pow(10.0, double(decimals));
    const double scaled = value * factor;
    // Example: 1e300 with 20 decimals overflows and comes back unrounded.
    if (!std::isfinite(scaled))
        return value;
    const double rounded = std::round(scaled) / factor;
    return std::isfinite(rounded) ? rounded : value;
}

} // namespace

QString format_fixed(double value, unsigned decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return QString::number(round_to_decimals(value, decimals), 'f', int(decimals));
}

QString format_significant(double value, unsigned digits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    unsigned decimals = 0;
    // Zero or one digit gives no decimals.
    if (digits >= 2) {
        // The value rounded to digits - 1 decimals, only to measure its size.
        const double size = std::abs(round_to_decimals(value, digits - 1));
        // 1.23456 with 3 digits measures 1.23; 10 exceeds it at i = 1, so 2 decimals give "1.23".
        // Rounding first matters: 9.996 measures 10.0, so 1 decimal gives "10.0", not "10.00".
        for (unsigned i = 1; i <= digits - 1; ++i) {
            const double power = std::pow(10.0, double(i));
            if (!std::isfinite(power))
                break;
            if (power > size) {
                decimals = digits - i;
                break;
            }
        }
    }
    return format_fixed(value, decimals);
}

void trim_trailing_zeros(QString& text)
{
    if (!text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')))
        return;
    int last = text.size() - 1;
    // Skips a trailing unit or prefix such as " k" to reach the last digit.
    while (last >= 0 && !text.at(last).isDigit())
        --last;
    if (last < 0 || text.at(last) != QLatin1Char('0'))
        return;
    int first = last;
    // The scan stops at the dot, so "10.0" keeps the integer zero and becomes "10".
    while (first > 0 && text.at(first - 1) == QLatin1Char('0'))
        --first;
    if (first == 0)
        return;
    // When only zeros follow the dot, the dot goes too: "0.00" gives "0".
    if (text.at(first - 1) == QLatin1Char('.'))
        text.remove(first - 1, last - first + 2);
    else
        text.remove(first, last - first + 1);
}

int get_si_prefix_key(double value, QList<double>& thresholds, QList<int>& keys)
{
    if (thresholds.isEmpty() || keys.isEmpty()) {
        // Eleven thresholds and twelve keys: one key below the first threshold, then one from each
        // threshold up.
        thresholds = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6, 1e9, 1e12, 1e15};
        keys = {3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};
    } else {
        // A caller's lists gain a threshold 1000 times the last, and their first and last keys are
        // doubled at both ends.
        thresholds.append(1000 * thresholds.last());
        keys.prepend(keys.first());
        keys.append(keys.last());
    }
    const double magnitude = std::abs(value);
    // Example: 1500 gives p = 7 (threshold 1e6), i = 7 and key 9, "k"; exactly 1000 lands on 1e3
    // (p = 6) and the near-equality test moves it up to i = 7, also "k".
    const int p = int(fuzzy_lower_bound(thresholds.cbegin(), thresholds.cend(), magnitude) - thresholds.cbegin());
    const int n = thresholds.size() - 1;
    int i = n;
    if (p < n)
        i = std::abs(thresholds[p] - magnitude) < std::abs(thresholds[p]) * 1e-13 ? p + 1 : p;
    // A caller's key list shorter than its thresholds keeps its last key.
    return keys[std::min(i, keys.size() - 1)];
}

void format_si_value(double value, QString& out, unsigned digits, bool significant)
{
    // The formatter is chosen once for the zero case and the scaled value alike.
    QString (*const format)(double, unsigned) = significant ? format_significant : format_fixed;
    if (!std::isfinite(value)) {
        out = QString::number(value);
        return;
    }
    const double magnitude = std::abs(value);
    if (magnitude < 1e-16) {
        // Tiny magnitudes print as zero with no prefix, in the same digits.
        out = format(0, digits);
        return;
    }
    if (magnitude >= 1e15) {
        out = QString::number(value, 'e', 2);
        return;
    }
    QList<double> thresholds;
    QList<int> keys;
    int key = get_si_prefix_key(value, thresholds, keys);
    double scaled = value * si_prefix_scale(key);
    // 999.9996 with 3 decimals would read "1000.000": carry into the next prefix.
    if (!significant && std::abs(round_to_decimals(scaled, digits)) - 1000 > -1e-6) {
        ++key;
        // The next key's factor is 1000 times smaller, so the scaled value is rescaled to match.
        scaled *= 0.001;
    }
    out = format(scaled, digits);
    if (key != k_no_prefix_key)
        out += QLatin1Char(' ') + si_prefix_names().value(key);
}

const QMap<int, QString>& si_prefix_names()
{
    // Key 8 is absent, so value(8) would give an empty name.
    static const QMap<int, QString> names = {
        {0, "y"}, {1, "z"},  {2, "a"},  {3, "f"},  {4, "p"},  {5, "n"},  {6, "u"},  {7, "m"},
        {9, "k"}, {10, "M"}, {11, "G"}, {12, "T"}, {13, "P"}, {14, "E"}, {15, "Z"}, {16, "Y"},
    };
    return names;
}

double si_prefix_scale(int key)
{
    if (key < 0 || key > 16)
        return 1;
    // Example: key 9 gives 10^(24 - 27) = 1e-3, so 1500 scales to 1.5.
    return std::pow(10.0, double(24 - 3 * key));
}
