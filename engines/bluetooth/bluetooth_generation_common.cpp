/*
 * Shared finishing steps of the Bluetooth generators: transmitter impairments applied in place,
 * repetition of a packet's samples, the zero-padded NRZ symbol train of a burst, the ".ARB" header
 * and the IQ inversion. The long loops check the stop request once per 65536-sample block, so a
 * stop ends them early and leaves a partly processed array.
 */
#include "bluetooth_generation_common.h"

#include "bluetooth_gfsk.h"
#include "files_io/arb_file_writer.h"
#include "lib_impairments.h"
#include "lib_stop_request.h"

#include <algorithm>

namespace dsq {

namespace {
// Long appends look at the stop request once per this many samples.
constexpr std::size_t k_stop_block_samples = std::size_t(1) << 16;
} // namespace

bool apply_transmitter_impairments(lib_iq_data_arr_t& iq, int32 frequency_offset, const bluetooth_drift_t& drift,
                                   int32 symbol_timing_error, fp64 sample_rate)
{
    if (!common_lib::add_frequency_offset(iq, frequency_offset, sample_rate) || stop_requested())
        return false;
    if (drift.state &&
        (!common_lib::add_frequency_drift(iq, drift.type, drift.deviation, drift.rate, sample_rate) ||
         stop_requested()))
        return false;
    // The timing error is skipped at 0, and no stop check follows it directly; the final check
    // covers it.
    if (symbol_timing_error != 0 && !common_lib::add_symbol_timing_error(iq, sample_rate, symbol_timing_error))
        return false;
    return !stop_requested();
}

bool repeat_samples_from(lib_iq_data_arr_t& out, std::size_t start, uint64 copies)
{
    // length is fixed before copying, so every copy repeats the same original span: start 100 in
    // 300 samples with copies 2 gives 700.
    const std::size_t length = out.size() - start;
    for (uint64 k = 0; k < copies; ++k) {
        for (std::size_t done = 0; done < length; done += k_stop_block_samples) {
            if (stop_requested())
                return false;
            // Grown first, then copied: out may move, and its own samples cannot be inserted.
            const std::size_t count = std::min(k_stop_block_samples, length - done);
            const std::size_t at = out.size();
            out.resize(at + count);
            std::copy_n(out.data() + start + done, count, out.data() + at);
        }
    }
    return true;
}

void build_burst_symbols(const std::vector<bool>& bits, std::size_t leading, std::size_t trailing,
                         std::vector<std::int8_t>& symbols)
{
    symbols.clear();
    symbols.reserve(leading + bits.size() + trailing);
    // assign keeps the reserved capacity, so bits_to_nrz and the trailing insert do not
    // reallocate.
    symbols.assign(leading, 0);
    bits_to_nrz(bits, symbols);
    symbols.insert(symbols.end(), trailing, 0);
}

std::string sample_rate_arb_file_header(const std::string& waveform_name, int protocol_type, fp64 sample_rate)
{
    // No name gives "CurrentSettings" with no ".ARB" suffix; a name "burst" gives "burst.ARB".
    const std::string file_name = waveform_name.empty() ? "CurrentSettings" : waveform_name + ".ARB";
    std::string header = get_arb_file_header(file_name, protocol_type);
    header += "SampleRate," + double_to_string(sample_rate) + ",";
    header += "IQData,";
    report_line("file_header = ", header);
    return header;
}

bool finish_iq_data(lib_iq_data_arr_t& iq, bool invert)
{
    // invert is tested in the loop condition, so a normal mapping skips the pass and only reports
    // the size.
    for (std::size_t first = 0; invert && first < iq.size(); first += k_stop_block_samples) {
        if (stop_requested())
            return false;
        const std::size_t last = std::min(iq.size(), first + k_stop_block_samples);
        for (std::size_t i = first; i < last; ++i)
            iq[i] = {iq[i].real(), -iq[i].imag()};
    }
    report_line("iq_data.size() = ", iq.size());
    return true;
}

} // namespace dsq
