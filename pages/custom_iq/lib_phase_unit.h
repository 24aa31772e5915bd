#pragma once
#include "lib_unit.h"

// A phase in degrees (key 0) or radians (key 1).
class LibPhaseUnit : public libUnit {
public:
    LibPhaseUnit(int unit, double value);

    double get_value_in_unit(int unit) override;
    void set_value_in_unit(double value, int unit) override;
    void set_unit(int unit) override;

    double deg_to_rad = 0.01745329252;
    double rad_to_deg = 57.29578;
};
