/*
 * Loads a text IQ file whole into memory and splits it into numeric columns. load_reported reads
 * the bytes (a regular file, within the size cap, not UTF-16) and reports why when it cannot.
 * line_parser_t then walks the text line by line, cuts each line into fields and hands every field
 * to a converter that either gives a value or says why not. The read_* functions are a load
 * followed by the matching parse_* function, which runs the parser on text already in memory.
 * Conversions use the "C" locale, and the first bad field or overlong line ends the reading with
 * its line, reason and count of whole samples in the stop record.
 */
#include "toolkit_ascii_reader.h"

#include "files_io/regular_file_reader.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <new>

namespace dsq {

namespace {

// UTF-16 text carries a byte-order mark, or a zero byte beside every character.
bool is_utf16(const std::string& text)
{
    // A byte-order mark is FF FE or FE FF as the first two bytes.
    const bool mark = text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') ||
                                           (text[0] == '\xFE' && text[1] == '\xFF'));
    // Without a mark, any zero byte anywhere in the text is taken as UTF-16, so a file holding a
    // single NUL byte is refused as well.
    return mark || text.find('\0') != std::string::npos;
}

// Loads the file and reports why it could not; false then (and, without a report, when the work
// was asked to stop).
bool load_reported(const std::string& path, std::string& text)
{
    // A stop request is looked at before the file is opened, so a stopped job opens nothing and
    // reports nothing.
    if (stop_requested())
        return false;
    regular_file_reader_t file;
    try {
        if (!file.open(path)) {
            // not_regular separates a path that names something other than a regular file from one
            // that does not open at all.
            if (file.not_regular())
                report_line("Error: Failed to open ascii/txt/dat file: ", path, " is not a regular file.");
            else
                report_line("Error: Failed to open ascii/txt/dat file.");
            return false;
        }
        // read_all is bounded by toolkit_ascii_reader_max_file_bytes; too_large separates a file
        // over that cap from any other read error, which the reader's error text describes.
        if (!file.read_all(toolkit_ascii_reader_max_file_bytes(), text)) {
            if (file.too_large())
                report_line("Error: The ascii/txt/dat file is too large to import.");
            else
                report_line("Error: Failed to read ascii/txt/dat file ", path, ": ", file.error());
            return false;
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation of the text buffer is reported to the user as a file too large to
        // import.
        report_line("Error: The ascii/txt/dat file is too large to import.");
        return false;
    }
    if (is_utf16(text)) {
        // The bytes are dropped before the refusal, so the caller's string never holds text that
        // cannot be decoded.
        text.clear();
        report_line("Error: UTF-16 text is not supported: ", path);
        return false;
    }
    return true;
}

// Numbers are read the same whatever locale the application set.
locale_t classic_locale()
{
    // Created once on first use and shared by every later conversion; with it strtod_l and
    // strtoll_l take '.' as the decimal point whatever numeric locale the process uses.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// No sample file has more columns; a larger count asked for is read as this many.
constexpr std::size_t k_max_columns = 256;

// Lines end with LF, CRLF or a lone CR (older Mac files); find_line_end gives where the line
// from pos ends, line_break_length how many bytes its break takes (0 at the end of the text).
std::size_t find_line_end(const std::string& text, std::size_t pos)
{
    // Whichever of CR or LF comes first ends the line; without either, the line runs to the end of
    // the text.
    const std::size_t end = text.find_first_of("\r\n", pos);
    return end == std::string::npos ? text.size() : end;
}

std::size_t line_break_length(const std::string& text, std::size_t end)
{
    if (end >= text.size())
        return 0;
    // Only a CR directly followed by LF counts as one two-byte break. Example: in "1,2\r\n3,4" the
    // first line ends at 3, the break is 2 bytes and the next line starts at 5; "\n\r" is two
    // breaks with an empty line between them.
    return text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
}

// An editor's UTF-8 byte-order mark in front of the first line is no part of it.
std::size_t text_start(const std::string& text)
{
    // A text shorter than three bytes compares unequal and starts at 0.
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A field as a message shows it: quoted, without line-end bytes, cut when long.
std::string quoted_field(const std::string& field)
{
    // Only the first 24 bytes are shown: a 30-byte field becomes its first 24 bytes followed by
    // ... inside the closing quote.
    constexpr std::size_t k_shown = 24;
    std::string shown;
    for (const char c : field.substr(0, k_shown))
        shown.push_back(c == '\r' ? ' ' : c);
    return "\"" + shown + (field.size() > k_shown ? "...\"" : "\"");
}

// Reads the columns of every line; convert turns one field into a value, or returns why not.
template <typename convert_t>
class line_parser_t {
public:
    // The column count is capped at k_max_columns. Columns are grown but never shrunk here, and
    // their sizes before this reading go into entry_sizes_, so the value limit, the roll-back and
    // the kept count concern only the values this reading appends.
    line_parser_t(toolkit_ascii_columns_t& columns, int n, std::uint64_t max_values, convert_t convert,
                  toolkit_ascii_stop_t* stop)
        : columns_(columns), n_(std::min<std::size_t>(std::size_t(n), k_max_columns)),
          max_values_(max_values), convert_(convert), stop_(stop)
    {
        if (columns_.size() < n_)
            columns_.resize(n_);
        for (std::size_t k = 0; k < n_; ++k)
            entry_sizes_.push_back(columns_[k].size());
        if (stop_)
            *stop_ = toolkit_ascii_stop_t{};
    }

    // False at a bad line (stop says where) or, with stop untouched, when the work was asked to
    // stop (looked at every 64k lines).
    bool parse(const std::string& text)
    {
        // Reading starts past a UTF-8 byte-order mark.
        std::size_t pos = text_start(text);
        while (pos < text.size()) {
            if (stop_requested_at(line_))
                return false;
            // The counter rises before the line is read, so the first line is 1 in the stop
            // record.
            ++line_;
            const std::size_t end = find_line_end(text, pos);
            // The length is measured without the line-break bytes.
            if (end - pos > k_toolkit_ascii_max_line_bytes)
                return stopped("the line is longer than " + std::to_string(k_toolkit_ascii_max_line_bytes) + " bytes");
            if (!parse_line(text, pos, end))
                return false;
            // The next line starts past this line's break; at the end of the text the break length
            // is 0 and the loop ends.
            pos = end + line_break_length(text, end);
        }
        return true;
    }

private:
    bool parse_line(const std::string& text, std::size_t begin, std::size_t end)
    {
        // A line holding any comma is cut only at commas, and blanks stay inside its fields
        // (strtod_l and strtoll_l skip leading white space); a line without commas is cut at runs
        // of blanks. The mode is chosen per line, so both kinds may appear in one file.
        const bool comma_mode = std::find(text.begin() + begin, text.begin() + end, ',') != text.begin() + end;
        std::size_t p = begin;
        for (std::size_t k = 0; k < n_; ++k) {
            std::size_t field_end;
            if (comma_mode) {
                // A trailing comma leaves no field: in "1," column 1 gets nothing. An empty field
                // between commas, as in "1,,2", is still handed to the converter and refused as
                // not a number.
                if (p >= end)
                    continue; // no field left: this column gets nothing from the line
                field_end = std::min(text.find(',', p), end);
            } else {
                while (p < end && is_blank(text[p]))
                    ++p;
                // A line that runs out of fields ends here: a blank line adds nothing, and a
                // one-field line adds only to column 0, which leaves the columns of unequal
                // length.
                if (p >= end)
                    return true;
                field_end = p;
                while (field_end < end && !is_blank(text[field_end]))
                    ++field_end;
            }
            if (!append(k, text.substr(p, field_end - p)))
                return false;
            // In comma mode the comma itself is skipped; in blank mode the next pass skips the
            // blanks.
            p = comma_mode ? field_end + 1 : field_end;
        }
        // Fields after the first n_ of a line are never looked at.
        return true;
    }

    bool append(std::size_t k, const std::string& field)
    {
        fp64 value = 0;
        // The converter returns nullptr for a value, otherwise the reason shown after the quoted
        // field.
        if (const char* why = convert_(field, value))
            return stopped(quoted_field(field) + " " + why);
        // The limit counts only this reading's values per column and is tested before the push, so
        // a column may gain exactly max_values values; the next one empties every column back to
        // its size on entry, which leaves kept at 0.
        if (columns_[k].size() - entry_sizes_[k] >= max_values_) {
            for (std::size_t i = 0; i < n_; ++i)
                columns_[i].resize(entry_sizes_[i]);
            report_line("Error: The ascii/txt/dat file holds too many samples.");
            return stopped("more than " + std::to_string(max_values_) + " samples");
        }
        columns_[k].push_back(value);
        return true;
    }

    // Records where and why the reading stopped, and how many whole samples it kept; false.
    bool stopped(const std::string& reason)
    {
        if (stop_) {
            stop_->line = line_;
            stop_->reason = reason;
            stop_->kept = UINT64_MAX;
            for (std::size_t k = 0; k < n_; ++k)
                stop_->kept = std::min<std::uint64_t>(stop_->kept, columns_[k].size() - entry_sizes_[k]);
            if (n_ == 0)
                stop_->kept = 0;
        }
        return false;
    }

    toolkit_ascii_columns_t& columns_;
    std::size_t n_;
    std::uint64_t max_values_;
    convert_t convert_;
    toolkit_ascii_stop_t* stop_;
    std::uint64_t line_ = 0;
    std::vector<std::size_t> entry_sizes_;
};

template <typename convert_t>
bool parse_columns(const std::string& text, toolkit_ascii_columns_t& columns, int n, std::uint64_t max_values,
                   convert_t convert, toolkit_ascii_stop_t* stop)
{
    if (stop)
        *stop = toolkit_ascii_stop_t{};
    // A count below 1 reads nothing and succeeds, with the columns untouched.
    if (n < 1)
        return true;
    try {
        line_parser_t<convert_t> parser(columns, n, max_values, convert, stop);
        return parser.parse(text);
    } catch (const std::bad_alloc&) {
        // An allocation failure while the columns grow ends the reading; values appended before it
        // stay in the columns.
        report_line("Error: The ascii/txt/dat file is too large to import.");
        return false;
    }
}

// Why a field is no decimal sample value.
const char* decimal_refusal(const std::string& field, fp64& value)
{
    // On failure the field is parsed again only to choose the message: "abc" converts nothing and
    // is not a number, while "1e999" (ERANGE), "nan" or "inf" (parsed but not finite) are out of
    // range.
    if (toolkit_ascii_reader_convert_decimal(field, value))
        return nullptr;
    char* end = nullptr;
    strtod_l(field.c_str(), &end, classic_locale());
    return end == field.c_str() ? "is not a number" : "is not a finite number in range";
}

const char* hex_refusal(const std::string& field, bool swap_bytes, bool unsigned_words, fp64& value)
{
    // Every hexadecimal failure gets the same message.
    return toolkit_ascii_reader_convert_hex(field, swap_bytes, unsigned_words, value)
               ? nullptr
               : "is not a hexadecimal number in the 32-bit range";
}

} // namespace

std::uint64_t toolkit_ascii_reader_max_file_bytes()
{
    // Sixteen text bytes per sample, never more than 2 GiB: line counts stay within 32 bits.
    return std::min<std::uint64_t>(16 * max_waveform_samples(), std::uint64_t{1} << 31);
}

uint32 toolkit_ascii_reader_count_text_lines(const std::string& text)
{
    // Counted the way the parser walks the text: "a\nb\n" and "a\nb" both give 2, an empty text or
    // one holding only the byte-order mark gives 0, and the result is capped at UINT32_MAX.
    std::size_t lines = 0;
    for (std::size_t pos = text_start(text); pos < text.size(); ++lines) {
        const std::size_t end = find_line_end(text, pos);
        pos = end + line_break_length(text, end);
    }
    return uint32(std::min<std::size_t>(lines, UINT32_MAX));
}

bool toolkit_ascii_reader_count_lines(const std::string& path, uint32& count)
{
    std::string text;
    // On failure count is left as the caller set it.
    if (!load_reported(path, text))
        return false;
    count = toolkit_ascii_reader_count_text_lines(text);
    return true;
}

bool toolkit_ascii_reader_convert_decimal(const std::string& field, fp64& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    // errno is cleared first because strtod_l only sets it on error.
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
    // Base 16 takes an optional sign and "0x" prefix; the value must fit a 32-bit signed integer
    // or the field is refused.
    const long long converted = strtoll_l(begin, &end, 16, classic_locale());
    if (end == begin || errno == ERANGE || converted < INT32_MIN || converted > INT32_MAX)
        return false;
    // Only the low 16 bits make the word: "0x12345" gives 0x2345 and "-1" gives 0xFFFF.
    std::uint16_t word = std::uint16_t(static_cast<unsigned long long>(converted) & 0xFFFFu);
    if (swap_bytes)
        word = std::uint16_t((word >> 8) | (word << 8));
    // The word reads as 0..65535 when unsigned, otherwise as a two's-complement 16-bit value:
    // 0xFFFF gives 65535 or -1.
    value = unsigned_words ? fp64(word) : fp64(std::int16_t(word));
    return true;
}

bool toolkit_ascii_reader_parse_decimal(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                        std::uint64_t max_values, toolkit_ascii_stop_t* stop)
{
    return parse_columns(text, columns, n, max_values, decimal_refusal, stop);
}

bool toolkit_ascii_reader_parse_hex(const std::string& text, toolkit_ascii_columns_t& columns, int n,
                                    bool swap_bytes, bool unsigned_words, std::uint64_t max_values,
                                    toolkit_ascii_stop_t* stop)
{
    return parse_columns(
        text, columns, n, max_values,
        [swap_bytes, unsigned_words](const std::string& field, fp64& value) {
            return hex_refusal(field, swap_bytes, unsigned_words, value);
        },
        stop);
}

bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n)
{
    // The default cap is the whole sample limit, with no stop record.
    return toolkit_ascii_reader_read_decimal(path, columns, n, max_waveform_samples());
}

bool toolkit_ascii_reader_read_decimal(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                       std::uint64_t max_values, toolkit_ascii_stop_t* stop)
{
    if (stop)
        *stop = toolkit_ascii_stop_t{};
    std::string text;
    // Parsing runs only when the load succeeded.
    return load_reported(path, text) && toolkit_ascii_reader_parse_decimal(text, columns, n, max_values, stop);
}

bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words)
{
    return toolkit_ascii_reader_read_hex(path, columns, n, swap_bytes, unsigned_words, max_waveform_samples());
}

bool toolkit_ascii_reader_read_hex(const std::string& path, toolkit_ascii_columns_t& columns, int n,
                                   bool swap_bytes, bool unsigned_words, std::uint64_t max_values,
                                   toolkit_ascii_stop_t* stop)
{
    if (stop)
        *stop = toolkit_ascii_stop_t{};
    std::string text;
    return load_reported(path, text) &&
           toolkit_ascii_reader_parse_hex(text, columns, n, swap_bytes, unsigned_words, max_values, stop);
}

} // namespace dsq
