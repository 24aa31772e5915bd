/*
 * Tests the diagnostic writers that save IQ samples as complex text or CSV, bits as lines of 0 and
 * 1, and waveforms in an instrument text format, and that report files they cannot open. The
 * writers open paths under "../data/", so the fixture switches to a temporary "work" folder beside
 * "data" and reads the results back from there. The previous working directory is restored after
 * each test.
 */
#include "lib_diagnostic_writer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dsq::common_lib;

namespace {
// The writers put their files under "../data/" of the working directory: run them from a
// temporary "work" folder beside a "data" folder.
class diagnostic_writer_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so TearDown can return to it; otherwise later tests would run inside the temporary
        // folder.
        saved_ = std::filesystem::current_path();
        std::filesystem::create_directories(dir_.file("work"));
        std::filesystem::create_directories(dir_.file("data"));
        std::filesystem::current_path(dir_.file("work"));
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

    std::string read(const std::string& name) const
    {
        std::ifstream file(dir_.file("data/" + name));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    brimvale_test::temp_dir_t dir_;
    std::filesystem::path saved_;
};
} // namespace

TEST_F(diagnostic_writer_test, writes_iq_bits_and_instrument_text)
{
    const dsq::lib_iq_data_arr_t data = {{0.5, -0.25}, {1.0 / 3.0, 2}};
    save_data_to_file(data, "a.txt");
    // Values are written at six significant digits, so 1/3 appears as 0.333333.
    EXPECT_EQ(read("a.txt"), "0.5+-0.25i\n0.333333+2i\n");
    save_data_to_csv_file(data, "b.csv");
    EXPECT_EQ(read("b.csv"), "0.5,-0.25\n0.333333,2\n");
    save_bits_to_file({0, 1, 2, 1}, "c.txt");
    // Any nonzero value is written as 1, so 2 becomes 1.
    EXPECT_EQ(read("c.txt"), "0\n1\n1\n");
    save_waveform_text_file(data, 1e6, "d.txt");
    EXPECT_EQ(read("d.txt"),
              "InputZoom,TRUE\nInputCenter,1000000000.0\nInputRefImped,50\nXStart,0\nXDelta,1e-06\n"
              "XDomain,2\nXUnit,Sec\nYUnit,V\nTimeString,2/15/2023 2:10:09 PM\nY\n0.5,-0.25\n0.333333,2\n");
}

TEST_F(diagnostic_writer_test, unopenable_files_report)
{
    const dsq::lib_iq_data_arr_t data = {{1, 1}};
    const auto out = brimvale_test::capture_stdout([&] {
        // No "missing" folder exists under data, so each open fails. The bit writer prints the
        // same report as the data writer.
        save_data_to_file(data, "missing/a.txt");
        save_bits_to_file({1}, "missing/b.txt");
        save_waveform_text_file(data, 1.0, "missing/c.txt");
    });
    EXPECT_EQ(brimvale_test::split_lines(out),
              (std::vector<std::string>{"save_data_to_file Report : Failed to open file!",
                                        "save_data_to_file Report : Failed to open file!",
                                        "waveform file output failed!"}));
}
