/*
 * Pins down how the unit value classes behave. For frequency, time and symbol-rate units it checks
 * the per-unit decimals derived from the constructor and from unit switches, rescaling on set_unit
 * only when the object is switchable, and the choice of the best display unit. It also checks
 * entry through a unit text, the phase, level and low-frequency level conversions against closed
 * forms, and the text helpers append_unit_text and format_db_per_length. Every check builds a
 * fresh object and reads get_value, get_value_in_unit, get_decimals or the produced texts. In the
 * cases, frequency keys 0 to 3 are Hz to GHz, time keys 0 to 3 are ns to s, and symbol keys 0 to 3
 * are GSps to Sps.
 */
#include "custom_iq_test_support.h"
#include "lib_freq_unit.h"
#include "lib_level_unit.h"
#include "lib_lf_level_offset_unit.h"
#include "lib_lf_level_unit.h"
#include "lib_phase_unit.h"
#include "lib_symbol_unit.h"
#include "lib_time_unit.h"
#include "lib_unit.h"
#include "unit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using decimals_t = std::map<int, int>;

// Gathers the decimals of several unit keys into one map, so a single EXPECT_EQ compares a unit's
// whole decimals table and prints every key on failure.
decimals_t decimals_of(libUnit& u, std::initializer_list<int> keys)
{
    decimals_t out;
    for (const int k : keys)
        out[k] = u.get_decimals(k);
    return out;
}

// make allocates a new unit object, which the loop takes ownership of, and act may be empty to
// test the state right after construction.
struct decimals_case_t {
    const char* name;
    std::function<libUnit*()> make;
    std::function<void(libUnit&)> act;
    decimals_t expected;
};

} // namespace

TEST(unit_values, decimals_after_construction_and_unit_switches)
{
    // Decimals follow the constructor's unit and add three for each step to a smaller unit, never
    // going below 0. For example, "freq Hz d0" gives Hz 0, kHz 3, MHz 6, GHz 9, so 1 Hz resolution
    // survives at every unit. "freq MHz d2" gives MHz 2, GHz 5, and kHz and Hz are clamped from -1
    // and -4 to 0.
    const decimals_case_t cases[] = {
        {"freq Hz d0", [] { return new LibFreqUnit(0, 0, 0); }, nullptr, {{0, 0}, {1, 3}, {2, 6}, {3, 9}}},
        {"freq MHz d2", [] { return new LibFreqUnit(2, 0, 2); }, nullptr, {{0, 0}, {1, 0}, {2, 2}, {3, 5}}},
        {"time s d3", [] { return new LibTimeUnit(3, 0, 3); }, nullptr, {{0, 0}, {1, 0}, {2, 0}, {3, 3}}},
        {"time ns d1", [] { return new LibTimeUnit(0, 0, 1); }, nullptr, {{0, 1}, {1, 4}, {2, 7}, {3, 10}}},
        {"symbol Sps d2", [] { return new LibSymbolUnit(3, 0, 2); }, nullptr, {{0, 11}, {1, 8}, {2, 5}, {3, 2}}},
        {"symbol GSps d2", [] { return new LibSymbolUnit(0, 0, 2); }, nullptr, {{0, 2}, {1, 0}, {2, 0}, {3, 0}}},
        // A key outside 0 to 3 keeps the table's decimals.
        {"freq key 7", [] { return new LibFreqUnit(7, 0, 1); }, nullptr, {{0, 3}, {1, 6}, {2, 9}, {3, 12}}},
        {"freq Hz to kHz switchable",
         [] { return new LibFreqUnit(0, 0, 3); },
         [](libUnit& u) {
             // Without this call set_unit is ignored, as the last case in the table shows.
             u.set_unit_switchable(true);
             u.set_unit(1);
         },
         {{0, 3}, {1, 9}, {2, 9}, {3, 12}}},
        {"time s to ns switchable",
         [] { return new LibTimeUnit(3, 0, 3); },
         [](libUnit& u) {
             u.set_unit_switchable(true);
             u.set_unit(0);
         },
         {{0, 0}, {1, 0}, {2, 0}, {3, 3}}},
        {"symbol GSps to Sps switchable",
         [] { return new LibSymbolUnit(0, 0, 12); },
         [](libUnit& u) {
             u.set_unit_switchable(true);
             u.set_unit(3);
         },
         {{0, 12}, {1, 9}, {2, 6}, {3, 0}}},
        {"set_decimals negative", [] { return new LibFreqUnit(0, 0, 0); },
         [](libUnit& u) { u.set_decimals(1, -2); }, {{0, 0}, {1, 0}, {2, 6}, {3, 9}}},
        {"not switchable ignores set_unit", [] { return new LibFreqUnit(0, 0, 0); },
         [](libUnit& u) { u.set_unit(3); }, {{0, 0}, {1, 3}, {2, 6}, {3, 9}}},
    };
    // SCOPED_TRACE attaches the case name to any failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr deletes the object through a libUnit pointer at the end of each
        // iteration.
        std::unique_ptr<libUnit> u(c.make());
        if (c.act)
            c.act(*u);
        EXPECT_EQ(decimals_of(*u, {0, 1, 2, 3}), c.expected);
    }
}

TEST(unit_values, switching_units_rescales_only_when_switchable)
{
    // 1500 Hz with 6 decimals. The first set_unit is ignored because the object is not yet
    // switchable, and after the switch the value is rescaled to 1.5 kHz.
    LibFreqUnit f(0, 1500, 6);
    f.set_unit(1);
    EXPECT_EQ(f.get_unit(), 0);
    EXPECT_DOUBLE_EQ(f.get_value(), 1500);
    f.set_unit_switchable(true);
    f.set_unit(1);
    EXPECT_EQ(f.get_unit(), 1);
    EXPECT_DOUBLE_EQ(f.get_value(), 1.5);
    f.set_unit(9);  // not listed: nothing
    EXPECT_EQ(f.get_unit(), 1);

    // On the base class, get_value_in_unit for a smaller key divides by 1000 per step (2500 at key
    // 3 reads 2.5 at key 2). An unknown key returns the value as stored, and to_string stays empty
    // for key 7 even after set_decimals gives it 4 decimals.
    libUnit generic(3, 2500);
    EXPECT_DOUBLE_EQ(generic.get_value_in_unit(2), 2.5);
    EXPECT_DOUBLE_EQ(generic.get_value_in_unit(9), 2500);
    EXPECT_EQ(generic.to_string(2), QStringLiteral("2.500"));
    EXPECT_EQ(generic.to_string(7), QString());
    generic.set_decimals(7, 4);
    EXPECT_EQ(generic.to_string(7), QString());
}

TEST(unit_values, best_unit_texts_across_boundaries_and_signs)
{
    struct best_case_t {
        std::function<libUnit*()> make;
        double value;
        const char* number;
        const char* unit;
    };
    // Hz keeps 0 decimals and kHz, MHz and GHz get 2, so each case shows which unit was picked by
    // its decimal count.
    auto freq = [] {
        auto* f = new LibFreqUnit(0, 0, 0);
        for (int k : {1, 2, 3})
            f->set_decimals(k, 2);
        return f;
    };
    // Seconds keep 3 decimals, ms and us get 2, and ns keeps the derived 0, which is why 1e-8 s
    // shows as "10" ns.
    auto time = [] {
        auto* t = new LibTimeUnit(3, 0, 3);
        for (int k : {1, 2})
            t->set_decimals(k, 2);
        return t;
    };
    // The unit is picked from the magnitude: 999 stays in Hz, 1000 moves to kHz, and negatives use
    // the absolute value. For -999999, kHz is chosen before rounding, so the text reads -1000.00
    // kHz. NaN falls back to the base unit, and the symbol unit shows 8 decimals at MSps because
    // that is its derived count for key 1.
    const best_case_t cases[] = {
        {freq, 1500, "1.50", "kHz"},
        {freq, 999, "999", "Hz"},
        {freq, 1000, "1.00", "kHz"},
        {freq, 0, "0", "Hz"},
        {freq, -2.5e9, "-2.50", "GHz"},
        {freq, 5e7, "50.00", "MHz"},
        {freq, -999999, "-1000.00", "kHz"},
        {freq, std::nan(""), "nan", "Hz"},
        {time, 1, "1.000", "s"},
        {time, 0.001, "1.00", "ms"},
        {time, 1e-8, "10", "ns"},
        {time, -2.5e-6, "-2.50", "us"},
        {[] { return new LibSymbolUnit(3, 0, 2); }, 2.5e6, "2.50000000", "MSps"},
        {[] { return new LibSymbolUnit(3, 0, 2); }, 12, "12.00", "Sps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.unit);
        std::unique_ptr<libUnit> u(c.make());
        u->set_value(c.value);
        QString number, unit;
        // The concrete class is looked up so that each type's own to_best_unit_text runs. If the
        // object is none of the three, the final reference cast throws std::bad_cast.
        if (auto* f = dynamic_cast<LibFreqUnit*>(u.get()))
            f->to_best_unit_text(number, unit);
        else if (auto* t = dynamic_cast<LibTimeUnit*>(u.get()))
            t->to_best_unit_text(number, unit);
        else
            dynamic_cast<LibSymbolUnit&>(*u).to_best_unit_text(number, unit);
        EXPECT_EQ(number, QString::fromLatin1(c.number));
        EXPECT_EQ(unit, QString::fromLatin1(c.unit));
        // NaN never compares equal to itself, so the unchanged-value check is skipped for that
        // case.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(u->get_value(), c.value) << "the object is unchanged";
        }
    }
    // A value held in a larger unit is brought down before the choice.
    LibFreqUnit in_mhz(2, 0.0015, 2);
    double v = 0;
    int key = -1;
    in_mhz.find_best_unit(v, key);
    EXPECT_EQ(key, 1);
    EXPECT_DOUBLE_EQ(v, 1.5);
}

TEST(unit_values, entry_with_unit_texts)
{
    LibFreqUnit f(0, 0, 0);
    // The texts run from the largest unit to the smallest, not in key order.
    EXPECT_EQ(f.get_unit_texts(), (QStringList{"GHz", "MHz", "kHz", "Hz"}));
    f.set_value_with_unit_text(2.5, QStringLiteral("MHz"));
    EXPECT_DOUBLE_EQ(f.get_value(), 2.5e6);
    {
        debug_lines_t debug;
        // Unit texts must match exactly, including case and spacing. Each rejected text logs one
        // debug line and leaves the value and unit untouched, as the checks after the block show.
        f.set_value_with_unit_text(7, QStringLiteral("mhz"));
        f.set_value_with_unit_text(8, QStringLiteral(" MHz"));
        EXPECT_EQ(debug_lines_t::lines(), (QStringList{"invalid unit = mhz", "invalid unit =  MHz"}));
    }
    EXPECT_DOUBLE_EQ(f.get_value(), 2.5e6);
    EXPECT_EQ(f.get_unit(), 0);

    LibTimeUnit t(3, 0, 3);
    t.set_value_with_unit_text(250, QStringLiteral("us"));
    EXPECT_DOUBLE_EQ(t.get_value(), 250e-6);
    // Constructed in Sps, so an entry in kSps is converted to 3000 Sps. Once the object is
    // switchable, the typed MSps becomes its unit (key 1) and the 4 is stored unscaled.
    LibSymbolUnit s(3, 0, 0);
    s.set_value_with_unit_text(3, QStringLiteral("kSps"));
    EXPECT_DOUBLE_EQ(s.get_value(), 3000);
    // Switchable objects adopt the unit that was typed.
    s.set_unit_switchable(true);
    s.set_value_with_unit_text(4, QStringLiteral("MSps"));
    EXPECT_EQ(s.get_unit(), 1);
    EXPECT_DOUBLE_EQ(s.get_value(), 4);
}

TEST(unit_values, phase_conversions)
{
    // Key 0 is degrees and key 1 is radians, with 0.01745329252 radians per degree. to_string at
    // key 1 shows 4 decimals, so 180 degrees reads "3.1416".
    LibPhaseUnit degrees(0, 180);
    EXPECT_DOUBLE_EQ(degrees.get_value_in_unit(1), 180 * 0.01745329252);
    EXPECT_EQ(degrees.to_string(1), QStringLiteral("3.1416"));
    LibPhaseUnit radians(1, 1);
    EXPECT_DOUBLE_EQ(radians.get_value_in_unit(0), 57.29578);
    radians.set_value_in_unit(90, 0);
    EXPECT_DOUBLE_EQ(radians.get_value(), 90 * 0.01745329252);
}

TEST(unit_values, level_conversions_against_closed_forms)
{
    // 0 dBm is 1 mW into 50 ohms, so the rms voltage is sqrt(0.001 * 50) = sqrt(0.05) V. Per these
    // expectations, key 4 is V, key 2 uV, key 1 dBuV, key 5 W, key 6 mW and key 8 nW.
    LibLevelUnit level(0, 0);  // 0 dBm
    const double volts = std::sqrt(0.05);
    EXPECT_NEAR(level.get_value_in_unit(4), volts, 1e-15);
    EXPECT_NEAR(level.get_value_in_unit(2), volts * 1e6, 1e-8);
    EXPECT_NEAR(level.get_value_in_unit(1), 20 * std::log10(volts * 1e6), 1e-12);
    EXPECT_NEAR(level.get_value_in_unit(5), 0.001, 1e-18);
    EXPECT_NEAR(level.get_value_in_unit(6), 1, 1e-14);
    EXPECT_NEAR(level.get_value_in_unit(8), 1e6, 1e-7);

    // Entry in other units lands in dBm.
    level.set_value_in_unit(1, 5);  // 1 W
    EXPECT_NEAR(level.get_value(), 30, 1e-12);
    // 20 * log10(sqrt(0.05) * 1e6) is 106.9897 dBuV, so this entry lands back on 0 dBm.
    level.set_value_in_unit(106.98970004336019, 1);
    EXPECT_NEAR(level.get_value(), 0, 1e-12);

    // Zero volts maps to negative infinity dBm, while a negative voltage gives dBuV a floor of
    // -1e10 rather than a NaN.
    EXPECT_EQ(level.volt_to_dbm(0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(level.volt_to_dbuv(-1), -1e10);

    // Best units by magnitude for voltages and powers; dB units stay.
    LibLevelUnit mv(3, 1500);
    QString number, unit;
    mv.to_best_unit_text(number, unit);
    EXPECT_EQ(number + unit, QStringLiteral("1.500V"));
    LibLevelUnit uw(7, 0.5);
    uw.to_best_unit_text(number, unit);
    EXPECT_EQ(number + unit, QStringLiteral("500nW"));
    level.to_best_unit_text(number, unit);
    EXPECT_EQ(unit, QStringLiteral("dBm"));
}

TEST(unit_values, low_frequency_level_routes_agree_for_every_shape)
{
    // Before any shape is set, 1 V is taken as rms: 1/50 W is 20 mW, which is 13.01 dBm. Shape 0
    // first divides by 2 * sqrt(2), so 0.354 V rms gives 2.5 mW, which is 3.98 dBm.
    LibLFLevelUnit lf(0, 0);
    EXPECT_NEAR(lf.volt_to_dbm(1), 13.010299956639813, 1e-12);
    lf.set_waveform_shape(0);
    EXPECT_NEAR(lf.volt_to_dbm(1), 3.979400101295573, 1e-9);

    // Peak-to-peak over rms ratio per shape, in the order of shapes; shape 4 and the unlisted -1
    // use a ratio of 1.
    const double ratios[] = {2.82842712, 2.0, 3.46410162, 3.46410162, 1.0, 1.0};
    const int shapes[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(shapes[i]);
        LibLFLevelUnit unit(0, 0);
        unit.set_waveform_shape(shapes[i]);
        const double rms = std::sqrt(0.05);
        // 0 dBm: 1 mW and 106.99 dBuV of the rms voltage on every route; Vpp = rms * ratio.
        EXPECT_NEAR(unit.get_value_in_unit(4), rms * ratios[i], 1e-12);
        EXPECT_NEAR(unit.dbm_to_watt(0), 0.001, 1e-15);
        EXPECT_NEAR(unit.get_value_in_unit(6), 1, 1e-12);
        EXPECT_NEAR(unit.volt_to_watt(unit.dbm_to_volt(0)), unit.dbm_to_watt(0), 1e-15);
        EXPECT_NEAR(unit.dbm_to_dbuv(0), 20 * std::log10(rms * 1e6), 1e-9);
        EXPECT_NEAR(unit.dbuv_to_dbm(unit.dbm_to_dbuv(0)), 0, 1e-9);
        EXPECT_NEAR(unit.dbuv_to_watt(unit.dbm_to_dbuv(0)), 0.001, 1e-15);
        EXPECT_NEAR(unit.convert_from_watt(0, 0.001), 0, 1e-9);
        // A peak-to-peak entry reads back through power and dBm unchanged.
        unit.set_value_in_unit(500, 3);  // 500 mVpp
        const double dbm = unit.get_value();
        EXPECT_NEAR(dbm, 10 * std::log10(std::pow(0.5 / ratios[i], 2) * 20), 1e-9);
        EXPECT_NEAR(unit.get_value_in_unit(3), 500, 1e-9);
    }
    // The low-frequency level unit lists peak-to-peak voltages while the offset unit lists plain
    // voltages; the power and dBm entries are the same for both.
    EXPECT_EQ(LibLFLevelUnit(0, 0).get_unit_texts(), (QStringList{"uVpp", "mVpp", "Vpp", "dBm", "nW", "uW", "mW"}));
    EXPECT_EQ(LibLFLevelOffsetUnit(0, 0).get_unit_texts(), (QStringList{"uV", "mV", "V", "dBm", "nW", "uW", "mW"}));
    EXPECT_EQ(LibLFLevelOffsetUnit(4, 0).get_decimals(4), 3);
}

TEST(unit_values, unit_text_helpers)
{
    struct append_case_t {
        QString text;
        QString expected;
    };
    // A number gets a space before the unit, a trailing prefix letter ("10 k") is joined to it, an
    // empty text becomes the bare unit, and a non-ASCII digit still counts as a number.
    const append_case_t appends[] = {
        {"10", "10 Hz"}, {"10 k", "10 kHz"}, {"", "Hz"}, {QString::fromUtf8("1\u0663"), QString::fromUtf8("1\u0663 Hz")}};
    for (const auto& c : appends) {
        QString text = c.text;
        append_unit_text(text, QStringLiteral("Hz"));
        EXPECT_EQ(text, c.expected);
    }
    QString text = QStringLiteral("kept");
    // 3.2808399 dB per metre is 1 dB per foot, so key 23 converts to feet while key 22 keeps
    // metres. Rounding to one decimal turns 0.25 into 0.3, and the unlisted key 4 leaves the text
    // as it was.
    format_db_per_length(23, 3.2808399, text, 2);
    EXPECT_EQ(text, QStringLiteral("1.00 dB/ft"));
    format_db_per_length(22, 1.5, text, 1);
    EXPECT_EQ(text, QStringLiteral("1.5 dB/m"));
    format_db_per_length(22, 0.25, text, 1);
    EXPECT_EQ(text, QStringLiteral("0.3 dB/m"));
    format_db_per_length(4, 7, text, 1);
    EXPECT_EQ(text, QStringLiteral("0.3 dB/m"));
}
