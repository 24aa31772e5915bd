// A setting edited after a generation takes full effect at the next one: the LE generator keeps
// its GFSK modulator (pulse and phase tables) and its packet's bits, symbols and burst from one
// Update to the next, the BR/EDR generator its PN sources and packet type record;
// what they keep must follow the settings it was made from.
#include "bluetooth_br_edr_waveform.h"
#include "bluetooth_le_waveform.h"
#include "edit_after_generation.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace dsq;
using brimvale_test::expect_edits_regenerate;
using brimvale_test::generate_samples;
using brimvale_test::samples_t;
using brimvale_test::setting_edit_t;

using le_t = bluetooth_le_waveform_t;
using br_edr_t = bluetooth_br_edr_waveform_t;

TEST(BluetoothEditAfterGeneration, LeTakesEveryEdit)
{
    const auto base = [](le_t&) {};
    expect_edits_regenerate<le_t>(
        base, generate_samples<le_t>,
        {
            {"LE 2M", [](le_t& g) { g.set_packet_format(k_le_2m); }},
            {"LE Coded", [](le_t& g) { g.set_packet_format(k_le_coded); }},
            {"oversampling ratio", [](le_t& g) { g.set_oversampling_ratio(6); }},
            {"modulation index", [](le_t& g) { g.set_modulation_index(0.45); }},
            {"frequency offset", [](le_t& g) { g.set_frequency_offset(25000); }},
            {"frequency drift", [](le_t& g) {
                 g.set_frequency_drift_state(true);
                 g.set_frequency_drift_deviation(20000);
             }},
            {"symbol timing error", [](le_t& g) { g.set_symbol_timing_error(30); }},
            {"bursting off", [](le_t& g) { g.set_bursting_active(false); }},
            {"power ramp", [](le_t& g) { g.set_power_ramp(2); }},
            {"idle interval", [](le_t& g) { g.set_idle_interval(300); }},
            {"whitening", [](le_t& g) { g.set_data_whitening(true); }},
            {"advertising channel", [](le_t& g) { g.set_channel_type(k_le_advertising); }},
            {"data channel", [](le_t& g) { g.set_channel_type(k_le_data); }},
        });
}

// A coded packet is long enough for the modulator's phase tables, which follow the index too.
TEST(BluetoothEditAfterGeneration, LeCodedTakesEveryEdit)
{
    const auto base = [](le_t& g) { g.set_packet_format(k_le_coded); };
    expect_edits_regenerate<le_t>(base, generate_samples<le_t>,
                                  {
                                      {"modulation index", [](le_t& g) { g.set_modulation_index(0.55); }},
                                      {"oversampling ratio", [](le_t& g) { g.set_oversampling_ratio(3); }},
                                      {"coding indicator", [](le_t& g) { g.set_coding_indicator(true); }},
                                  });
}

TEST(BluetoothEditAfterGeneration, BrEdrTakesEveryEdit)
{
    const auto base = [](br_edr_t&) {};
    expect_edits_regenerate<br_edr_t>(
        base, generate_samples<br_edr_t>,
        {
            {"EDR", [](br_edr_t& g) { g.set_bluetooth_mode(br_edr_t::k_enhanced_data_rate); }},
            {"oversampling ratio", [](br_edr_t& g) { g.set_oversampling_ratio(6); }},
            {"modulation index", [](br_edr_t& g) { g.set_modulation_index(0.28); }},
            {"frequency offset", [](br_edr_t& g) { g.set_frequency_offset(-30000); }},
            {"frequency drift", [](br_edr_t& g) {
                 g.set_frequency_drift_state(true);
                 g.set_frequency_drift_deviation(20000);
             }},
            {"symbol timing error", [](br_edr_t& g) { g.set_symbol_timing_error(20); }},
            {"bursting off", [](br_edr_t& g) { g.set_bursting_active(false); }},
            {"power ramp", [](br_edr_t& g) { g.set_power_ramp(2); }},
            {"whitening", [](br_edr_t& g) { g.set_data_whitening(true); }},
            {"PN15 payload", [](br_edr_t& g) { g.set_packet_data_type(br_edr_t::k_pn15); }},
            {"LAP", [](br_edr_t& g) { g.set_lap(0x123456); }},
            {"ACL packet type", [](br_edr_t& g) { g.set_br_acl_packet_type(7); }},
        });
}

} // namespace
