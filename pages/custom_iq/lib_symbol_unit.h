#pragma once
#include "lib_unit.h"

// A symbol rate (keys 0 GSps to 3 Sps). Decimals follow the unit: each step to a 1000 times larger unit adds 3.
class LibSymbolUnit : public libUnit {
public:
    LibSymbolUnit(int unit, double value, int decimals);

    double get_value_in_unit(int unit) override;
    void set_value_in_unit(double value, int unit) override;
    void set_unit(int unit) override;

    // relative: every unit gets decimals that keep d in the current unit; otherwise only the
    // current unit's entry becomes d.
    void set_all_decimals(int d, bool relative);
    // The value in the largest unit in which its magnitude is at least 1 (the smallest unit
    // otherwise); returns that unit's decimals. The object is unchanged.
    int find_best_unit(double& value_out, int& unit_out);
    void to_best_unit_text(QString& number_text, QString& unit_text);
};
