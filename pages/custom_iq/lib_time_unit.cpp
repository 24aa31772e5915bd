/*
 * A time held under keys 0 ns to 3 s, each key 1000 times the one below (grows 1), with
 * conversions and decimals delegated to libUnit's thousand-step helpers.
 */
#include "lib_time_unit.h"

namespace {
const int k_grows = 1;
}

LibTimeUnit::LibTimeUnit(int unit_key, double initial, int d) : libUnit(unit_key, initial)
{
    _set_units({{0, QStringLiteral("ns")}, {1, QStringLiteral("us")}, {2, QStringLiteral("ms")}, {3, QStringLiteral("s")}}, {0, 2, 5, 8});
    // Relative decimals from the initial unit: us with d 2 gives ns 0 (clamped from -1), us 2, ms
    // 5, s 8.
    set_all_decimals(d, true);
}

double LibTimeUnit::get_value_in_unit(int target)
{
    return _thousand_value_in_unit(target, k_grows);
}

void LibTimeUnit::set_value_in_unit(double x, int target)
{
    _thousand_set_value_in_unit(x, target, k_grows);
}

void LibTimeUnit::set_unit(int target)
{
    _thousand_set_unit(target, k_grows);
}

void LibTimeUnit::set_all_decimals(int d, bool relative)
{
    _thousand_set_all_decimals(d, relative, k_grows);
}

int LibTimeUnit::find_best_unit(double& value_out, int& unit_out)
{
    return _thousand_find_best_unit(value_out, unit_out, k_grows);
}

void LibTimeUnit::to_best_unit_text(QString& number_text, QString& unit_text)
{
    double best_value = 0;
    int best_unit = 0;
    const int d = find_best_unit(best_value, best_unit);
    _best_unit_text(best_value, best_unit, d, number_text, unit_text);
}
