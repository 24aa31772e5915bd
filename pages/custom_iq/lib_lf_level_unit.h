#pragma once
#include "lib_level_unit.h"

// The level of the low-frequency output: its voltage keys hold peak-to-peak voltages ("uVpp",
// "mVpp", "Vpp"), related to the rms voltage by the peak-to-rms ratio of the waveform shape
// (shapes 0 to 3; any other shape has no ratio). Power and dB values are those of the rms
// voltage on every route.
class LibLFLevelUnit : public LibLevelUnit {
public:
    LibLFLevelUnit(int unit, double value);

    void set_waveform_shape(int shape);

    double volt_to_dbm(double v) override;
    double volt_to_watt(double v) override;
    double dbm_to_volt(double d) override;
    double watt_to_volt(double w) override;
    // dBuV is the level of the rms voltage, as the power is.
    double volt_to_dbuv(double v) override;
    double dbuv_to_volt(double d) override;

    int waveform_shape = 4;

private:
    // The peak-to-rms ratio of the shape; 1 when the shape has none.
    double _ratio() const;
};
