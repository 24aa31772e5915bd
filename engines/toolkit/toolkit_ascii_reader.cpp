#include "toolkit_ascii_reader.h"

#include "toolkit_input_file.h"

#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <new>

namespace dsq {

namespace {

enum class load_result_t { ok, open_failed, too_large };

load_result_t load_text_file(const std::string& path, std::string& text)
{
    std::ifstream in;
    std::uint64_t size = 0;
    if (!toolkit_open_input_file(path, in, size))
        return load_result_t::open_failed;
    if (size > toolkit_ascii_reader_max_file_bytes())
        return load_result_t::too_large;
    text.resize(std::size_t(size));
    in.read(text.data(), std::streamsize(size));
    text.resize(std::size_t(in.gcount()));
    return load_result_t::ok;
}

// Loads the file and reports why it could not; false then.
bool load_reported(const std::string& path, std::string& text)
{
    try {
        switch (load_text_file(path, text)) {
        case load_result_t::ok:
            return true;
        case load_result_t::open_failed:
            report_line("Error: Failed to open ascii/txt/dat file.");
            return false;
        case load_result_t::too_large:
            break;
        }
    } catch (const std::bad_alloc&) {
    }
    report_line("Error: The ascii/txt/dat file is too large to import.");
    return false;
}

// Numbers are read the same whatever locale the application set.
locale_t classic_locale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// No sample file has more columns; a larger count asked for is read as this many.
constexpr std::size_t k_max_columns = 256;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the columns of every line; convert turns one field into a value or fails.
template <typename convert_t>
class line_parser_t {
public:
    line_parser_t(toolkit_ascii_columns_t& columns, int n, std::uint64_t max_values, convert_t convert)
        : columns_(columns), n_(std::min<std::size_t>(std::size_t(n), k_max_columns)),
          max_values_(max_values), convert_(convert)
    {
        if (columns_.size() < n_)
            columns_.resize(n_);
        for (std::size_t k = 0; k < n_; ++k)
            entry_sizes_.push_back(columns_[k].size());
    }

    bool parse(const std::string& text)
    {
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            if (end - pos > k_toolkit_ascii_max_line_bytes) {
                report_line("Error: A line of the ascii/txt/dat file is too long.");
                return false;
            }
            if (!parse_line(text, pos, end))
                return false;
            pos = end + 1;
        }
        return true;
    }

private:
    bool parse_line(const std::string& text, std::size_t begin, std::size_t end)
    {
        const bool comma_mode = std::find(text.begin() + begin, text.begin() + end, ',') != text.begin() + end;
        std::size_t p = begin;
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t field_end;
            if (comma_mode) {
                if (p >= end)
                    continue; // no field left: this column gets nothing from the line
                field_end = std::min(text.find(',', p), end);
            } else {
                while (p < end && is_blank(text[p]))
                    ++p;
                if (p >= end)
                    return true;
                field_end = p;
                while (field_end < end && !is_blank(text[field_end]))
                    ++field_end;
            }
            if (!append(k, text.substr(p, field_end - p)))
                return false;
            p = comma_mode ? field_end + 1 : field_end;
        }
        return true;
    }

    bool append(std::size_t k, const std::string& field)
    {
        fp64 value = 0;
        if (!convert_(field, value))
            return false;
        if (columns_[k].size() - entry_sizes_[k] >= max_values_) {
            for (std::size_t i = 0; i < n_; ++i)
                columns_[i].resize(entry_sizes_[i]);
            report_line("Error: The ascii/txt/dat file holds too many samples.");
            return false;
        }
        columns_[k].push_back(value);
        return true;
    }

    toolkit_ascii_columns_t& columns_;
    std::size_t n_;
    std::uint64_t max_values_;
    convert_t convert_;
    std::vector<std::size_t> entry_sizes_;
};

template <typename convert_t>
bool parse_columns(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                   std::uint64_t max_values, convert_t convert)
{
    if (n < 1)
        return true;
    try {
        line_parser_t<convert_t> parser(columns, n, max_values, convert);
        return parser.parse(text);
    } catch (const std::bad_alloc&) {
        report_line("Error: The ascii/txt/dat file is too large to import.");
        return false;
    }
}

} // namespace

std::uint64_t toolkit_ascii_reader_max_file_bytes()
{
    // Sixteen text bytes per sample, never more than 2 GiB: line counts stay within 32 bits.
    return std::min<std::uint64_t>(16 * max_waveform_samples(), std::uint64_t{1} << 31);
}

uint32 toolkit_ascii_reader_count_text_lines(const std::string& text)
{
    const std::size_t feeds = std::size_t(std::count(text.begin(), text.end(), '\n'));
    const std::size_t lines = feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
    return uint32(std::min<std::size_t>(lines, UINT32_MAX));
}

bool toolkit_ascii_reader_count_lines(const std::string& path, uint32& count)
{
    std::string text;
    if (!load_reported(path, text))
        return false;
    count = toolkit_ascii_reader_count_text_lines(text);
    return true;
}

bool toolkit_ascii_reader_convert_decimal(const std::string& field, fp64& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const fp64 converted = strtod_l(begin, &end, classic_locale());
    if (end == begin || errno == ERANGE || !std::isfinite(converted))
        return false;
    value = converted;
    return true;
}

bool toolkit_ascii_reader_convert_hex(const std::string& field, bool swap_bytes, bool unsigned_words,
                                      fp64& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const long long converted = strtoll_l(begin, &end, 16, classic_locale());
    if (end == begin || errno == ERANGE || converted < INT32_MIN || converted > INT32_MAX)
        return false;
    std::uint16_t word = std::uint16_t(static_cast<unsigned long long>(converted) & 0xFFFFu);
    if (swap_bytes)
        word = std::uint16_t((word >> 8) | (word << 8));
    value = unsigned_words ? fp64(word) : fp64(std::int16_t(word));
    return true;
}

bool toolkit_ascii_reader_parse_decimal(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                        std::uint64_t max_values)
{
    return parse_columns(text, columns, n, max_values, [](const std::string& field, fp64& value) {
        return toolkit_ascii_reader_convert_decimal(field, value);
    });
}

bool toolkit_ascii_reader_parse_hex(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                    bool swap_bytes, bool unsigned_words, std::uint64_t max_values)
{
    return parse_columns(text, columns, n, max_values,
                         [swap_bytes, unsigned_words](const std::string& field, fp64& value) {
                             return toolkit_ascii_reader_convert_hex(field, swap_bytes, unsigned_words, value);
                         });
}

bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n)
{
    return toolkit_ascii_reader_read_decimal(path, columns, n, max_waveform_samples());
}

bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                       std::uint64_t max_values)
{
    std::string text;
    return load_reported(path, text) && toolkit_ascii_reader_parse_decimal(text, columns, n, max_values);
}

bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words)
{
    return toolkit_ascii_reader_read_hex(path, columns, n, swap_bytes, unsigned_words, max_waveform_samples());
}

bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words, std::uint64_t max_values)
{
    std::string text;
    return load_reported(path, text) &&
           toolkit_ascii_reader_parse_hex(text, columns, n, swap_bytes, unsigned_words, max_values);
}

} // namespace dsq
