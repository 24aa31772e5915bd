#pragma once
#include "lib_unit.h"

// A signal level. Keys: 0 dBm, 1 dBuV, 2 uV, 3 mV, 4 V (rms across 50 ohm), 5 W, 6 mW, 7 uW,
// 8 nW. Every conversion calls the others through the virtual operations, so a subclass that
// redefines what a voltage means changes every route at once.
class LibLevelUnit : public libUnit {
public:
    LibLevelUnit(int unit, double value);

    double get_value_in_unit(int unit) override;
    void set_value_in_unit(double value, int unit) override;
    void set_unit(int unit) override;

    virtual double volt_to_dbm(double v);
    virtual double volt_to_watt(double v);
    virtual double dbm_to_volt(double d);
    virtual double dbm_to_watt(double d);
    virtual double millivolt_to_dbm(double m);
    virtual double millivolt_to_watt(double m);
    virtual double microvolt_to_dbm(double u);
    virtual double microvolt_to_watt(double u);
    virtual double volt_to_dbuv(double v);
    virtual double dbuv_to_volt(double d);
    virtual double dbuv_to_watt(double d);
    virtual double millivolt_to_dbuv(double m);
    virtual double microvolt_to_dbuv(double u);
    virtual double dbm_to_dbuv(double d);
    virtual double dbuv_to_dbm(double d);
    virtual double watt_to_volt(double w);
    virtual double convert_from_dbuv(int target, double x);
    virtual double convert_from_dbm(int target, double x);
    virtual double convert_from_volt(int target, double x);
    virtual double convert_from_watt(int target, double x);

    // Voltages to uV/mV/V and powers to nW/uW/mW/W by magnitude; dB units stay. The object is
    // unchanged.
    int find_best_unit(double& value_out, int& unit_out);
    void to_best_unit_text(QString& number_text, QString& unit_text);

protected:
    // The value x given in unit `from` converted into unit `target`.
    double _convert(int from, double x, int target);
};
