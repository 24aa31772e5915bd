#include "toolkit_import_model.h"

#include "files_io/arb_file_writer.h"
#include "signal_lib/lib_sample_limit.h"
#include "mat_file_builder.h"
#include "failing_transforms.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using dsq::toolkit_import_model_t;
using namespace mat_fixture;

namespace {

// Binary mode keeps line ends exactly as given, including the "\r\n" lines of the separate Q file.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// n samples of a two-tone signal, in decimal "I,Q" lines.
std::string decimal_iq_text(std::size_t n, char separator = ',')
{
    std::ostringstream text;
    text.precision(17);
    for (std::size_t k = 0; k < n; ++k)
        text << 0.5 * std::cos(0.05 * double(k)) << separator << 0.25 * std::sin(0.11 * double(k)) + 0.1 << "\n";
    return text.str();
}

// Returns the largest magnitude of any real or imaginary part, or 0 for an empty array. The build
// test expects 1.0 from it after normalisation.
double peak(const dsq::lib_iq_data_arr_t& iq)
{
    double d = 0;
    for (const auto& x : iq)
        d = std::max({d, std::fabs(x.real()), std::fabs(x.imag())});
    return d;
}

std::string header_value(const std::string& header, const std::string& name)
{
    std::string value;
    dsq::get_arb_header_value(value, header, name, 0);
    return value;
}

// An ASSERT inside a helper returns only from the helper. The first differing index, streamed
// after the check, ends the comparison, and the calling test then carries on.
void expect_near_samples(const dsq::lib_iq_data_arr_t& a, const dsq::lib_iq_data_arr_t& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t n = 0; n < a.size(); ++n)
        ASSERT_LT(std::abs(a[n] - b[n]), 1e-12) << n;
}

// A model with an ASCII source and counters for its callbacks.
struct ascii_model_t {
    brimvale_test::temp_dir_t dir;
    toolkit_import_model_t model;
    int updates = 0;
    std::vector<int> progress;

    explicit ascii_model_t(const std::string& text)
    {
        write_text(dir.file("iq.csv"), text);
        // An "on" notification adds 1 and an "off" notification adds 100, so one counter shows
        // both kinds: two on and one off give 102.
        model.set_update_callback([this](bool on) { updates += on ? 1 : 100; });
        model.set_progress_callback([this](int p) { progress.push_back(p); });
        model.set_source_file_type(toolkit_import_model_t::k_source_ascii);
        // The load result is ignored, so text that yields no sample, such as an empty file, still
        // makes a fixture for the failure tests.
        model.load_ascii_file(dir.file("iq.csv"));
    }

    // get_iq_data writes nothing on a failed build, so iq then comes back empty.
    dsq::lib_iq_data_arr_t build()
    {
        model.build_iq_data();
        dsq::lib_iq_data_arr_t iq;
        model.get_iq_data(iq);
        return iq;
    }
};

} // namespace

TEST(ToolkitImportModel, Defaults)
{
    const toolkit_import_model_t m;
    EXPECT_EQ(m.get_source_file_type(), 0);
    EXPECT_EQ(m.get_sample_rate(), 1e8);
    EXPECT_EQ(m.get_oversampling_ratio(), 1u);
    EXPECT_EQ(m.get_waveform_name(), "tmp");
    EXPECT_EQ(m.get_waveform_length(), 0.0);
    EXPECT_EQ(m.get_number_of_points(), 0u);
    EXPECT_EQ(m.get_total_sample_points(), 0u);
    EXPECT_EQ(m.get_mat_variable_count(), 0u);
    EXPECT_FALSE(m.get_separate_q_file_enable() || m.get_hexadecimal_enable() || m.get_little_endian_enable() ||
                 m.get_unsigned_number_enable() || m.get_swap_iq_enable() || m.get_mirror_spectrum_enable());
    // Seeded with one sample, so the next check shows that a false get_iq_data leaves its argument
    // untouched.
    dsq::lib_iq_data_arr_t iq{{1, 1}};
    EXPECT_FALSE(m.get_iq_data(iq));
    EXPECT_EQ(iq.size(), 1u);
}

TEST(ToolkitImportModel, AsciiBuildLengthsNormalisationAndHeaderRate)
{
    ascii_model_t a(decimal_iq_text(1000));
    EXPECT_EQ(a.model.get_number_of_points(), 1000u);
    a.model.set_sample_rate(1e6);
    // At each ratio, 1000 points become 1000 * ratio samples. The length stays 1000 / 1e6 = 0.001
    // s because it counts input points at the set rate, while the header's SampleRate is rate *
    // ratio (4e6 at ratio 4).
    for (const dsq::uint32 ratio : {1u, 4u}) {
        SCOPED_TRACE(ratio);
        a.model.set_oversampling_ratio(ratio);
        // Cleared on each pass because each build reports exactly 33, then 100.
        a.progress.clear();
        const dsq::lib_iq_data_arr_t iq = a.build();
        EXPECT_EQ(a.model.get_total_sample_points(), 1000u * ratio);
        EXPECT_EQ(iq.size(), 1000u * ratio);
        EXPECT_DOUBLE_EQ(a.model.get_waveform_length(), 0.001);
        EXPECT_DOUBLE_EQ(peak(iq), 1.0);
        EXPECT_EQ(a.progress, (std::vector<int>{33, 100}));
        std::string header;
        brimvale_test::capture_stdout([&] { header = a.model.get_arb_file_header(); });
        EXPECT_EQ(header_value(header, "SampleRate"), dsq::double_to_string(1e6 * ratio));
        // The RMS is the square root of the mean of |x|^2 over the built samples. It is compared
        // as a double_to_string string, so the header must format it the same way.
        EXPECT_EQ(header_value(header, "RMS"), dsq::double_to_string(std::sqrt([&] {
                      double e = 0;
                      for (const auto& x : iq)
                          e += std::norm(x);
                      return e / double(iq.size());
                  }())));
        // "IQData," is 7 characters and must close the header.
        EXPECT_EQ(header.substr(header.size() - 7), "IQData,");
    }
    // A later rate change recomputes the length from the last build.
    a.model.set_sample_rate(2e6);
    EXPECT_DOUBLE_EQ(a.model.get_waveform_length(), 0.0005);
}

TEST(ToolkitImportModel, MirrorSwapAndSeparateQFile)
{
    const std::string text = decimal_iq_text(64);
    ascii_model_t a(text);
    const dsq::lib_iq_data_arr_t plain = a.build();
    ASSERT_EQ(plain.size(), 64u);

    // Mirroring conjugates (the interpolation and normalisation are real and linear).
    a.model.set_mirror_spectrum_enable(true);
    dsq::lib_iq_data_arr_t expected;
    for (const auto& x : plain)
        expected.push_back(std::conj(x));
    expect_near_samples(a.build(), expected);

    // Swap with mirror gives (Q, -I) = -j (I + jQ).
    a.model.set_swap_iq_enable(true);
    expected.clear();
    for (const auto& x : plain)
        expected.push_back(std::complex<double>(0, -1) * x);
    expect_near_samples(a.build(), expected);

    // I and Q from two one-column files give the same waveform as one two-column file.
    ascii_model_t separate(text);
    std::string i_text;
    std::string q_text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        i_text += line.substr(0, line.find(',')) + "\n";
        q_text += line.substr(line.find(',') + 1) + "\r\n";
    }
    write_text(separate.dir.file("i.txt"), i_text);
    write_text(separate.dir.file("q.txt"), q_text);
    // The fixture already loaded the two-column iq.csv. Loading i.txt replaces it, and then
    // separate Q is enabled and its path set before the build that reads both files.
    separate.model.load_ascii_file(separate.dir.file("i.txt"));
    separate.model.set_separate_q_file_enable(true);
    separate.model.set_q_source_file_path(separate.dir.file("q.txt"));
    expect_near_samples(separate.build(), plain);
}

TEST(ToolkitImportModel, HexadecimalWordsMatchTheirDecimalValues)
{
    // Little-endian reverses the two bytes of each 4-digit word, so "FF7F" reads as 0x7FFF =
    // 32767. Unsigned reads 0x8000 as 32768 instead of -32768. Comma and space both separate the
    // two words of a line.
    const struct case_t {
        bool swap;
        bool is_unsigned;
        const char* hex;
        const char* decimal;
    } cases[] = {
        {false, false, "7FFF,8000\n0100 FFFF\n", "32767,-32768\n256,-1\n"},
        {true, false, "FF7F,0080\n0001 FFFF\n", "32767,-32768\n256,-1\n"},
        {false, true, "7FFF,8000\n0100 FFFF\n", "32767,32768\n256,65535\n"},
        {true, true, "FF7F,0080\n0001 FFFF\n", "32767,32768\n256,65535\n"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.hex);
        ascii_model_t hex(c.hex);
        hex.model.set_hexadecimal_enable(true);
        hex.model.set_little_endian_enable(c.swap);
        hex.model.set_unsigned_number_enable(c.is_unsigned);
        // Read as hexadecimal words once the encoding is chosen (as decimal text it has no sample).
        ASSERT_TRUE(hex.model.load_ascii_file(hex.dir.file("iq.csv")));
        // Both sides go through the same build, so any normalisation applies to both alike.
        ascii_model_t decimal(c.decimal);
        const dsq::lib_iq_data_arr_t from_hex = hex.build();
        ASSERT_EQ(from_hex.size(), 2u);
        expect_near_samples(from_hex, decimal.build());
    }
}

TEST(ToolkitImportModel, BuildFailuresLeaveNoWaveform)
{
    const struct case_t {
        const char* what;
        const char* text;
    } cases[] = {
        {"different lengths", "1,2\n3\n"},
        {"empty file", ""},
        {"header line only", "I,Q\n"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        ascii_model_t a(c.text);
        a.model.set_sample_rate(1e6);
        a.build();
        dsq::lib_iq_data_arr_t iq{{7, 7}};
        EXPECT_FALSE(a.model.get_iq_data(iq));
        EXPECT_EQ(iq.size(), 1u);
        // Every failing case reports 33 and never reaches 100.
        EXPECT_EQ(a.progress, (std::vector<int>{33}));
        EXPECT_EQ(a.model.get_total_sample_points(), 0u);
    }
    // A failed build empties the samples of the one before and keeps its counts.
    ascii_model_t a("1,2\n3,4\n");
    a.build();
    // The file is rewritten without a reload and the next build fails, so the build rereads the
    // text rather than using what the earlier load counted.
    write_text(a.dir.file("iq.csv"), "1,2\n3\n");
    a.build();
    dsq::lib_iq_data_arr_t iq;
    EXPECT_FALSE(a.model.get_iq_data(iq));
    // The count of 2 from the earlier successful build survives the failure.
    EXPECT_EQ(a.model.get_total_sample_points(), 2u);
}

// 1 M text samples at ratio 10 (10 M, within the sample limit) in a process with 128 MB to
// spare: refused before the waveform is allocated, with the reason the page shows.
TEST(ToolkitImportModel, BuildBeyondTheMemoryAvailableIsRefusedBeforeAllocating)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    std::string text;
    for (int k = 0; k < 1000000; ++k)
        text += "0.5,0.25\n";
    ascii_model_t a(text);
    // Frees the roughly 9 MB of text before the limited run, so it does not take from the
    // headroom.
    text = std::string();
    a.model.set_oversampling_ratio(10);
    ASSERT_EQ(a.model.get_number_of_points(), 1000000u);
    ASSERT_TRUE(dsq::is_within_sample_limit(10000000));
    // 128ull << 20 is 134,217,728 bytes, and 10,000,000 complex<double> samples need 160,000,000.
    // The waveform alone cannot fit, so the model has to refuse before allocating.
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(128ull << 20, [&] {
        const dsq::lib_iq_data_arr_t iq = a.build();
        return iq.empty() && a.model.get_import_error().rfind("The waveform could not be generated: Waveform of "
                                                             "10000000 samples needs more than the ",
                                                             0) == 0;
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    // No output may contain "Not enough memory"; the refusal must be the model's message that
    // names the sample count.
    EXPECT_EQ(outcome.output.find("Not enough memory"), std::string::npos) << outcome.output;
}

// An interpolation that fails (its filter's transform) fails the build with its reason.
TEST(ToolkitImportModel, FailedInterpolationFailsTheBuildWithItsReason)
{
    ascii_model_t a(decimal_iq_text(200));
    a.model.set_oversampling_ratio(4);
    dsq::lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] {
        // failing_transforms_t lives only inside the lambda. Once it is gone, the next build at
        // ratio 4 succeeds with 200 * 4 = 800 samples and clears the error.
        const brimvale_test::failing_transforms_t failing(true, true);
        iq = a.build();
    });
    EXPECT_TRUE(iq.empty());
    const std::string& error = a.model.get_import_error();
    const std::string prefix = "The waveform could not be generated: ";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_GT(error.size(), prefix.size()) << error;
    EXPECT_EQ(a.build().size(), 800u);
    EXPECT_TRUE(a.model.get_import_error().empty());
}

TEST(ToolkitImportModel, MatSourceIndicesAndPoints)
{
    brimvale_test::temp_dir_t dir;
    // A ramp from -250 to 249.
    std::vector<double> ramp(500);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = double(k) - 250.0;
    const std::vector<double> other(500, 3.0);
    write(dir.file("rows.mat"), file({real_double("i", ramp), real_double("q", other), real_double("short", {1, 2, 3})}));
    write(dir.file("columns.mat"), file({real_double("i", ramp, false), real_double("q", other, false)}));
    write(dir.file("one.mat"), file({real_double("only", ramp)}));

    toolkit_import_model_t m;
    int updates = 0;
    m.set_update_callback([&](bool) { ++updates; });
    ASSERT_TRUE(m.load_mat_file(dir.file("rows.mat")));
    EXPECT_EQ(updates, 2); // both indices set: I to the first variable, Q to the second
    EXPECT_EQ(m.get_mat_variable_count(), 3u);
    EXPECT_EQ(m.get_i_data_index(), 0u);
    EXPECT_EQ(m.get_q_data_index(), 1u);
    EXPECT_EQ(m.get_number_of_points(), 500u);
    EXPECT_EQ(m.get_mat_variable_name(1), "q");
    // "short" is 1x3, and its size is reported as the element count, 3.0.
    EXPECT_EQ(m.get_mat_variable_size(2), 3.0);
    EXPECT_EQ(m.get_mat_variable_dimensions(2), (std::vector<dsq::int32>{1, 3}));

    m.set_q_data_index(1);
    m.build_iq_data();
    dsq::lib_iq_data_arr_t iq;
    ASSERT_TRUE(m.get_iq_data(iq));
    EXPECT_EQ(iq.size(), 500u);
    EXPECT_EQ(m.get_total_sample_points(), 500u);

    // Swap applies to text sources only.
    m.set_swap_iq_enable(true);
    dsq::lib_iq_data_arr_t swapped;
    m.build_iq_data();
    ASSERT_TRUE(m.get_iq_data(swapped));
    // The swapped build must equal the unswapped one.
    expect_near_samples(swapped, iq);

    // Index checks.
    m.set_i_data_index(2);
    // Only indices below the variable count, 3, are accepted. Indices 3 and 7 print an error and
    // leave the earlier indices, 2 and 1, in place.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { m.set_i_data_index(3); }), "m_idata_index err\n");
    EXPECT_EQ(brimvale_test::capture_stdout([&] { m.set_q_data_index(7); }), "m_qdata_index err\n");
    EXPECT_EQ(m.get_i_data_index(), 2u);
    EXPECT_EQ(m.get_q_data_index(), 1u);

    // A new file resets both indices.
    ASSERT_TRUE(m.load_mat_file(dir.file("one.mat")));
    EXPECT_EQ(m.get_i_data_index(), 0u);
    EXPECT_EQ(m.get_q_data_index(), 0u);

    // Column vectors count no points but still build.
    ASSERT_TRUE(m.load_mat_file(dir.file("columns.mat")));
    EXPECT_EQ(m.get_number_of_points(), 0u);
    m.set_q_data_index(1);
    m.build_iq_data();
    EXPECT_TRUE(m.get_iq_data(iq));
    EXPECT_EQ(iq.size(), 500u);

    // Bad indices give empty answers.
    EXPECT_EQ(m.get_mat_variable_name(9), "");
    EXPECT_EQ(m.get_mat_variable_size(9), 0.0);
    EXPECT_TRUE(m.get_mat_variable_dimensions(9).empty());
}

TEST(ToolkitImportModel, MatVariablesThatCannotFeedABuild)
{
    brimvale_test::temp_dir_t dir;
    const part_t re{mi_double, raw<double>({1, 2})};
    const part_t im{mi_double, raw<double>({3, 4})};
    write(dir.file("mixed.mat"), file({real_double("real", {1, 2}), matrix("z", {1, 2}, class_double, re, &im),
                                       element(99, bytes_t(8, 0), false)}));
    toolkit_import_model_t m;
    std::string out = brimvale_test::capture_stdout([&] { EXPECT_TRUE(m.load_mat_file(dir.file("mixed.mat"))); });
    // The element of another type is also named in a warning line.
    EXPECT_EQ(out, "ERR:data_type =  99\nWarning: " + dir.file("mixed.mat") +
                       ", variable 3: holds other data, not a variable; skipped.\n");
    ASSERT_EQ(m.get_mat_variable_count(), 3u);
    EXPECT_EQ(m.get_mat_variable_name(2), "");
    EXPECT_TRUE(m.get_mat_variable_dimensions(2).empty());

    dsq::lib_iq_data_arr_t iq;
    m.set_q_data_index(1); // a complex Q variable supplies nothing
    m.build_iq_data();
    EXPECT_FALSE(m.get_iq_data(iq));
    m.set_q_data_index(0);
    m.build_iq_data();
    EXPECT_TRUE(m.get_iq_data(iq));

    // An unreadable file: false, and the earlier import stays whole.
    m.set_i_data_index(1);
    out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(m.load_mat_file(dir.file("missing.mat"))); });
    EXPECT_EQ(out, "Error: Failed to open .mat file.\n");
    EXPECT_EQ(m.get_mat_variable_count(), 3u);
    EXPECT_EQ(m.get_i_data_index(), 1u);
    EXPECT_EQ(m.get_mat_file_path(), dir.file("mixed.mat"));
    // A complex I variable builds nothing, and says so.
    out = brimvale_test::capture_stdout([&] { m.build_iq_data(); });
    EXPECT_FALSE(m.get_iq_data(iq));
    EXPECT_EQ(out, "toolkit_import_model_t::build_iq_data Report: Nothing to build: the I or the Q variable is "
                   "complex; choose real variables.\n");
    // With no variables at all there is nothing to build either.
    toolkit_import_model_t empty;
    EXPECT_EQ(brimvale_test::capture_stdout([&] { empty.build_iq_data(); }),
              "toolkit_import_model_t::build_iq_data Report: Nothing to build: no .mat file is loaded.\n");
}

TEST(ToolkitImportModel, BoundedSettersClampAndNotifyOnlyOnChange)
{
    toolkit_import_model_t m;
    int updates = 0;
    // Only "on" notifications are counted.
    m.set_update_callback([&](bool on) { updates += on ? 1 : 0; });
    // The sample rate clamps to 100 .. 2e8, the ratio to 1 .. 10, and the source type to 0 .. 1. A
    // notification comes only when the stored value changes, so 3e8 after 5e8 gives 0 because both
    // clamp to 2e8. The Q path notifies only while separate Q is on, and the name never notifies.
    const struct step_t {
        const char* what;
        std::function<void()> set;
        std::function<bool()> check;
        int updates;
    } steps[] = {
        {"rate above", [&] { m.set_sample_rate(5e8); }, [&] { return m.get_sample_rate() == 2e8; }, 1},
        {"rate above again", [&] { m.set_sample_rate(3e8); }, [&] { return m.get_sample_rate() == 2e8; }, 0},
        {"rate 0", [&] { m.set_sample_rate(0); }, [&] { return m.get_sample_rate() == 100.0; }, 1},
        {"rate same", [&] { m.set_sample_rate(100.0); }, [&] { return m.get_sample_rate() == 100.0; }, 0},
        {"ratio 25", [&] { m.set_oversampling_ratio(25); }, [&] { return m.get_oversampling_ratio() == 10u; }, 1},
        {"ratio 0", [&] { m.set_oversampling_ratio(0); }, [&] { return m.get_oversampling_ratio() == 1u; }, 1},
        {"type 5", [&] { m.set_source_file_type(5); }, [&] { return m.get_source_file_type() == 1; }, 1},
        {"type -3", [&] { m.set_source_file_type(-3); }, [&] { return m.get_source_file_type() == 0; }, 1},
        {"flag same", [&] { m.set_mirror_spectrum_enable(false); }, [&] { return true; }, 0},
        {"flag on", [&] { m.set_hexadecimal_enable(true); }, [&] { return m.get_hexadecimal_enable(); }, 1},
        {"q path, separate off", [&] { EXPECT_TRUE(m.set_q_source_file_path("q.txt")); }, [&] { return m.get_q_source_file_path() == "q.txt"; }, 0},
        {"separate on", [&] { m.set_separate_q_file_enable(true); }, [&] { return true; }, 1},
        {"q path, separate on", [&] { m.set_q_source_file_path("q2.txt"); }, [&] { return true; }, 1},
        {"name", [&] { m.set_waveform_name("w"); }, [&] { return m.get_waveform_name() == "w"; }, 0},
    };
    for (const step_t& s : steps) {
        SCOPED_TRACE(s.what);
        updates = 0;
        s.set();
        EXPECT_TRUE(s.check());
        EXPECT_EQ(updates, s.updates);
    }
}

TEST(ToolkitImportModel, AsciiLoadCountsSamplesAndKeepsTheCountWhenMissing)
{
    // The blank line is skipped and the last line needs no trailing newline, so four lines give
    // three samples.
    ascii_model_t a("1,2\n3,4\n\n5,6");
    EXPECT_EQ(a.model.get_number_of_points(), 3u); // samples, not lines
    EXPECT_EQ(a.model.get_import_error(), "");
    a.updates = 0;
    const std::string out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(a.model.load_ascii_file(a.dir.file("none.csv"))); });
    EXPECT_EQ(out, "Error: Failed to open ascii/txt/dat file.\n");
    EXPECT_EQ(a.model.get_number_of_points(), 3u);
    EXPECT_EQ(a.model.get_ascii_file_path(), a.dir.file("iq.csv")) << "a refused file leaves the earlier one";
    EXPECT_EQ(a.model.get_import_error(), a.dir.file("none.csv") + " cannot be read.");
    // A refused load sends no notification.
    EXPECT_EQ(a.updates, 0);
    // Back to MAT: the points follow the (absent) variables.
    a.model.set_source_file_type(0);
    EXPECT_EQ(a.model.get_number_of_points(), 0u);
}

TEST(ToolkitImportModel, PresetResetsInPlaceAndKeepsCallbacks)
{
    ascii_model_t a(decimal_iq_text(10));
    a.model.set_sample_rate(1e3);
    a.model.set_oversampling_ratio(3);
    a.model.set_mirror_spectrum_enable(true);
    a.model.set_little_endian_enable(true);
    // An empty name makes the header name the file "CurrentSettings"; after preset, the name "tmp"
    // gives "tmp.ARB".
    a.model.set_waveform_name("");
    a.build();
    std::string header;
    brimvale_test::capture_stdout([&] { header = a.model.get_arb_file_header(); });
    EXPECT_EQ(header_value(header, "FileName"), "CurrentSettings");

    a.updates = 0;
    a.model.preset();
    // type, rate, mirror, little-endian and ratio changed: one notification each.
    EXPECT_EQ(a.updates, 5);
    EXPECT_EQ(a.model.get_source_file_type(), 0);
    EXPECT_EQ(a.model.get_sample_rate(), 1e8);
    EXPECT_EQ(a.model.get_oversampling_ratio(), 1u);
    EXPECT_EQ(a.model.get_waveform_name(), "tmp");
    EXPECT_EQ(a.model.get_total_sample_points(), 0u);
    EXPECT_EQ(a.model.get_waveform_length(), 0.0);
    EXPECT_EQ(a.model.get_ascii_file_path(), "");
    dsq::lib_iq_data_arr_t iq;
    EXPECT_FALSE(a.model.get_iq_data(iq));
    std::string out = brimvale_test::capture_stdout([&] { header = a.model.get_arb_file_header(); });
    EXPECT_EQ(header_value(header, "FileName"), "tmp.ARB");
    // After preset, get_arb_file_header prints the header after "file_header = ".
    EXPECT_EQ(out, "file_header = " + header + "\n");

    a.updates = 0;
    // Swap was never set, so preset did not notify for it; this single notification shows the
    // callback survives preset.
    a.model.set_swap_iq_enable(true);
    EXPECT_EQ(a.updates, 1);
}

// The warning of a damaged MAT file stays with its variables: said by the load and again by every
// build from them (a failed one explains the missing values with it), kept when a later file is
// refused, gone with a preset.
TEST(ToolkitImportModel, MatWarningStaysWithItsVariables)
{
    brimvale_test::temp_dir_t dir;
    const std::vector<double> values(2000, 0.5);
    const bytes_t whole = file({real_double("i", values), real_double("q", values)});
    const std::string cut = dir.file("cut.mat");
    // Dropping the last 8000 bytes ends the file inside "q", whose 2000 doubles take 16000 bytes,
    // and leaves "i" whole.
    write(cut, bytes_t(whole.begin(), whole.end() - 8000));
    write(dir.file("empty.mat"), file({}));
    const std::string warning = cut + ", variable 2 \"q\": the file ends inside it; its values are missing.";

    toolkit_import_model_t m;
    dsq::lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] { ASSERT_TRUE(m.load_mat_file(cut)); });
    EXPECT_EQ(m.get_import_warning(), warning);
    brimvale_test::capture_stdout([&] { m.build_iq_data(); });
    EXPECT_FALSE(m.get_iq_data(iq));
    EXPECT_EQ(m.get_import_warning(), warning);
    EXPECT_EQ(m.get_import_error(), warning + "\nI and Q differ in length (2000 and 0 samples).");

    // A refused file keeps the variables and their warning, for the next build too.
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(m.load_mat_file(dir.file("empty.mat"))); });
    EXPECT_EQ(m.get_import_warning(), warning);
    m.set_q_data_index(0);
    brimvale_test::capture_stdout([&] { m.build_iq_data(); });
    EXPECT_TRUE(m.get_iq_data(iq));
    EXPECT_EQ(m.get_import_warning(), warning);
    EXPECT_EQ(m.get_import_error(), "");

    m.preset();
    EXPECT_EQ(m.get_import_warning(), "");
    brimvale_test::capture_stdout([&] { m.build_iq_data(); });
    EXPECT_EQ(m.get_import_warning(), "");
    EXPECT_EQ(m.get_import_error(), "no .mat file is loaded.");

    // A whole file brings no warning.
    write(dir.file("whole.mat"), whole);
    // Loading the whole file after the cut one clears the warning the cut one brought.
    brimvale_test::capture_stdout([&] { ASSERT_TRUE(m.load_mat_file(cut)); });
    ASSERT_TRUE(m.load_mat_file(dir.file("whole.mat")));
    EXPECT_EQ(m.get_import_warning(), "");
    m.build_iq_data();
    EXPECT_EQ(m.get_import_warning(), "");

    // A text source keeps its own warning when the MAT choice kept with it is loaded, as a recall does.
    ascii_model_t text("1,2\nx,4\n");
    const std::string text_warning = text.model.get_import_warning();
    ASSERT_FALSE(text_warning.empty());
    // The source stays ASCII, so loading the MAT file does not replace the text warning.
    brimvale_test::capture_stdout([&] { ASSERT_TRUE(text.model.load_mat_file(cut)); });
    EXPECT_EQ(text.model.get_import_warning(), text_warning);
}

// Ten damaged variables are named; the rest are counted.
TEST(ToolkitImportModel, MatWarningNamesTenDamagedVariables)
{
    brimvale_test::temp_dir_t dir;
    const struct {
        int damaged;
        const char* tail; // after the ten lines
    } cases[] = {{10, ""}, {11, "\n... and 1 more damaged variable."}, {12, "\n... and 2 more damaged variables."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        std::vector<bytes_t> elements = {real_double("i", {1, 2})};
        // The damaged elements are variables 2 onward, after the good "i", so lines name variables
        // 2 to 11.
        elements.insert(elements.end(), std::size_t(c.damaged), element(99, bytes_t(8, 0), false));
        const std::string path = dir.file("many" + std::to_string(c.damaged) + ".mat");
        write(path, file(elements));
        dsq::toolkit_source_read_t read;
        // read_mat_file runs on a temporary model, and only the returned warning is checked.
        brimvale_test::capture_stdout([&] { read = toolkit_import_model_t().read_mat_file(path); });
        std::string expected;
        for (int k = 2; k <= 11; ++k)
            expected += (k > 2 ? "\n" : "") + path + ", variable " + std::to_string(k) +
                        ": holds other data, not a variable; skipped.";
        EXPECT_EQ(read.warning, expected + c.tail);
    }
}

// A file refused because no variable holds values says which were damaged (a file cut inside its
// first variable names it). When it is the file the settings name with nothing imported before
// (a recalled state's), every build says that refusal; another path or a preset drops it.
TEST(ToolkitImportModel, MatRefusalNamesItsDamagedVariables)
{
    brimvale_test::temp_dir_t dir;
    const std::vector<double> values(2000, 0.5);
    const bytes_t whole = file({real_double("i", values), real_double("q", values)});
    const std::string cut = dir.file("cut.mat");
    // The 128-byte MAT-5 header plus 8000 bytes ends the file inside the first variable's 16000
    // bytes of values.
    write(cut, bytes_t(whole.begin(), whole.begin() + 128 + 8000));
    const std::string not_mat = dir.file("text.mat");
    // 300 bytes of 'x' are not a MAT-5 file.
    write(not_mat, bytes_t(300, 'x'));
    const std::string cut_refusal = "no variable of " + cut + " holds values\n" + cut +
                                    ", variable 1 \"i\": the file ends inside it; its values are missing.";

    // Chosen over an earlier import: refused with the reader's lines, the earlier import kept.
    toolkit_import_model_t chosen;
    write(dir.file("good.mat"), whole);
    ASSERT_TRUE(chosen.load_mat_file(dir.file("good.mat")));
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(chosen.load_mat_file(cut)); });
    EXPECT_EQ(chosen.get_import_error(), cut_refusal);
    EXPECT_EQ(chosen.get_mat_refusal(), "") << "the settings still name the earlier file";
    EXPECT_EQ(chosen.get_mat_variable_count(), 2u);

    const struct {
        const char* what;
        std::string path;
        std::string refusal;
    } cases[] = {
        {"cut inside its first variable", cut, cut_refusal},
        {"no MAT-5 file", not_mat, not_mat + " cannot be imported as a MAT-5 file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a recalled state loads its section: the path first, then the file it names.
        toolkit_import_model_t recalled;
        // Setting the path first makes the failed load concern the file the settings name, so the
        // refusal is kept for later builds.
        recalled.set_mat_file_path(c.path);
        brimvale_test::capture_stdout([&] { EXPECT_FALSE(recalled.load_mat_file(c.path)); });
        EXPECT_EQ(recalled.get_mat_refusal(), c.refusal);
        brimvale_test::capture_stdout([&] { recalled.build_iq_data(); });
        EXPECT_TRUE(recalled.get_iq_data_ref().empty());
        // The build error appends a period unless the refusal already ends in one: cut_refusal
        // ends in "." and the not-MAT refusal does not.
        const bool full_stop = c.refusal.back() == '.';
        EXPECT_EQ(recalled.get_import_error(), c.refusal + (full_stop ? "" : "."));

        recalled.set_mat_file_path(c.path); // the same path keeps it
        EXPECT_EQ(recalled.get_mat_refusal(), c.refusal);
        // Another path drops the refusal, and the build then reports that no file is loaded.
        recalled.set_mat_file_path(dir.file("other.mat"));
        EXPECT_EQ(recalled.get_mat_refusal(), "");
        brimvale_test::capture_stdout([&] { recalled.build_iq_data(); });
        EXPECT_EQ(recalled.get_import_error(), "no .mat file is loaded.");

        recalled.set_mat_file_path(c.path);
        brimvale_test::capture_stdout([&] { EXPECT_FALSE(recalled.load_mat_file(c.path)); });
        ASSERT_EQ(recalled.get_mat_refusal(), c.refusal);
        // preset also drops the refusal.
        recalled.preset();
        EXPECT_EQ(recalled.get_mat_refusal(), "");
    }
}
