/*
 * Overrides the voltage-to-power and voltage-to-dB conversions so a peak-to-peak voltage is
 * divided by the shape's ratio before the rms formulas, and the inverse results are multiplied by
 * it.
 */
#include "lib_lf_level_unit.h"

#include <cmath>

namespace {
// Indexed by waveform_shape 0 to 3.
const double peak_to_rms_ratios[] = {2.82842712, 2.0, 3.46410162, 3.46410162};
} // namespace

LibLFLevelUnit::LibLFLevelUnit(int unit_key, double initial) : LibLevelUnit(unit_key, initial)
{
    _set_units({{2, QStringLiteral("uVpp")}, {3, QStringLiteral("mVpp")}, {4, QStringLiteral("Vpp")},
                {0, QStringLiteral("dBm")}, {8, QStringLiteral("nW")}, {7, QStringLiteral("uW")},
                {6, QStringLiteral("mW")}},
               {0, 2, 5, 2, 0, 3, 6});
}

void LibLFLevelUnit::set_waveform_shape(int shape)
{
    waveform_shape = shape;
}

double LibLFLevelUnit::_ratio() const
{
    // The default shape 4 gives ratio 1, so the object then behaves as a plain LibLevelUnit.
    return waveform_shape >= 0 && waveform_shape <= 3 ? peak_to_rms_ratios[waveform_shape] : 1.0;
}

double LibLFLevelUnit::volt_to_dbm(double v)
{
    // With ratio 2.0 (shape 1), 2 Vpp is 1 V rms, giving about 13.01 dBm.
    const double rms = v / _ratio();
    const double d = 10 * std::log10(rms * rms * 20);
    return std::isnan(d) ? -1e10 : d;
}

double LibLFLevelUnit::volt_to_watt(double v)
{
    const double rms = v / _ratio();
    const double w = rms * rms / 50;
    return std::isnan(w) ? 3e-9 : w;
}

double LibLFLevelUnit::dbm_to_volt(double d)
{
    return std::sqrt(std::pow(10.0, d / 10) * 0.05) * _ratio();
}

double LibLFLevelUnit::watt_to_volt(double w)
{
    return std::sqrt(w * 50) * _ratio();
}

double LibLFLevelUnit::volt_to_dbuv(double v)
{
    return LibLevelUnit::volt_to_dbuv(v / _ratio());
}

double LibLFLevelUnit::dbuv_to_volt(double d)
{
    return LibLevelUnit::dbuv_to_volt(d) * _ratio();
}
