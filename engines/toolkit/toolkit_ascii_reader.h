#pragma once
// Reader of text IQ files: one sample per line, one or two columns separated by commas or white
// space, as decimal numbers or as hexadecimal 16-bit words. Files come from outside: only regular
// files are read, UTF-16 text is refused, the file size, the line length and the number of values
// per column are capped, and "nan", "inf" and out-of-range values are conversion failures.
#include "signal_lib/lib_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

using toolkit_ascii_columns_t = std::vector<std::vector<fp64>>;

// Where and why a reading stopped before the end of the text.
struct toolkit_ascii_stop_t {
    std::uint64_t line = 0;   // 1-based line of the field that stopped it; 0: read to the end
    std::string reason;       // e.g. "\"nan\" is not a finite number in range"
    std::uint64_t kept = 0;   // whole samples (a value in every column) read before it
};

// Largest text file accepted, in bytes.
std::uint64_t toolkit_ascii_reader_max_file_bytes();

// Longest line accepted, in bytes (a sample line needs far fewer).
constexpr std::size_t k_toolkit_ascii_max_line_bytes = 64 * 1024;

// Counts the lines of the file (a last line without a line feed counts too). False with a
// message when the file cannot be opened or is too large; the count is then unchanged.
bool toolkit_ascii_reader_count_lines(const std::string& path, uint32& count);

// Appends the decimal values of the first n fields of every line to columns 0..n-1. False at the
// first field that does not convert or line that is too long (values appended before it stay;
// stop, when given, says where and why), and false with the columns as they were when a column
// would exceed max_values values or the file cannot be read. A stop request of the thread (looked
// at every 64k lines) gives false too, with stop saying nothing and nothing reported; the columns
// then hold part of the values (the caller drops them).
bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n);
bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                       std::uint64_t max_values, toolkit_ascii_stop_t* stop = nullptr);

// The same for hexadecimal 16-bit words; swap_bytes exchanges the two bytes of each word,
// unsigned_words gives 0..65535 instead of -32768..32767.
bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words);
bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words, std::uint64_t max_values,
                                   toolkit_ascii_stop_t* stop = nullptr);

// The parsing steps on text already in memory (used by the file readers above).
uint32 toolkit_ascii_reader_count_text_lines(const std::string& text);
bool toolkit_ascii_reader_parse_decimal(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                        std::uint64_t max_values, toolkit_ascii_stop_t* stop = nullptr);
bool toolkit_ascii_reader_parse_hex(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                    bool swap_bytes, bool unsigned_words, std::uint64_t max_values,
                                    toolkit_ascii_stop_t* stop = nullptr);

// Single-field conversions; false when the field does not convert.
bool toolkit_ascii_reader_convert_decimal(const std::string& field, fp64& value);
bool toolkit_ascii_reader_convert_hex(const std::string& field, bool swap_bytes, bool unsigned_words,
                                      fp64& value);

} // namespace dsq
