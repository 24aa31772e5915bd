// A setting edited after a generation takes full effect at the next one: the O-QPSK/BPSK, SUN
// FSK, SUN OFDM and G.9959 generators keep their modulator's pulse and phase tables, the O-QPSK
// blocks and BPSK patterns, the SUN OFDM preamble, window and scrambling sequence from one Update
// to the next, and every one of those must follow the settings it was made from.
#include "ITU_T_G_9959_waveform.h"
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "edit_after_generation.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace dsq;
using brimvale_test::expect_edits_regenerate;
using brimvale_test::generate_samples;
using brimvale_test::samples_t;
using brimvale_test::setting_edit_t;

using oqpsk_t = _802_15_4_oqpsk_bpsk_waveform_parameters_t;
using sun_fsk_t = _802_15_4_sun_fsk_waveform_parameters_t;
using sun_ofdm_t = _802_15_4_sun_ofdm_waveform_parameters_t;
using g9959_t = ITU_T_G_9959_waveform_t;

// Two short frames, generated anew (continuous), so that what a frame leaves behind is used too.
template <typename generator_t>
void two_frames(generator_t& g)
{
    g.set_number_of_frames(2);
    g.set_continuous_mode(true);
}

// Each named edit changes one setting away from what base sets. For example, the oversampling
// ratio goes from 4 to 6, and the band goes from 2450 MHz to 915 or 780 MHz.
TEST(IotEditAfterGeneration, OqpskTakesEveryEdit)
{
    const auto base = [](oqpsk_t& g) {
        two_frames(g);
        // Starts from O-QPSK in the 2450 MHz band; the BPSK edit leaves the band at 2450 MHz, so
        // only the scheme moves.
        g.set_phy_scheme(k_phy_oqpsk);
        g.set_frequency_band(k_band_2450);
        g.set_oversampling_ratio(4);
        // Base sets only frames, scheme, band, ratio and length, so the idle interval, frequency
        // offset and symbol timing error edits start from whatever the generator holds by default.
        g.set_data_length(8);
    };
    expect_edits_regenerate<oqpsk_t>(base, generate_samples<oqpsk_t>,
                                     {
                                         {"oversampling ratio", [](oqpsk_t& g) { g.set_oversampling_ratio(6); }},
                                         {"band 915 MHz", [](oqpsk_t& g) { g.set_frequency_band(k_band_915); }},
                                         {"band 780 MHz", [](oqpsk_t& g) { g.set_frequency_band(k_band_780); }},
                                         {"BPSK", [](oqpsk_t& g) { g.set_phy_scheme(k_phy_bpsk); }},
                                         {"payload length", [](oqpsk_t& g) { g.set_data_length(12); }},
                                         {"no idle interval", [](oqpsk_t& g) { g.set_idle_interval_time(0.0); }},
                                         {"frequency offset", [](oqpsk_t& g) { g.set_frequency_offset(2500.0); }},
                                         {"symbol timing error", [](oqpsk_t& g) { g.set_symbol_timing_error(40); }},
                                     });
}

// Uses the same generator type as the O-QPSK test but starts from BPSK in the 868 MHz band, so the
// edits run the other way: the O-QPSK edit keeps 868 MHz, and the payload shrinks from 8 to 3.
TEST(IotEditAfterGeneration, BpskTakesEveryEdit)
{
    const auto base = [](oqpsk_t& g) {
        two_frames(g);
        g.set_phy_scheme(k_phy_bpsk);
        g.set_frequency_band(k_band_868);
        g.set_oversampling_ratio(4);
        g.set_data_length(8);
    };
    expect_edits_regenerate<oqpsk_t>(base, generate_samples<oqpsk_t>,
                                     {
                                         {"oversampling ratio", [](oqpsk_t& g) { g.set_oversampling_ratio(5); }},
                                         {"band 915 MHz", [](oqpsk_t& g) { g.set_frequency_band(k_band_915); }},
                                         {"O-QPSK", [](oqpsk_t& g) { g.set_phy_scheme(k_phy_oqpsk); }},
                                         {"payload length", [](oqpsk_t& g) { g.set_data_length(3); }},
                                     });
}

TEST(IotEditAfterGeneration, SunFskTakesEveryEdit)
{
    // Only the frame count, continuous mode, oversampling 8 and length 12 are set here; every
    // other SUN FSK setting stays at the generator's default until an edit changes it.
    const auto base = [](sun_fsk_t& g) {
        two_frames(g);
        g.set_oversampling_ratio(8);
        g.set_data_length(12);
    };
    // The twelve edits cover shaping (Gaussian BT, deviation scaling), modulation (index, 4FSK),
    // data rate, RSC coding, ramp mode and length, idle time, preamble length and frequency
    // offset; the ratio edit moves 8 to 5.
    expect_edits_regenerate<sun_fsk_t>(
        base, generate_samples<sun_fsk_t>,
        {
            {"Gaussian BT", [](sun_fsk_t& g) { g.set_gaussian_bt(0.8); }},
            {"modulation index", [](sun_fsk_t& g) { g.set_modulation_index(0.5); }},
            {"4FSK", [](sun_fsk_t& g) { g.set_modulation_type(k_sun_fsk_4fsk); }},
            {"oversampling ratio", [](sun_fsk_t& g) { g.set_oversampling_ratio(5); }},
            {"data rate", [](sun_fsk_t& g) { g.set_data_rate(50.0); }},
            {"RSC coding", [](sun_fsk_t& g) { g.set_fec_type(k_sun_fsk_fec_rsc); }},
            {"ramp mode", [](sun_fsk_t& g) { g.set_ramp_mode(k_ramp_center); }},
            {"ramp symbols", [](sun_fsk_t& g) { g.set_ramp_symbols(2); }},
            {"no idle interval", [](sun_fsk_t& g) { g.set_idle_interval_us(0); }},
            {"preamble length", [](sun_fsk_t& g) { g.set_preamble_length(64); }},
            {"deviation scaling", [](sun_fsk_t& g) { g.set_frequency_deviation_scaling(1.2); }},
            {"frequency offset", [](sun_fsk_t& g) { g.set_frequency_offset(3000.0); }},
        });
}

TEST(IotEditAfterGeneration, SunOfdmTakesEveryEdit)
{
    const auto base = [](sun_ofdm_t& g) {
        two_frames(g);
        // Option 3 at oversampling 2; the option 4 and ratio 3 edits each move one of these two.
        g.set_option(k_ofdm_option_3);
        g.set_oversampling_ratio(2);
        g.set_data_length(10);
        // An idle interval of 20 is set here, so the "no idle interval" edit moves from a set
        // value to 0 rather than from a default.
        g.set_idle_interval(20);
    };
    // Windowing is edited twice, to 6 and to 0, so both a changed window and no window follow a
    // windowed-length default generation; the Gaussian frame filter edit starts from the
    // generator's default filter type.
    expect_edits_regenerate<sun_ofdm_t>(
        base, generate_samples<sun_ofdm_t>,
        {
            {"STF filter off", [](sun_ofdm_t& g) { g.set_stf_filter_state(false); }},
            {"option 4", [](sun_ofdm_t& g) { g.set_option(k_ofdm_option_4); }},
            {"oversampling ratio", [](sun_ofdm_t& g) { g.set_oversampling_ratio(3); }},
            {"windowing length", [](sun_ofdm_t& g) { g.set_windowing_length(6); }},
            {"no windowing", [](sun_ofdm_t& g) { g.set_windowing_length(0); }},
            {"scrambler seed", [](sun_ofdm_t& g) { g.set_scrambler(k_ofdm_seed_2); }},
            {"MCS", [](sun_ofdm_t& g) { g.set_mcs_level(k_ofdm_mcs1); }},
            {"interleaving", [](sun_ofdm_t& g) { g.set_interleaving(true); }},
            {"Gaussian frame filter", [](sun_ofdm_t& g) { g.set_filter_type(k_ofdm_filter_gaussian); }},
            {"payload length", [](sun_ofdm_t& g) { g.set_data_length(14); }},
            {"no idle interval", [](sun_ofdm_t& g) { g.set_idle_interval(0); }},
        });
}

// The base here selects the Nyquist frame filter, so both edits follow a filtered generation: one
// changes the roll-off to 0.2, the other turns the filter off.
TEST(IotEditAfterGeneration, SunOfdmFilterAlphaAfterAFilteredGeneration)
{
    const auto base = [](sun_ofdm_t& g) {
        two_frames(g);
        g.set_option(k_ofdm_option_3);
        g.set_oversampling_ratio(2);
        g.set_data_length(10);
        g.set_filter_type(k_ofdm_filter_nyquist);
    };
    expect_edits_regenerate<sun_ofdm_t>(base, generate_samples<sun_ofdm_t>,
                                        {
                                            {"roll-off", [](sun_ofdm_t& g) { g.set_filter_alpha(0.2); }},
                                            {"no filter", [](sun_ofdm_t& g) { g.set_filter_type(k_ofdm_filter_none); }},
                                        });
}

TEST(IotEditAfterGeneration, G9959TakesEveryEdit)
{
    const auto base = [](g9959_t& g) {
        two_frames(g);
        g.set_oversampling_ratio(8);
        g.set_data_length(10);
        // Starts from GFSK, so the Gaussian BT edit to 0.3 follows a Gaussian-shaped generation,
        // and the FSK edit drops that shaping.
        g.set_modulation_type(k_g9959_gfsk);
    };
    // R2 and R3 are separate edits from the base rate; the frequency offset here is negative,
    // -1500, and the timing error is 100, against 40 in the O-QPSK test.
    expect_edits_regenerate<g9959_t>(
        base, generate_samples<g9959_t>,
        {
            {"Gaussian BT", [](g9959_t& g) { g.set_gaussian_bt(0.3); }},
            {"FSK", [](g9959_t& g) { g.set_modulation_type(k_g9959_fsk); }},
            {"rate R2", [](g9959_t& g) { g.set_rate_type(k_g9959_r2); }},
            {"rate R3", [](g9959_t& g) { g.set_rate_type(k_g9959_r3); }},
            {"oversampling ratio", [](g9959_t& g) { g.set_oversampling_ratio(5); }},
            {"deviation scaling", [](g9959_t& g) { g.set_frequency_deviation_scaling(0.8); }},
            {"ramp mode", [](g9959_t& g) { g.set_ramp_mode(k_ramp_zero); }},
            {"no idle interval", [](g9959_t& g) { g.set_idle_interval_us(0); }},
            {"payload length", [](g9959_t& g) { g.set_data_length(4); }},
            {"frequency offset", [](g9959_t& g) { g.set_frequency_offset(-1500.0); }},
            {"symbol timing error", [](g9959_t& g) { g.set_symbol_timing_error(100); }},
        });
}

} // namespace
