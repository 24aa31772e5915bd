/*
 * A phase converted between degrees and radians with its own two factors; a current unit other
 * than the two keys reads back unchanged.
 */
#include "lib_phase_unit.h"

namespace {
const int k_degrees = 0;
const int k_radians = 1;
} // namespace

LibPhaseUnit::LibPhaseUnit(int unit_key, double initial) : libUnit(unit_key, initial)
{
    _set_units({{k_degrees, QStringLiteral("deg")}, {k_radians, QStringLiteral("rad")}}, {2, 4});
}

double LibPhaseUnit::get_value_in_unit(int target)
{
    // E.g. 180 deg read in radians gives about 3.14159.
    if (unit == k_degrees)
        return target == k_degrees ? value : value * deg_to_rad;
    if (unit == k_radians)
        return target == k_degrees ? value * rad_to_deg : value;
    return value;
}

void LibPhaseUnit::set_value_in_unit(double x, int target)
{
    if (!has_unit(target))
        return;
    if (unit_switchable) {
        value = x;
        unit = target;
        return;
    }
    // With a fixed unit the incoming value is converted into it: 180 deg into a radian unit gives
    // about 3.14159, while any non-radian fixed unit receives radians converted to degrees.
    if (target == k_degrees)
        value = unit == k_radians ? x * deg_to_rad : x;
    else
        value = unit != k_radians ? x * rad_to_deg : x;
}

void LibPhaseUnit::set_unit(int target)
{
    if (!unit_switchable || !has_unit(target))
        return;
    if (unit == k_degrees && target == k_radians)
        value *= deg_to_rad;
    else if (unit == k_radians && target == k_degrees)
        value *= rad_to_deg;
    unit = target;
}
