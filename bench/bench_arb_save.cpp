// Saving a waveform as ".ARB" (1,000,000 QPSK symbols at 8 samples per symbol: 8,000,000
// samples, a 32 MB file) against a raw write(2) of the very same bytes to the same folder: the
// difference is the sample conversion, the check code, the scrambling and the file handling.
// The folder is BRIMVALE_BENCH_DIR when set, else a new folder under the system's temporary
// folder.
#include "files_io/arb_file_writer.h"
#include "lib_iq_waveform.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using dsq::lib_iq_data_arr_t;

const lib_iq_data_arr_t& waveform()
{
    static const lib_iq_data_arr_t iq = [] {
        dsq::common_lib::lib_modulation_config_t config;
        config.constellation_type = 3;
        config.symbol_length = 1000000;
        config.oversampling_ratio = 8;
        config.data_source_type = 3;
        config.filter_type = 2;
        config.filter_alpha = 0.35;
        config.filter_length = 8;
        dsq::common_lib::lib_iq_waveform_t builder;
        lib_iq_data_arr_t out;
        if (builder.set_modulation_config(config) && builder.generate_iq_waveform())
            builder.take_iq_data(out);
        return out;
    }();
    return iq;
}

std::string bench_folder()
{
    static const std::string folder = [] {
        if (const char* chosen = std::getenv("BRIMVALE_BENCH_DIR"))
            return std::string(chosen);
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvale_arb_XXXXXX").string();
        return std::string(mkdtemp(&pattern[0]) ? pattern.c_str() : ".");
    }();
    return folder;
}

const std::string k_header = dsq::get_arb_file_header("bench", 8) + "SampleRate,8000000,RMS,0.5,IQData,";

void bm_save_arb_file(benchmark::State& state)
{
    const lib_iq_data_arr_t& iq = waveform();
    const std::string path = bench_folder() + "/ours.ARB";
    if (!dsq::save_arb_file(k_header, iq, path))
        state.SkipWithError("save_arb_file failed");
    for (auto _ : state) {
        if (!dsq::save_arb_file(k_header, iq, path)) {
            state.SkipWithError("save_arb_file failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(4 * iq.size()));
}

// The floor: the finished bytes with one write(2); with sync, also fsync(2) as a save that keeps
// the earlier file safe must do.
void bm_raw_write(benchmark::State& state, bool sync)
{
    const std::string path = bench_folder() + "/raw.ARB";
    dsq::arb_stream_t stream;
    dsq::build_arb_stream(k_header, waveform(), std::string(), stream);
    const auto write_all = [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, stream.bytes.data(), stream.bytes.size()) == ssize_t(stream.bytes.size());
        const bool synced = !sync || ::fsync(fd) == 0;
        return ::close(fd) == 0 && written && synced;
    };
    write_all();
    for (auto _ : state) {
        if (!write_all()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(stream.bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (waveform().empty()) {
        std::printf("the waveform could not be generated\n");
        return 1;
    }
    benchmark::RegisterBenchmark("save_arb_file", bm_save_arb_file)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    benchmark::RegisterBenchmark("raw_write", bm_raw_write, false)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    benchmark::RegisterBenchmark("raw_write_fsync", bm_raw_write, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->UseRealTime();
    std::printf("Differences: ours converts, checks and scrambles the samples, writes a temporary file,\n"
                "syncs it and renames it over the target; raw writes the finished bytes with one write(2)\n"
                "(and fsync(2)). Folder: %s. Ratios use the median repetition\n"
                "(--benchmark_repetitions=3 or more).\n",
                bench_folder().c_str());
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ours = reporter.real_ms.find("save_arb_file");
    for (const char* floor : {"raw_write", "raw_write_fsync"}) {
        const auto raw = reporter.real_ms.find(floor);
        if (ours != reporter.real_ms.end() && raw != reporter.real_ms.end() && raw->second > 0.0)
            std::printf("ratio save_arb_file/%s%s: %.2f  (%.2f ms / %.2f ms)\n", floor,
                        reporter.from_median["save_arb_file"] ? " median" : "", ours->second / raw->second,
                        ours->second, raw->second);
    }
    if (!std::getenv("BRIMVALE_BENCH_DIR")) {
        std::error_code ignored;
        std::filesystem::remove_all(bench_folder(), ignored);
    }
    return 0;
}
