#include "failing_transforms.h"
#include "lib_fourier_transform.h"
#include "lib_spectrum_work.h"
#include "signal_test_data.h"
#include "stop_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using signal_test::random_samples;

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using dsq::common_lib::lib_fourier_transform_t;
using brimvale_test::capture_stdout;
using cplx = std::complex<double>;

constexpr double k_two_pi = 6.283185307179586476925286766559;

lib_iq_data_arr_t tone(std::size_t n, double cycles)
{
    lib_iq_data_arr_t data(n);
    for (std::size_t i = 0; i < n; ++i) {
        data[i] = std::polar(1.0, k_two_pi * cycles * static_cast<double>(i) / static_cast<double>(n));
    }
    return data;
}

// Forward DFT of x zero-padded to n samples.
lib_iq_data_arr_t direct_dft(const lib_iq_data_arr_t& x, std::size_t n)
{
    lib_iq_data_arr_t out(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            out[k] += x[i] * std::polar(1.0, -k_two_pi * static_cast<double>((k * i) % n) / static_cast<double>(n));
        }
    }
    return out;
}

void expect_near_arrays(const lib_iq_data_arr_t& actual, const lib_iq_data_arr_t& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(std::abs(actual[i] - expected[i]), 0.0, tolerance) << "at index " << i;
    }
}

TEST(LibFourierTransform, ForwardLengthNeverCutsAndZeroPads)
{
    struct case_t { std::size_t input; uint32 requested; std::size_t length; };
    for (const case_t c : {case_t{3, 0, 3}, {3, 2, 3}, {3, 3, 3}, {3, 8, 8}, {10, 16, 16}}) {
        const lib_iq_data_arr_t x = random_samples(c.input, 7);
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_fourier_transform_t::deal_fft(x, out, c.requested));
        SCOPED_TRACE(testing::Message() << c.input << " samples, requested " << c.requested);
        expect_near_arrays(out, direct_dft(x, c.length), 1e-12);
    }
}

TEST(LibFourierTransform, InverseOfForwardReturnsInput)
{
    for (std::size_t n : {1u, 5u, 64u, 999u}) {
        const lib_iq_data_arr_t x = random_samples(n, 1);
        lib_iq_data_arr_t spectrum;
        lib_iq_data_arr_t back;
        ASSERT_TRUE(lib_fourier_transform_t::deal_fft(x, spectrum));
        ASSERT_TRUE(lib_fourier_transform_t::deal_ifft(spectrum, back));
        expect_near_arrays(back, x, 1e-12);
    }
}

TEST(LibFourierTransform, InverseZeroPadsLongerLengthsLikeForward)
{
    const lib_iq_data_arr_t x = random_samples(3, 9);
    lib_iq_data_arr_t out;
    ASSERT_TRUE(lib_fourier_transform_t::deal_ifft(x, out, 8));
    ASSERT_EQ(out.size(), 8u);
    ASSERT_TRUE(lib_fourier_transform_t::deal_ifft(x, out, 2));
    EXPECT_EQ(out.size(), 3u);
}

TEST(LibFourierTransform, CallerArraysAndThreadBuffersGiveTheSameBits)
{
    // A full-length input and a separate output run the plan on the caller's arrays; the same
    // data transformed in place (one array) or zero-padded goes through the thread's buffers.
    for (const uint32 n : {uint32(16), uint32(100), uint32(1024), uint32(65536)}) {
        SCOPED_TRACE(n);
        const lib_iq_data_arr_t x = random_samples(n, n);
        for (const bool backward : {false, true}) {
            lib_iq_data_arr_t direct;
            ASSERT_TRUE(backward ? lib_fourier_transform_t::deal_ifft(x, direct) : lib_fourier_transform_t::deal_fft(x, direct));
            lib_iq_data_arr_t same = x;
            ASSERT_TRUE(backward ? lib_fourier_transform_t::deal_ifft(same, same) : lib_fourier_transform_t::deal_fft(same, same));
            EXPECT_EQ(direct, same);
            // The input is left as it was.
            EXPECT_EQ(x, random_samples(n, n));
        }
    }
}

TEST(LibFourierTransform, ToneLandsInItsBin)
{
    constexpr std::size_t n = 256;
    for (int bin : {0, 1, 37, 128, 255}) {
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_fourier_transform_t::deal_fft(tone(n, bin), out));
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(std::abs(out[k]), k == static_cast<std::size_t>(bin) ? double(n) : 0.0, 1e-9)
                << "tone " << bin << " bin " << k;
        }
    }
}

TEST(LibFourierTransform, EmptyInputIsRefused)
{
    const lib_iq_data_arr_t sentinel{cplx(1.0, 2.0)};
    lib_iq_data_arr_t out = sentinel;
    bool done = true;
    const std::string text = capture_stdout([&] { done = lib_fourier_transform_t::deal_fft({}, out); });
    EXPECT_FALSE(done);
    EXPECT_EQ(text, "lib_fft_plan_manager_t::deal_transform Report : Illegal transform length: 0\n");
    EXPECT_EQ(out, sentinel);
}

TEST(LibFourierTransform, FftShiftMovesBinZeroToTheMiddle)
{
    struct case_t { lib_iq_data_arr_t in; lib_iq_data_arr_t out; };
    const std::vector<case_t> cases{
        {{}, {}},
        {{0}, {0}},
        {{0, 1, 2, 3}, {2, 3, 0, 1}},
        {{0, 1, 2, 3, 4}, {3, 4, 0, 1, 2}},
    };
    for (const case_t& c : cases) {
        lib_iq_data_arr_t data = c.in;
        lib_fourier_transform_t::fft_shift(data);
        EXPECT_EQ(data, c.out) << "input of " << c.in.size();
    }
}

TEST(LibFourierTransform, MultiThreadEngineMatchesPlanManager)
{
    const lib_iq_data_arr_t x = random_samples(300, 4);
    lib_iq_data_arr_t reference;
    ASSERT_TRUE(lib_fourier_transform_t::deal_fft(x, reference, 512));
    lib_iq_data_arr_t out;
    ASSERT_TRUE(lib_fourier_transform_t::deal_multi_thread_fft(x, out, 2, 512));
    expect_near_arrays(out, reference, 1e-10);
    lib_iq_data_arr_t back;
    ASSERT_TRUE(lib_fourier_transform_t::deal_multi_thread_ifft(out, back, 3));
    back.resize(x.size());
    expect_near_arrays(back, x, 1e-12);
}

TEST(LibFourierTransform, MultiThreadRefusesBadThreadCountsAndLengths)
{
    const lib_iq_data_arr_t x = random_samples(4, 4);
    struct case_t { bool inverse; int threads; uint32 length; const char* message; };
    for (const case_t c : {
             case_t{false, 0, 0, "lib_fourier_transform_t::deal_multi_thread_fft Report : Illegal Thread Number!\n"},
             {true, 0, 0, "lib_fourier_transform_t::deal_multi_thread_ifft Report : Illegal Thread Number!\n"},
             {false, -2, 0, "lib_fourier_transform_t::deal_multi_thread_fft Report : Illegal Thread Number!\n"},
         }) {
        lib_iq_data_arr_t out;
        bool done = true;
        const std::string text = capture_stdout([&] {
            done = c.inverse ? lib_fourier_transform_t::deal_multi_thread_ifft(x, out, c.threads, c.length)
                             : lib_fourier_transform_t::deal_multi_thread_fft(x, out, c.threads, c.length);
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(text, c.message);
        EXPECT_TRUE(out.empty());
    }
    lib_iq_data_arr_t out;
    const std::string text =
        capture_stdout([&] { EXPECT_FALSE(lib_fourier_transform_t::deal_multi_thread_fft({}, out, 2)); });
    EXPECT_EQ(text, "lib_fftw_plan_multi_thread_t::deal_transform Report : Illegal transform length: 0\n");
}

TEST(LibFourierTransform, SpectrumOfShortInputs)
{
    const std::string too_short = "lib_window_function_t::apply_window_functon Report: Input Data Array is Too Short!";
    // Empty: four zero bins, which the normalisation leaves alone.
    lib_iq_data_arr_t out;
    std::vector<std::string> lines = brimvale_test::split_lines(
        capture_stdout([&] { lib_fourier_transform_t::get_spectrum({}, out, true, 0); }));
    EXPECT_EQ(out, lib_iq_data_arr_t(4));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], too_short);
    EXPECT_EQ(lines[1].rfind("lib_normalization_t::amplitude_max_normalize Report: Data array has a too small", 0), 0u);

    // One sample x: four bins equal to x, each of magnitude 1 after normalisation.
    const cplx x(3.0, 4.0);
    lines = brimvale_test::split_lines(capture_stdout([&] { lib_fourier_transform_t::get_spectrum({x}, out, false, 0); }));
    EXPECT_EQ(lines, std::vector<std::string>{too_short});
    expect_near_arrays(out, lib_iq_data_arr_t(4, x), 1e-15);
    capture_stdout([&] { lib_fourier_transform_t::get_spectrum({x}, out, true, 0); });
    expect_near_arrays(out, lib_iq_data_arr_t(4, x / 5.0), 1e-15);

    lib_fourier_transform_t::get_spectrum(random_samples(5, 2), out, true, 0);
    EXPECT_EQ(out.size(), 8u);
}

TEST(LibFourierTransform, SpectrumIsShiftedWindowedAndPeakNormalised)
{
    // A constant input: one bin of magnitude 1 at DC, which sits at index 4 of 8.
    lib_iq_data_arr_t out;
    lib_fourier_transform_t::get_spectrum(lib_iq_data_arr_t(8, cplx(2.0, 0.0)), out, true, 0);
    lib_iq_data_arr_t expected(8);
    expected[4] = 1.0;
    expect_near_arrays(out, expected, 1e-12);

    // Without normalisation the rectangle window scales the DC bin to the mean of the input.
    lib_fourier_transform_t::get_spectrum(lib_iq_data_arr_t(8, cplx(2.0, 0.0)), out, false, 0);
    EXPECT_NEAR(std::abs(out[4] - cplx(2.0, 0.0)), 0.0, 1e-12);

    // A tone of -3 cycles in 16 samples lands 3 bins left of the middle; Hanning spreads it to
    // its two neighbours at half height.
    lib_fourier_transform_t::get_spectrum(tone(16, -3), out, true, 2);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_NEAR(std::abs(out[5]), 1.0, 1e-12);
    EXPECT_GT(std::abs(out[4]), 0.3);
    EXPECT_GT(std::abs(out[6]), 0.3);
    EXPECT_LT(std::abs(out[8]), 0.1);
}

} // namespace

namespace {

TEST(LibFourierTransform, SpectrumIntoAKeptOutputMatchesAFreshOne)
{
    // One output through lengths that shrink and grow, windows with and without normalisation:
    // each result equals the spectrum made into a fresh array.
    lib_iq_data_arr_t kept;
    struct spectrum_case_t {
        std::size_t samples;
        bool normalize;
        int window;
    };
    const spectrum_case_t cases[] = {{1000, true, 0}, {1000, true, 0}, {7, false, 0}, {33, true, 2}, {1024, false, 2}};
    for (const spectrum_case_t& c : cases) {
        SCOPED_TRACE(c.samples);
        const lib_iq_data_arr_t input = random_samples(c.samples, unsigned(c.samples));
        lib_iq_data_arr_t fresh;
        lib_fourier_transform_t::get_spectrum(input, fresh, c.normalize, c.window);
        EXPECT_TRUE(lib_fourier_transform_t::get_spectrum(input, kept, c.normalize, c.window));
        expect_near_arrays(kept, fresh, 1e-12);
    }
}

} // namespace

namespace {

using dsq::common_lib::lib_spectrum_work_t;

constexpr double k_floor_db = -240.0;

// The levels the preview showed before: 20*log10 of get_spectrum's normalised magnitudes,
// floored at 1e-12.
std::vector<double> reference_levels(const lib_iq_data_arr_t& input, int window)
{
    lib_iq_data_arr_t spectrum;
    lib_fourier_transform_t::get_spectrum(input, spectrum, true, window);
    std::vector<double> levels;
    for (const cplx& x : spectrum)
        levels.push_back(20.0 * std::log10(std::max(std::abs(x), 1e-12)));
    return levels;
}

std::vector<double> levels_of(const lib_iq_data_arr_t& input, int window, int workers, lib_spectrum_work_t& work)
{
    const double* levels = lib_fourier_transform_t::get_spectrum_db(input, window, k_floor_db, workers, work);
    EXPECT_NE(levels, nullptr);
    if (levels == nullptr)
        return {};
    return std::vector<double>(levels, levels + lib_fourier_transform_t::spectrum_length(input.size()));
}

void expect_near_levels(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Rounding only: the levels agree to far below what a plot can show.
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "at index " << i;
        EXPECT_FALSE(actual[i] < k_floor_db) << "at index " << i;
    }
}

TEST(LibFourierTransform, SpectrumLevelsMatchTheSpectrumWithOneWorkThroughLengthsAndWindows)
{
    // One work through lengths that shrink and grow within one padded length (the zeros after
    // the samples must be whole again) and across lengths, windows, thread counts.
    lib_spectrum_work_t work;
    struct level_case_t {
        std::size_t samples;
        int window;
        int workers;
    };
    const level_case_t cases[] = {{1000, 0, 1}, {1000, 0, 3}, {600, 0, 1}, {1024, 0, 2},
                                  {513, 2, 1},  {700, 5, 4},  {5, 0, 1},   {2, 1, 1}};
    for (const level_case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, window " << c.window);
        const lib_iq_data_arr_t input = random_samples(c.samples, unsigned(c.samples + c.window));
        expect_near_levels(levels_of(input, c.window, c.workers, work), reference_levels(input, c.window));
        EXPECT_EQ(work.get_length(), lib_fourier_transform_t::spectrum_length(c.samples));
    }
    // A tone: exactly 0 dB at its bin, the floor elsewhere.
    const std::vector<double> levels = levels_of(tone(64, -3), 0, 1, work);
    for (std::size_t k = 0; k < levels.size(); ++k)
        EXPECT_EQ(levels[k], k == 32 - 3 ? 0.0 : k_floor_db) << k;
}

TEST(LibFourierTransform, SpectrumLevelsOfDegenerateInputs)
{
    const std::string too_short = "lib_window_function_t::apply_window_functon Report: Input Data Array is Too Short!";
    const std::string too_small = "lib_normalization_t::amplitude_max_normalize Report: Data array has a too small "
                                  "max_amplitude: ";
    struct degenerate_case_t {
        const char* name;
        lib_iq_data_arr_t input;
        std::vector<std::string> reports;
    };
    const degenerate_case_t cases[] = {
        {"empty", {}, {too_short, too_small}},
        {"one sample", {cplx(0.3, -0.4)}, {too_short}},
        {"all zero", lib_iq_data_arr_t(100), {too_small}},
        // Below 1e-12 the spectrum keeps its scale: 1e-13 over 8 samples is -158 dB at DC.
        {"too small to normalise", lib_iq_data_arr_t(8, cplx(1e-13, 0.0)), {too_small}},
    };
    lib_spectrum_work_t work;
    for (const degenerate_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> levels;
        const std::vector<std::string> lines =
            brimvale_test::split_lines(capture_stdout([&] { levels = levels_of(c.input, 0, 1, work); }));
        std::vector<double> expected;
        const std::vector<std::string> expected_lines =
            brimvale_test::split_lines(capture_stdout([&] { expected = reference_levels(c.input, 0); }));
        expect_near_levels(levels, expected);
        ASSERT_EQ(lines.size(), c.reports.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind(c.reports[i], 0), 0u) << lines[i];
            EXPECT_EQ(lines[i], expected_lines[i]);
        }
    }
    // A NaN sample spreads to every bin: no peak, the same report, NaN levels (never the floor).
    lib_iq_data_arr_t input = random_samples(16, 3);
    input[5] = cplx(std::numeric_limits<double>::quiet_NaN(), 0.0);
    std::vector<double> levels;
    std::vector<double> expected;
    const std::string text = capture_stdout([&] { levels = levels_of(input, 0, 2, work); });
    EXPECT_EQ(text, capture_stdout([&] { expected = reference_levels(input, 0); }));
    for (std::size_t k = 0; k < levels.size(); ++k)
        EXPECT_EQ(std::isnan(levels[k]), std::isnan(expected[k])) << k;
}

TEST(LibFourierTransform, SpectrumLevelsRefuseLengthsNoTransformHas)
{
    EXPECT_EQ(lib_fourier_transform_t::spectrum_length(0), 4u);
    EXPECT_EQ(lib_fourier_transform_t::spectrum_length(5), 8u);
    EXPECT_EQ(lib_fourier_transform_t::spectrum_length(std::size_t(1) << 30), 1u << 30);
    // Beyond 2^30 samples the length would be 2^31 or more, which FFTW cannot take.
    std::string text = capture_stdout([] {
        EXPECT_EQ(lib_fourier_transform_t::spectrum_length((std::size_t(1) << 30) + 1), 0u);
    });
    EXPECT_TRUE(text.empty()) << text;
    text = capture_stdout([] { EXPECT_EQ(lib_fourier_transform_t::spectrum_length(std::size_t(1) << 33), 0u); });
    EXPECT_EQ(text.rfind("plib_t::get_pow2_multiple Report: ", 0), 0u) << text;
}

// While one lives, spectra from that length on are transformed in four steps (0: the default,
// the largest uint32: never).
class four_step_length_t {
public:
    explicit four_step_length_t(uint32 n) { lib_fourier_transform_t::set_four_step_length(n); }
    ~four_step_length_t() { lib_fourier_transform_t::set_four_step_length(0); }
    four_step_length_t(const four_step_length_t&) = delete;
    four_step_length_t& operator=(const four_step_length_t&) = delete;
};

constexpr uint32 k_one_transform = std::numeric_limits<uint32>::max();

// The largest relative difference between the powers (relative to the peak's) two sets of
// levels stand for, each bin's taken relative to its own power, or to 1e-6 of the peak's for
// bins below that: there the rounding of any transform of the peak's energy (either of these,
// both as far from an exact transform) is more than 1e-9 of a bin's power.
double largest_power_error(const std::vector<double>& actual, const std::vector<double>& expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    double largest = 0.0;
    for (std::size_t k = 0; k < std::min(actual.size(), expected.size()); ++k) {
        const double power = std::pow(10.0, expected[k] / 10.0);
        const double error = std::fabs(std::pow(10.0, actual[k] / 10.0) - power) / std::max(power, 1e-6);
        largest = std::max(largest, error);
    }
    return largest;
}

TEST(LibFourierTransform, SpectrumLevelsInFourStepsMatchOneTransform)
{
    // Square and oblong matrices, a random input and a tone between bins (whose leakage puts
    // every bin well above the floor); the long ones at the default length of four steps.
    struct four_step_case_t {
        uint32 points;
        uint32 four_step_length;
        bool tone;
    };
    const four_step_case_t cases[] = {{4, 4, false},       {8, 4, true},        {1u << 11, 16, false},
                                      {1u << 12, 16, true}, {1u << 15, 16, false}, {1u << 22, 0, false},
                                      {1u << 22, 0, true},  {1u << 23, 0, false},  {1u << 23, 0, true}};
    for (const four_step_case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << (c.tone ? " points, tone" : " points, random"));
        const lib_iq_data_arr_t input =
            c.tone ? tone(c.points, c.points / 5.3 + 0.37) : random_samples(c.points, c.points + 1);
        lib_spectrum_work_t work;
        std::vector<double> expected;
        {
            const four_step_length_t single(k_one_transform);
            expected = levels_of(input, 0, 1, work);
        }
        const four_step_length_t four_steps(c.four_step_length);
        const std::vector<double> levels = levels_of(input, 0, 1, work);
        EXPECT_LT(largest_power_error(levels, expected), 1e-9);
        EXPECT_GT(*std::min_element(levels.begin(), levels.end()), k_floor_db);
    }
}

TEST(LibFourierTransform, SpectrumInFourStepsHonoursInjectedFailures)
{
    const four_step_length_t four_steps(16);
    lib_spectrum_work_t work;
    const double* levels = &k_floor_db;
    const std::string text = capture_stdout([&] {
        const brimvale_test::failing_transforms_t failing(true, false);
        levels = lib_fourier_transform_t::get_spectrum_db(random_samples(1000, 3), 0, k_floor_db, 1, work);
    });
    EXPECT_EQ(levels, nullptr);
    EXPECT_EQ(text, "lib_fft_plan_manager_t::deal_transform Report : Fail to memory allocation!\n");
}

// Every stride-th value of the spectrum's array (held in place): what the work had written there
// by the time it was taken.
std::vector<cplx> sampled_work(const lib_spectrum_work_t& work, std::size_t stride)
{
    std::vector<cplx> values;
    for (std::size_t i = 0; work.get_input() != nullptr && i < work.get_length(); i += stride)
        values.push_back(work.get_input()[i]);
    return values;
}

// The share of values that differ, bit for bit, between two samplings of the array.
double changed_share(const std::vector<cplx>& before, const std::vector<cplx>& after)
{
    if (before.size() != after.size() || before.empty())
        return 1.0;
    return double(changed_values(before.data(), after.data(), before.size())) / double(before.size());
}

// While one lives, every look of the work samples its array and keeps the largest share of it
// written since the look before.
class writes_between_looks_t {
public:
    writes_between_looks_t(const lib_spectrum_work_t& work, std::size_t stride)
    {
        dsq::lib_stop_request_t::set_look_hook([this, &work, stride](const dsq::lib_stop_request_t&) {
            std::vector<cplx> now = sampled_work(work, stride);
            if (!last_.empty() && now.size() == last_.size())
                largest_ = std::max(largest_, changed_share(last_, now));
            last_.swap(now);
        });
    }
    ~writes_between_looks_t() { dsq::lib_stop_request_t::set_look_hook(nullptr); }
    writes_between_looks_t(const writes_between_looks_t&) = delete;
    writes_between_looks_t& operator=(const writes_between_looks_t&) = delete;

    double largest() const { return largest_; }

private:
    std::vector<cplx> last_;
    double largest_ = 0.0;
};

// 2^21 points in four steps go in 32 batches (16 of columns, 16 of rows), each of which writes a
// sixteenth of the array; the passes before and after write less between two looks. A transform
// that ignored the request between its batches would write the whole array between two looks, and
// go on to its end after a stop.
TEST(LibFourierTransform, SpectrumInFourStepsStopsBetweenItsBatches)
{
    constexpr std::size_t k_points = std::size_t(1) << 21;
    constexpr std::size_t k_stride = 37;      // prime: every row and column of the matrix is sampled
    constexpr double k_one_batch_share = 1.0 / 16.0;
    const four_step_length_t four_steps{uint32(k_points)};
    const lib_iq_data_arr_t input = random_samples(k_points, 17);
    lib_spectrum_work_t work;
    std::vector<double> expected;
    const auto spectrum = [&] {
        const double* levels = lib_fourier_transform_t::get_spectrum_db(input, 0, k_floor_db, 1, work);
        if (levels != nullptr && expected.empty())
            expected.assign(levels, levels + input.size());
        return levels != nullptr;
    };
    // A first spectrum sizes the work; the runs after it, each into the same work, look alike.
    ASSERT_TRUE(spectrum());
    stopped_run_t full;
    {
        const writes_between_looks_t writes(work, k_stride);
        full = run_counting_looks(spectrum);
        EXPECT_LE(writes.largest(), 2 * k_one_batch_share);
    }
    ASSERT_TRUE(full.result);
    ASSERT_EQ(expected.size(), input.size());
    ASSERT_GE(full.looks, 32u);
    // Stops every few looks, so that several land between the transform's batches: after each,
    // no more than one batch is written into the array.
    for (const std::uint64_t look : stop_looks(full.looks, 40)) {
        SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
        std::vector<cplx> at_stop;
        const stopped_run_t run = run_with_stop_at_look(spectrum, look, [&] { at_stop = sampled_work(work, k_stride); });
        EXPECT_TRUE(stopped_quietly(run));
        // Its parallel passes skip each block left after a stop with one look, and write nothing:
        // what counts is what is written.
        if (look != 0) {
            EXPECT_LE(changed_share(at_stop, sampled_work(work, k_stride)), 2 * k_one_batch_share);
        }
    }
    // The work stopped in the middle gives the same levels as before.
    const double* levels = lib_fourier_transform_t::get_spectrum_db(input, 0, k_floor_db, 1, work);
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), levels));
}

} // namespace
