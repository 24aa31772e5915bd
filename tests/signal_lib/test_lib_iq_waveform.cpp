/*
 * Tests lib_iq_waveform_t, which runs its current modulation object, can resample that output to a
 * requested IQ rate, and keeps the IQ samples, their spectrum and RMS, and a real carrier-mixed
 * signal. Settings come through single setters or a whole lib_modulation_config_t record; then
 * generate_iq_waveform or generate_carrier_waveform is called and the results are read back
 * through getters. Several tests follow state across calls: settings carried between modulation
 * objects on a type switch, buffers handed out by take_iq_data or handed back by recycle_buffer,
 * and outputs emptied when any stage fails. Reports go to stdout and are captured so their text
 * can be checked.
 */
#include "lib_iq_waveform.h"
#include "plib.h"

#include "signal_test_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;
using brimvale_test::capture_stdout;

namespace {

constexpr fp64 k_peak = signal_test::k_modulation_peak;
using signal_test::largest_component;

lib_modulation_config_t qpsk_config(int32 symbols, uint32 ratio)
{
    lib_modulation_config_t config;
    config.modulator_type = 0;
    config.constellation_type = 3;
    config.symbol_length = symbols;
    config.oversampling_ratio = ratio;
    config.filter_type = 2;
    config.filter_alpha = 0.35;
    config.filter_length = 8;
    return config;
}

} // namespace

TEST(lib_iq_waveform, defaults_and_a_plain_generation)
{
    lib_iq_waveform_t builder;
    EXPECT_EQ(builder.get_modulator_type(), 0);
    EXPECT_FALSE(builder.get_rate_is_sample_rate());
    EXPECT_EQ(builder.get_iq_sample_rate(), 2000000u);
    EXPECT_EQ(builder.get_carrier_freq(), 20000000.0);
    EXPECT_EQ(builder.get_waveform_sample_rate(), 400000000u);
    // With rate_is_sample_rate false, the output rate is the IQ rate times the default ratio 2: 2
    // MHz × 2 = 4 MHz.
    EXPECT_EQ(builder.get_output_sample_rate(), 4000000u);

    // 512 symbols at ratio 2: 1024 IQ samples and a 1024-point spectrum.
    ASSERT_TRUE(builder.generate_iq_waveform());
    EXPECT_EQ(builder.get_iq_data().size(), 1024u);
    EXPECT_EQ(builder.get_spectrum_data().size(), 1024u);
    EXPECT_EQ(largest_component(builder.get_iq_data()), k_peak);
    // The spectrum is scaled so that its largest magnitude is 1, within 1e-12.
    fp64 spectrum_peak = 0.0;
    for (const auto& x : builder.get_spectrum_data())
        spectrum_peak = std::max(spectrum_peak, std::abs(x));
    EXPECT_NEAR(spectrum_peak, 1.0, 1e-12);

    // A regeneration of the same settings gives the same waveform.
    const lib_iq_data_arr_t first = builder.get_iq_data();
    ASSERT_TRUE(builder.generate_iq_waveform());
    EXPECT_EQ(builder.get_iq_data(), first);
}

TEST(lib_iq_waveform, taking_the_waveform_hands_it_over_and_leaves_nothing_stale)
{
    lib_iq_waveform_t builder;
    ASSERT_TRUE(builder.generate_iq_waveform());
    const lib_iq_data_arr_t expected = builder.get_iq_data();
    const lib_iq_data_arr_t spectrum = builder.get_spectrum_data();

    // Five dummy samples are put in first, so the check shows that take_iq_data replaces the
    // vector's contents rather than adding to them.
    lib_iq_data_arr_t taken(5, {1.0, 1.0});
    builder.take_iq_data(taken);
    EXPECT_EQ(taken, expected);
    // Taking the samples also drops the spectrum, so the builder keeps no spectrum of samples it
    // no longer holds.
    EXPECT_TRUE(builder.get_iq_data().empty());
    EXPECT_TRUE(builder.get_spectrum_data().empty());

    // The next generation is the same waveform, and its spectrum is taken afresh.
    ASSERT_TRUE(builder.generate_iq_waveform());
    EXPECT_EQ(builder.get_iq_data(), expected);
    EXPECT_EQ(builder.get_spectrum_data(), spectrum);
}

TEST(lib_iq_waveform, settings_survive_a_modulation_switch)
{
    lib_iq_waveform_t builder;
    lib_modulation_base_t* apsk = builder.get_current_modulation();
    ASSERT_TRUE(apsk->set_oversampling_ratio(4));
    ASSERT_TRUE(apsk->set_filter_type(2));
    ASSERT_TRUE(apsk->set_filter_alpha(0.35));
    ASSERT_TRUE(apsk->set_filter_length(16));
    ASSERT_TRUE(apsk->set_data_source_type(3)); // PN15
    ASSERT_TRUE(apsk->set_symbol_length(300));
    ASSERT_TRUE(apsk->set_symbol_rate(24000));
    // The APSK/QAM object accepts a deviation too, but the switch below does not carry it over:
    // the FSK object keeps its own 100.
    ASSERT_TRUE(apsk->set_fsk_deviation(777.0));

    // The switch copies ratio, filter, data source, symbol length and symbol rate onto the type-1
    // object, which is a different object from the type-0 one.
    ASSERT_TRUE(builder.set_modulation_type(1));
    lib_modulation_base_t* fsk = builder.get_current_modulation();
    ASSERT_NE(fsk, apsk);
    EXPECT_EQ(builder.get_modulator_type(), 1);
    EXPECT_EQ(fsk->get_oversampling_ratio(), 4u);
    EXPECT_EQ(fsk->get_filter_type(), 2);
    EXPECT_EQ(fsk->get_filter_alpha(), 0.35);
    EXPECT_EQ(fsk->get_filter_length(), 16u);
    EXPECT_EQ(fsk->get_data_source_type(), 3);
    EXPECT_EQ(fsk->get_symbol_length(), 300);
    EXPECT_EQ(fsk->get_symbol_rate(), 24000u);
    EXPECT_EQ(fsk->get_fsk_deviation(), 100.0); // its own
    // 26 is the FSK object's own constellation. The constellation type is not taken from the
    // APSK/QAM object.
    EXPECT_EQ(fsk->get_constellation_type(), 26);
    ASSERT_TRUE(builder.generate_iq_waveform());
    // 300 symbols × ratio 4 = 1200 samples.
    EXPECT_EQ(builder.get_iq_data().size(), 1200u);

    // Custom bits travel with data source 6; Gray reaches the APSK/QAM modulation again.
    ASSERT_TRUE(fsk->set_data_source_type(6));
    ASSERT_TRUE(fsk->set_custom_bit_arr({1, 1, 0}));
    ASSERT_TRUE(builder.set_modulation_type(2));
    EXPECT_EQ(builder.get_current_modulation()->get_custom_bit_arr(), (std::vector<std::uint8_t>{1, 1, 0}));
    ASSERT_TRUE(builder.get_current_modulation()->set_gray_code_enable(true));
    ASSERT_TRUE(builder.set_modulation_type(0));
    // Returning to type 0 gives back the very first object, now holding the Gray setting made on
    // type 2 and data source 6.
    EXPECT_EQ(builder.get_current_modulation(), apsk);
    EXPECT_TRUE(apsk->get_gray_code_enable());
    EXPECT_EQ(apsk->get_data_source_type(), 6);

    // Type 3 is refused with a report, and the current modulation stays the type-0 object.
    const std::string text = capture_stdout([&] { EXPECT_FALSE(builder.set_modulation_type(3)); });
    EXPECT_EQ(text, "lib_iq_waveform_t::set_modulation_type Report: Illegal Modulation Type!\n");
    EXPECT_EQ(builder.get_current_modulation(), apsk);
}

TEST(lib_iq_waveform, a_reused_builder_gives_what_a_fresh_one_gives)
{
    // Regenerations reuse their working arrays: growing, shrinking, unfiltered (the shaping
    // done in place), another modulation and the resample path must all come out exactly as
    // from a new builder, and the modulation's own output array stays empty.
    struct {
        int32 modulator;
        int32 constellation;
        int32 symbols;
        uint32 ratio;
        int32 filter;
        bool resample;
    } steps[] = {
        {0, 3, 3000, 8, 2, false}, {0, 17, 40, 4, 2, false}, {0, 3, 3000, 8, 0, false}, {0, 19, 2500, 8, 1, false},
        {1, 26, 900, 4, 3, false}, {1, 27, 900, 4, 0, false}, {2, 31, 3000, 8, 2, false}, {0, 4, 700, 6, 4, true},
        {0, 3, 3000, 8, 2, false}, {0, 19, 20000, 8, 2, false}, {1, 26, 20000, 8, 1, false},
        {0, 4, 20000, 8, 2, false},
    };
    lib_iq_waveform_t reused;
    for (const auto& step : steps) {
        SCOPED_TRACE("constellation " + std::to_string(step.constellation) + ", filter " + std::to_string(step.filter));
        lib_modulation_config_t config = qpsk_config(step.symbols, step.ratio);
        config.modulator_type = step.modulator;
        config.constellation_type = step.constellation;
        config.filter_type = step.filter;
        config.custom_constellation = {{0, {1.0, 0.5}}, {1, {-0.25, 1.0}}, {2, {-1.0, -0.5}}, {3, {0.5, -1.0}}};
        config.rate_is_sample_rate = step.resample;
        config.iq_rate = 30000; // from 5000 x 6: up 1, down 1
        config.carrier_freq = 1.0;
        // A new builder in each step is the reference that the reused builder must match sample
        // for sample.
        lib_iq_waveform_t fresh;
        ASSERT_TRUE(fresh.set_iq_waveform_config(config));
        ASSERT_TRUE(fresh.generate_iq_waveform());
        ASSERT_TRUE(reused.set_iq_waveform_config(config));
        // Storage handed back with stale samples of the very size: all of it is overwritten.
        lib_iq_data_arr_t stale(fresh.get_iq_data().size(), {7.0, -7.0});
        // recycle_buffer takes over the vector and leaves the caller's copy empty. The stale
        // values must not show up in the next waveform.
        reused.recycle_buffer(stale);
        EXPECT_TRUE(stale.empty());
        ASSERT_TRUE(reused.generate_iq_waveform());
        EXPECT_EQ(reused.get_iq_data().size(), fresh.get_iq_data().size());
        // Compared with == so that a mismatch fails without gtest printing arrays of up to 160000
        // samples.
        EXPECT_TRUE(reused.get_iq_data() == fresh.get_iq_data());
        // The RMS measured on the way is the one a pass over the samples gives.
        EXPECT_EQ(reused.get_iq_rms(), plib_t::get_complex_array_rms(reused.get_iq_data()));
        // After generation the modulation's own output array is empty; the samples are held by the
        // builder.
        EXPECT_TRUE(reused.get_current_modulation()->get_modulated_data().empty());

        // The modulation run on its own keeps its output the same way.
        lib_modulation_base_t& modulation = *reused.get_current_modulation();
        ASSERT_TRUE(modulation.deal_modulation());
        // On the resample step the builder's output has passed through the resampler, so it is not
        // compared with the modulation's raw output.
        if (!step.resample) {
            EXPECT_TRUE(modulation.get_modulated_data() == fresh.get_iq_data());
        }
    }
}

TEST(lib_iq_waveform, configuration_selects_the_modulation)
{
    lib_iq_waveform_t builder;
    lib_modulation_config_t config = qpsk_config(100, 4);
    config.modulator_type = 1;
    config.constellation_type = 28;
    config.fsk_deviation = 2500.0;
    config.symbol_rate = 10000;
    ASSERT_TRUE(builder.set_modulation_config(config));
    EXPECT_EQ(builder.get_modulator_type(), 1);
    EXPECT_EQ(builder.get_current_modulation()->get_constellation_type(), 28);
    // Constellation 28 carries two bits per symbol.
    EXPECT_EQ(builder.get_current_modulation()->get_bits_per_symbol(), 2);
    // The output rate does not follow the record's symbol rate of 10000: it is the IQ rate of 2
    // MHz times ratio 4, because rate_is_sample_rate stays false.
    EXPECT_EQ(builder.get_output_sample_rate(), 2000000u * 4);

    // Modulator 7 is refused by set_modulation_type, inside the record, and the builder stays on
    // type 1.
    config.modulator_type = 7;
    const std::string text = capture_stdout([&] { EXPECT_FALSE(builder.set_modulation_config(config)); });
    EXPECT_EQ(text, "lib_iq_waveform_t::set_modulation_type Report: Illegal Modulation Type!\n");
    EXPECT_EQ(builder.get_modulator_type(), 1);
}

TEST(lib_iq_waveform, resamples_to_the_iq_rate_when_asked)
{
    lib_iq_waveform_t builder;
    lib_modulation_config_t config = qpsk_config(512, 4);
    // 5000 symbols/s × ratio 4 is a 20 kHz waveform before resampling, 2048 samples long.
    config.symbol_rate = 5000;
    ASSERT_TRUE(builder.set_modulation_config(config));
    ASSERT_TRUE(builder.generate_iq_waveform());
    const lib_iq_data_arr_t plain = builder.get_iq_data();

    // 20 kHz to 40 kHz: up 2, down 1, twice the samples.
    ASSERT_TRUE(builder.set_rate_is_sample_rate(true));
    ASSERT_TRUE(builder.set_iq_sample_rate(40000));
    EXPECT_EQ(builder.get_output_sample_rate(), 40000u);
    ASSERT_TRUE(builder.generate_iq_waveform());
    const lib_iq_data_arr_t& resampled = builder.get_iq_data();
    ASSERT_EQ(resampled.size(), 2 * plain.size());
    // The 2048 samples become 4096, and the spectrum takes the resampled length.
    EXPECT_EQ(builder.get_spectrum_data().size(), 4096u);
    // The band-limited waveform keeps its samples at the even positions.
    fp64 worst = 0.0;
    // Only samples 64 to size − 65 are compared, where each even resampled sample must lie within
    // 0.02 of the plain one.
    for (std::size_t k = 64; k + 64 < plain.size(); ++k)
        worst = std::max(worst, std::abs(resampled[2 * k] - plain[k]));
    EXPECT_LT(worst, 0.02);

    // 20 kHz to 30 kHz: up 3, down 2.
    ASSERT_TRUE(builder.set_iq_sample_rate(30000));
    ASSERT_TRUE(builder.generate_iq_waveform());
    // 2048 × 3 / 2 = 3072 samples.
    EXPECT_EQ(builder.get_iq_data().size(), 3072u);
}

TEST(lib_iq_waveform, a_failed_stage_fails_the_generation)
{
    struct {
        const char* name;
        void (*setup)(lib_iq_waveform_t&);
        const char* report;
    } cases[] = {
        {"empty custom bits",
         [](lib_iq_waveform_t& b) {
             b.get_current_modulation()->set_data_source_type(6);
             b.get_current_modulation()->set_custom_bit_arr({});
         },
         "The modulation produced no waveform!"},
        {"beyond the sample limit",
         [](lib_iq_waveform_t& b) { b.get_current_modulation()->set_symbol_length(INT_MAX); },
         "exceeds the limit of"},
        {"no resampling factors",
         [](lib_iq_waveform_t& b) {
             b.set_rate_is_sample_rate(true);
             // There are no usable up and down factors from the 10000 Hz waveform of this record
             // to a 1 Hz target.
             b.set_iq_sample_rate(1);
         },
         "No resampling factors from 10000 Hz to 1 Hz for 1024 samples!"},
        {"a rate beyond 32 bits",
         [](lib_iq_waveform_t& b) {
             b.set_rate_is_sample_rate(true);
             // 4e9 symbols/s × ratio 2 = 8e9 Hz, which does not fit in 32 bits, so resampling is
             // refused.
             b.get_current_modulation()->set_symbol_rate(4000000000u);
         },
         "A waveform at 8000000000 Hz cannot be resampled!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lib_iq_waveform_t builder;
        ASSERT_TRUE(builder.set_modulation_config(qpsk_config(512, 2)));
        // A complete waveform is built first, so the empty checks below show that a failure also
        // clears earlier results.
        ASSERT_TRUE(builder.generate_iq_waveform()); // a full waveform first
        c.setup(builder);
        const std::string text = capture_stdout([&] { EXPECT_FALSE(builder.generate_iq_waveform()); });
        EXPECT_NE(text.find(c.report), std::string::npos) << text;
        EXPECT_TRUE(builder.get_iq_data().empty());
        EXPECT_TRUE(builder.get_spectrum_data().empty());
    }
}

TEST(lib_iq_waveform, rate_and_carrier_setters)
{
    lib_iq_waveform_t builder;
    std::string text = capture_stdout([&] { EXPECT_FALSE(builder.set_iq_sample_rate(0)); });
    EXPECT_EQ(text, "lib_iq_waveform_t::set_iq_sample_rate Report: IQ Sample Rate should NOT be zero!\n");
    EXPECT_EQ(builder.get_iq_sample_rate(), 2000000u);

    // Negative, zero, a tiny positive 1e-13 and NaN are all refused with the same report.
    for (const fp64 refused : {-1.0, 0.0, 1e-13, std::nan("")}) {
        text = capture_stdout([&] { EXPECT_FALSE(builder.set_carrier_freq(refused)); });
        EXPECT_EQ(text, "lib_iq_waveform_t::set_carrier_freq Report: Carrier wave frequency should be positive!\n");
    }
    text = capture_stdout([&] { EXPECT_TRUE(builder.set_carrier_freq(1e6)); }); // below 4 MHz: a warning
    EXPECT_EQ(text, "lib_iq_waveform_t::set_carrier_freq Report: Carrier wave frequency is lower than IQ sample rate!\n");
    EXPECT_EQ(builder.get_carrier_freq(), 1e6);

    // 999999 Hz is below the 1 MHz carrier set above, so it is refused and the rate stays at 400
    // MHz.
    text = capture_stdout([&] { EXPECT_FALSE(builder.set_waveform_sample_rate(999999)); });
    EXPECT_EQ(text, "lib_iq_waveform_t::set_waveform_sample_rate Report: Waveform sample rate is lower than signal "
                    "frequency!\n");
    EXPECT_EQ(builder.get_waveform_sample_rate(), 400000000u);

    // The whole record: modulation first, then flag, IQ rate, carrier and its sample rate.
    lib_modulation_config_t config = qpsk_config(64, 4);
    config.rate_is_sample_rate = true;
    config.iq_rate = 0;
    config.carrier_freq = 5e7;
    config.waveform_sample_rate = 200000000;
    // The record fails on iq_rate 0, yet the flag, carrier and waveform rate are still applied.
    // Every step runs, and the result is their conjunction.
    EXPECT_FALSE(builder.set_iq_waveform_config(config));
    EXPECT_TRUE(builder.get_rate_is_sample_rate());
    EXPECT_EQ(builder.get_carrier_freq(), 5e7);
    EXPECT_EQ(builder.get_waveform_sample_rate(), 200000000u);
    config.iq_rate = 3000000;
    // With a nonzero IQ rate the same record succeeds.
    EXPECT_TRUE(builder.set_iq_waveform_config(config));
    EXPECT_EQ(builder.get_iq_sample_rate(), 3000000u);
}

TEST(lib_iq_waveform, carrier_up_conversion)
{
    lib_iq_waveform_t builder;
    ASSERT_TRUE(builder.set_modulation_config(qpsk_config(16, 2)));
    // Ratio 2 at 1 MHz gives 2 MHz output, and 16 symbols give 32 IQ samples.
    ASSERT_TRUE(builder.set_iq_sample_rate(1000000)); // output 2 MHz
    ASSERT_TRUE(builder.set_carrier_freq(3e6));
    ASSERT_TRUE(builder.generate_carrier_waveform());
    const lib_iq_data_arr_t& iq = builder.get_iq_data();
    const lib_iq_data_arr_t& carrier = builder.get_carrier_signal();
    ASSERT_EQ(iq.size(), 32u);
    ASSERT_EQ(carrier.size(), 200u * 32); // 400 MHz / 2 MHz per IQ sample
    for (std::size_t i : {std::size_t(0), std::size_t(199), std::size_t(200), std::size_t(4321), std::size_t(6399)}) {
        // Expected value: the real part of iq[i / 200] · e^{jφ}, with φ = 2π · 3 MHz · i / 400
        // MHz. Indices 199 and 200 sit on either side of an IQ sample boundary, and 6399 is the
        // last sample.
        const fp64 phi = 2.0 * 3.14159265358979323846 * 3e6 * fp64(i) / 4e8;
        const auto& s = iq[i / 200];
        EXPECT_NEAR(carrier[i].real(), s.real() * std::cos(phi) - s.imag() * std::sin(phi), 1e-12) << i;
        // The carrier signal is real: its imaginary part is exactly zero.
        EXPECT_EQ(carrier[i].imag(), 0.0);
    }

    // A carrier sample rate below the output sample rate.
    ASSERT_TRUE(builder.set_carrier_freq(1.0));
    // 1 MHz is below the 2 MHz output rate, so the carrier stage fails and the carrier signal is
    // left empty.
    ASSERT_TRUE(builder.set_waveform_sample_rate(1000000));
    const std::string text = capture_stdout([&] { EXPECT_FALSE(builder.generate_carrier_waveform()); });
    EXPECT_NE(text.find("lib_iq_waveform_t::_generate_modulated_signal Report: Carrier Wave Sampling Freqency is too "
                        "low!\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(builder.get_carrier_signal().empty());
}
