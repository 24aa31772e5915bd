/*
 * Gives the low-frequency level offset seven level keys, leaving out dBuV and W, each with its own
 * decimals.
 */
#include "lib_lf_level_offset_unit.h"

LibLFLevelOffsetUnit::LibLFLevelOffsetUnit(int unit_key, double initial) : LibLevelUnit(unit_key, initial)
{
    _set_units({{2, QStringLiteral("uV")}, {3, QStringLiteral("mV")}, {4, QStringLiteral("V")},
                {0, QStringLiteral("dBm")}, {8, QStringLiteral("nW")}, {7, QStringLiteral("uW")},
                {6, QStringLiteral("mW")}},
               {0, 2, 3, 2, 0, 3, 6});
}
