/*
 * Writes arrays as text, one value per line, into files named under the fixed relative folder
 * "../data/", each call truncating any earlier file of that name. An open failure is reported and
 * nothing is written; complex samples go out as their real and imaginary parts, bits as 0 or 1.
 */
#include "lib_diagnostic_writer.h"

#include "lib_report.h"

#include <fstream>

namespace dsq {
namespace common_lib {

namespace {
// Relative, so it resolves against the process's working directory.
const char* const k_data_folder = "../data/";

bool open_data_file(std::ofstream& file, const std::string& name)
{
    file.open(k_data_folder + name, std::ios::out | std::ios::trunc);
    return file.is_open();
}
} // namespace

void save_data_to_file(const lib_iq_data_arr_t& data, const std::string& name)
{
    std::ofstream file;
    if (!open_data_file(file, name)) {
        report_line("save_data_to_file Report : Failed to open file!");
        return;
    }
    for (const auto& x : data)
        file << x.real() << "+" << x.imag() << "i\n";
}

void save_data_to_csv_file(const lib_iq_data_arr_t& data, const std::string& name)
{
    std::ofstream file;
    if (!open_data_file(file, name)) {
        report_line("save_data_to_file Report : Failed to open file!");
        return;
    }
    for (const auto& x : data)
        file << x.real() << "," << x.imag() << "\n";
}

void save_bits_to_file(const std::vector<std::uint8_t>& bits, const std::string& name)
{
    std::ofstream file;
    if (!open_data_file(file, name)) {
        report_line("save_data_to_file Report : Failed to open file!");
        return;
    }
    for (std::uint8_t bit : bits) {
        // Values other than 0 and 1 are skipped, not written.
        if (bit <= 1)
            file << (bit ? '1' : '0') << "\n";
    }
}

void save_waveform_text_file(const lib_iq_data_arr_t& data, fp64 sample_rate, const std::string& name)
{
    std::ofstream file;
    if (!open_data_file(file, name)) {
        report_line("waveform file output failed!");
        return;
    }
    // A fixed header precedes the samples; only XDelta depends on the input, being the sample
    // period, e.g. 1e-06 for a rate of 1e6.
    file << "InputZoom,TRUE\n"
         << "InputCenter,1000000000.0\n"
         << "InputRefImped,50\n"
         << "XStart,0\n"
         << "XDelta," << 1.0 / sample_rate << "\n"
         << "XDomain,2\n"
         << "XUnit,Sec\n"
         << "YUnit,V\n"
         << "TimeString,2/15/2023 2:10:09 PM\n"
         << "Y\n";
    for (const auto& x : data)
        file << x.real() << "," << x.imag() << "\n";
}

} // namespace common_lib
} // namespace dsq
