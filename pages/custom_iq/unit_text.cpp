/*
 * Two free helpers add unit text to numbers that are already formatted, and neither keeps state.
 */
#include "unit_text.h"

#include "gui/widgets/number_format.h"

#include <algorithm>

namespace {
const int k_db_per_metre = 22;
const int k_db_per_foot = 23;
const double k_feet_per_metre = 3.2808399;
} // namespace

void append_unit_text(QString& text, const QString& unit)
{
    // An empty text gets the bare unit, and a text ending in a non-digit gets no blank.
    if (!text.isEmpty() && text.back().isDigit())
        text.append(QLatin1Char(' '));
    text.append(unit);
}

void format_db_per_length(int value_type, const double& value, QString& text, int decimals)
{
    // Negative decimals count as 0.
    const unsigned places = unsigned(std::max(decimals, 0));
    // A value in dB per metre is divided by feet per metre: 10 dB/m becomes about 3.048 dB/ft.
    if (value_type == k_db_per_metre)
        text = format_fixed(value, places) + QStringLiteral(" dB/m");
    else if (value_type == k_db_per_foot)
        text = format_fixed(value / k_feet_per_metre, places) + QStringLiteral(" dB/ft");
}
