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

// The looks of a full run of work, then where the stops land: before the start, at the first look,
// spread over the run and at the last.
std::vector<std::uint64_t> looks_to_stop_at(const std::function<bool()>& work, std::size_t spread)
{
    const stopped_run_t full = run_counting_looks(work);
    EXPECT_GT(full.looks, 0u);
    std::vector<std::uint64_t> looks = spread_looks(full.looks, spread);
    looks.insert(looks.begin(), 0);
    return looks;
}

TEST_P(ToolkitStop, StoppedBuildChangesNothingAndTheNextBuildIsAFreshOne)
{
    const source_fixture_t fixture(GetParam());
    // An earlier import, then a change that a finished build would show in every Q sample.
    const auto imported = [&](dsq::cfg_toolkit_t& cfg) {
        fixture.configure(cfg, false);
        capture_stdout([&] { cfg.build_iq_data(); });
        ASSERT_FALSE(cfg.get_iq_data_ref().empty());
        cfg.set_mirror_spectrum_enable(true);
    };
    dsq::cfg_toolkit_t fresh;
    fixture.configure(fresh, true);
    capture_stdout([&] { fresh.build_iq_data(); });
    ASSERT_FALSE(fresh.get_iq_data_ref().empty());

    dsq::cfg_toolkit_t counted;
    imported(counted);
    for (const std::uint64_t look : looks_to_stop_at([&] { counted.build_iq_data(); return true; }, 3)) {
        SCOPED_TRACE("stopped at look " + std::to_string(look));
        dsq::cfg_toolkit_t cfg;
        imported(cfg);
        const import_state_t before(cfg);
        const stopped_run_t run = run_with_stop_at_look(
            [&] {
                cfg.build_iq_data();
                return true;
            },
            look);
        EXPECT_TRUE(run.requested);
        EXPECT_EQ(run.output, "");
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        EXPECT_TRUE(import_state_t(cfg) == before);

        capture_stdout([&] { cfg.build_iq_data(); });
        EXPECT_EQ(cfg.get_iq_data_ref(), fresh.get_iq_data_ref());
        EXPECT_EQ(cfg.get_total_sample_points(), fresh.get_total_sample_points());
    }
}

TEST_P(ToolkitStop, StoppedLoadChangesNothing)
{
    const source_fixture_t fixture(GetParam());
    write_text(fixture.file("other.csv"), text_lines(100, GetParam().hex));
    mat_fixture::write(fixture.file("other.mat"),
                       mat_fixture::file({mat_fixture::real_double("a", ramp(100, 0.1)),
                                          mat_fixture::real_double("b", ramp(100, 0.2)),
                                          mat_fixture::real_double("c", ramp(100, 0.3))}));
    const bool mat = GetParam().type == kind_t::k_source_mat;
    const auto load_other = [&](dsq::cfg_toolkit_t& cfg) {
        return [&] { return mat ? cfg.load_mat_file(fixture.file("other.mat")) : cfg.load_ascii_file(fixture.file("other.csv")); };
    };
    dsq::cfg_toolkit_t counted;
    fixture.configure(counted, false);
    for (const std::uint64_t look : looks_to_stop_at(load_other(counted), 3)) {
        SCOPED_TRACE("stopped at look " + std::to_string(look));
        dsq::cfg_toolkit_t cfg;
        fixture.configure(cfg, false);
        capture_stdout([&] { cfg.build_iq_data(); });
        const import_state_t before(cfg);
        const stopped_run_t run = run_with_stop_at_look(load_other(cfg), look);
        EXPECT_TRUE(stopped_quietly(run));
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        EXPECT_TRUE(import_state_t(cfg) == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ToolkitStop,
                         ::testing::Values(source_case_t{"Mat", kind_t::k_source_mat, false, false},
                                           source_case_t{"Decimal", kind_t::k_source_ascii, false, false},
                                           source_case_t{"Hex", kind_t::k_source_ascii, true, false},
                                           source_case_t{"SeparateQ", kind_t::k_source_ascii, false, true}),
                         [](const ::testing::TestParamInfo<source_case_t>& info) { return info.param.name; });

// Stopped at its first look, at looks spread over its run and at its last, a long run returns
// false, says nothing and answers "stop" at a few unwinding checks at most: a loop that went on
// after the request would look again at each of its many blocks. measure (when given) says what the
// work has made: nothing more after the look that raised the stop.
void expect_ends_soon(const std::function<bool()>& work, const std::function<std::uint64_t()>& measure = nullptr)
{
    const stopped_run_t full = run_counting_looks(work);
    EXPECT_TRUE(full.result);
    if (!measure) {
        EXPECT_GT(full.looks, 2 * k_looks_after_stop_max) << "too few looks to tell";
    }
    for (const std::uint64_t look : spread_looks(full.looks, 4)) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
        std::uint64_t at_stop = 0;
        const stopped_run_t run = measure ? run_with_stop_at_look(work, look, measure, at_stop) : run_with_stop_at_look(work, look);
        EXPECT_TRUE(stopped_quietly(run));
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        if (measure) {
            EXPECT_EQ(measure(), at_stop) << "made after the stop";
        }
    }
}

// Short lines, blocks of them (the reader looks between blocks).
std::string short_lines(std::uint64_t blocks)
{
    std::string lines;
    for (std::uint64_t k = 0; k < blocks * k_stop_block_samples; ++k)
        lines += k % 2 ? "1,-2\n" : "3,4\n";
    return lines;
}

TEST(ToolkitStopLarge, TextFileImportEndsSoonAfterTheRequest)
{
    temp_dir_t dir;
    write_text(dir.file("large.csv"), short_lines(k_looks_after_stop_max + 8));
    dsq::cfg_toolkit_t cfg;
    capture_stdout([&] { cfg.set_source_file_type(kind_t::k_source_ascii); });
    expect_ends_soon([&] { return cfg.load_ascii_file(dir.file("large.csv")); });
    EXPECT_EQ(cfg.get_ascii_file_path(), dir.file("large.csv")); // the unstopped run's
}

// The parsing ends at the block that sees the request: no line is read after it.
TEST(ToolkitStopLarge, TextParsingEndsAtTheBlockThatSeesTheRequest)
{
    const std::string text = short_lines(6);
    dsq::toolkit_ascii_columns_t columns;
    expect_ends_soon(
        [&] {
            columns = dsq::toolkit_ascii_columns_t{};
            return dsq::toolkit_ascii_reader_parse_decimal(text, columns, 2, UINT64_MAX);
        },
        [&]() -> std::uint64_t { return columns.empty() ? 0 : columns[0].size(); });
}

TEST(ToolkitStopLarge, CompressedMatImportEndsSoonAfterTheRequest)
{
    // One compressed variable of 2 M doubles (16 MB once inflated), compressed fast.
    const mat_fixture::bytes_t inner = mat_fixture::real_double("i", ramp(std::size_t(2) << 20, 1e-3));
    uLongf size = compressBound(uLong(inner.size()));
    mat_fixture::bytes_t deflated(size);
    ASSERT_EQ(compress2(deflated.data(), &size, inner.data(), uLong(inner.size()), 1), Z_OK);
    deflated.resize(size);
    const mat_fixture::bytes_t element = mat_fixture::element(mat_fixture::mi_compressed, deflated, false);
    temp_dir_t dir;
    mat_fixture::write(dir.file("large.mat"), mat_fixture::file({element}));
    expect_ends_soon([&] {
        dsq::cfg_toolkit_t fresh;
        return fresh.load_mat_file(dir.file("large.mat"));
    });
}

} // namespace
