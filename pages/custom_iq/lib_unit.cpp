/*
 * Holds a value with the key of its current unit, a display-ordered list of key and text pairs,
 * and decimals per key; subclasses replace the list and the virtual conversions. unit_switchable
 * sets the unit rule: when set, set_value_in_unit adopts the caller's unit and set_unit converts;
 * when clear, set_unit does nothing and incoming values are converted into the fixed unit. The
 * _thousand_ helpers serve keys 0 to 3 spaced by factors of 1000, with grows giving the direction.
 */
#include "lib_unit.h"

#include <QtCore/QDebug>

#include <cmath>

namespace {

bool in_thousand_range(int key)
{
    // Only keys 0 to 3 take part in thousand-step scaling.
    return key >= 0 && key <= 3;
}

} // namespace

libUnit::libUnit(int unit_key, double initial) : unit(unit_key), value(initial)
{
    // Keys run from G (0) down to x1 (3), so the base scaling treats a larger key as a smaller
    // unit.
    _set_units({{0, QStringLiteral("G")}, {1, QStringLiteral("M")}, {2, QStringLiteral("k")}, {3, QStringLiteral("x1")}},
               {9, 6, 3, 0});
}

libUnit::~libUnit() = default;

void libUnit::_set_units(const unit_list_t& list, const QVector<int>& decimals_in_list_order)
{
    units = list;
    decimals.clear();
    // Decimals pair with units by position; units beyond the decimals list get no entry.
    for (int i = 0; i < list.size() && i < decimals_in_list_order.size(); ++i)
        decimals.insert(list[i].first, decimals_in_list_order[i]);
}

void libUnit::_clamp_negative_decimals()
{
    for (auto it = decimals.begin(); it != decimals.end(); ++it) {
        if (it.value() < 0)
            it.value() = 0;
    }
}

bool libUnit::has_unit(int key) const
{
    for (const auto& pair : units) {
        if (pair.first == key)
            return true;
    }
    return false;
}

double libUnit::get_value()
{
    return value;
}

double libUnit::get_value_in_unit(int target)
{
    if (!has_unit(target))
        return value;
    // E.g. 2 in unit 0 (G) read in unit 3 gives 2 × 1000³ = 2e9.
    return value * std::pow(1000.0, target - unit);
}

QString libUnit::get_unit_text(int key)
{
    for (const auto& pair : units) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

QStringList libUnit::get_unit_texts()
{
    QStringList texts;
    for (const auto& pair : units)
        texts.append(pair.second);
    return texts;
}

void libUnit::set_value(double v)
{
    value = v;
}

void libUnit::set_value_with_unit_text(double v, const QString& unit_text)
{
    for (const auto& pair : units) {
        if (pair.second == unit_text) {
            // Dispatches through the virtual set_value_in_unit, so subclass conversions apply; an
            // unknown text only logs.
            set_value_in_unit(v, pair.first);
            return;
        }
    }
    qDebug().noquote().nospace() << "invalid unit = " << unit_text;
}

void libUnit::set_value_in_unit(double x, int target)
{
    if (!has_unit(target))
        return;
    if (unit_switchable) {
        value = x;
        unit = target;
        return;
    }
    // E.g. a fixed unit 0 (G) receiving 5e9 in unit 3 stores 5.
    value = x * std::pow(1000.0, unit - target);
}

void libUnit::set_unit_switchable(bool switchable)
{
    unit_switchable = switchable;
}

int libUnit::get_unit()
{
    return unit;
}

void libUnit::set_unit(int target)
{
    if (!unit_switchable || !has_unit(target))
        return;
    value *= std::pow(1000.0, target - unit);
    unit = target;
}

void libUnit::set_decimals(int key, int d)
{
    auto it = decimals.find(key);
    // Only keys that already have decimals change, and negative counts become 0.
    if (it != decimals.end())
        it.value() = d > 0 ? d : 0;
}

int libUnit::get_decimals(int key)
{
    return decimals.value(key, 0);
}

QString libUnit::to_string(int key)
{
    auto it = decimals.constFind(key);
    if (it == decimals.constEnd())
        return QString();
    // An empty string when the key has no decimals; the value comes through the virtual
    // get_value_in_unit.
    return QString::number(get_value_in_unit(key), 'f', it.value());
}

double libUnit::_thousand_value_in_unit(int target, int grows) const
{
    if (!in_thousand_range(unit) || !in_thousand_range(target))
        return value;
    // With grows 1 a larger key is the larger unit: 3 in key 1 read in key 0 gives 3000.
    return value * std::pow(1000.0, grows * (unit - target));
}

void libUnit::_thousand_set_value_in_unit(double x, int target, int grows)
{
    if (!has_unit(target))
        return;
    if (unit_switchable) {
        value = x;
        unit = target;
        return;
    }
    // Outside keys 0 to 3 a fixed-unit object ignores the value.
    if (!in_thousand_range(unit) || !in_thousand_range(target))
        return;
    value = x * std::pow(1000.0, grows * (target - unit));
}

void libUnit::_thousand_set_unit(int target, int grows)
{
    if (!unit_switchable || !has_unit(target))
        return;
    if (in_thousand_range(unit) && unit != target) {
        value = _thousand_value_in_unit(target, grows);
        // A larger unit needs 3 more decimals per factor of 1000 to show the same digits.
        decimals[target] = decimals.value(target, 0) + 3 * grows * (target - unit);
    }
    unit = target;
    // The decimal changes can go negative, so they are clamped to 0 afterwards.
    _clamp_negative_decimals();
}

void libUnit::_thousand_set_all_decimals(int d, bool relative, int grows)
{
    // Non-relative overwrites only the current unit's entry; relative spreads d by 3 per step and
    // needs the current unit in 0 to 3.
    if (!relative) {
        decimals[unit] = d;
        return;
    }
    if (in_thousand_range(unit)) {
        for (int k = 0; k <= 3; ++k)
            decimals[k] = d + 3 * grows * (k - unit);
    }
    _clamp_negative_decimals();
}

int libUnit::_thousand_find_best_unit(double& value_out, int& unit_out, int grows) const
{
    // Keys from the smallest unit up.
    const int smallest = grows > 0 ? 0 : 3;
    const int step = grows > 0 ? 1 : -1;
    // The value brought to the smallest unit; the largest unit, and any key outside the three
    // checked, takes the 1e9 factor.
    double base = value * 1e9;
    if (unit == smallest)
        base = value;
    else if (unit == smallest + step)
        base = value * 1e3;
    else if (unit == smallest + 2 * step)
        base = value * 1e6;
    const double magnitude = std::abs(base);
    // E.g. for a frequency, 2500 kHz is 2.5e6 Hz and becomes 2.5 MHz.
    if (magnitude / 1e9 >= 1) {
        value_out = base / 1e9;
        unit_out = smallest + 3 * step;
    } else if (magnitude / 1e6 >= 1) {
        value_out = base / 1e6;
        unit_out = smallest + 2 * step;
    } else if (magnitude / 1e3 >= 1) {
        value_out = base / 1e3;
        unit_out = smallest + step;
    } else {
        value_out = base;
        unit_out = smallest;
    }
    return decimals.value(unit_out, 0);
}

void libUnit::_best_unit_text(double best_value, int best_unit, int best_decimals, QString& number_text,
                              QString& unit_text)
{
    unit_text = get_unit_text(best_unit);
    // Fixed notation with the chosen decimals.
    number_text = QString::number(best_value, 'f', best_decimals);
}

// Keeps the base G, M, k and x1 units and their scaling.
LibNumUnit::LibNumUnit(int unit_key, double initial) : libUnit(unit_key, initial) {}
