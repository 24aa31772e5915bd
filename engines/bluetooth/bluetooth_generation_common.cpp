#include "bluetooth_generation_common.h"

#include "bluetooth_gfsk.h"
#include "files_io/arb_file_writer.h"
#include "lib_impairments.h"

namespace dsq {

bool apply_transmitter_impairments(lib_iq_data_arr_t& iq, int32 frequency_offset, const bluetooth_drift_t& drift,
                                   int32 symbol_timing_error, fp64 sample_rate)
{
    if (!common_lib::add_frequency_offset(iq, frequency_offset, sample_rate))
        return false;
    if (drift.state &&
        !common_lib::add_frequency_drift(iq, drift.type, drift.deviation, drift.rate, sample_rate))
        return false;
    return symbol_timing_error == 0 || common_lib::add_symbol_timing_error(iq, sample_rate, symbol_timing_error);
}

void build_burst_symbols(const std::vector<bool>& bits, std::size_t leading, std::size_t trailing,
                         std::vector<std::int8_t>& symbols)
{
    symbols.clear();
    symbols.reserve(leading + bits.size() + trailing);
    symbols.assign(leading, 0);
    bits_to_nrz(bits, symbols);
    symbols.insert(symbols.end(), trailing, 0);
}

std::string sample_rate_arb_file_header(const std::string& waveform_name, int protocol_type, fp64 sample_rate)
{
    const std::string file_name = waveform_name.empty() ? "CurrentSettings" : waveform_name + ".ARB";
    std::string header = get_arb_file_header(file_name, protocol_type);
    header += "SampleRate," + double_to_string(sample_rate) + ",";
    header += "IQData,";
    report_line("file_header = ", header);
    return header;
}

void finish_iq_data(lib_iq_data_arr_t& iq, bool invert)
{
    if (invert)
        for (std::complex<fp64>& v : iq)
            v = {v.real(), -v.imag()};
    report_line("iq_data.size() = ", iq.size());
}

} // namespace dsq
