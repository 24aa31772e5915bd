#pragma once
// The ".ARB" waveform file: header text, 16-bit sample encoding and the writer. The same stream
// (check code in front, header and samples scrambled) is what a download sends after its prefix,
// so build_arb_stream is the one place that assembles it.
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

// Bytes of the download prefix ("IQDA ") that travel in the same message as the stream.
constexpr std::uint64_t k_arb_download_prefix_bytes = 5;

// The largest stream (header and samples) whose download message stays below 2 GiB.
constexpr std::uint64_t k_arb_stream_limit_bytes = k_arb_message_limit_bytes - k_arb_download_prefix_bytes;

// True when a header of header_bytes (the check code field included) and sample_count samples fit
// one stream.
bool is_arb_stream_within_limit(std::uint64_t header_bytes, std::uint64_t sample_count);

// Fields 2 to 8 of the header ("FileType,IQ,...,ProtocolVersion,<text>,"), ending with a comma.
// The name is cleaned with clean_arb_header_value. Codes outside 1 to 8 print "error" and leave
// the protocol values empty.
std::string get_arb_file_header(const std::string& file_name, int protocol_type);

// Header number rule: like printf "%.15g", independent of the process locale.
std::string double_to_string(double value);

// Removes commas, CR, LF and every other control character, which would break the
// comma-separated header.
std::string clean_arb_header_value(const std::string& value);

// The sample rule: x * 32767 rounded half away from zero, saturated at +-32767; NaN gives 0.
std::int16_t iq_component_to_int16(double x);

// Appends round(I*32767), round(Q*32767) for every sample (reserving room first).
void iq_to_int16_samples(const lib_iq_data_arr_t& iq, std::vector<std::int16_t>& samples);

// The base name of a path: after the last '\\', else after the last '/', else the whole path.
bool get_file_base_name(const std::string& path, std::string& base_name);

// Replaces the value of the first "name," in the header (up to the next comma or the end).
// False, header unchanged, when the field is missing.
bool set_arb_header_value(std::string& header, const std::string& name, const std::string& value);

// Appends the value of the first "name," (cut to max_length characters unless it is 0).
// False, output unchanged, when the field is missing.
bool get_arb_header_value(std::string& value, const std::string& header, const std::string& name,
                          std::size_t max_length);

// One waveform stream, optionally preceded by an unscrambled prefix.
struct arb_stream_t {
    std::vector<std::uint8_t> bytes;   // prefix, scrambled header, scrambled samples
    std::size_t prefix_size = 0;       // bytes of the prefix
    std::size_t header_size = 0;       // bytes of the header, "CheckCode,<code>," included
    std::string check_code;            // the 16 characters put in front of the header
};

// Builds prefix + "CheckCode,<code>," + header + samples, header and samples scrambled at stream
// offsets 0 and header_size. The header is taken as it is (save_arb_file puts the base name into
// "FileName" first; a download keeps the name its configuration passed). False, with a report and
// an empty stream, when the message would reach 2 GiB or memory runs out.
bool build_arb_stream(const std::string& header, const lib_iq_data_arr_t& iq, const std::string& prefix,
                      arb_stream_t& stream);

// Writes the ".ARB" file: base name of the path into "FileName", check code, scrambling. The file is
// replaced whole or not at all. False, with a line naming the path and the reason, when the
// waveform is too large or the file cannot be written.
bool save_arb_file(const std::string& header, const lib_iq_data_arr_t& iq, const std::string& path);

// Diagnostic dump: I values to one text file, Q values to the other, one per line. False when a
// file cannot be opened ("error can't open the file") or written.
bool write_iq_text_files(const lib_iq_data_arr_t& iq, const std::string& path_i, const std::string& path_q);

} // namespace dsq
