#pragma once
// Unit texts appended to formatted numbers.
#include <QtCore/QString>

// Appends the unit, with one blank first when the text ends in a decimal digit.
void append_unit_text(QString& text, const QString& unit);

// Writes a dB-per-length value (held in dB per metre) for the value-entry types 22 (" dB/m") and
// 23 (shown per foot, " dB/ft"); other types leave the text unchanged.
void format_db_per_length(int value_type, const double& value, QString& text, int decimals);
