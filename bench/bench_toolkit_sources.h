#pragma once
// Source files for the Toolkit benchmarks, written once per run into a temporary folder:
//   text_3e6, text_9e6  two-column decimal text files of 3,000,000 and 9,000,000 lines ("i,q");
//   mat_160mb           a MAT-5 file of two 1 x 10,000,000 double rows (about 160 MB).
#include "engines/toolkit/toolkit_import_model.h"
#include "tests/engines/toolkit/mat_file_builder.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

struct bench_toolkit_source_t {
    const char* name;
    std::string path;
    int type; // toolkit_import_model_t::k_source_mat or k_source_ascii
};

inline bool bench_write_text_source(const std::string& path, std::size_t lines)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (std::size_t n = 0; n < lines; ++n)
        std::fprintf(file, "%.6f,%.6f\n", std::cos(0.001 * double(n)), std::sin(0.0013 * double(n)));
    return std::fclose(file) == 0;
}

inline void bench_write_mat_source(const std::string& path, std::size_t values)
{
    std::vector<double> i(values);
    std::vector<double> q(values);
    for (std::size_t n = 0; n < values; ++n) {
        i[n] = 0.5 * std::cos(0.001 * double(n));
        q[n] = 0.5 * std::sin(0.001 * double(n));
    }
    mat_fixture::write(path, mat_fixture::file({mat_fixture::real_double("i", i), mat_fixture::real_double("q", q)}));
}

// The three sources in dir; empty when one could not be written.
inline std::vector<bench_toolkit_source_t> bench_write_toolkit_sources(const QTemporaryDir& dir)
{
    const auto file = [&dir](const char* name) { return QDir(dir.path()).filePath(name).toStdString(); };
    std::vector<bench_toolkit_source_t> sources = {
        {"text_3e6", file("iq_3e6.txt"), dsq::toolkit_import_model_t::k_source_ascii},
        {"text_9e6", file("iq_9e6.txt"), dsq::toolkit_import_model_t::k_source_ascii},
        {"mat_160mb", file("iq_160mb.mat"), dsq::toolkit_import_model_t::k_source_mat}};
    if (!dir.isValid() || !bench_write_text_source(sources[0].path, 3000000) ||
        !bench_write_text_source(sources[1].path, 9000000))
        return {};
    bench_write_mat_source(sources[2].path, 10000000);
    return sources;
}
