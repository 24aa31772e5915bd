// A toolkit import asked to stop ends soon, says nothing and changes nothing: the samples, counts,
// messages and MAT variables of the earlier import stay as they were.
#include "engines/toolkit/cfg_toolkit.h"
#include "engines/toolkit/toolkit_ascii_reader.h"
#include "mat_file_builder.h"

#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using brimvale_test::capture_stdout;
using brimvale_test::temp_dir_t;
using kind_t = dsq::toolkit_import_model_t;

// Two columns of text, one sample a line (hexadecimal words when hex).
std::string text_lines(std::size_t count, bool hex, std::size_t first = 0)
{
    std::string text;
    char line[64];
    for (std::size_t k = first; k < first + count; ++k) {
        if (hex)
            std::snprintf(line, sizeof line, "%04x,%04x\n", unsigned(k * 37 % 65536), unsigned(k * 91 % 65536));
        else
            std::snprintf(line, sizeof line, "%.9f,%.9f\n", std::cos(0.013 * double(k)), std::sin(0.029 * double(k)));
        text += line;
    }
    return text;
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<double> ramp(std::size_t count, double step)
{
    std::vector<double> values(count);
    for (std::size_t k = 0; k < count; ++k)
        values[k] = std::sin(step * double(k));
    return values;
}

struct source_case_t {
    const char* name;
    int type;
    bool hex;
    bool separate_q;
};

// The fixture files and a configuration importing them as the case says.
class source_fixture_t {
public:
    explicit source_fixture_t(const source_case_t& c) : case_(c)
    {
        write_text(dir_.file("iq.csv"), text_lines(3000, c.hex));
        write_text(dir_.file("q.csv"), text_lines(3000, c.hex, 500));
        mat_fixture::write(dir_.file("pair.mat"),
                           mat_fixture::file({mat_fixture::real_double("i", ramp(3000, 0.011)),
                                              mat_fixture::real_double("q", ramp(3000, 0.023))}));
    }

    // Settings, load and (unless only loading) a build, with its output captured.
    void configure(dsq::cfg_toolkit_t& cfg, bool mirror) const
    {
        capture_stdout([&] {
            cfg.set_source_file_type(case_.type);
            cfg.set_hexadecimal_enable(case_.hex);
            cfg.set_separate_q_file_enable(case_.separate_q);
            cfg.set_mirror_spectrum_enable(mirror);
            if (case_.type == kind_t::k_source_mat) {
                ASSERT_TRUE(cfg.load_mat_file(dir_.file("pair.mat")));
            } else {
                if (case_.separate_q)
                    cfg.set_q_source_file_path(dir_.file("q.csv"));
                ASSERT_TRUE(cfg.load_ascii_file(dir_.file("iq.csv")));
            }
        });
    }
    std::string file(const char* name) const { return dir_.file(name); }

private:
    source_case_t case_;
    temp_dir_t dir_;
};

// What a stopped import must leave as it was.
struct import_state_t {
    dsq::lib_iq_data_arr_t samples;
    std::string warning;
    std::string error;
    dsq::uint32 points = 0;
    dsq::uint32 total_points = 0;
    dsq::fp64 length = 0;
    std::vector<std::string> variables;
    std::string mat_path;
    std::string ascii_path;

    explicit import_state_t(const dsq::cfg_toolkit_t& cfg)
        : samples(cfg.get_iq_data_ref()), warning(cfg.get_import_warning()), error(cfg.get_import_error()),
          points(cfg.get_number_of_points()), total_points(cfg.get_total_sample_points()),
          length(cfg.get_waveform_length()), mat_path(cfg.get_mat_file_path()), ascii_path(cfg.get_ascii_file_path())
    {
        for (dsq::uint32 i = 0; i < cfg.get_mat_variable_count(); ++i)
            variables.push_back(cfg.get_mat_variable_name(i));
    }
    bool operator==(const import_state_t& o) const
    {
        return samples == o.samples && warning == o.warning && error == o.error && points == o.points &&
               total_points == o.total_points && length == o.length && variables == o.variables &&
               mat_path == o.mat_path && ascii_path == o.ascii_path;
    }
};

void PrintTo(const source_case_t& c, std::ostream* os)
{
    *os << c.name;
}

class ToolkitStop : public ::testing::TestWithParam<source_case_t> {};

TEST_P(ToolkitStop, StoppedBuildChangesNothingAndTheNextBuildIsAFreshOne)
{
    const source_fixture_t fixture(GetParam());
    dsq::cfg_toolkit_t cfg;
    fixture.configure(cfg, false);
    capture_stdout([&] { cfg.build_iq_data(); });
    ASSERT_FALSE(cfg.get_iq_data_ref().empty());
    // A change that a finished build would show in every Q sample.
    cfg.set_mirror_spectrum_enable(true);
    const import_state_t before(cfg);

    const stopped_run_t run = run_with_stop_after(
        [&] {
            cfg.build_iq_data();
            return true;
        },
        std::chrono::milliseconds(0));
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(import_state_t(cfg) == before);

    dsq::cfg_toolkit_t fresh;
    fixture.configure(fresh, true);
    capture_stdout([&] {
        cfg.build_iq_data();
        fresh.build_iq_data();
    });
    ASSERT_FALSE(fresh.get_iq_data_ref().empty());
    EXPECT_EQ(cfg.get_iq_data_ref(), fresh.get_iq_data_ref());
    EXPECT_EQ(cfg.get_total_sample_points(), fresh.get_total_sample_points());
}

TEST_P(ToolkitStop, StoppedLoadChangesNothing)
{
    const source_fixture_t fixture(GetParam());
    dsq::cfg_toolkit_t cfg;
    fixture.configure(cfg, false);
    capture_stdout([&] { cfg.build_iq_data(); });
    write_text(fixture.file("other.csv"), text_lines(100, GetParam().hex));
    mat_fixture::write(fixture.file("other.mat"),
                       mat_fixture::file({mat_fixture::real_double("a", ramp(100, 0.1)),
                                          mat_fixture::real_double("b", ramp(100, 0.2)),
                                          mat_fixture::real_double("c", ramp(100, 0.3))}));
    const import_state_t before(cfg);
    const bool mat = GetParam().type == kind_t::k_source_mat;
    const stopped_run_t run = run_with_stop_after(
        [&] { return mat ? cfg.load_mat_file(fixture.file("other.mat")) : cfg.load_ascii_file(fixture.file("other.csv")); },
        std::chrono::milliseconds(0));
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(import_state_t(cfg) == before);
}

INSTANTIATE_TEST_SUITE_P(Sources, ToolkitStop,
                         ::testing::Values(source_case_t{"Mat", kind_t::k_source_mat, false, false},
                                           source_case_t{"Decimal", kind_t::k_source_ascii, false, false},
                                           source_case_t{"Hex", kind_t::k_source_ascii, true, false},
                                           source_case_t{"SeparateQ", kind_t::k_source_ascii, false, true}),
                         [](const ::testing::TestParamInfo<source_case_t>& info) { return info.param.name; });

// A stop during a long run ends it far sooner than the rest of the run would take.
void expect_ends_soon(const std::function<bool()>& work, std::chrono::milliseconds delay)
{
    double full = 0;
    capture_stdout([&] { full = seconds_to_run(work); });
    const stopped_run_t run = run_with_stop_after(work, delay);
    ASSERT_GE(run.seconds_after, 0.0) << "ended before the request; full run " << full << " s";
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    EXPECT_LT(run.seconds_after, 0.25 * full) << "full run " << full << " s";
    EXPECT_LT(run.seconds_after, 0.5);
}

// About 100 MB of text: its reading and its parsing take about a second each here.
const std::string& large_text()
{
    static const std::string text = text_lines(std::size_t(4) << 20, false);
    return text;
}

TEST(ToolkitStopLarge, TextFileImportEndsSoonAfterTheRequest)
{
    temp_dir_t dir;
    write_text(dir.file("large.csv"), large_text());
    dsq::cfg_toolkit_t cfg;
    capture_stdout([&] { cfg.set_source_file_type(kind_t::k_source_ascii); });
    expect_ends_soon([&] { return cfg.load_ascii_file(dir.file("large.csv")); }, std::chrono::milliseconds(150));
    EXPECT_EQ(cfg.get_ascii_file_path(), dir.file("large.csv")); // the unstopped run's
}

TEST(ToolkitStopLarge, TextParsingEndsSoonAfterTheRequest)
{
    expect_ends_soon(
        [&] {
            dsq::toolkit_ascii_columns_t columns;
            return dsq::toolkit_ascii_reader_parse_decimal(large_text(), columns, 2, UINT64_MAX);
        },
        std::chrono::milliseconds(150));
}

TEST(ToolkitStopLarge, CompressedMatImportEndsSoonAfterTheRequest)
{
    // One compressed variable of 16 M doubles (128 MB once inflated), compressed fast.
    const mat_fixture::bytes_t inner = mat_fixture::real_double("i", ramp(std::size_t(16) << 20, 1e-3));
    uLongf size = compressBound(uLong(inner.size()));
    mat_fixture::bytes_t deflated(size);
    ASSERT_EQ(compress2(deflated.data(), &size, inner.data(), uLong(inner.size()), 1), Z_OK);
    deflated.resize(size);
    const mat_fixture::bytes_t element = mat_fixture::element(mat_fixture::mi_compressed, deflated, false);
    temp_dir_t dir;
    mat_fixture::write(dir.file("large.mat"), mat_fixture::file({element}));
    expect_ends_soon(
        [&] {
            dsq::cfg_toolkit_t fresh;
            return fresh.load_mat_file(dir.file("large.mat"));
        },
        std::chrono::milliseconds(100));
}

} // namespace
