// The samples of a few LE and BR/EDR waveforms, recorded, so that a rewrite of the GFSK modulator
// keeps the waveforms it made.
#include "bluetooth_br_edr_waveform.h"
#include "bluetooth_le_waveform.h"
#include "sample_fingerprint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using namespace dsq;
using fingerprint_test::expect_fingerprint;
using fingerprint_test::sample_fingerprint_t;

// The modulator multiplies tabled unit phasors instead of taking a sine and cosine of every
// sample's phase: the samples differ by a few roundings (below 1e-13 here), far below the 16-bit
// resolution (3e-5) of a waveform file or an instrument's DAC. 1e-9 catches any real change.
constexpr double k_phasor_tolerance = 1e-9;

// One recorded waveform: a name that labels any failure, a setup applied to a default-built
// generator, the allowed difference, and the fingerprint its samples must still match.
template <typename gen_t> struct fingerprint_case_t {
    const char* name;
    // Runs on a default-constructed generator before any samples are made. Each case differs from
    // the defaults only by what this lambda sets, and an empty lambda records the defaults
    // themselves.
    std::function<void(gen_t&)> configure;
    double tolerance; // 0: bit-exact
    // Stored when the waveform was recorded; expect_fingerprint compares each new generation
    // against it within the case's tolerance.
    sample_fingerprint_t recorded;
};

// Builds, configures and generates for each case in vector order, then checks the result; the
// cases share nothing but this loop.
template <typename gen_t> void check_cases(const std::vector<fingerprint_case_t<gen_t>>& cases)
{
    for (const auto& c : cases) {
        // A fresh generator per case keeps one case's settings and generation state from reaching
        // the next.
        gen_t g;
        c.configure(g);
        lib_iq_data_arr_t iq;
        // A failed generation leaves no samples to compare, so the ASSERT ends this test at the
        // first failing case instead of fingerprinting an empty array. The name shows which case
        // failed.
        ASSERT_TRUE(g.get_iq_data(iq)) << c.name;
        // A case whose tolerance is 0 would have to match bit for bit. Every case here allows
        // k_phasor_tolerance instead, so tabled phasors may differ from sine and cosine by
        // rounding.
        expect_fingerprint(iq, c.recorded, c.tolerance, c.name);
    }
}

using le_t = bluetooth_le_waveform_t;
using br_edr_t = bluetooth_br_edr_waveform_t;

// Covers the LE defaults, 2M at oversampling 8, coded, and 1M with a changed modulation index and
// a frequency offset.
TEST(bluetooth_sample_fingerprints, le_samples_stay_as_recorded)
{
    const std::vector<fingerprint_case_t<le_t>> cases = {
        {"le 1m",
         [](le_t&) {},
         k_phasor_tolerance,
         {6250,
          "ed0463477fe3146482793f1f0ad26e43",
          {0.00068523262271308338, 0, 0.95105651629526655, 0.30901699437459984, -0.89143837255495428,
           0.45314195119915179, 0.81082948722165993, -0.58528244690222864, 0.70710678118655768, -0.70710678118653736, 0,
           0, 0, 0, 0, 0, 0, 0},
          {0.00033135754966248995, 0.0086850097346299875, 0.015647423471346775, -0.011394902946311718,
           0.60896000000001449}}},
        {"le 2m ovs 8",
         [](le_t& g) {
             // With 2M and oversampling 8 set together, one recording checks both a format and an
             // oversampling ratio that differ from the defaults.
             g.set_packet_format(k_le_2m);
             g.set_oversampling_ratio(8);
         },
         k_phasor_tolerance,
         {10000,
          "087c4189a1c0f4054aeb619ecc15051f",
          {0.00026770626181715773, 0, -0.92405879856699991, -0.38225035878454422, 0.70710678079119427,
           0.70710678158190077, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {-0.0073521658993338616, 0.0036762486243381246, 0.0050834754760696833, -0.0028651632872512141,
           0.31449989293181069}}},
        {"le coded",
         [](le_t& g) { g.set_packet_format(k_le_coded); },
         k_phasor_tolerance,
         {37500,
          "ad7a1453f92360f6d517fa3c81265afd",
          {0.00068523262271308338, 0, -0.30877132231782739, -0.95113630490802969, 0.70710678168113661,
           -0.70710678069195854, 0.89100652419075621, 0.45399049973485944, -1.048990684667789e-15, -1,
           -0.86643933994956068, 0.49928235517367275, -0.70080466149945397, 0.71335322696447923, 0, 0, 0, 0},
          {0.0064909230508866109, -6.5127279129610906e-05, 0.0020000617058005196, 0.0044364004320835392,
           0.82469333333286121}}},
        {"le 1m h 0.45 offset",
         [](le_t& g) {
             // The index and the offset are set in the same case, so both enter the recorded phase
             // at once and a change to either alters the fingerprint.
             g.set_modulation_index(0.45);
             g.set_frequency_offset(50000);
         },
         k_phasor_tolerance,
         {6250,
          "888ba39d08beeede108c2c4274668bc8",
          {0.00068523262271308338, 0, 0.58778525229274237, 0.80901699437475183, -0.78096589476167866,
           0.62457367157052868, 0.15368694801308191, 0.98811958892151541, 0.83580736136826994, -0.54902281799813224, 0,
           0, 0, 0, 0, 0, 0, 0},
          {-0.0038745046277714138, 0.001057110469532545, 0.0033398761292950364, -0.019458187906795873,
           0.60896000000001449}}},
    };
    // Any case that fails is reported under its name, and gtest keeps checking the later cases.
    check_cases(cases);
}

// Covers basic rate at the defaults, basic rate at oversampling 8, and enhanced data rate.
TEST(bluetooth_sample_fingerprints, br_edr_samples_stay_as_recorded)
{
    // Same setup scheme as the LE cases, but on a BR/EDR generator; each lambda changes at most
    // one setting from the defaults.
    const std::vector<fingerprint_case_t<br_edr_t>> cases = {
        {"basic rate",
         [](br_edr_t&) {},
         k_phasor_tolerance,
         {12500,
          "e17979a97092afcfa00b8f0c9bf5da66",
          {0.00068523262271308338, 0, 0.33281977152437148, 0.94299045577485308, -0.89215885706458775,
           0.45172178800807072, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {0.00062270067321234276, 0.00460756602548706, 0.0018332185239251454, -0.0020730298614969542,
           0.2964800000000048}}},
        {"basic rate ovs 8",
         [](br_edr_t& g) { g.set_oversampling_ratio(8); },
         k_phasor_tolerance,
         {10000,
          "8bd0361764301b8c00353e52d59fc08d",
          {0.0010705383806982605, 0, 0.37905249644904992, 0.92537516982883383, -0.89151516116786633,
           0.45299085797379324, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {-0.00077851922411650658, 0.0042820958398647226, 0.0018326457872482479, -0.0020664272252739913,
           0.29649957201384208}}},
        {"enhanced data rate",
         [](br_edr_t& g) { g.set_bluetooth_mode(br_edr_t::k_enhanced_data_rate); },
         k_phasor_tolerance,
         {12500,
          "1b51a5dd176285463be253143b56641f",
          {0.00068523262271308338, 0, 0.44642225566625166, -0.58193052682681179, 0.46272964959895829,
           -0.13028559214057706, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {-0.0049988386347487026, -0.00078136469270837503, 0.0035668591736093035, 0.0016289076110908214,
           0.19936120767805268}}},
    };
    // Shares check_cases with the LE test, so both tests generate and compare their cases the same
    // way.
    check_cases(cases);
}

} // namespace
