/*
 * A frequency held under keys 0 Hz to 3 GHz, each key 1000 times the one below (grows 1), with
 * every conversion and decimal rule delegated to libUnit's thousand-step helpers.
 */
#include "lib_freq_unit.h"

namespace {
const int k_grows = 1;
}

LibFreqUnit::LibFreqUnit(int unit_key, double initial, int d) : libUnit(unit_key, initial)
{
    _set_units({{3, QStringLiteral("GHz")}, {2, QStringLiteral("MHz")}, {1, QStringLiteral("kHz")}, {0, QStringLiteral("Hz")}}, {12, 9, 6, 3});
    // The listed decimals are replaced relative to the initial unit: kHz with d 3 gives Hz 0, kHz
    // 3, MHz 6, GHz 9.
    set_all_decimals(d, true);
}

double LibFreqUnit::get_value_in_unit(int target)
{
    return _thousand_value_in_unit(target, k_grows);
}

void LibFreqUnit::set_value_in_unit(double x, int target)
{
    _thousand_set_value_in_unit(x, target, k_grows);
}

void LibFreqUnit::set_unit(int target)
{
    _thousand_set_unit(target, k_grows);
}

void LibFreqUnit::set_all_decimals(int d, bool relative)
{
    _thousand_set_all_decimals(d, relative, k_grows);
}

int LibFreqUnit::find_best_unit(double& value_out, int& unit_out)
{
    return _thousand_find_best_unit(value_out, unit_out, k_grows);
}

void LibFreqUnit::to_best_unit_text(QString& number_text, QString& unit_text)
{
    double best_value = 0;
    int best_unit = 0;
    const int d = find_best_unit(best_value, best_unit);
    _best_unit_text(best_value, best_unit, d, number_text, unit_text);
}
