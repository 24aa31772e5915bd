/*
 * Builds ARB header text and the scrambled byte stream of a waveform file or download message.
 * _produce_arb_stream is the single producer: it encodes the first samples to get the check code,
 * scrambles "CheckCode,<code>," plus the header, then encodes and scrambles the samples block by
 * block, handing each piece to a sink. build_arb_stream's sink gathers the pieces in memory after
 * a prefix, while save_arb_file's sink writes them through save_file_atomically; both check the
 * size limit first. The other functions edit header fields, convert components to 16-bit values
 * and write text columns.
 */
#include "arb_file_writer.h"

#include "arb_check_code.h"
#include "arb_scrambler.h"
#include "atomic_file_save.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <locale>
#include <new>
#include <sstream>

namespace dsq {

namespace {

const char* const k_module = "arb_file_writer";
const char k_check_code_name[] = "CheckCode,";
constexpr std::size_t k_check_code_length = 16;

struct arb_protocol_text_t {
    const char* type;
    const char* version;
};

// "ProtocolType" and "ProtocolVersion" values of the codes 1 to 8.
const arb_protocol_text_t k_arb_protocol_texts[] = {
    {"BluetoothLowEnergy", "V5.2"},          {"BluetoothBrEdr", "V5.2"},
    {"CustomOFDM", "Undefined"},             {"Iot802154OqpskBpsk", "802.15.4-2020"},
    {"Iot802154SunFsk", "802.15.4-2020"},    {"Iot802154SunOFDM", "802.15.4-2020"},
    {"IotItuTG9959", "ITU-2015"},            {"CustomIq", "Undefined"}};

// Value run of the first "name," in the header: [begin, end).
bool _find_header_value(const std::string& header, const std::string& name, std::size_t& begin, std::size_t& end)
{
    // A plain substring search: the first "name," anywhere in the header matches, so the order of
    // fields decides whether "Version," or the tail of "SoftwareVersion," is found first.
    const std::size_t at = header.find(name + ",");
    if (at == std::string::npos) {
        return false;
    }
    // The value starts after the comma and runs to the next comma, or to the header's end when
    // none follows; e.g. "A,12,B" looked up as A gives [2, 4), the text "12".
    begin = at + name.size() + 1;
    end = header.find(',', begin);
    if (end == std::string::npos) {
        end = header.size();
    }
    return true;
}

// x * 32767 rounded half away from zero, saturated at +-32767, NaN to 0, without a library call
// or a branch: the truncated value plus one step away from zero when the exact remainder is at
// least one half (the remainder of a value below 2^31 is exact).
inline std::int32_t _round_component(double x)
{
    double scaled = x * 32767.0;
    // NaN is the only value unequal to itself, so NaN becomes 0.
    scaled = scaled == scaled ? scaled : 0.0;
    scaled = scaled < -32767.0 ? -32767.0 : scaled;
    scaled = scaled > 32767.0 ? 32767.0 : scaled;
    // The cast truncates toward zero; e.g. x = 0.5 gives scaled 16383.5, whole 16383, remainder
    // 0.5 and result 16384, while x = -0.5 gives -16384.
    const auto whole = static_cast<std::int32_t>(scaled);
    const double remainder = scaled - static_cast<double>(whole);
    // Each comparison converts to 1 or 0, so at most one step is added or taken away.
    return whole + static_cast<std::int32_t>(remainder >= 0.5) - static_cast<std::int32_t>(remainder <= -0.5);
}

[[maybe_unused]] void _put_int16_le(std::int16_t value, std::uint8_t* out)
{
    const auto bits = static_cast<std::uint16_t>(value);
    out[0] = static_cast<std::uint8_t>(bits & 0xff);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
}

// Samples converted and scrambled per block of the stream: 256 KiB, small enough to stay in
// the cache between the two steps and to be written without a waveform-sized copy.
constexpr std::size_t k_block_samples = 65536;

// _round_component on four values at once, written with vector types so that it compiles to
// vector instructions.
using double4_t = double __attribute__((vector_size(32)));
using int64x4_t = std::int64_t __attribute__((vector_size(32)));
using int32x4_t = std::int32_t __attribute__((vector_size(16)));

inline int32x4_t _round_components(double4_t scaled)
{
    const double4_t zero = {0.0, 0.0, 0.0, 0.0};
    const double4_t low = {-32767.0, -32767.0, -32767.0, -32767.0};
    const double4_t high = {32767.0, 32767.0, 32767.0, 32767.0};
    // Same NaN test as the scalar version, per lane.
    scaled = scaled == scaled ? scaled : zero;
    scaled = scaled < low ? low : scaled;
    scaled = scaled > high ? high : scaled;
    // Lane-wise conversion also truncates toward zero, like the scalar cast.
    const int32x4_t whole = __builtin_convertvector(scaled, int32x4_t);
    const double4_t remainder = scaled - __builtin_convertvector(whole, double4_t);
    // Comparisons give -1 where true.
    const int64x4_t up = remainder >= 0.5;
    const int64x4_t down = remainder <= -0.5;
    // True lanes hold -1, so subtracting up adds one step and adding down takes one away, giving
    // the scalar rounding.
    return whole - __builtin_convertvector(up, int32x4_t) + __builtin_convertvector(down, int32x4_t);
}

// Samples [first, first + count) as I, Q 16-bit pairs into words, four values at a time (built for
// AVX2 as well, picked at run time), then put in little-endian byte order.
BRIMVALE_SIMD_CLONES void _encode_samples(const lib_iq_data_arr_t& iq,
                                                                       std::size_t first, std::size_t count,
                                                                       std::int16_t* __restrict words)
{
    const double* __restrict values = reinterpret_cast<const double*>(iq.data() + first);
    const std::size_t total = 2 * count;
    std::size_t k = 0;
    for (; k + 4 <= total; k += 4) {
        double4_t scaled;
        std::memcpy(&scaled, values + k, sizeof scaled);
        // The vector helper takes already scaled values, unlike _round_component, so the
        // multiplication happens here.
        const int32x4_t rounded = _round_components(scaled * 32767.0);
        for (int j = 0; j < 4; ++j) {
            words[k + std::size_t(j)] = static_cast<std::int16_t>(rounded[j]);
        }
    }
    // Components left over after the groups of four; e.g. 3 samples give 6 components, 4 done
    // above and 2 here.
    for (; k < total; ++k) {
        words[k] = static_cast<std::int16_t>(_round_component(values[k]));
    }
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    // On a big-endian host each word's two bytes are rewritten in place, low byte first.
    for (std::size_t k = 0; k < 2 * count; ++k) {
        const std::int16_t value = words[k];
        _put_int16_le(value, reinterpret_cast<std::uint8_t*>(words + k));
    }
#endif
}

std::size_t _arb_stream_header_size(const std::string& header)
{
    // "CheckCode," without its terminating zero (10), the 16-character code, its trailing comma
    // and the header; e.g. a 100-byte header gives 10 + 16 + 1 + 100 = 127.
    return sizeof(k_check_code_name) - 1 + k_check_code_length + 1 + header.size();
}

// The stream without its prefix, handed to sink in consecutive pieces: the scrambled
// "CheckCode,<code>," + header, then the samples a block at a time. False when sink refuses a
// piece. Throws std::bad_alloc.
template <typename sink_t>
bool _produce_arb_stream(const std::string& header, const lib_iq_data_arr_t& iq, std::string& check_code,
                         sink_t sink)
{
    const arb_stream_scrambler_t scrambler;
    const std::size_t n = iq.size();
    // One block of words, reused for every block, and at least one sample long so block has
    // storage even for an empty waveform.
    std::vector<std::int16_t> words(2 * std::max<std::size_t>(1, std::min(n, k_block_samples)));
    auto* const block = reinterpret_cast<std::uint8_t*>(words.data());
    // Four bytes per sample, so at most 128 samples fill the 512 check bytes.
    const std::size_t checked = std::min(n, k_check_sample_bytes / 4);
    // These samples are encoded here for the code and again as part of the first block below,
    // since the code goes into the header, which precedes the samples.
    _encode_samples(iq, 0, checked, words.data());
    check_code = get_arb_check_code(header, block, 4 * checked);
    std::string full_header = k_check_code_name + check_code + "," + header;
    const std::size_t header_size = full_header.size();
    auto* header_bytes = reinterpret_cast<std::uint8_t*>(&full_header[0]);
    // The header is scrambled from stream offset 0.
    scrambler.scramble(header_bytes, 0, static_cast<std::uint32_t>(header_size));
    if (!sink(header_bytes, header_size)) {
        return false;
    }
    for (std::size_t first = 0; first < n; first += k_block_samples) {
        const std::size_t count = std::min(k_block_samples, n - first);
        _encode_samples(iq, first, count, words.data());
        // Each block is scrambled with its byte offset in the stream, header_size + 4 * first, so
        // its position after the header is taken into account.
        scrambler.scramble(block, static_cast<std::int32_t>(header_size + 4 * first),
                           static_cast<std::uint32_t>(4 * count));
        if (!sink(block, 4 * count)) {
            return false;
        }
    }
    return true;
}

bool _check_arb_stream_size(const std::string& header, const lib_iq_data_arr_t& iq, const char* function)
{
    if (is_arb_stream_within_limit(_arb_stream_header_size(header), iq.size())) {
        return true;
    }
    report(k_module, function, "The waveform is too large for a waveform file or download (", iq.size(),
           " samples); the message must stay below 2 GiB.");
    return false;
}

} // namespace

std::string get_arb_file_header(const std::string& file_name, int protocol_type)
{
    arb_protocol_text_t texts{"", ""};
    // Codes 1 to 8 index the table; any other code prints "error" and leaves ProtocolType and
    // ProtocolVersion empty.
    if (protocol_type >= 1 && protocol_type <= 8) {
        texts = k_arb_protocol_texts[protocol_type - 1];
    } else {
        report_line("error");
    }
    std::string header = "FileType,IQ,Version,3.0,FileName,";
    // Commas separate fields, so the file name is cleaned before it goes in.
    header += clean_arb_header_value(file_name);
    header += ",SoftwareName,Brimvale,SoftwareVersion,2.0.0.1.2,";
    header += std::string("ProtocolType,") + texts.type + ",";
    header += std::string("ProtocolVersion,") + texts.version + ",";
    return header;
}

std::string double_to_string(double value)
{
    std::ostringstream text;
    // The classic locale keeps '.' as the decimal point whatever the global locale; 15 significant
    // digits are printed.
    text.imbue(std::locale::classic());
    text.precision(15);
    text << value;
    return text.str();
}

std::string clean_arb_header_value(const std::string& value)
{
    std::string clean;
    clean.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters, DEL and commas are dropped; bytes from 0x80 up are kept.
        if (byte >= 0x20 && byte != 0x7f && c != ',') {
            clean.push_back(c);
        }
    }
    return clean;
}

std::int16_t iq_component_to_int16(double x)
{
    return static_cast<std::int16_t>(_round_component(x));
}

void iq_to_int16_samples(const lib_iq_data_arr_t& iq, std::vector<std::int16_t>& samples)
{
    const std::size_t first = samples.size();
    // Appends after whatever samples already holds, two values per sample.
    samples.resize(first + 2 * iq.size());
    const double* values = reinterpret_cast<const double*>(iq.data());
    for (std::size_t k = 0; k < 2 * iq.size(); ++k) {
        samples[first + k] = iq_component_to_int16(values[k]);
    }
}

bool get_file_base_name(const std::string& path, std::string& base_name)
{
    // A backslash takes precedence: in "a\b/c" the last backslash is used, giving "b/c".
    std::size_t separator = path.rfind('\\');
    if (separator == std::string::npos) {
        separator = path.rfind('/');
    }
    base_name = separator == std::string::npos ? path : path.substr(separator + 1);
    // Always true; a path without a separator is its own base name.
    return true;
}

bool set_arb_header_value(std::string& header, const std::string& name, const std::string& value)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!_find_header_value(header, name, begin, end)) {
        return false;
    }
    // Only the first matching field is changed; without a match the header stays as it was.
    header.replace(begin, end - begin, value);
    return true;
}

bool get_arb_header_value(std::string& value, const std::string& header, const std::string& name,
                          std::size_t max_length)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!_find_header_value(header, name, begin, end)) {
        return false;
    }
    std::size_t length = end - begin;
    // A max length of 0 means no limit.
    if (max_length != 0 && length > max_length) {
        length = max_length;
    }
    value.append(header, begin, length);
    return true;
}

bool is_arb_stream_within_limit(std::uint64_t header_bytes, std::uint64_t sample_count)
{
    // Testing the header first keeps the subtraction below from wrapping; with limit L and header
    // h, at most (L - h) / 4 samples of 4 bytes fit.
    if (header_bytes > k_arb_stream_limit_bytes) {
        return false;
    }
    return sample_count <= (k_arb_stream_limit_bytes - header_bytes) / 4;
}

bool build_arb_stream(const std::string& header, const lib_iq_data_arr_t& iq, const std::string& prefix,
                      arb_stream_t& stream)
{
    // Reset first, so a refused or failed build leaves an empty stream.
    stream = arb_stream_t();
    if (!_check_arb_stream_size(header, iq, "build_arb_stream")) {
        return false;
    }
    try {
        auto& bytes = stream.bytes;
        // The full size is reserved up front, so the inserts below do not reallocate; a failed
        // reservation throws std::bad_alloc, caught below.
        bytes.reserve(prefix.size() + _arb_stream_header_size(header) + 4 * iq.size());
        bytes.assign(prefix.begin(), prefix.end());
        // This sink always accepts, so the producer's result needs no check.
        _produce_arb_stream(header, iq, stream.check_code, [&bytes](const std::uint8_t* piece, std::size_t size) {
            bytes.insert(bytes.end(), piece, piece + size);
            return true;
        });
        stream.prefix_size = prefix.size();
        stream.header_size = _arb_stream_header_size(header);
        return true;
    } catch (const std::bad_alloc&) {
        // Cleared again so no partly built stream is left behind.
        stream = arb_stream_t();
        report(k_module, "build_arb_stream", "Not enough memory for the waveform stream (", iq.size(), " samples).");
        return false;
    }
}

bool save_arb_file(const std::string& header, const lib_iq_data_arr_t& iq, const std::string& path)
{
    // A copy, so the caller's header is untouched; FileName is set to the path's cleaned base name
    // only when the header has that field.
    std::string file_header = header;
    std::string base_name;
    get_file_base_name(path, base_name);
    set_arb_header_value(file_header, "FileName", clean_arb_header_value(base_name));

    // Checked after FileName changed, since the new name changes the header size.
    if (!_check_arb_stream_size(file_header, iq, "save_arb_file")) {
        return false;
    }
    // The stream goes to the file a block at a time, as it is made: no copy of the whole file.
    bool out_of_memory = false;
    // save_file_atomically calls make with its piece writer; std::bad_alloc is caught here and
    // flagged, so the saver sees a plain refusal.
    const auto make = [&](const file_piece_writer_t& write) {
        try {
            std::string check_code;
            return _produce_arb_stream(file_header, iq, check_code,
                                       [&write](const std::uint8_t* piece, std::size_t size) { return write(piece, size); });
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
            return false;
        }
    };
    // Never truncated in place: a full disk or a crash leaves the earlier file as it was.
    file_save_error_t error;
    if (save_file_atomically(path, make, error)) {
        return true;
    }
    // An out-of-memory failure is reported first, then a file that could not be opened, then a
    // write that did not complete.
    if (out_of_memory) {
        report(k_module, "save_arb_file", "Not enough memory for the waveform stream (", iq.size(), " samples).");
    } else if (!error.opened) {
        report_line("error can't open the file ", path, ": ", error.reason);
    } else {
        report(k_module, "save_arb_file", "The file could not be written completely: ", path, ": ", error.reason);
    }
    return false;
}

bool write_iq_text_files(const lib_iq_data_arr_t& iq, const std::string& path_i, const std::string& path_q)
{
    std::ofstream out_i(path_i, std::ios::trunc);
    std::ofstream out_q(path_q, std::ios::trunc);
    if (!out_i.is_open() || !out_q.is_open()) {
        report_line("error can't open the file");
        return false;
    }
    // Values are printed with '.' as the decimal point and the stream's default six significant
    // digits.
    out_i.imbue(std::locale::classic());
    out_q.imbue(std::locale::classic());
    for (const auto& sample : iq) {
        out_i << sample.real() << '\n';
        out_q << sample.imag() << '\n';
    }
    out_i.close();
    out_q.close();
    // Closing flushes, so a write that fails at the end still shows in fail().
    return !out_i.fail() && !out_q.fail();
}

} // namespace dsq
