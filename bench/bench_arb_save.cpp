// Saving a waveform as ".ARB" (1,000,000 QPSK symbols at 8 samples per symbol: 8,000,000
// samples, a 32 MB file) against a raw write(2) of the very same bytes to the same folder, and
// against the atomic-replace floor (temporary file, write, fsync, rename, folder fsync) that a
// save keeping the earlier file safe must pay: the difference is the sample conversion, the
// check code and the scrambling. Minor page faults per save are counted (a warm save streams
// through a fixed buffer, so they do not grow with the file).
// The folder is BRIMVALE_BENCH_DIR when set, else a new folder under the system's temporary
// folder.
#include "files_io/arb_file_writer.h"
#include "lib_iq_waveform.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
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

long minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

const std::string k_header = dsq::get_arb_file_header("bench", 8) + "SampleRate,8000000,RMS,0.5,IQData,";

void bm_save_arb_file(benchmark::State& state)
{
    const lib_iq_data_arr_t& iq = waveform();
    const std::string path = bench_folder() + "/ours.ARB";
    if (!dsq::save_arb_file(k_header, iq, path))
        state.SkipWithError("save_arb_file failed");
    const long faults = minor_faults();
    for (auto _ : state) {
        if (!dsq::save_arb_file(k_header, iq, path)) {
            state.SkipWithError("save_arb_file failed");
            break;
        }
    }
    state.counters["faults"] = benchmark::Counter(double(minor_faults() - faults), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * std::int64_t(4 * iq.size()));
}

enum class floor_t { write, write_fsync, atomic_replace };

// The floors: the finished bytes with one write(2); with fsync(2); and the whole atomic replace
// (temporary file, write, fsync, rename over the target, fsync of the folder).
void bm_raw_write(benchmark::State& state, floor_t floor)
{
    const std::string path = bench_folder() + "/raw.ARB";
    const std::string temporary = path + ".tmp";
    dsq::arb_stream_t stream;
    dsq::build_arb_stream(k_header, waveform(), std::string(), stream);
    const auto write_all = [&] {
        const bool atomic = floor == floor_t::atomic_replace;
        const std::string& target = atomic ? temporary : path;
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, stream.bytes.data(), stream.bytes.size()) == ssize_t(stream.bytes.size());
        const bool synced = floor == floor_t::write || ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written || !synced)
            return false;
        if (!atomic)
            return true;
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            return false;
        const int folder = ::open(bench_folder().c_str(), O_RDONLY | O_DIRECTORY);
        const bool folder_synced = folder >= 0 && ::fsync(folder) == 0;
        return (folder < 0 || ::close(folder) == 0) && folder_synced;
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
    bench_rounds_t rounds;
    rounds.add("save_arb_file", bm_save_arb_file).Unit(benchmark::kMillisecond).MinTime(0.3).UseRealTime();
    rounds.add("raw_write", bm_raw_write, floor_t::write).Unit(benchmark::kMillisecond).MinTime(0.3).UseRealTime();
    rounds.add("raw_write_fsync", bm_raw_write, floor_t::write_fsync).Unit(benchmark::kMillisecond).MinTime(0.3).UseRealTime();
    rounds.add("atomic_replace", bm_raw_write, floor_t::atomic_replace)
        .Unit(benchmark::kMillisecond)
        .MinTime(0.3)
        .UseRealTime();
    rounds.register_rounds();
    std::printf("Differences: ours converts, checks and scrambles the samples, writes a temporary file,\n"
                "syncs it and renames it over the target; raw writes the finished bytes with one write(2)\n"
                "(and fsync(2)); atomic_replace adds the temporary file, rename and folder fsync. Folder: %s.\n"
                "Ratios: median of the per-round ratios over interleaved rounds.\n",
                bench_folder().c_str());
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    print_ratio_line(reporter, "save_arb_file", "raw_write", "plain write(2)");
    print_ratio_line(reporter, "save_arb_file", "raw_write_fsync", "write(2) + fsync(2)");
    print_ratio_line(reporter, "save_arb_file", "atomic_replace", "goal <= 1.3");
    if (!std::getenv("BRIMVALE_BENCH_DIR")) {
        std::error_code ignored;
        std::filesystem::remove_all(bench_folder(), ignored);
    }
    return 0;
}
