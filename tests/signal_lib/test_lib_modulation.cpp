/*
 * Tests the modulation classes without the builder. lib_modulation_apsk_qam_t,
 * lib_modulation_fsk_t and lib_modulation_custom_t are used through lib_modulation_base_t; each
 * takes settings one by one or as a lib_modulation_config_t record, and deal_modulation then fills
 * get_modulated_data. The cases check output length and peak, defaults, the per-constellation
 * rules for ratio and filter, how a record applies its steps and reports failure, exact unfiltered
 * samples for BPSK, OQPSK and a custom map, and that a failing stage empties the output. The FSK
 * phase accumulator is also called directly through _deal_fsk_modulation.
 */
#include "lib_modulation_apsk_qam.h"
#include "lib_modulation_custom.h"
#include "lib_modulation_fsk.h"
#include "lib_sample_limit.h"

#include "signal_test_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

using dsq::fp64;
using dsq::int32;
using dsq::lib_constellation_map_t;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;
using brimvale_test::capture_stdout;
using bits_t = std::vector<std::uint8_t>;

namespace {

constexpr fp64 k_peak = signal_test::k_modulation_peak;
using signal_test::largest_component;

// Builds a record with PN9 data and a filter span of 8 symbols. A Gaussian filter gets roll-off
// 0.5; every other filter gets 0.35.
lib_modulation_config_t make_config(int32 modulator, int32 constellation, uint32 ratio, int32 symbols,
                                    int32 filter)
{
    lib_modulation_config_t config;
    config.modulator_type = modulator;
    config.constellation_type = constellation;
    config.oversampling_ratio = ratio;
    config.symbol_length = symbols;
    config.filter_type = filter;
    config.filter_alpha = filter == lib_filter_t::k_filter_gaussian ? 0.5 : 0.35;
    config.filter_length = 8;
    config.data_source_type = 1; // PN9
    return config;
}

// Four distinct points, two bits per symbol. The largest component of the map is 1, so unfiltered
// custom samples equal point × k_peak.
lib_constellation_map_t four_point_map()
{
    return {{0, {1.0, 0.5}}, {1, {-0.25, 1.0}}, {2, {-1.0, -0.5}}, {3, {0.5, -1.0}}};
}

} // namespace

TEST(lib_modulation, length_is_symbols_times_ratio_and_peak_sits_at_the_output_grid)
{
    struct {
        int32 modulator;
        int32 constellation;
        uint32 ratio;
        int32 symbols;
        int32 filter;
    } cases[] = {
        {0, 0, 2, 512, 2},  {0, 1, 3, 100, 1},  {0, 2, 4, 257, 0},  {0, 3, 8, 300, 2},
        {0, 4, 6, 200, 4},  {0, 5, 5, 128, 3},  {0, 8, 4, 128, 1},  {0, 9, 4, 128, 2},
        {0, 13, 4, 160, 2}, {0, 14, 2, 160, 2}, {0, 17, 7, 90, 2},  {0, 19, 8, 400, 3},
        {0, 25, 2, 64, 2},  {1, 26, 8, 200, 3}, {1, 27, 4, 150, 0}, {1, 28, 5, 120, 2},
        {1, 30, 4, 100, 1}, {2, 31, 4, 333, 2},
    };
    lib_modulation_apsk_qam_t apsk_qam;
    lib_modulation_fsk_t fsk;
    lib_modulation_custom_t custom;
    // Indexed by modulator type, so each case runs on the object for its modulator, and that
    // object is reused across cases.
    lib_modulation_base_t* const modulations[] = {&apsk_qam, &fsk, &custom};
    for (const auto& c : cases) {
        SCOPED_TRACE("constellation " + std::to_string(c.constellation));
        lib_modulation_config_t config = make_config(c.modulator, c.constellation, c.ratio, c.symbols, c.filter);
        config.custom_constellation = four_point_map();
        lib_modulation_base_t& modulation = *modulations[c.modulator];
        ASSERT_TRUE(modulation.set_modulation_config(config));
        ASSERT_TRUE(modulation.deal_modulation());
        const lib_iq_data_arr_t& out = modulation.get_modulated_data();
        // For example 512 × 2 = 1024 and 90 × 7 = 630 samples.
        ASSERT_EQ(out.size(), std::size_t(c.symbols) * c.ratio);
        EXPECT_EQ(largest_component(out), k_peak);
    }
}

TEST(lib_modulation, a_new_modulation_runs_with_its_defaults)
{
    // 2ASK, 512 PN9 symbols of one bit, ratio 2, root cosine.
    lib_modulation_apsk_qam_t modulation;
    EXPECT_EQ(modulation.get_constellation_type(), 0);
    EXPECT_EQ(modulation.get_bits_per_symbol(), 1);
    ASSERT_TRUE(modulation.deal_modulation());
    // 512 symbols × ratio 2.
    EXPECT_EQ(modulation.get_modulated_data().size(), 1024u);

    lib_modulation_fsk_t fsk;
    // The FSK object starts at constellation 26 with a deviation of 100.
    EXPECT_EQ(fsk.get_constellation_type(), 26);
    EXPECT_EQ(fsk.get_fsk_deviation(), 100.0);
    ASSERT_TRUE(fsk.deal_modulation());
    EXPECT_EQ(fsk.get_modulated_data().size(), 1024u);
}

TEST(lib_modulation, switching_constellations_carries_gray_and_symbol_width)
{
    lib_modulation_apsk_qam_t modulation;
    ASSERT_TRUE(modulation.set_constellation_type(17)); // 16QAM
    ASSERT_TRUE(modulation.set_gray_code_enable(true));
    EXPECT_EQ(modulation.get_bits_per_symbol(), 4);
    // Within the APSK/QAM family a switch keeps Gray enabled, while the symbol width follows the
    // new type: 4 bits become 1.
    ASSERT_TRUE(modulation.set_constellation_type(2)); // BPSK: the PSK member
    EXPECT_EQ(modulation.get_constellation_type(), 2);
    EXPECT_TRUE(modulation.get_gray_code_enable());
    EXPECT_EQ(modulation.get_bits_per_symbol(), 1);

    // The symbols group one bit each: bits 1 0 0 1 give +, -, -, + on I without a filter.
    ASSERT_TRUE(modulation.set_filter_type(lib_filter_t::k_filter_none));
    ASSERT_TRUE(modulation.set_data_source_type(6));
    ASSERT_TRUE(modulation.set_custom_bit_arr({1, 0, 0, 1}));
    ASSERT_TRUE(modulation.set_symbol_length(4));
    ASSERT_TRUE(modulation.deal_modulation());
    const lib_iq_data_arr_t& out = modulation.get_modulated_data();
    ASSERT_EQ(out.size(), 8u);
    // At ratio 2 with no filter, each symbol's value sits on its first sample and the second
    // sample is zero. Bit 1 gives +k_peak and bit 0 gives −k_peak on I.
    const fp64 expected[] = {k_peak, 0, -k_peak, 0, -k_peak, 0, k_peak, 0};
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(out[k], std::complex<fp64>(expected[k], 0.0)) << k;

    // A type no member supports changes nothing.
    const std::string text = capture_stdout([&] { EXPECT_FALSE(modulation.set_constellation_type(26)); });
    // The refused type leaves constellation 2 in place.
    EXPECT_NE(text.find("constellation Type 26 Not supported!"), std::string::npos) << text;
    EXPECT_EQ(modulation.get_constellation_type(), 2);
}

TEST(lib_modulation, oqpsk_ratio_and_filter_rules)
{
    lib_modulation_apsk_qam_t modulation;
    ASSERT_TRUE(modulation.set_constellation_type(3));
    ASSERT_TRUE(modulation.set_oversampling_ratio(5));
    ASSERT_TRUE(modulation.set_filter_type(lib_filter_t::k_filter_gaussian));

    // Moving to type 4 rounds ratio 5 up to 6 and replaces the Gaussian filter with half-sine.
    ASSERT_TRUE(modulation.set_constellation_type(4));
    EXPECT_EQ(modulation.get_oversampling_ratio(), 6u);
    EXPECT_EQ(modulation.get_filter_type(), lib_filter_t::k_filter_half_sine);
    // An odd ratio is still accepted under type 4, but it is rounded up: 7 becomes 8.
    EXPECT_TRUE(modulation.set_oversampling_ratio(7));
    EXPECT_EQ(modulation.get_oversampling_ratio(), 8u);
    std::string text = capture_stdout([&] { EXPECT_FALSE(modulation.set_filter_type(lib_filter_t::k_filter_gaussian)); });
    EXPECT_EQ(text, "lib_modulation_apsk_qam_t::set_filter_type Report: Current modulation type DON'T support "
                    "gaussian filter!\n");
    EXPECT_EQ(modulation.get_filter_type(), lib_filter_t::k_filter_half_sine);

    // Back on type 3 the filter returns to root cosine, and half-sine is refused there.
    ASSERT_TRUE(modulation.set_constellation_type(3));
    EXPECT_EQ(modulation.get_filter_type(), lib_filter_t::k_filter_root_cosine);
    text = capture_stdout([&] { EXPECT_FALSE(modulation.set_filter_type(lib_filter_t::k_filter_half_sine)); });
    EXPECT_EQ(text, "lib_modulation_apsk_qam_t::set_filter_type Report: Current modulation type DON'T support "
                    "half-sine filter!\n");
    EXPECT_TRUE(modulation.set_oversampling_ratio(7)); // odd ratios are fine for QPSK
    EXPECT_EQ(modulation.get_oversampling_ratio(), 7u);

    // A record applies its type before its ratio: an OQPSK left from before does not round the
    // odd ratio of the next record up, and an OQPSK record still gets an even one.
    lib_modulation_config_t config = make_config(0, 4, 5, 64, 4);
    ASSERT_TRUE(modulation.set_modulation_config(config));
    // Type 4 is applied first, so the record's ratio 5 is rounded up to 6.
    EXPECT_EQ(modulation.get_oversampling_ratio(), 6u);
    config = make_config(0, 5, 5, 64, 2);
    ASSERT_TRUE(modulation.set_modulation_config(config));
    // Type 5 is applied before the ratio, so the odd 5 is kept even though type 4 was current.
    EXPECT_EQ(modulation.get_oversampling_ratio(), 5u);
    ASSERT_TRUE(modulation.deal_modulation());
    // 64 × 5 = 320 samples.
    EXPECT_EQ(modulation.get_modulated_data().size(), 320u);
}

TEST(lib_modulation, oqpsk_places_q_half_a_symbol_after_i)
{
    lib_modulation_apsk_qam_t modulation;
    ASSERT_TRUE(modulation.set_constellation_type(4));
    ASSERT_TRUE(modulation.set_filter_type(lib_filter_t::k_filter_none));
    ASSERT_TRUE(modulation.set_oversampling_ratio(4));
    ASSERT_TRUE(modulation.set_data_source_type(6));
    // Bits pair up most significant first: 01, 10 and 11 give symbols 1, 2 and 3.
    ASSERT_TRUE(modulation.set_custom_bit_arr({0, 1, 1, 0, 1, 1}));
    ASSERT_TRUE(modulation.set_symbol_length(3));
    ASSERT_TRUE(modulation.deal_modulation());
    const lib_iq_data_arr_t& out = modulation.get_modulated_data();
    ASSERT_EQ(out.size(), 12u);
    // QPSK map: bit 0 of the symbol picks the sign of I (0 negative), bit 1 the sign of Q (0 positive).
    const lib_constellation_map_t& map = modulation.get_constellation_map();
    const uint32 symbols[] = {1, 2, 3};
    for (std::size_t n = 0; n < 3; ++n) {
        // The map point is scaled so that |I| equals k_peak; Q is scaled by the same factor.
        const std::complex<fp64> point = map.at(symbols[n]) / std::fabs(map.at(symbols[n]).real()) * k_peak;
        EXPECT_EQ(out[4 * n], std::complex<fp64>(point.real(), 0.0)) << n;
        EXPECT_EQ(out[4 * n + 1], std::complex<fp64>()) << n;
        EXPECT_EQ(out[4 * n + 2], std::complex<fp64>(0.0, point.imag())) << n;
        EXPECT_EQ(out[4 * n + 3], std::complex<fp64>()) << n;
    }
}

TEST(lib_modulation, refused_settings_leave_the_modulation_unchanged)
{
    lib_modulation_apsk_qam_t modulation;
    std::string text = capture_stdout([&] { EXPECT_FALSE(modulation.set_oversampling_ratio(1)); });
    EXPECT_EQ(text, "lib_modulation_base_t::set_oversampling_ratio Report: Oversampling Ratio must be NOT samller "
                    "than 2.\n");
    // The refused ratio leaves the default of 2.
    EXPECT_EQ(modulation.get_oversampling_ratio(), 2u);

    // An FSK record given to the APSK/QAM object is refused as a whole: none of its ratio 8, type
    // 26 or filter 3 is applied.
    lib_modulation_config_t config = make_config(1, 26, 8, 100, 3);
    text = capture_stdout([&] { EXPECT_FALSE(modulation.set_modulation_config(config)); });
    EXPECT_EQ(text, "lib_modulation_base_t::set_modulation_config Report: Modulation Type Configuration Error!\n");
    EXPECT_EQ(modulation.get_oversampling_ratio(), 2u);
    EXPECT_EQ(modulation.get_constellation_type(), 0);
    EXPECT_EQ(modulation.get_filter_type(), lib_filter_t::k_filter_root_cosine);

    lib_modulation_fsk_t fsk;
    text = capture_stdout([&] {
        // Gray coding is refused on FSK without a report, and turning it off is accepted.
        EXPECT_FALSE(fsk.set_gray_code_enable(true));
        EXPECT_TRUE(fsk.set_gray_code_enable(false));
    });
    EXPECT_EQ(text, "");
    text = capture_stdout([&] { EXPECT_FALSE(fsk.set_filter_type(lib_filter_t::k_filter_half_sine)); });
    EXPECT_EQ(text, "lib_modulation_fsk_t::set_filter_type Report: FSK and MSK DON'T support half-sine filter!\n");
    lib_modulation_custom_t custom;
    text = capture_stdout([&] { EXPECT_FALSE(custom.set_filter_type(lib_filter_t::k_filter_half_sine)); });
    EXPECT_EQ(text,
              "lib_modulation_custom_t::set_filter_type Report: Custom Modulation DON'T support half-sine filter!\n");
    // The custom object refuses a QAM type and accepts only its own type 31.
    EXPECT_FALSE(custom.set_constellation_type(17));
    EXPECT_TRUE(custom.set_constellation_type(31));
}

TEST(lib_modulation, configuration_runs_every_step_and_returns_their_conjunction)
{
    lib_modulation_fsk_t fsk;
    lib_modulation_config_t config = make_config(1, 28, 1, 77, 1); // ratio 1 is refused
    config.symbol_rate = 12345;
    config.fsk_deviation = 3.5e9; // beyond 32 bits: kept as a double
    config.filter_alpha = 0.2;
    config.filter_length = 6;
    // Only the ratio step fails. The other steps still apply, and the record returns false.
    EXPECT_FALSE(fsk.set_modulation_config(config));
    EXPECT_EQ(fsk.get_oversampling_ratio(), 2u);
    EXPECT_EQ(fsk.get_symbol_rate(), 12345u);
    EXPECT_EQ(fsk.get_symbol_length(), 77);
    EXPECT_EQ(fsk.get_constellation_type(), 28);
    EXPECT_EQ(fsk.get_bits_per_symbol(), 2);
    // A deviation beyond 32 bits is kept as the same double.
    EXPECT_EQ(fsk.get_fsk_deviation(), 3.5e9);
    EXPECT_EQ(fsk.get_filter_type(), 1);
    EXPECT_EQ(fsk.get_filter_alpha(), 0.2);
    EXPECT_EQ(fsk.get_filter_length(), 6u);

    config.oversampling_ratio = 4;
    EXPECT_TRUE(fsk.set_modulation_config(config));
    // Zero, a tiny positive value, a negative value, NaN and infinity each fail the record and
    // keep the last accepted 3.5e9.
    const fp64 refused[] = {0.0, 1e-13, -5.0, std::numeric_limits<fp64>::quiet_NaN(),
                            std::numeric_limits<fp64>::infinity()};
    for (const fp64 deviation : refused) {
        config.fsk_deviation = deviation;
        EXPECT_FALSE(fsk.set_modulation_config(config)) << deviation;
        EXPECT_EQ(fsk.get_fsk_deviation(), 3.5e9);
    }

    // Custom: the map sets the symbol width; the custom bits are taken with data source 6.
    lib_modulation_custom_t custom;
    lib_modulation_config_t custom_config = make_config(2, 31, 4, 6, 0);
    custom_config.data_source_type = 6;
    // The pairs 00 01 10 11 11 00 give symbols 0, 1, 2, 3, 3, 0.
    custom_config.custom_bit_arr = {0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0};
    custom_config.custom_constellation = four_point_map();
    ASSERT_TRUE(custom.set_modulation_config(custom_config));
    EXPECT_EQ(custom.get_bits_per_symbol(), 2);
    EXPECT_EQ(custom.get_custom_bit_arr(), custom_config.custom_bit_arr);
    ASSERT_TRUE(custom.deal_modulation());
    const lib_iq_data_arr_t& out = custom.get_modulated_data();
    // 6 symbols × ratio 4 = 24 samples.
    ASSERT_EQ(out.size(), 24u);
    const uint32 symbols[] = {0, 1, 2, 3, 3, 0};
    for (std::size_t n = 0; n < 6; ++n) {
        const std::complex<fp64> expected = four_point_map().at(symbols[n]) * k_peak;
        // With no filter, each symbol's point times k_peak sits on sample 4n, and sample 4n+1 is
        // zero.
        EXPECT_NEAR(std::abs(out[4 * n] - expected), 0.0, 1e-15) << n;
        EXPECT_EQ(out[4 * n + 1], std::complex<fp64>()) << n;
    }
}

TEST(lib_modulation, failing_stages_fail_the_chain_with_an_empty_output)
{
    struct {
        const char* name;
        int32 data_source;
        int32 symbols;
        bits_t bits;
        const char* report;
    } cases[] = {
        {"no symbols", 1, 0, {}, "No symbols to modulate!"},
        {"negative length", 1, -5, {}, "No symbols to modulate!"},
        {"empty custom bits", 6, 16, {}, "Only 0 of 16 symbols generated!"},
        {"unknown data source", 9, 16, {}, "Only 0 of 16 symbols generated!"},
        {"beyond the sample limit", 1, INT_MAX, {}, "exceeds the limit of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lib_modulation_apsk_qam_t modulation;
        ASSERT_TRUE(modulation.set_oversampling_ratio(8));
        // A complete output is built first, so the empty check shows that a failing run clears an
        // earlier result.
        ASSERT_TRUE(modulation.deal_modulation()); // a full output first
        // The setters' return values are not checked; the failure is looked for in the report of
        // deal_modulation.
        modulation.set_data_source_type(c.data_source);
        modulation.set_custom_bit_arr(c.bits);
        modulation.set_symbol_length(c.symbols);
        const std::string text = capture_stdout([&] { EXPECT_FALSE(modulation.deal_modulation()); });
        EXPECT_NE(text.find(c.report), std::string::npos) << text;
        EXPECT_TRUE(modulation.get_modulated_data().empty());
    }

    // An illegal user map: the lookup refuses it and no waveform comes out.
    lib_modulation_custom_t custom;
    // No map is set, so the custom object's default map is refused when it is looked up.
    custom.set_symbol_length(10);
    const std::string text = capture_stdout([&] { EXPECT_FALSE(custom.deal_modulation()); });
    EXPECT_NE(text.find("Try to generate IQ signal with illegal custom constellation!"), std::string::npos) << text;
    EXPECT_TRUE(custom.get_modulated_data().empty());

    // An odd span x ratio cannot be shaped.
    lib_modulation_apsk_qam_t odd;
    ASSERT_TRUE(odd.set_oversampling_ratio(3));
    // Span 5 × ratio 3 = 15 is odd, so pulse shaping fails.
    ASSERT_TRUE(odd.set_filter_length(5));
    const std::string odd_text = capture_stdout([&] { EXPECT_FALSE(odd.deal_modulation()); });
    EXPECT_NE(odd_text.find("Pulse shaping failed!"), std::string::npos) << odd_text;
    EXPECT_TRUE(odd.get_modulated_data().empty());
}

TEST(lib_modulation, fsk_modulator_accumulates_and_closes_the_phase)
{
    constexpr fp64 pi = 3.14159265358979323846;
    lib_modulation_fsk_t fsk;
    ASSERT_TRUE(fsk.set_symbol_rate(1000));
    // 2π · 125 / 1000 = π/4 per unit of frequency value.
    ASSERT_TRUE(fsk.set_fsk_deviation(125.0)); // pi/4 per unit of frequency value
    struct {
        lib_iq_data_arr_t freq;
        std::vector<fp64> phases;
    } cases[] = {
        // Net phase 3pi/4 spread over n - 1 = 2 samples: 3pi/8 taken from each.
        {{{1.0, 0.0}, {1.0, 5.0}, {1.0, 0.0}}, {-pi / 8, -pi / 4, -3 * pi / 8}},
        // A single sample keeps its phase: nothing to spread the net phase over.
        {{{2.0, 0.0}}, {pi / 2}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // The output starts with one sample, so each case also shows the output is replaced, and
        // cleared for an empty input.
        lib_iq_data_arr_t out{{9.0, 9.0}};
        // Only the real part of each input value matters here: the imaginary 5.0 in the first case
        // leaves the steps at π/4. The accumulated phases π/4, π/2, 3π/4 lose (k+1) · 3π/8, giving
        // −π/8, −π/4, −3π/8.
        fsk._deal_fsk_modulation(c.freq, out);
        ASSERT_EQ(out.size(), c.phases.size());
        for (std::size_t k = 0; k < out.size(); ++k) {
            EXPECT_NEAR(std::arg(out[k]), c.phases[k], 1e-12) << k;
            // Every output sample has unit magnitude.
            EXPECT_NEAR(std::abs(out[k]), 1.0, 1e-12) << k;
        }
    }

    // A deviation beyond 2^31 Hz is used as it is: 3.5 GHz at 4 Gsymbol/s turns by 7pi/4 = -pi/4.
    ASSERT_TRUE(fsk.set_symbol_rate(4000000000u));
    ASSERT_TRUE(fsk.set_fsk_deviation(3.5e9));
    lib_iq_data_arr_t out;
    fsk._deal_fsk_modulation({{1.0, 0.0}}, out);
    ASSERT_EQ(out.size(), 1u);
    // 2π · 3.5e9 / 4e9 = 7π/4, which std::arg reports as −π/4.
    EXPECT_NEAR(std::arg(out[0]), -pi / 4, 1e-9);
}
