/*
 * Parses and prints the list texts of the OFDM configuration: index lists built from series
 * tokens, value and frequency lists, complex I/Q lists and bit texts. An index text is split on
 * commas. _parse_index_token turns each token into an index_series_t, and _expand_index_series
 * appends its values to one shared vector while recording where each token's values end.
 * first_occurrences then drops every value already given by an earlier position, and the
 * normalised text keeps only the tokens that still added something. index_list_to_string goes the
 * other way, folding arithmetic runs back into series tokens. Allocation failures are caught; they
 * call note_out_of_memory and leave the outputs empty.
 */
#include "cfg_custom_ofdm_common.h"

#include "signal_lib/lib_out_of_memory_watch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <new>

namespace dsq {
namespace common_lib {

// Linear search, so each call costs O(n); a duplicate leaves the vector untouched.
bool append_if_absent(std::vector<std::int32_t>& values, std::int32_t value)
{
    if (std::find(values.begin(), values.end(), value) != values.end())
        return false;
    values.push_back(value);
    return true;
}

} // namespace common_lib

namespace custom_ofdm_mod {

// Order matters twice. _string_to_freq takes the first word found, so "MHz" is tried before its
// tail "Hz". _freq_to_string takes the first factor not above the value, so the factors must fall.
const std::vector<std::pair<std::string, double>> freq_unit_table = {
    {"THz", 1e12}, {"GHz", 1e9}, {"MHz", 1e6}, {"kHz", 1e3}, {"Hz", 1.0}};

// One index token: the base series start, start + step, ... (count members), repeated with the
// shifts 0 .. copies-1. All arithmetic is 64-bit so that no field combination can overflow.
struct cfg_custom_ofdm_common_t::index_series_t {
    // Kept as text so _clip_index_token can reuse the step, copies and flag fields exactly as
    // typed.
    std::vector<std::string> fields; // as typed, for rewriting the token
    std::int64_t start = 0;
    std::int64_t step = 1;
    // Members of one copy; the parser never leaves step at 0, so the members of a copy are
    // distinct.
    std::int64_t count = 1;
    std::int64_t copies = 1;
    bool bump = false; // a:s:b:n:1 raises every value that is 0 or more by one

    // Example: start 2, step 3, count 4 gives 2 + 3 * 3 = 11.
    std::int64_t last() const { return start + (count - 1) * step; }
    // Example with bump: -1 stays -1, 0 becomes 1 and 7 becomes 8, so a bumped series never yields
    // 0.
    std::int64_t adjust(std::int64_t value) const { return bump && value >= 0 ? value + 1 : value; }
};

namespace {

constexpr std::int64_t k_int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t k_int32_max = std::numeric_limits<std::int32_t>::max();

// C++ division truncates toward zero, so a negative inexact quotient is lowered by one. Example:
// -7 / 2 gives -3 with remainder -1, which becomes -4.
std::int64_t floor_div(std::int64_t a, std::int64_t b) // b > 0
{
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// Example: ceil(7 / 2) = -floor_div(-7, 2) = -(-4) = 4.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) // b > 0
{
    return -floor_div(-a, b);
}

// Members i of first + i * step (0 <= i < count) whose value lies in [lowest, highest];
// empty when the first index exceeds the second.
std::pair<std::int64_t, std::int64_t> member_range(std::int64_t first, std::int64_t step, std::int64_t count,
                                                   std::int64_t lowest, std::int64_t highest)
{
    std::int64_t from = 0;
    std::int64_t to = 0;
    // Solves lowest <= first + i * step <= highest for i. Example: first 0, step 3, bounds [4, 20]
    // give from = ceil(4 / 3) = 2 and to = floor(20 / 3) = 6, that is the values 6 to 18.
    if (step > 0) {
        from = ceil_div(lowest - first, step);
        to = floor_div(highest - first, step);
    } else {
        // A falling series uses the mirrored bounds with the positive step -step, because both
        // divisions need a positive divisor.
        from = ceil_div(first - highest, -step);
        to = floor_div(first - lowest, -step);
    }
    // Clamping to the existing members may leave from > to, which callers read as empty.
    return {std::max<std::int64_t>(from, 0), std::min(to, count - 1)};
}

// True on an empty range. Only the space character counts, not tabs.
bool only_spaces(const char* from, const char* to)
{
    return std::all_of(from, to, [](char c) { return c == ' '; });
}

// Marks the first occurrence of every value, in O(n log n) so that long lists stay fast. Each
// value and its position are packed into one key (positions stay below the list cap).
std::vector<char> first_occurrences(const std::vector<std::int32_t>& values)
{
    std::vector<std::uint64_t> keys(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        keys[i] = (std::uint64_t{static_cast<std::uint32_t>(values[i]) ^ 0x80000000u} << 32) | i;
    std::sort(keys.begin(), keys.end());
    std::vector<char> first(values.size(), 0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || (keys[i] >> 32) != (keys[i - 1] >> 32))
            first[keys[i] & 0xFFFFFFFFu] = 1;
    return first;
}

// A stable compaction: survivors keep their order and later repeats vanish.
void remove_repeats(std::vector<std::int32_t>& values)
{
    const std::vector<char> first = first_occurrences(values);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (first[i])
            values[kept++] = values[i];
    values.resize(kept);
}

// General notation with the given significant digits, as "%.*g" prints it.
std::string general_text(double value, int precision)
{
    precision = std::max(precision, 1);
    // With a null buffer, snprintf returns the needed length. The extra byte holds the terminator,
    // and the resize removes it again; a negative length yields an empty string.
    const int length = std::snprintf(nullptr, 0, "%.*g", precision, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.*g", precision, value);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

// Plain ASCII, so the result does not depend on the locale.
std::string ascii_upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

// Always yields at least one piece. "" gives one empty piece, "a,,b" gives "a", "", "b", and a
// trailing delimiter gives a trailing empty piece.
void cfg_custom_ofdm_common_t::_split_string(const std::string& text, std::vector<std::string>& pieces,
                                             char delimiter)
{
    pieces.clear();
    std::size_t from = 0;
    for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
}

// A delimiter of 0 concatenates the pieces with nothing between them.
void cfg_custom_ofdm_common_t::_join_string(const std::vector<std::string>& pieces, std::string& text,
                                            char delimiter)
{
    text.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && delimiter != 0)
            text += delimiter;
        text += pieces[i];
    }
}

bool cfg_custom_ofdm_common_t::_string_to_int(const std::string& text, std::int32_t& value)
{
    value = 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll only sets errno on error, so it is cleared first to tell a stale ERANGE from a fresh
    // one.
    errno = 0;
    const long long read = std::strtoll(begin, &end, 10);
    // The read is 64-bit, so texts beyond 32 bits are refused here instead of being cut. strtoll
    // skips leading whitespace itself.
    if (end == begin || errno == ERANGE || read < k_int32_min || read > k_int32_max)
        return false;
    value = static_cast<std::int32_t>(read);
    // Only spaces may follow the number. Trailing text makes the result false even though value
    // already holds the number read.
    return only_spaces(end, text.data() + text.size());
}

bool cfg_custom_ofdm_common_t::_string_to_double(const std::string& text, double& value)
{
    value = 0.0;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(begin, &end);
    // Overflow fails; a result below the normal range (a subnormal value) is kept, because
    // full-precision texts of such values must read back.
    if (end == begin || (errno == ERANGE && std::isinf(read)))
        return false;
    value = read;
    return only_spaces(end, text.data() + text.size());
}

bool cfg_custom_ofdm_common_t::_string_to_freq(const std::string& text, double& hertz)
{
    hertz = 0.0;
    // Unit words match without regard to case. Example: "2.4ghz" becomes "2.4GHZ", GHz is found at
    // 3, and "2.4" scales to 2.4e9.
    const std::string upper = ascii_upper(text);
    for (const auto& unit : freq_unit_table) {
        const std::size_t at = upper.rfind(ascii_upper(unit.first));
        if (at == std::string::npos)
            continue;
        double number = 0.0;
        if (!_string_to_double(text.substr(0, at), number))
            return false;
        const double scaled = number * unit.second;
        // A finite number pushed to infinity by its unit (such as 1e300THz) is refused; a number
        // already read as infinite keeps its infinity.
        if (std::isinf(scaled) && !std::isinf(number))
            return false;
        hertz = scaled;
        return true;
    }
    // Without any unit word, the whole text is a plain value in hertz.
    return _string_to_double(text, hertz);
}

bool cfg_custom_ofdm_common_t::_is_not_blank(const std::string& text)
{
    return !only_spaces(text.data(), text.data() + text.size());
}

bool cfg_custom_ofdm_common_t::_parse_index_token(const std::string& token, index_series_t& series)
{
    series = index_series_t{};
    _split_string(token, series.fields, ':');
    // _split_string returns at least one field, so this count cannot wrap.
    const std::size_t colons = series.fields.size() - 1;
    if (colons > 4) {
        std::cout << "cfg_custom_ofdm_common_t::_get_integer_list Report : Unknown Index List String Format!"
                  << std::endl;
        return false;
    }
    std::int64_t field[4] = {0, 0, 0, 0};
    // A fifth field is not read as a number; it only acts as the bump flag below.
    for (std::size_t i = 0; i < std::min<std::size_t>(colons + 1, 4); ++i) {
        std::int32_t value = 0;
        if (!_string_to_int(series.fields[i], value))
            return false;
        field[i] = value;
    }
    series.start = field[0];
    if (colons == 0)
        return true;
    if (colons == 1) {
        // a:b counts both ends in either direction. Example: 5:2 gives step -1 and count 4, that
        // is 5, 4, 3, 2.
        series.step = field[1] >= field[0] ? 1 : -1;
        series.count = std::abs(field[1] - field[0]) + 1;
        return true;
    }
    const std::int64_t span = field[2] - field[0];
    series.step = field[1];
    if (colons == 2) {
        // The step must point toward the stop, and start equal to stop is refused. Example: 3:1:3
        // fails.
        if (!((span > 0 && field[1] > 0) || (span < 0 && field[1] < 0)))
            return false;
        // Truncating division, so the stop need not be a member. Example: 0:3:10 gives count 4,
        // that is 0, 3, 6, 9.
        series.count = span / field[1] + 1;
        return true;
    }
    // Forms with copies need a positive step, a stop not below the start (start equal to stop
    // gives one member) and at least one copy. Example: 0:4:8:2 gives 0, 4, 8, 1, 5, 9.
    if (field[1] < 1 || span < 0 || field[3] < 1)
        return false;
    series.count = span / field[1] + 1;
    series.copies = field[3];
    // Only the exact text "1" turns the bump on; any other fifth field is accepted without it.
    series.bump = colons == 4 && series.fields[4] == "1";
    return true;
}

// Appends the series' values in copy order (repeats included). Bounded: only the values within
// [lowest, highest], found without walking the values outside. Unbounded: every value, which must
// fit 32 bits. False, with values as before, when more than max_count values would be appended.
bool cfg_custom_ofdm_common_t::_expand_index_series(const index_series_t& series, bool bounded,
                                                    std::int64_t lowest, std::int64_t highest,
                                                    std::size_t max_count, std::vector<std::int32_t>& values)
{
    if (!bounded) {
        // The size is checked before anything is allocated. Only the top value needs checking,
        // because start and last are 32-bit and shifts only raise them.
        if (static_cast<std::uint64_t>(series.count) * static_cast<std::uint64_t>(series.copies) > max_count ||
            series.adjust(std::max(series.start, series.last()) + series.copies - 1) > k_int32_max)
            return false;
        lowest = k_int32_min;
        highest = k_int32_max;
    }
    // The shifted values that adjust() maps into [lowest, highest].
    const std::int64_t low = series.bump && lowest >= 1 ? lowest - 1 : lowest;
    const std::int64_t high = series.bump && highest >= 0 ? highest - 1 : highest;
    const std::size_t before = values.size();
    // low > high means no shifted value can land inside (bump with bounds [0, 0]), so nothing is
    // walked.
    for (std::int64_t shift = 0; shift < series.copies && low <= high;) {
        const std::int64_t first = series.start + shift;
        const auto members = member_range(first, series.step, series.count, low, high);
        if (members.first <= members.second) {
            // The room is checked before any push, and on refusal the vector returns to its
            // earlier size.
            if (values.size() - before + static_cast<std::size_t>(members.second - members.first + 1) > max_count) {
                values.resize(before);
                return false;
            }
            for (std::int64_t i = members.first; i <= members.second; ++i)
                values.push_back(static_cast<std::int32_t>(series.adjust(first + i * series.step)));
            ++shift;
            continue;
        }
        // There is no later copy to try.
        if (series.copies == 1)
            break;
        // Nothing inside at this shift: skip to the shift that brings the next lower member in.
        const std::int64_t below = std::min(ceil_div(low - first, series.step) - 1, series.count - 1);
        if (below < 0)
            break;
        // The new shift lifts member below exactly onto low and always exceeds the current shift;
        // the shifts in between hold nothing inside. Example: start 0, step 10, count 3, bounds
        // [55, 57] jumps from shift 0 to shift 35.
        shift = low - (series.start + below * series.step);
    }
    return true;
}

bool cfg_custom_ofdm_common_t::_get_integer_list(const std::string& token, std::vector<std::int32_t>& indices)
{
    indices.clear();
    try {
        index_series_t series;
        std::vector<std::int32_t> values;
        if (!_parse_index_token(token, series) ||
            !_expand_index_series(series, false, 0, 0, k_max_list_values, values))
            return false;
        // With a single copy, the non-zero step already makes every value distinct.
        if (series.copies > 1)
            remove_repeats(values);
        indices = std::move(values);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        indices.clear();
        return false;
    }
}

void cfg_custom_ofdm_common_t::_read_index_list(const std::string& text, bool bounded, std::int32_t lowest,
                                                std::int32_t highest, std::vector<std::int32_t>& indices,
                                                std::string& normalised)
{
    indices.clear();
    normalised.clear();
    try {
        std::vector<std::string> tokens;
        _split_string(text, tokens, ',');
        std::vector<index_series_t> series(tokens.size());
        std::vector<std::int32_t> all; // every token's values, one after the other
        std::vector<std::size_t> ends;
        // A bounded token is refused only after walking as many values as the list had room
        // left for; every later token would walk as far again, so none is read after it.
        bool room_spent = false;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const std::size_t before = all.size();
            const bool parsed = !room_spent && _parse_index_token(tokens[t], series[t]);
            if (!parsed ||
                !_expand_index_series(series[t], bounded, lowest, highest, k_max_list_values - before, all)) {
                all.resize(before);
                room_spent = room_spent || (parsed && bounded);
            }
            // ends[t] is where token t's values stop in all; a refused token ends where it began.
            ends.push_back(all.size());
        }
        // Repeats are judged across the whole text, so a value already given by an earlier token
        // drops out of later ones.
        const std::vector<char> first = first_occurrences(all);
        std::vector<std::string> kept;
        for (std::size_t t = 0, begin = 0; t < tokens.size(); begin = ends[t++]) {
            bool added = false;
            for (std::size_t i = begin; i < ends[t]; ++i)
                if (first[i]) {
                    indices.push_back(all[i]);
                    added = true;
                }
            // Tokens that are malformed, empty or fully repeated vanish from normalised. Example:
            // unbounded "1:3,2,5" gives 1, 2, 3, 5 and "1:3,5".
            if (added)
                kept.push_back(bounded ? _clip_index_token(series[t], {all.begin() + begin, all.begin() + ends[t]})
                                       : tokens[t]);
        }
        _join_string(kept, normalised, ',');
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        indices.clear();
        normalised.clear();
    }
}

void cfg_custom_ofdm_common_t::get_unique_index_list(const std::string& text, std::vector<std::int32_t>& indices,
                                                     std::string& normalised)
{
    // Unbounded: the bounds passed here are replaced inside the expansion.
    _read_index_list(text, false, 0, 0, indices, normalised);
}

void cfg_custom_ofdm_common_t::get_bounded_index_list(const std::string& text, std::vector<std::int32_t>& indices,
                                                      std::string& normalised, std::int32_t lowest,
                                                      std::int32_t highest)
{
    _read_index_list(text, true, lowest, highest, indices, normalised);
}

// The token rewritten so that it reads back to exactly the values it kept inside the bounds
// (kept: those values in the token's order, not empty). Start and stop become the first and last
// members inside; the other fields stay as typed.
std::string cfg_custom_ofdm_common_t::_clip_index_token(const index_series_t& series,
                                                        std::vector<std::int32_t> kept)
{
    const std::vector<std::string>& fields = series.fields;
    switch (fields.size()) {
    case 1:
        // The kept values of a series are one contiguous stretch of it, in order, so front and
        // back are the clipped ends. Example: "0:100" with bounds [10, 20] becomes "10:20".
        return std::to_string(kept.front());
    case 2:
        return std::to_string(kept.front()) + ":" + std::to_string(kept.back());
    case 3:
        if (kept.size() == 1)
            return std::to_string(kept.front());
        return std::to_string(kept.front()) + ":" + fields[1] + ":" + std::to_string(kept.back());
    default:
        break;
    }
    // Shifted copies: the form stays only when no value fell outside; otherwise the kept values
    // themselves are listed, since no clamped start and stop would stand for them.
    if (kept.size() == static_cast<std::size_t>(series.count * series.copies)) {
        std::vector<std::string> rewritten = fields;
        rewritten[0] = std::to_string(series.start);
        rewritten[2] = std::to_string(series.last());
        std::string text;
        _join_string(rewritten, text, ':');
        return text;
    }
    // Otherwise the kept values, including ones repeated across copies, are listed. Example:
    // 0:4:8:2 with bounds [0, 5] becomes "0,4,1,5".
    remove_repeats(kept);
    std::string text;
    index_list_to_string(kept, text);
    return text;
}

// Length of the arithmetic run that starts at first (at least three values, a step other than 0
// that fits 32 bits so that the printed step reads back), or 1 when there is none.
std::size_t cfg_custom_ofdm_common_t::_get_arithmetic_run(const std::vector<std::int32_t>& values,
                                                          std::size_t first)
{
    if (values.size() < first + 3)
        return 1;
    const std::int64_t step = std::int64_t{values[first + 1]} - values[first];
    // The step is the difference of two 32-bit values and can reach 2^32 - 1; such a step would
    // not read back through _string_to_int.
    if (step == 0 || step < k_int32_min || step > k_int32_max ||
        std::int64_t{values[first + 2]} - values[first + 1] != step)
        return 1;
    std::size_t end = first + 3;
    // Example: 5, 7, 9, 11, 4 starting at 0 gives a run of 4.
    while (end < values.size() && std::int64_t{values[end]} - values[end - 1] == step)
        ++end;
    return end - first;
}

void cfg_custom_ofdm_common_t::index_list_to_string(const std::vector<std::int32_t>& indices, std::string& text)
{
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < indices.size();) {
        const std::size_t run = _get_arithmetic_run(indices, i);
        // Runs of two values are printed one by one.
        if (run < 3) {
            pieces.push_back(std::to_string(indices[i++]));
            continue;
        }
        const std::int32_t front = indices[i];
        const std::int32_t back = indices[i + run - 1];
        const std::int64_t step = std::int64_t{indices[i + 1]} - front;
        // Steps of 1 and -1 fit a:b, which the parser reads with that direction. Example: 1, 2, 3,
        // 7, 9, 11, 20 becomes "1:3,7:2:11,20".
        if (step == 1 || step == -1)
            pieces.push_back(std::to_string(front) + ":" + std::to_string(back));
        else
            pieces.push_back(std::to_string(front) + ":" + std::to_string(step) + ":" + std::to_string(back));
        i += run;
    }
    _join_string(pieces, text, ',');
}

bool cfg_custom_ofdm_common_t::to_unsigned_index_list(const std::vector<std::int32_t>& indices,
                                                      std::vector<std::uint32_t>& out)
{
    out.clear();
    // Any negative index refuses the whole list, leaving out empty.
    if (std::any_of(indices.begin(), indices.end(), [](std::int32_t index) { return index < 0; }))
        return false;
    out.assign(indices.begin(), indices.end());
    return true;
}

// Appends the values of one value or frequency token (v or start:step:count); false, with
// values as before, when the token is malformed or would append more than max_count values.
bool cfg_custom_ofdm_common_t::_get_number_list(const std::string& token, bool frequency, std::size_t max_count,
                                                std::vector<double>& values)
{
    const auto read = [frequency](const std::string& field, double& value) {
        return frequency ? _string_to_freq(field, value) : _string_to_double(field, value);
    };
    std::vector<std::string> fields;
    _split_string(token, fields, ':');
    if (fields.size() == 1) {
        double value = 0.0;
        // max_count of 0 means no room is left in the list.
        if (!read(fields[0], value) || max_count < 1)
            return false;
        values.push_back(value);
        return true;
    }
    // Two fields, or more than three, are refused.
    if (fields.size() != 3) {
        std::cout << (frequency
                          ? "cfg_custom_ofdm_common_t::_get_freq_list Report : Unknown Frequency List String Format!"
                          : "cfg_custom_ofdm_common_t::_get_float_list Report : Unknown Data List String Format!")
                  << std::endl;
        return false;
    }
    double start = 0.0;
    double step = 0.0;
    std::int32_t count = 0;
    // Each field may carry its own unit. Example: "1GHz:10MHz:3" gives 1e9, 1.01e9 and 1.02e9.
    if (!read(fields[0], start) || !read(fields[1], step) || !_string_to_int(fields[2], count) || count < 1 ||
        static_cast<std::size_t>(count) > max_count)
        return false;
    values.reserve(values.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        values.push_back(start + i * step);
    return true;
}

bool cfg_custom_ofdm_common_t::_get_float_list(const std::string& token, std::vector<double>& values)
{
    values.clear();
    try {
        return _get_number_list(token, false, k_max_list_values, values);
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        values.clear();
        return false;
    }
}

bool cfg_custom_ofdm_common_t::_get_freq_list(const std::string& token, std::vector<double>& values)
{
    values.clear();
    try {
        return _get_number_list(token, true, k_max_list_values, values);
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        values.clear();
        return false;
    }
}

void cfg_custom_ofdm_common_t::_read_number_list(const std::string& text, bool frequency,
                                                 std::vector<double>& values)
{
    values.clear();
    try {
        std::vector<std::string> tokens;
        _split_string(text, tokens, ',');
        for (const std::string& token : tokens) {
            const std::size_t before = values.size();
            // A bad token is dropped alone, and the list keeps the others' values. Each token only
            // gets the room left, so before never passes the cap. Number lists keep repeats.
            if (!_get_number_list(token, frequency, k_max_list_values - before, values))
                values.resize(before);
        }
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        values.clear();
    }
}

void cfg_custom_ofdm_common_t::get_float_list(const std::string& text, std::vector<double>& values)
{
    _read_number_list(text, false, values);
}

void cfg_custom_ofdm_common_t::get_freq_list(const std::string& text, std::vector<double>& values)
{
    _read_number_list(text, true, values);
}

bool cfg_custom_ofdm_common_t::get_complex_list(const std::string& text, lib_iq_data_arr_t& values)
{
    values.clear();
    std::vector<std::string> fields;
    _split_string(text, fields, ',');
    // Empty text splits into one field and is refused here.
    if (fields.size() % 2 != 0)
        return false;
    // The values are built apart and moved in only on success, so any failure leaves the output
    // empty.
    lib_iq_data_arr_t read;
    read.reserve(fields.size() / 2);
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        double in_phase = 0.0;
        double quadrature = 0.0;
        if (!_string_to_double(fields[i], in_phase) || !_string_to_double(fields[i + 1], quadrature))
            return false;
        read.emplace_back(in_phase, quadrature);
    }
    values = std::move(read);
    return true;
}

void cfg_custom_ofdm_common_t::float_list_to_string(const std::vector<double>& values, std::string& text,
                                                    int precision)
{
    std::vector<std::string> pieces;
    pieces.reserve(values.size());
    for (double value : values)
        pieces.push_back(general_text(value, precision));
    _join_string(pieces, text, ',');
}

void cfg_custom_ofdm_common_t::_freq_to_string(double value, std::string& text, int precision)
{
    double factor = 1.0;
    std::string unit = "Hz";
    // Takes the largest unit not above the magnitude. Values below 1 Hz, zero and NaN stay in Hz.
    // Example: 2.4e9 at precision 3 becomes "2.4GHz".
    for (const auto& row : freq_unit_table)
        if (row.second <= std::fabs(value)) {
            factor = row.second;
            unit = row.first;
            break;
        }
    text = general_text(value / factor, precision) + unit;
    // Dividing by the unit and multiplying back can miss the last bit; a stored text falls back
    // to plain hertz then, which 17 digits carry exactly.
    double back = 0.0;
    if (precision >= k_full_precision && factor != 1.0 && !(_string_to_freq(text, back) && back == value))
        text = general_text(value, precision) + "Hz";
}

void cfg_custom_ofdm_common_t::freq_list_to_string(const std::vector<double>& values, std::string& text,
                                                   int precision)
{
    std::vector<std::string> pieces(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        _freq_to_string(values[i], pieces[i], precision);
    _join_string(pieces, text, ',');
}

void cfg_custom_ofdm_common_t::complex_list_to_string(const lib_iq_data_arr_t& values,
                                                      std::string& text, int precision)
{
    std::vector<double> flat;
    flat.reserve(values.size() * 2);
    // Flattened to I, Q, I, Q... so the text reads back through get_complex_list.
    for (const std::complex<double>& value : values) {
        flat.push_back(value.real());
        flat.push_back(value.imag());
    }
    float_list_to_string(flat, text, precision);
}

void cfg_custom_ofdm_common_t::bit_array_to_string(const std::vector<std::uint8_t>& bits, std::string& text)
{
    text.clear();
    text.reserve(bits.size());
    for (std::uint8_t bit : bits)
        if (bit == 0 || bit == 1)
            text += static_cast<char>('0' + bit);
}

void cfg_custom_ofdm_common_t::string_to_bit_array(const std::string& text, std::vector<std::uint8_t>& bits)
{
    bits.clear();
    bits.reserve(text.size());
    for (char c : text)
        if (c == '0' || c == '1')
            bits.push_back(static_cast<std::uint8_t>(c - '0'));
}

} // namespace custom_ofdm_mod
} // namespace dsq
