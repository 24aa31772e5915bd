/*
 * Checks the pulse-shaping tap generators and the filtering routines of lib_filter_t against
 * closed-form values and slow reference computations. Local helpers measure tap energy, tap sum
 * and symmetry, and build a direct cyclic convolution that the FFT-based deal_filter output is
 * compared with. The static shape generators share one call signature, so a table of cases drives
 * them through std::function. The object tests configure the filter through its setters before
 * calling _generate_filter, deal_pulse_shaping or deal_filter. Refusals are checked by capturing
 * stdout and matching the printed report line exactly.
 */
#include "lib_filter.h"
#include "signal_test_data.h"

#include "lib_convolution.h"
#include "plib.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using dsq::common_lib::lib_filter_t;

namespace {

using signal_test::random_samples;

const fp64 k_pi = 3.14159265358979323846;

// Sum of |t|^2 over all taps; the shape tests expect 1 whenever the generator was asked to
// normalise.
fp64 energy(const lib_iq_data_arr_t& taps)
{
    fp64 sum = 0.0;
    for (const auto& t : taps)
        sum += std::norm(t);
    return sum;
}

// Gives the DC gain of the taps; the default-constructed complex starts at zero, so an empty array
// gives 0.
std::complex<fp64> sum_of(const lib_iq_data_arr_t& taps)
{
    std::complex<fp64> sum;
    for (const auto& t : taps)
        sum += t;
    return sum;
}

// Compares tap i with tap n-1-i, so each pair is checked twice; for odd lengths the middle tap is
// compared with itself.
void expect_real_and_symmetric(const lib_iq_data_arr_t& taps)
{
    const std::size_t n = taps.size();
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(taps[i].imag(), 0.0) << i;
        EXPECT_NEAR(taps[i].real(), taps[n - 1 - i].real(), 1e-15) << i;
    }
}

// y_i = sum_k h_k x[(i + M/2 - k) mod N]: cyclic filtering with the filter delay removed.
lib_iq_data_arr_t cyclic_reference(const lib_iq_data_arr_t& x, const lib_iq_data_arr_t& h)
{
    const long n = long(x.size());
    const long delay = long(h.size() / 2);
    lib_iq_data_arr_t y(x.size());
    // The double modulo keeps the index non-negative, because % of a negative long is negative in
    // C++: with n = 3 and i + delay - k = -1, -1 % 3 is -1, +3 gives 2, and 2 % 3 is 2.
    for (long i = 0; i < n; ++i)
        for (long k = 0; k < long(h.size()); ++k)
            y[std::size_t(i)] += h[std::size_t(k)] * x[std::size_t((((i + delay - k) % n) + n) % n)];
    return y;
}

// Only the common prefix is compared, so an empty array gives 0; callers assert the sizes first.
fp64 max_difference(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b)
{
    fp64 worst = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

using generator_t = std::function<void(fp64, uint32, uint32, lib_iq_data_arr_t&, bool)>;

// One generator with its roll-off, span in symbols and samples per symbol; the expected tap count
// is span * oversampling + 1.
struct shape_case_t {
    const char* name;
    generator_t generate;
    fp64 alpha;
    uint32 span;
    uint32 oversampling;
};

const shape_case_t k_shape_cases[] = {
    {"raised cosine", lib_filter_t::_raised_consine_filter, 0.35, 8, 8},
    {"raised cosine", lib_filter_t::_raised_consine_filter, 0.5, 6, 4},
    {"root raised cosine", lib_filter_t::_root_raised_cosine_filter, 0.35, 8, 8},
    {"root raised cosine", lib_filter_t::_root_raised_cosine_filter, 0.25, 16, 4},
    {"root raised cosine", lib_filter_t::_root_raised_cosine_filter, 1.0, 5, 2},
};

} // namespace

// The defaults give 32 symbols * 2 samples + 1 = 65 taps, with the centre tap at index 32 expected
// to be the largest magnitude.
TEST(lib_filter, defaults_give_65_root_raised_cosine_taps_of_unit_energy)
{
    lib_filter_t filter;
    EXPECT_EQ(filter.get_filter_type(), 2);
    EXPECT_EQ(filter.get_filter_length(), 32u);
    EXPECT_EQ(filter.get_filter_alpha(), 0.5);
    EXPECT_EQ(filter.get_oversampling_ratio(), 2);
    lib_iq_data_arr_t taps;
    ASSERT_TRUE(filter._generate_filter(taps));
    ASSERT_EQ(taps.size(), 65u);
    expect_real_and_symmetric(taps);
    EXPECT_NEAR(energy(taps), 1.0, 1e-12);
    for (std::size_t i = 0; i < taps.size(); ++i)
        EXPECT_LE(std::abs(taps[i]), taps[32].real()) << i;
}

TEST(lib_filter, cosine_pulses_are_symmetric_with_unit_energy)
{
    for (const auto& c : k_shape_cases) {
        SCOPED_TRACE(std::string(c.name) + " alpha " + std::to_string(c.alpha));
        lib_iq_data_arr_t taps;
        c.generate(c.alpha, c.span, c.oversampling, taps, true);
        // For example, span 8 and oversampling 8 give 65 taps.
        ASSERT_EQ(taps.size(), std::size_t(c.span * c.oversampling + 1));
        expect_real_and_symmetric(taps);
        EXPECT_NEAR(energy(taps), 1.0, 1e-12);
        for (const auto& t : taps)
            EXPECT_TRUE(std::isfinite(t.real()));
    }
}

TEST(lib_filter, raised_cosine_values_and_nyquist_zeros)
{
    lib_iq_data_arr_t taps;
    // Span 6 at 4 samples per symbol gives 25 taps with the centre at 12, so tap i sits at t = (i
    // - 12) / 4 symbols: taps 8 and 16 are t = -1 and +1, taps 0, 4, 20 and 24 are t = -3, -2, +2
    // and +3. Passing false skips normalisation, so the centre keeps its raw value 1/R.
    lib_filter_t::_raised_consine_filter(0.5, 6, 4, taps, false);
    ASSERT_EQ(taps.size(), 25u);
    EXPECT_DOUBLE_EQ(taps[12].real(), 0.25); // 1/R at the centre
    // t = +-1 is the singular point 1 - 4 alpha^2 t^2 = 0: (alpha/2R) sin(pi/(2 alpha)) = 0.
    EXPECT_NEAR(taps[8].real(), 0.0, 1e-15);
    EXPECT_NEAR(taps[16].real(), 0.0, 1e-15);
    // Zero crossings at every other whole symbol.
    for (std::size_t i : {0u, 4u, 20u, 24u})
        EXPECT_NEAR(taps[i].real(), 0.0, 1e-15) << i;
}

TEST(lib_filter, root_raised_cosine_squared_is_a_nyquist_pulse)
{
    // The special values at t = +-1/(4 alpha) (here whole taps) are part of the check: the RRC
    // convolved with itself must vanish at every non-zero multiple of R.
    for (fp64 alpha : {0.25, 0.5}) {
        const uint32 r = 4;
        lib_iq_data_arr_t taps;
        lib_filter_t::_root_raised_cosine_filter(alpha, 32, r, taps, true);
        // The self-convolution has 2N - 1 points with its centre at N - 1, and j is chosen so that
        // i + j = centre + k*r, the lag of k symbols; when i exceeds that sum the unsigned j wraps
        // to a huge value and the size test drops it.
        const std::size_t centre = taps.size() - 1; // of the self-convolution
        for (int k = 1; k <= 6; ++k) {
            fp64 value = 0.0;
            for (std::size_t i = 0; i < taps.size(); ++i) {
                const std::size_t j = centre + std::size_t(k) * r - i;
                if (j < taps.size())
                    value += taps[i].real() * taps[j].real();
            }
            EXPECT_NEAR(value, 0.0, 2e-3) << "alpha " << alpha << ", symbol " << k;
        }
    }
}

TEST(lib_filter, root_raised_cosine_of_zero_roll_off_is_a_sinc)
{
    lib_iq_data_arr_t taps;
    // Span 4 at 4 samples per symbol gives 17 taps centred at 8, so tap i sits at t = (i - 8) / 4;
    // the unnormalised value is sinc(t) / R.
    lib_filter_t::_root_raised_cosine_filter(0.0, 4, 4, taps, false);
    ASSERT_EQ(taps.size(), 17u);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const fp64 t = (fp64(i) - 8.0) / 4.0;
        // The centre is special-cased to avoid 0/0.
        const fp64 sinc = i == 8 ? 1.0 : std::sin(k_pi * t) / (k_pi * t);
        EXPECT_NEAR(taps[i].real(), sinc / 4.0, 1e-15) << i;
    }
}

TEST(lib_filter, gaussian_and_half_sine_lengths_and_scaling)
{
    lib_iq_data_arr_t taps;
    // Normalised Gaussian taps are scaled to sum 1, not to unit energy; 4 * 8 + 1 = 33 taps peak
    // at index 16.
    lib_filter_t::_gaussian_filter(0.5, 4, 8, taps, true);
    ASSERT_EQ(taps.size(), 33u);
    expect_real_and_symmetric(taps);
    EXPECT_NEAR(sum_of(taps).real(), 1.0, 1e-12);
    EXPECT_GT(taps[16].real(), taps[15].real());

    // Unnormalised, the centre tap equals the peak 1/(sigma*sqrt(2*pi)) of a Gaussian density with
    // the sigma computed here.
    lib_filter_t::_gaussian_filter(0.5, 4, 8, taps, false);
    const fp64 sigma = 0.8325546111576977 / (2.0 * k_pi * 0.5);
    EXPECT_NEAR(taps[16].real(), 1.0 / (sigma * std::sqrt(2.0 * k_pi)), 1e-12);

    // The half-sine length is the argument itself, with no +1: 4 taps sin(pi*i/4) give 0,
    // sqrt(0.5), 1, sqrt(0.5).
    lib_filter_t::_half_sine_filter(4, taps, false);
    ASSERT_EQ(taps.size(), 4u);
    const fp64 expected[] = {0.0, std::sqrt(0.5), 1.0, std::sqrt(0.5)};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(taps[i].real(), expected[i], 1e-15) << i;
    lib_filter_t::_half_sine_filter(6, taps, true);
    EXPECT_EQ(taps.size(), 6u);
    EXPECT_NEAR(energy(taps), 1.0, 1e-12);
}

TEST(lib_filter, odd_lengths_and_unknown_types_are_refused)
{
    // The output is preset to {1.0} so that an empty result proves it was cleared; span 3 at 3
    // samples per symbol gives the odd length 9.
    lib_iq_data_arr_t taps = {1.0};
    std::string out = brimvale_test::capture_stdout(
        [&] { lib_filter_t::_gaussian_filter(0.5, 3, 3, taps, true); });
    EXPECT_EQ(out, "lib_filter_t::_raised_consine_filter Report: Illegal filter length : 9\n");
    EXPECT_TRUE(taps.empty());

    lib_filter_t filter;
    // Both setters accept 3; the odd product 3 * 3 is refused only later, by _generate_filter.
    ASSERT_TRUE(filter.set_filter_length(3));
    ASSERT_TRUE(filter.set_oversampling_ratio(3));
    taps = {1.0};
    out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(filter._generate_filter(taps)); });
    EXPECT_EQ(out, "lib_filter_t::_generate_filter Report: Filter length * Oversampling Rate should be even!\n");
    EXPECT_TRUE(taps.empty());

    // With ratio 2 the length is even, so only the type can make generation fail; type 0 is
    // refused here even though deal_pulse_shaping treats it as a pass-through.
    ASSERT_TRUE(filter.set_oversampling_ratio(2));
    for (int type : {0, 5, -1}) {
        filter.set_filter_type(type);
        out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(filter._generate_filter(taps)); });
        EXPECT_EQ(out, "lib_filter_t::_generate_filter Report : Error Filter Type!\n") << type;
    }
}

TEST(lib_filter, setters_clamp_and_refuse)
{
    lib_filter_t filter;
    ASSERT_TRUE(filter.set_filter_alpha(0.05)); // the range is [0, 1] before a type is set
    EXPECT_EQ(filter.get_filter_alpha(), 0.05);
    // The clamping of alpha depends on the type: 0.05 becomes 0.1 under type 3, which still
    // accepts 4.0, while type 1 brings 4.0 down to 1.0; NaN and negative values both end at 0.01.
    filter.set_filter_type(3);
    EXPECT_EQ(filter.get_filter_alpha(), 0.1);
    filter.set_filter_alpha(4.0);
    EXPECT_EQ(filter.get_filter_alpha(), 4.0);
    filter.set_filter_type(1);
    EXPECT_EQ(filter.get_filter_alpha(), 1.0);
    filter.set_filter_alpha(std::numeric_limits<fp64>::quiet_NaN());
    EXPECT_EQ(filter.get_filter_alpha(), 0.01);
    filter.set_filter_alpha(-3.0);
    EXPECT_EQ(filter.get_filter_alpha(), 0.01);

    // Spans 0 and 1 are refused and the length stays at its default of 32; 2 is the smallest
    // accepted value.
    for (uint32 span : {0u, 1u}) {
        const std::string out =
            brimvale_test::capture_stdout([&] { EXPECT_FALSE(filter.set_filter_length(span)); });
        EXPECT_EQ(out, "lib_filter_t::set_filter_length Report: Filter length is too small!\n");
        EXPECT_EQ(filter.get_filter_length(), 32u);
    }
    EXPECT_TRUE(filter.set_filter_length(2));
    EXPECT_EQ(filter.get_filter_length(), 2u);

    // A zero or negative ratio is refused, and the previous ratio of 2 is kept.
    EXPECT_FALSE(filter.set_oversampling_ratio(0));
    EXPECT_FALSE(filter.set_oversampling_ratio(-4));
    EXPECT_EQ(filter.get_oversampling_ratio(), 2);
    EXPECT_TRUE(filter.set_oversampling_ratio(5));
    EXPECT_EQ(filter.get_oversampling_ratio(), 5);
}

TEST(lib_filter, pulse_shaping)
{
    const lib_iq_data_arr_t input = random_samples(64, 5);
    lib_filter_t filter;
    lib_iq_data_arr_t output = {7.0};
    // Type 0 copies the input unchanged, replacing the preset {7.0}.
    filter.set_filter_type(0);
    ASSERT_TRUE(filter.deal_pulse_shaping(input, output, true));
    EXPECT_EQ(output, input);

    // Aligned filtering of a constant gives the constant times the sum of the taps.
    filter.set_filter_type(1);
    // Because aligned filtering is cyclic, every output sample, including those at the edges,
    // equals the constant times the tap sum; the taps are generated separately with the same
    // settings to obtain that sum.
    const lib_iq_data_arr_t constant(40, std::complex<fp64>(0.5, -0.25));
    lib_iq_data_arr_t taps;
    ASSERT_TRUE(filter._generate_filter(taps));
    ASSERT_TRUE(filter.deal_pulse_shaping(constant, output, true));
    ASSERT_EQ(output.size(), constant.size());
    for (const auto& y : output)
        EXPECT_NEAR(std::abs(y - constant[0] * sum_of(taps)), 0.0, 1e-12);

    // An unknown type makes shaping fail and clears the output.
    filter.set_filter_type(9);
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(filter.deal_pulse_shaping(input, output, true)); });
    EXPECT_TRUE(output.empty());
}

TEST(lib_filter, filtering_with_and_without_alignment)
{
    const lib_iq_data_arr_t data = random_samples(10, 9);
    lib_iq_data_arr_t output;
    // Taps {0, 1} delay by one sample; without alignment the plain convolution starts from zeros,
    // so output[0] is 0 and output[i] equals data[i - 1].
    ASSERT_TRUE(lib_filter_t::deal_filter(data, {0.0, 1.0}, output, false));
    ASSERT_EQ(output.size(), data.size());
    EXPECT_NEAR(std::abs(output[0]), 0.0, 1e-15);
    for (std::size_t i = 1; i < data.size(); ++i)
        EXPECT_NEAR(std::abs(output[i] - data[i - 1]), 0.0, 1e-15) << i;

    // Data shorter than the taps, data around the extension length and longer data: always the
    // cyclic filtering of one period with the delay removed.
    const std::size_t cases[][2] = {{3, 20}, {1, 4}, {31, 32}, {64, 33}, {100, 65}, {1000, 65}, {257, 8}};
    unsigned seed = 100;
    for (const auto& c : cases) {
        const lib_iq_data_arr_t x = random_samples(c[0], seed++);
        const lib_iq_data_arr_t h = random_samples(c[1], seed++);
        ASSERT_TRUE(lib_filter_t::deal_filter(x, h, output, true));
        ASSERT_EQ(output.size(), x.size());
        EXPECT_LT(max_difference(output, cyclic_reference(x, h)), 1e-12) << c[0] << " x " << c[1];

        // Exactly the slice of the convolution of the explicitly prepared input.
        const uint32 b = dsq::common_lib::plib_t::get_pow2_multiple(uint32(c[1]), 4);
        lib_iq_data_arr_t prepared = x;
        lib_filter_t::_prepare_input_data(prepared, b, true);
        lib_iq_data_arr_t full;
        ASSERT_TRUE(dsq::common_lib::lib_convolution_t::deal_fft_convolution(prepared, h, full, true));
        const auto start = full.begin() + std::ptrdiff_t(b + c[1] / 2);
        EXPECT_EQ(output, lib_iq_data_arr_t(start, start + std::ptrdiff_t(x.size()))) << c[0] << " x " << c[1];

        // Without alignment: the start of the plain convolution, whatever the padding.
        ASSERT_TRUE(dsq::common_lib::lib_convolution_t::deal_fft_convolution(x, h, full, true));
        ASSERT_TRUE(lib_filter_t::deal_filter(x, h, output, false));
        EXPECT_EQ(output, lib_iq_data_arr_t(full.begin(), full.begin() + std::ptrdiff_t(x.size())));
    }
}

TEST(lib_filter, filtering_in_place_and_with_several_threads)
{
    // The thread count is saved so that later tests run with the original setting.
    const int saved = omp_get_max_threads();
    lib_iq_data_arr_t data = random_samples(5000, 12);
    lib_iq_data_arr_t taps;
    lib_filter_t::_root_raised_cosine_filter(0.35, 8, 8, taps, true);
    lib_iq_data_arr_t serial;
    lib_iq_data_arr_t parallel;
    // One and eight threads must give bit-identical results, which is why EXPECT_EQ is used rather
    // than a tolerance.
    omp_set_num_threads(1);
    ASSERT_TRUE(lib_filter_t::deal_filter(data, taps, serial, true));
    omp_set_num_threads(8);
    ASSERT_TRUE(lib_filter_t::deal_filter(data, taps, parallel, true));
    omp_set_num_threads(saved);
    EXPECT_EQ(parallel, serial);
    // Passing the input array as the output must give the same result as writing into a separate
    // array.
    ASSERT_TRUE(lib_filter_t::deal_filter(data, taps, data, true));
    EXPECT_EQ(data, serial);
}

TEST(lib_filter, empty_inputs_are_refused)
{
    // The preset value detects whether a refusal clears the output.
    lib_iq_data_arr_t output = {1.0};
    std::string out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(lib_filter_t::deal_filter({}, {1.0, 2.0}, output, true)); });
    EXPECT_EQ(out, "lib_filter_t::deal_filter Report: Empty Data Array!\n");
    EXPECT_TRUE(output.empty());
    output = {1.0};
    // Empty taps are refused too; only the clearing of the output is checked, not the message.
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(lib_filter_t::deal_filter({1.0}, {}, output, false)); });
    EXPECT_TRUE(output.empty());

    lib_iq_data_arr_t data;
    // An empty array with b = 8 stays empty and prints a report.
    out = brimvale_test::capture_stdout([&] { lib_filter_t::_prepare_input_data(data, 8, true); });
    EXPECT_EQ(out, "lib_filter_t::_prepare_input_data Report: Empty Data Array!\n");
    EXPECT_TRUE(data.empty());
}

TEST(lib_filter, prepared_input_is_padded_and_cyclically_extended)
{
    lib_iq_data_arr_t data = {1.0, 2.0, 3.0};
    lib_filter_t::_prepare_input_data(data, 4, false);
    EXPECT_EQ(data, (lib_iq_data_arr_t{1.0, 2.0, 3.0, 1.0, 2.0, 3.0}));
    data = {1.0, 2.0, 3.0, 4.0, 5.0};
    // Aligned preparation with b = 2 puts the last two samples in front and the first two behind:
    // 4, 5 | 1..5 | 1, 2.
    lib_filter_t::_prepare_input_data(data, 2, true);
    EXPECT_EQ(data, (lib_iq_data_arr_t{4.0, 5.0, 1.0, 2.0, 3.0, 4.0, 5.0, 1.0, 2.0}));
}

TEST(lib_filter, dc_gain_normalize)
{
    // The taps are divided by their sum: {1, 2, 1} sums to 4, giving 0.25 and 0.5.
    lib_iq_data_arr_t taps = {1.0, 2.0, 1.0};
    lib_filter_t::dc_gain_normalize(taps);
    EXPECT_NEAR(taps[0].real(), 0.25, 1e-15);
    EXPECT_NEAR(taps[1].real(), 0.5, 1e-15);
    // {3i, i} sums to 4i, so after scaling the sum has magnitude 1.
    taps = {{0.0, 3.0}, {0.0, 1.0}};
    lib_filter_t::dc_gain_normalize(taps);
    EXPECT_NEAR(std::abs(sum_of(taps)), 1.0, 1e-15);
    taps = {1.0, -1.0};
    lib_filter_t::dc_gain_normalize(taps); // no gain at DC: left alone
    EXPECT_EQ(taps, (lib_iq_data_arr_t{1.0, -1.0}));
}
