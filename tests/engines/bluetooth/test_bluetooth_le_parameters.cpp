// LE RF parameters and the waveform object: settling bounds, the Dirty Transmitter list, the
// notification of every setter, the sample rate, IQ mapping and the ".ARB" header.
#include "files_io/arb_file_writer.h"
#include "le_generation_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace le_test;
using set_t = dsq::bluetooth_le_dirty_transmitter_param_t;

// Each row sets the ramp first and then asks for a settling. The minimum bound must follow the
// ramp after it is clamped to 0..10, the maximum must stay 20, and the settling must be clamped
// into that range. For example, ramp 3 with a request of 25 gives bounds 3..20 and settling 20,
// while ramp -4 clamps to 0 and a request of -1 then lands on 0.
TEST(le_parameters, settling_is_bounded_by_the_ramp_and_twenty)
{
    struct settling_case_t {
        int ramp;
        int settling_request;
        // lowest and highest are the expected minimum and maximum of the bounds; settling is the
        // value the setter should store.
        int lowest, highest, settling;
    };
    const settling_case_t cases[] = {
        {6, 6, 6, 20, 6},      // defaults
        {10, 6, 10, 20, 10},   // a longer ramp lifts the settling
        {0, 0, 0, 20, 0},
        {3, 25, 3, 20, 20},
        {-4, -1, 0, 20, 0},    // the ramp clamps to 0 first
        {99, 15, 10, 20, 15},  // the ramp clamps to 10
    };
    for (const settling_case_t& c : cases) {
        waveform_t w;
        // The ramp goes in before the settling so the request is clamped against the bounds that
        // ramp produces; the row {10, 6, ...} shows a request of 6 lifted to 10.
        w.set_power_ramp(c.ramp);
        w.set_power_settling(c.settling_request);
        const auto& bounds = w.get_power_settling_bounds();
        EXPECT_EQ(c.lowest, bounds.minimum) << c.ramp;
        EXPECT_EQ(c.highest, bounds.maximum) << c.ramp;
        EXPECT_EQ(c.settling, w.get_power_settling()) << c.ramp << " " << c.settling_request;
        // Whatever ramp was set, the default reported with the bounds must not lie below the
        // minimum.
        EXPECT_LE(bounds.minimum, bounds.default_value);
    }
}

// A list with other than 10 sets, or with a NaN modulation index, is refused: the setter returns
// false, prints a report and keeps the stored list. A valid list is stored with each field clamped
// rather than refused.
TEST(le_parameters, dirty_transmitter_list_is_refused_or_clamped)
{
    waveform_t w;
    const std::vector<set_t> defaults = w.get_dirty_transmitter_params();
    ASSERT_EQ(10u, defaults.size());
    EXPECT_EQ((set_t{true, 100000, 0.5, 50}), defaults[0]);
    EXPECT_EQ((set_t{false, -100000, 0.55, 50}), defaults[9]);

    // Nine sets is one short, so the size check refuses the list and prints its error line to
    // stdout.
    std::vector<set_t> nine(defaults.begin(), defaults.begin() + 9);
    bool ok = true;
    std::string out = brimvale_test::capture_stdout([&] { ok = w.set_dirty_transmitter_params(nine); });
    EXPECT_FALSE(ok);
    EXPECT_EQ("error: Dirty Transmitter set number != 10\n", out);

    std::vector<set_t> with_nan = defaults;
    with_nan[4].modulation_index = std::numeric_limits<double>::quiet_NaN();
    out = brimvale_test::capture_stdout([&] { ok = w.set_dirty_transmitter_params(with_nan); });
    EXPECT_FALSE(ok);
    EXPECT_EQ("bluetooth_le_parameters_t::set_dirty_transmitter_params Report: A modulation index is not a number!\n",
              out);
    // Both refused calls left the default list in place.
    EXPECT_EQ(defaults, w.get_dirty_transmitter_params());

    std::vector<set_t> wild = defaults;
    wild[2] = {true, -250000, 0.1, 70};
    wild[7] = {false, 300000, 0.9, -90};
    EXPECT_TRUE(w.set_dirty_transmitter_params(wild));
    const std::vector<set_t> stored = w.get_dirty_transmitter_params();
    // Set 2 clamps: offset -250000 becomes -100000, modulation index 0.1 becomes 0.45 and 70
    // becomes 50. In set 7, 300000 becomes 100000, 0.9 becomes 0.55 and -90 becomes -50. Each
    // state flag is kept.
    EXPECT_EQ((set_t{true, -100000, 0.45, 50}), stored[2]);
    EXPECT_EQ((set_t{false, 100000, 0.55, -50}), stored[7]);
    // After the edit, two sets in the stored list are active.
    EXPECT_EQ(2u, w.count_active_dirty_sets());
}

// A NaN request is ignored and the previous index stays, while a finite request above the range is
// clamped to 0.55.
TEST(le_parameters, a_nan_modulation_index_changes_nothing)
{
    waveform_t w;
    w.set_modulation_index(0.47);
    w.set_modulation_index(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.47, w.get_modulation_index());
    w.set_modulation_index(0.9);
    EXPECT_EQ(0.55, w.get_modulation_index());
}

// before runs before the callback is installed, so its notifications are not counted; change runs
// afterwards, and calls is the count it must produce.
struct notify_case_t {
    const char* name;
    std::function<void(waveform_t&)> before; // not counted
    std::function<void(waveform_t&)> change;
    int calls;
};

// In these rows a setter notifies once when the stored value changes and the parameter is in
// effect. Ramp and settling count only while bursting is on, drift fields only while drift is on
// with a nonzero deviation, and Dirty Transmitter fields only while Dirty Transmitter is on. A
// request clamped to the value already stored, a refused list and the waveform name raise nothing.
TEST(le_parameters, each_setter_notifies_as_its_rule_says)
{
    const auto nothing = [](waveform_t&) {};
    // Deviation is set before the state because turning drift on with zero deviation raises no
    // notification, as the "drift on without deviation" row shows.
    const auto drift_on = [](waveform_t& w) {
        w.set_frequency_drift_deviation(5000);
        w.set_frequency_drift_state(true);
    };
    // A fresh object supplies the default sets, and other_sets is a copy with set 3 switched on
    // for the "sets" rows to store.
    const std::vector<set_t> sets = waveform_t().get_dirty_transmitter_params();
    std::vector<set_t> other_sets = sets;
    other_sets[3].state = true;
    const notify_case_t cases[] = {
        {"bursting off", nothing, [](waveform_t& w) { w.set_bursting_active(false); }, 1},
        {"bursting unchanged", nothing, [](waveform_t& w) { w.set_bursting_active(true); }, 0},
        {"ramp, bursting", nothing, [](waveform_t& w) { w.set_power_ramp(9); }, 1},
        {"ramp, not bursting", [](waveform_t& w) { w.set_bursting_active(false); },
         [](waveform_t& w) { w.set_power_ramp(9); }, 0},
        {"settling, bursting", nothing, [](waveform_t& w) { w.set_power_settling(12); }, 1},
        {"settling, not bursting", [](waveform_t& w) { w.set_bursting_active(false); },
         [](waveform_t& w) { w.set_power_settling(12); }, 0},
        // The lower bound is the ramp (6): the settling stays where it is.
        {"settling clamped to its value", nothing, [](waveform_t& w) { w.set_power_settling(2); }, 0},
        {"modulation index", nothing, [](waveform_t& w) { w.set_modulation_index(0.52); }, 1},
        {"modulation index NaN", nothing,
         [](waveform_t& w) { w.set_modulation_index(std::numeric_limits<double>::quiet_NaN()); }, 0},
        {"drift on without deviation", nothing, [](waveform_t& w) { w.set_frequency_drift_state(true); }, 0},
        {"drift on with deviation", [](waveform_t& w) { w.set_frequency_drift_deviation(5000); },
         [](waveform_t& w) { w.set_frequency_drift_state(true); }, 1},
        {"drift type, drift off", [](waveform_t& w) { w.set_frequency_drift_deviation(5000); },
         [](waveform_t& w) { w.set_frequency_drift_type(1); }, 0},
        {"drift type, drift on", drift_on, [](waveform_t& w) { w.set_frequency_drift_type(1); }, 1},
        {"drift rate, drift on", drift_on, [](waveform_t& w) { w.set_frequency_drift_rate(625); }, 1},
        {"drift rate, no deviation", [](waveform_t& w) { w.set_frequency_drift_state(true); },
         [](waveform_t& w) { w.set_frequency_drift_rate(625); }, 0},
        {"drift deviation, drift off", nothing, [](waveform_t& w) { w.set_frequency_drift_deviation(100); }, 0},
        {"drift deviation, drift on", [](waveform_t& w) { w.set_frequency_drift_state(true); },
         [](waveform_t& w) { w.set_frequency_drift_deviation(100); }, 1},
        {"frequency offset", nothing, [](waveform_t& w) { w.set_frequency_offset(-4000); }, 1},
        {"frequency offset clamped to its value", [](waveform_t& w) { w.set_frequency_offset(100000); },
         [](waveform_t& w) { w.set_frequency_offset(200000); }, 0},
        {"symbol timing error", nothing, [](waveform_t& w) { w.set_symbol_timing_error(20); }, 1},
        {"Dirty Transmitter on", nothing, [](waveform_t& w) { w.set_dirty_transmitter_state(true); }, 1},
        {"packets per set, Dirty Transmitter off", nothing,
         [](waveform_t& w) { w.set_number_of_packets_per_set(50); }, 0},
        {"packets per set, Dirty Transmitter on", [](waveform_t& w) { w.set_dirty_transmitter_state(true); },
         [](waveform_t& w) { w.set_number_of_packets_per_set(50); }, 1},
        {"sets, Dirty Transmitter off", nothing,
         [other_sets](waveform_t& w) { w.set_dirty_transmitter_params(other_sets); }, 0},
        {"sets, Dirty Transmitter on", [](waveform_t& w) { w.set_dirty_transmitter_state(true); },
         [other_sets](waveform_t& w) { w.set_dirty_transmitter_params(other_sets); }, 1},
        {"sets refused", [](waveform_t& w) { w.set_dirty_transmitter_state(true); },
         [sets](waveform_t& w) {
             // Three sets fail the size check, so the expected count is 0; capturing the printed
             // error keeps it out of the test output.
             brimvale_test::capture_stdout([&] { w.set_dirty_transmitter_params({sets.begin(), sets.begin() + 3}); });
         },
         0},
        {"IQ map", nothing, [](waveform_t& w) { w.set_iq_map(5); }, 1},
        {"IQ map unchanged", [](waveform_t& w) { w.set_iq_map(1); }, [](waveform_t& w) { w.set_iq_map(1); }, 0},
        {"oversampling ratio", nothing, [](waveform_t& w) { w.set_oversampling_ratio(20); }, 1},
        {"oversampling ratio clamped to its value", [](waveform_t& w) { w.set_oversampling_ratio(2); },
         [](waveform_t& w) { w.set_oversampling_ratio(-7); }, 0},
        {"waveform name", nothing, [](waveform_t& w) { w.set_waveform_name("quiet"); }, 0},
        {"packet format", nothing, [](waveform_t& w) { w.set_packet_format(dsq::k_le_2m); }, 1},
        {"idle interval", nothing, [](waveform_t& w) { w.set_idle_interval(1000); }, 1},
    };
    for (const notify_case_t& c : cases) {
        // Each row gets its own waveform so that state left by one row cannot change the next.
        waveform_t w;
        c.before(w);
        int calls = 0;
        // A true notification adds 1 and a false one adds 100, so a notification that reports no
        // change shows up as a large count instead of passing silently.
        w.set_callback([&calls](bool changed) { calls += changed ? 1 : 100; });
        c.change(w);
        EXPECT_EQ(c.calls, calls) << c.name;
    }
}

// A default object has an empty name, map 0 and ratio 10 on a 1e6 symbol rate, so the sample rate
// is 10e6 and the waveform holds 625 × 10 = 6250 samples.
TEST(le_waveform, a_new_object_is_complete)
{
    waveform_t w;
    EXPECT_EQ("", w.get_waveform_name());
    EXPECT_EQ(0, w.get_iq_map());
    EXPECT_EQ(10, w.get_oversampling_ratio());
    EXPECT_EQ(1e6, w.get_symbol_rate());
    EXPECT_EQ(10e6, w.get_sample_rate());
    EXPECT_EQ(6250u, w.get_total_sample_points());
}

// The ratio is clamped to 2..100, and both the rates and the sample count follow it. Sample rate =
// symbol rate × ratio, and points = 625 × ratio, doubled on 2M. For example, 37 on 2M gives 74e6
// samples per second and 46250 points.
TEST(le_waveform, oversampling_ratio_sets_the_rates_and_counts)
{
    struct ratio_case_t {
        int request;
        int stored;
    };
    for (const ratio_case_t c : {ratio_case_t{1, 2}, {500, 100}, {-3, 2}, {37, 37}}) {
        for (const int phy : {dsq::k_le_1m, dsq::k_le_2m}) {
            waveform_t w;
            w.set_packet_format(phy);
            w.set_oversampling_ratio(c.request);
            const double symbol_rate = phy == dsq::k_le_2m ? 2e6 : 1e6;
            EXPECT_EQ(c.stored, w.get_oversampling_ratio());
            EXPECT_EQ(symbol_rate, w.get_symbol_rate());
            EXPECT_EQ(symbol_rate * c.stored, w.get_sample_rate());
            EXPECT_EQ(dsq::uint64(625 * c.stored) * (phy == dsq::k_le_2m ? 2 : 1), w.get_total_sample_points());
        }
    }
}

TEST(le_waveform, inverted_map_negates_every_q)
{
    waveform_t normal;
    waveform_t inverted;
    inverted.set_iq_map(1);
    const lib_iq_data_arr_t a = generate(normal);
    const lib_iq_data_arr_t b = generate(inverted);
    ASSERT_EQ(a.size(), b.size());
    std::size_t zeros = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        ASSERT_EQ(a[n].real(), b[n].real());
        ASSERT_EQ(a[n].imag(), -b[n].imag());
        // Sign bits are compared as well because a zero Q equals its negation; the inverted map
        // must give a zero of the opposite sign.
        ASSERT_EQ(std::signbit(a[n].imag()), !std::signbit(b[n].imag())) << n;
        zeros += a[n].imag() == 0.0;
    }
    EXPECT_GT(zeros, 1000u); // the idle time
}

// get_iq_data prints the size of the array it fills, which is 6250 samples for the default object.
TEST(le_waveform, get_iq_data_prints_the_size)
{
    waveform_t w;
    lib_iq_data_arr_t iq;
    const std::string out = brimvale_test::capture_stdout([&] { ASSERT_TRUE(w.get_iq_data(iq)); });
    EXPECT_NE(std::string::npos, out.find("iq_data.size() = 6250\n")) << out;
}

// The header is the shared writer header for the file name, then the sample rate, then the IQData
// tag. An empty name gives CurrentSettings; other names lose commas, CR and LF before .ARB is
// added, so "a,b\r\nc" becomes abc.ARB.
TEST(le_waveform, arb_header_names_the_file_and_the_sample_rate)
{
    struct header_case_t {
        std::string name;
        int ovs;
        int phy;
        std::string file_name;
        std::string rate;
    };
    // Traced rates: 10 × 1e6 = 10000000 and 37 × 2e6 = 74000000. The coded PHY at ratio 2 gives
    // 2000000, so coded runs on the 1e6 symbol rate here.
    const header_case_t cases[] = {
        {"", 10, dsq::k_le_1m, "CurrentSettings", "10000000"},
        {"abc", 37, dsq::k_le_2m, "abc.ARB", "74000000"},
        {"a,b\r\nc", 2, dsq::k_le_coded, "abc.ARB", "2000000"},
    };
    for (const header_case_t& c : cases) {
        waveform_t w;
        w.set_waveform_name(c.name);
        w.set_oversampling_ratio(c.ovs);
        // The packet format is set after the ratio, and the header still uses the stored ratio
        // times the new PHY's symbol rate.
        w.set_packet_format(c.phy);
        std::string header;
        const std::string out = brimvale_test::capture_stdout([&] { header = w.get_arb_file_header(); });
        EXPECT_EQ(dsq::get_arb_file_header(c.file_name, 1) + "SampleRate," + c.rate + ",IQData,", header);
        EXPECT_NE(std::string::npos, header.find(c.file_name + ",")) << header;
        // The method also echoes the header to stdout, after the prefix "file_header = ".
        EXPECT_EQ("file_header = " + header + "\n", out);
    }
}

} // namespace
