// MAT-5 import of files written by libmatio, zlib-compressed and uncompressed: one complex
// variable of 4,000,000 samples (8,000,000 values) and an I/Q pair of real variables of
// 4,000,000 values each. Ours:
// toolkit_mat_reader_read on the file; peer: libmatio reading every variable with its data
// (Mat_VarReadNext). The folder is BRIMVALE_BENCH_DIR when set, else a new temporary folder.
// After the runs, the peak heap memory of one import of each file is printed next to its output
// size (every allocation of the process is counted, so this program replaces malloc and free).
// Both sides meet memory the same way: by default every large block is a fresh mapping whose pages
// are touched for the first time, as they are for an importer that keeps what it read (glibc would
// otherwise reuse warm heap for libmatio's 30 MiB blocks and map fresh pages for a 61 MiB complex
// array, and the ratio would measure page faults). BRIMVALE_BENCH_MEMORY=reused makes every block
// come from a heap that keeps its pages, for the copying cost alone.
#include "engines/toolkit/toolkit_mat_reader.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <matio.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Every heap allocation of the process, libmatio's included, counted: the bytes in use now and
// the most since the last reset.
std::atomic<std::size_t> heap_now{0};
std::atomic<std::size_t> heap_peak{0};

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

static void* counted(void* p)
{
    if (p) {
        const std::size_t now = heap_now += malloc_usable_size(p);
        std::size_t peak = heap_peak.load();
        while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}

void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return counted(__libc_calloc(count, size)); }
void free(void* p)
{
    if (p)
        heap_now -= malloc_usable_size(p);
    __libc_free(p);
}
void* realloc(void* p, std::size_t size)
{
    if (p)
        heap_now -= malloc_usable_size(p);
    return counted(__libc_realloc(p, size));
}
}

namespace {

constexpr std::size_t k_samples = 4000000;

std::string bench_folder()
{
    static const std::string folder = [] {
        if (const char* chosen = std::getenv("BRIMVALE_BENCH_DIR"))
            return std::string(chosen);
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvale_mat_XXXXXX").string();
        return std::string(mkdtemp(&pattern[0]) ? pattern.c_str() : ".");
    }();
    return folder;
}

// A waveform-like signal: two tones and a little deterministic noise, which zlib compresses a
// little, as it does real captures.
std::vector<double> component(double frequency, unsigned seed)
{
    std::vector<double> values(k_samples);
    std::uint32_t state = seed;
    for (std::size_t k = 0; k < k_samples; ++k) {
        state = state * 1664525u + 1013904223u;
        values[k] = 0.6 * std::sin(frequency * double(k)) + 0.3 * std::cos(0.37 * frequency * double(k))
                    + 1e-3 * (double(state >> 8) / 16777216.0 - 0.5);
    }
    return values;
}

bool write_files(const std::string& complex_path, const std::string& pair_path, matio_compression compression)
{
    std::vector<double> re = component(0.011, 1);
    std::vector<double> im = component(0.017, 2);
    size_t dims[2] = {k_samples, 1};
    bool ok = true;
    if (mat_t* mat = Mat_CreateVer(complex_path.c_str(), nullptr, MAT_FT_MAT5)) {
        mat_complex_split_t split = {re.data(), im.data()};
        matvar_t* var = Mat_VarCreate("iq", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &split, MAT_F_COMPLEX);
        ok = ok && var && Mat_VarWrite(mat, var, compression) == 0;
        Mat_VarFree(var);
        Mat_Close(mat);
    } else {
        ok = false;
    }
    if (mat_t* mat = Mat_CreateVer(pair_path.c_str(), nullptr, MAT_FT_MAT5)) {
        matvar_t* i = Mat_VarCreate("I", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, re.data(), 0);
        matvar_t* q = Mat_VarCreate("Q", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, im.data(), 0);
        ok = ok && i && q && Mat_VarWrite(mat, i, compression) == 0
             && Mat_VarWrite(mat, q, compression) == 0;
        Mat_VarFree(i);
        Mat_VarFree(q);
        Mat_Close(mat);
    } else {
        ok = false;
    }
    return ok;
}

const char* const k_files[] = {"complex", "iq_pair", "complex_uncompressed", "iq_pair_uncompressed"};
constexpr int k_file_count = 4;

std::string file_path(int which)
{
    return bench_folder() + "/" + k_files[which] + ".mat";
}

std::size_t ours_read(const std::string& path)
{
    std::vector<dsq::toolkit_mat_variable_t> records;
    if (!dsq::toolkit_mat_reader_read(path, records))
        return 0;
    std::size_t values = 0;
    for (const auto& r : records)
        values += r.real_data.size() + 2 * r.complex_data.size();
    return values;
}

std::size_t matio_read(const std::string& path)
{
    mat_t* mat = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (!mat)
        return 0;
    // Every variable is kept until the file is read, as an importer keeps what it read.
    std::size_t values = 0;
    std::vector<matvar_t*> kept;
    while (matvar_t* var = Mat_VarReadNext(mat)) {
        // A variable whose values were not read counts for nothing.
        if (var->data != nullptr && var->data_size > 0)
            values += var->nbytes / var->data_size * (var->isComplex ? 2 : 1);
        kept.push_back(var);
    }
    for (matvar_t* var : kept)
        Mat_VarFree(var);
    Mat_Close(mat);
    return values;
}

void bm_read(benchmark::State& state, int which, bool ours)
{
    const std::string path = file_path(which);
    const auto read = [&] { return ours ? ours_read(path) : matio_read(path); };
    if (read() != 2 * k_samples)
        state.SkipWithError("the file did not read back whole");
    for (auto _ : state) {
        if (read() != 2 * k_samples) {
            state.SkipWithError("the file did not read back whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(2 * k_samples));
}

// Peak heap memory that one call adds, in MiB, from the allocation counters below.
double peak_mib(const std::function<void()>& call)
{
    heap_peak.store(heap_now.load());
    const std::size_t before = heap_now.load();
    call();
    return double(heap_peak.load() - before) / (1024.0 * 1024.0);
}

std::string name(bool ours, int which)
{
    return std::string(ours ? "ours_mat_read/" : "matio_read/") + k_files[which];
}

} // namespace

// The allocation policy above, fixed before anything is allocated; its name.
const char* fix_memory_policy()
{
    const char* chosen = std::getenv("BRIMVALE_BENCH_MEMORY");
    if (chosen && std::string(chosen) == "reused") {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        return "reused heap pages";
    }
    mallopt(M_MMAP_THRESHOLD, 1 << 20); // a fixed threshold: glibc no longer raises it after a free
    return "fresh pages";
}

int main(int argc, char** argv)
{
    const char* memory_policy = fix_memory_policy();
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;
    if (!write_files(file_path(0), file_path(1), MAT_COMPRESSION_ZLIB) ||
        !write_files(file_path(2), file_path(3), MAT_COMPRESSION_NONE)) {
        std::printf("libmatio could not write the files\n");
        return 1;
    }
    for (int which = 0; which < k_file_count; ++which)
        for (const bool ours : {true, false})
            rounds.add(name(ours, which), bm_read, which, ours)
                .Unit(benchmark::kMillisecond)
                .MinTime(0.3)
                .UseRealTime();
    std::printf("Differences: ours converts to double and builds complex samples (16 bytes a sample);\n"
                "libmatio keeps the stored type and complex parts split, and keeps every variable it read.\n"
                "Large blocks of both sides: %s.\n"
                "Ratios: median of the per-round ratios over interleaved rounds.\n",
                memory_policy);
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double output_mib = double(2 * k_samples * sizeof(double)) / (1024.0 * 1024.0);
    for (int which = 0; which < k_file_count; ++which) {
        const auto ours = reporter.real_ms.find(name(true, which));
        const auto peer = reporter.real_ms.find(name(false, which));
        if (ours != reporter.real_ms.end() && peer != reporter.real_ms.end() && peer->second > 0.0)
            std::printf("%s: ratio ours/libmatio (median of interleaved rounds): %.2f  (%.1f ms / %.1f ms)\n",
                        k_files[which], reporter.ratio(ours->first, peer->first), ours->second, peer->second);
        const std::string path = file_path(which);
        const double file_mib = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
        const double ours_peak = peak_mib([&] { ours_read(path); });
        const double peer_peak = peak_mib([&] { matio_read(path); });
        std::printf("%s: file %.1f MiB, output %.1f MiB; peak memory of one read: ours %.1f MiB, libmatio %.1f MiB\n",
                    k_files[which], file_mib, output_mib, ours_peak, peer_peak);
    }
    if (!std::getenv("BRIMVALE_BENCH_DIR")) {
        std::error_code ignored;
        std::filesystem::remove_all(bench_folder(), ignored);
    }
    return 0;
}
