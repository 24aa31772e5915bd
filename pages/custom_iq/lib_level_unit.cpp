/*
 * Converts a signal level between dB, voltage and power keys by first bringing a value to dBm,
 * dBuV, volts or watts, then taking the pairwise conversion to the target and rescaling to its
 * prefix. _convert picks the route from the source key and the convert_from_ methods pick it from
 * the target; get, set and set_unit all go through _convert. An unknown source key returns the
 * value unchanged.
 */
#include "lib_level_unit.h"

#include <cmath>

namespace {

// Voltage keys 2 to 4 and power keys 5 to 8 are contiguous, which is_voltage and is_power rely on.
enum level_key_t : int { dbm = 0, dbuv = 1, microvolt = 2, millivolt = 3, volt = 4, watt = 5, milliwatt = 6,
                         microwatt = 7, nanowatt = 8 };

// Maps a NaN log result to -1e10 so it does not spread into later arithmetic.
double not_nan(double v, double replacement)
{
    return std::isnan(v) ? replacement : v;
}

// Scales a volt result to uV/mV/V and a watt result to W/mW/uW/nW; other targets keep it.
double to_target_scale(int target, double x)
{
    // E.g. 0.002 W to milliwatt gives 2.
    switch (target) {
    case microvolt:
        return x * 1e6;
    case millivolt:
        return x * 1e3;
    case milliwatt:
        return x * 1e3;
    case microwatt:
        return x * 1e6;
    case nanowatt:
        return x * 1e9;
    default:
        return x;
    }
}

// The divisor that brings a value of the key to volts or watts.
double base_divisor(int key)
{
    // The inverse of to_target_scale, e.g. 500 mV divides by 1e3 to give 0.5 V.
    switch (key) {
    case microvolt:
        return 1e6;
    case millivolt:
        return 1e3;
    case milliwatt:
        return 1e3;
    case microwatt:
        return 1e6;
    case nanowatt:
        return 1e9;
    default:
        return 1;
    }
}

bool is_voltage(int key)
{
    return key >= microvolt && key <= volt;
}

bool is_power(int key)
{
    return key >= watt && key <= nanowatt;
}

} // namespace

// Decimals pair with the list by position, not by key: dBuV 2, uV 0, mV 2, dBm 2, V 3, nW 0, uW 3,
// mW 6, W 9.
LibLevelUnit::LibLevelUnit(int unit_key, double initial) : libUnit(unit_key, initial)
{
    _set_units({{dbuv, QStringLiteral("dBuV")}, {microvolt, QStringLiteral("uV")}, {millivolt, QStringLiteral("mV")},
                {dbm, QStringLiteral("dBm")}, {volt, QStringLiteral("V")}, {nanowatt, QStringLiteral("nW")},
                {microwatt, QStringLiteral("uW")}, {milliwatt, QStringLiteral("mW")}, {watt, QStringLiteral("W")}},
               {2, 0, 2, 2, 3, 0, 3, 6, 9});
}

double LibLevelUnit::volt_to_dbm(double v)
{
    // Power in mW is v²/50·1000 = 20v², so 1 V gives 10·log10(20) ≈ 13.01 dBm.
    return not_nan(10 * std::log10(v * v * 20), -1e10);
}

double LibLevelUnit::volt_to_watt(double v)
{
    // 1 V gives 0.02 W.
    return v * v / 50;
}

double LibLevelUnit::dbm_to_volt(double d)
{
    // The inverse of volt_to_dbm: 0 dBm gives sqrt(0.05) ≈ 0.2236 V.
    return std::sqrt(std::pow(10.0, d / 10) * 0.05);
}

// The power routes all pass through volt_to_watt, so every route agrees with the voltage.
double LibLevelUnit::dbm_to_watt(double d)
{
    return volt_to_watt(dbm_to_volt(d));
}

double LibLevelUnit::millivolt_to_dbm(double m)
{
    return volt_to_dbm(m / 1000);
}

double LibLevelUnit::millivolt_to_watt(double m)
{
    return volt_to_watt(m / 1000);
}

double LibLevelUnit::microvolt_to_dbm(double u)
{
    return volt_to_dbm(u / 1e6);
}

double LibLevelUnit::microvolt_to_watt(double u)
{
    return volt_to_watt(u / 1e6);
}

double LibLevelUnit::volt_to_dbuv(double v)
{
    // 1 V is 1e6 uV, giving 120 dBuV.
    return not_nan(20 * std::log10(v * 1e6), -1e10);
}

double LibLevelUnit::dbuv_to_volt(double d)
{
    // 120 dBuV gives 1 V.
    return std::pow(10.0, d / 20) * 1e-6;
}

double LibLevelUnit::dbuv_to_watt(double d)
{
    return volt_to_watt(dbuv_to_volt(d));
}

double LibLevelUnit::millivolt_to_dbuv(double m)
{
    return volt_to_dbuv(m / 1000);
}

double LibLevelUnit::microvolt_to_dbuv(double u)
{
    return volt_to_dbuv(u / 1e6);
}

double LibLevelUnit::dbm_to_dbuv(double d)
{
    return volt_to_dbuv(dbm_to_volt(d));
}

double LibLevelUnit::dbuv_to_dbm(double d)
{
    return volt_to_dbm(dbuv_to_volt(d));
}

double LibLevelUnit::watt_to_volt(double w)
{
    // 0.02 W gives 1 V.
    return std::sqrt(w * 50);
}

double LibLevelUnit::convert_from_dbuv(int target, double x)
{
    // A dBuV target, like any unknown one, falls through and returns x unchanged.
    if (target == dbm)
        return dbuv_to_dbm(x);
    if (is_voltage(target))
        return to_target_scale(target, dbuv_to_volt(x));
    if (is_power(target))
        return to_target_scale(target, dbuv_to_watt(x));
    return x;
}

double LibLevelUnit::convert_from_dbm(int target, double x)
{
    if (target == dbuv)
        return dbm_to_dbuv(x);
    if (is_voltage(target))
        return to_target_scale(target, dbm_to_volt(x));
    if (is_power(target))
        return to_target_scale(target, dbm_to_watt(x));
    return x;
}

double LibLevelUnit::convert_from_volt(int target, double x)
{
    // x is in volts here; _convert has already divided out the source prefix.
    if (target == dbm)
        return volt_to_dbm(x);
    if (target == dbuv)
        return volt_to_dbuv(x);
    if (is_voltage(target))
        return to_target_scale(target, x);
    if (is_power(target))
        return to_target_scale(target, volt_to_watt(x));
    return x;
}

double LibLevelUnit::convert_from_watt(int target, double x)
{
    // Watts reach dB units through the voltage, so a subclass's voltage definition also governs
    // this route.
    if (target == dbm)
        return volt_to_dbm(watt_to_volt(x));
    if (target == dbuv)
        return volt_to_dbuv(watt_to_volt(x));
    if (is_voltage(target))
        return to_target_scale(target, watt_to_volt(x));
    if (is_power(target))
        return to_target_scale(target, x);
    return x;
}

double LibLevelUnit::_convert(int from, double x, int target)
{
    if (from == dbm)
        return convert_from_dbm(target, x);
    if (from == dbuv)
        return convert_from_dbuv(target, x);
    // E.g. 500 mV to dBm: 0.5 V, then 10·log10(0.25·20) ≈ 6.99 dBm.
    if (is_voltage(from))
        return convert_from_volt(target, x / base_divisor(from));
    if (is_power(from))
        return convert_from_watt(target, x / base_divisor(from));
    return x;
}

double LibLevelUnit::get_value_in_unit(int target)
{
    return _convert(unit, value, target);
}

void LibLevelUnit::set_value_in_unit(double x, int target)
{
    if (!has_unit(target))
        return;
    // A switchable object stores the value as given and adopts its unit; otherwise the value is
    // converted into the fixed unit, e.g. 1 mW into a fixed dBm unit gives 0 dBm.
    if (unit_switchable) {
        value = x;
        unit = target;
        return;
    }
    value = _convert(target, x, unit);
}

void LibLevelUnit::set_unit(int target)
{
    if (!unit_switchable || !has_unit(target))
        return;
    // The value is converted only when the current unit is one of the nine level keys.
    if (unit >= dbm && unit <= nanowatt)
        value = get_value_in_unit(target);
    unit = target;
}

int LibLevelUnit::find_best_unit(double& value_out, int& unit_out)
{
    value_out = value;
    unit_out = unit;
    // Voltages are first expressed in uV and powers in nW, then the largest unit keeping a
    // magnitude of at least 1 is chosen: 0.5 V gives 500 mV, 0.002 W gives 2 mW.
    if (is_voltage(unit)) {
        const double uv = value * (unit == microvolt ? 1 : unit == millivolt ? 1e3 : 1e6);
        const double magnitude = std::abs(uv);
        if (magnitude / 1e6 >= 1) {
            value_out = uv / 1e6;
            unit_out = volt;
        } else if (magnitude / 1e3 >= 1) {
            value_out = uv / 1e3;
            unit_out = millivolt;
        } else {
            value_out = uv;
            unit_out = microvolt;
        }
    } else if (is_power(unit)) {
        const double nw = value * (unit == watt ? 1e9 : unit == milliwatt ? 1e6 : unit == microwatt ? 1e3 : 1);
        const double magnitude = std::abs(nw);
        if (magnitude / 1e9 >= 1) {
            value_out = nw / 1e9;
            unit_out = watt;
        } else if (magnitude / 1e6 >= 1) {
            value_out = nw / 1e6;
            unit_out = milliwatt;
        } else if (magnitude / 1e3 >= 1) {
            value_out = nw / 1e3;
            unit_out = microwatt;
        } else {
            value_out = nw;
            unit_out = nanowatt;
        }
    }
    // The chosen unit's decimals, or 0 when it has none.
    return decimals.value(unit_out, 0);
}

void LibLevelUnit::to_best_unit_text(QString& number_text, QString& unit_text)
{
    double best_value = 0;
    int best_unit = 0;
    // Formats the best unit's value with that unit's decimals.
    const int d = find_best_unit(best_value, best_unit);
    _best_unit_text(best_value, best_unit, d, number_text, unit_text);
}
