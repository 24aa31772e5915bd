#pragma once
#include "lib_level_unit.h"

// The level offset of the low-frequency output: plain level conversions over its own unit list.
class LibLFLevelOffsetUnit : public LibLevelUnit {
public:
    LibLFLevelOffsetUnit(int unit, double value);
};
