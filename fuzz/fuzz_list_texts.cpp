// Drives every reader of the OFDM list texts with arbitrary text and checks, cheaply, what the
// state-file sections rely on: bounded readers keep nothing outside their bounds, index lists hold
// no repeats and stay within the list cap, normalised and printed index texts read back to the
// same indices, and full-precision number texts read back to the same bits.
// Input: one selector byte, then (for some readers) a few parameter bytes, then the text.
#include "cfg_custom_ofdm_common.h"
#include "fuzz_quiet.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using common = dsq::custom_ofdm_mod::cfg_custom_ofdm_common_t;
using index_list = std::vector<std::int32_t>;
using complex_list = std::vector<std::complex<double>>;

// Lists up to the cap are read in full; the round trips are checked on shorter ones only, so that
// the fuzzer keeps its pace.
constexpr std::size_t k_checked_values = 20000;

// Writes to the C stderr stream, which silence_reader_output leaves alone (only std::cerr and
// std::clog lose their buffers), then aborts so that the fuzzer saves the input as a crash.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "list-text property broken: %s\n", what);
        std::abort();
    }
}

// The input, consumed from the front.
struct input_t {
    // Points at the next byte not yet taken.
    const std::uint8_t* data;
    // Counts the bytes still left after data; take never lets it underflow.
    std::size_t size;

    // Copies up to sizeof(value_t) bytes into a zeroed value, so a short or used-up input gives a
    // value whose missing bytes are zero (an empty input gives 0), and moves the front past the
    // bytes it copied.
    template <typename value_t>
    value_t take()
    {
        value_t value{};
        const std::size_t n = std::min(sizeof value, size);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    // Gives every byte still left, zero bytes included, as the reader's text, and consumes
    // nothing.
    std::string rest() const { return std::string(reinterpret_cast<const char*>(data), size); }
};

// Two NaNs count as the same whatever their payloads, since printed text need not keep a payload;
// every other value must match bit for bit.
bool same_number(double a, double b)
{
    if (std::isnan(a))
        return std::isnan(b);
    // Comparing bits, not with ==, makes 0.0 and -0.0 differ, so a lost sign of zero fails the
    // round trip.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_numbers(const std::vector<double>& a, const std::vector<double>& b)
{
    // The sizes are compared first because the three-iterator std::equal reads b for as many
    // elements as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_number);
}

bool same_complex(const complex_list& a, const complex_list& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return same_number(x.real(), y.real()) && same_number(x.imag(), y.imag());
           });
}

// Takes a copy, so the sort leaves the caller's order alone; after sorting, any repeat sits next
// to its twin, e.g. {3, 1, 3} becomes {1, 3, 3}.
bool without_repeats(index_list values)
{
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

// The first occurrence of every value, in order.
index_list first_occurrences(const index_list& values)
{
    // The values in input order, e.g. {5, 2, 5, 7, 2} gives {5, 2, 7}.
    index_list kept;
    // Kept sorted, so that lower_bound can find a value already met.
    std::vector<std::int32_t> seen;
    for (std::int32_t value : values) {
        const auto at = std::lower_bound(seen.begin(), seen.end(), value);
        if (at != seen.end() && *at == value)
            continue;
        seen.insert(at, value);
        kept.push_back(value);
    }
    return kept;
}

// Without a normalised target, the normalised text goes to a local string and is thrown away.
index_list read_unique(const std::string& text, std::string* normalised = nullptr)
{
    index_list indices;
    std::string unused;
    common::get_unique_index_list(text, indices, normalised ? *normalised : unused);
    return indices;
}

// A list printed compactly reads back to itself, and its normalised form is the printed text.
void check_printed_list(const index_list& indices)
{
    // Longer lists are skipped so that printing and reading them does not slow each run.
    if (indices.size() > k_checked_values)
        return;
    std::string text;
    common::index_list_to_string(indices, text);
    std::string normalised;
    // Reading the printed text must give the same indices in the same order.
    check(read_unique(text, &normalised) == indices, "printed index list reads back");
    check(normalised == text, "printed index list is its own normalised form");
}

void check_index_list(const index_list& indices)
{
    // Every index list a reader gives must respect the shared cap and hold each index once.
    check(indices.size() <= common::k_max_list_values, "index list within the cap");
    check(without_repeats(indices), "index list without repeats");
}

void fuzz_split(input_t in)
{
    // An empty rest gives a zero delimiter.
    const char delimiter = in.take<char>();
    const std::string text = in.rest();
    std::vector<std::string> pieces;
    common::_split_string(text, pieces, delimiter);
    // n delimiters must give n + 1 pieces, so empty pieces are kept and an empty text gives one
    // empty piece.
    check(pieces.size() == std::size_t(std::count(text.begin(), text.end(), delimiter)) + 1, "piece count");
    std::string joined;
    common::_join_string(pieces, joined, delimiter);
    // A zero delimiter joins without separators.
    check(delimiter == 0 || joined == text, "split and join give the text back");
    // An empty text counts as blank too, since find_first_not_of then returns npos.
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    check(common::_is_not_blank(text) == !blank, "blank means only spaces");
}

void fuzz_scalars(const std::string& text)
{
    std::int32_t integer = 0;
    // An accepted integer printed with std::to_string must read back to the same value.
    if (common::_string_to_int(text, integer)) {
        std::int32_t back = 1;
        check(common::_string_to_int(std::to_string(integer), back) && back == integer, "integer reads back");
    }
    double number = 0.0;
    if (common::_string_to_double(text, number)) {
        std::string printed;
        // The number is printed at full precision and must read back to the same bits.
        common::float_list_to_string({number}, printed, common::k_full_precision);
        double back = 0.0;
        check(common::_string_to_double(printed, back) && same_number(back, number), "number reads back");
    }
    double hertz = 0.0;
    if (common::_string_to_freq(text, hertz)) {
        std::string printed;
        common::freq_list_to_string({hertz}, printed, common::k_full_precision);
        double back = 0.0;
        check(common::_string_to_freq(printed, back) && same_number(back, hertz), "frequency reads back");
    }
}

void fuzz_index_token(const std::string& token)
{
    // The 7 stands in for stale contents that a refusal has to clear.
    index_list values = {7};
    const bool ok = common::_get_integer_list(token, values);
    check(ok || values.empty(), "a refused token leaves no values");
    if (ok) {
        check(!values.empty(), "an accepted token has values");
        check_index_list(values);
    }
    // Only a text with no comma is a single token; a refused token must then give an empty list
    // and an empty normalised text.
    if (token.find(',') == std::string::npos && values.size() <= k_checked_values) {
        std::string normalised;
        check(read_unique(token, &normalised) == values, "one-token list equals the token");
        check(normalised == (ok ? token : std::string()), "one-token list keeps the token");
    }
}

void fuzz_unique_list(const std::string& text)
{
    // A reader that leaves its normalised output untouched would keep "stale" and fail the
    // read-back.
    std::string normalised = "stale";
    const index_list indices = read_unique(text, &normalised);
    check_index_list(indices);
    // The cap and repeat checks above run on every list; only the round trips are held to the
    // checked length.
    if (indices.size() > k_checked_values)
        return;
    check(read_unique(normalised) == indices, "normalised text reads back");
    check_printed_list(indices);
}

// Where every token reads without bounds, the bounded list is the unbounded one less the indices
// outside the bounds.
void check_bounds_filter(const std::string& text, std::int32_t lowest, std::int32_t highest,
                         const index_list& bounded)
{
    // The check runs only when every comma token reads on its own and the tokens give at most
    // k_checked_values values in total; otherwise it returns without checking.
    std::vector<std::string> tokens;
    common::_split_string(text, tokens, ',');
    std::size_t total = 0;
    for (const std::string& token : tokens) {
        index_list values;
        if (!common::_get_integer_list(token, values))
            return;
        total += values.size();
        if (total > k_checked_values)
            return;
    }
    index_list inside;
    // read_unique drops repeats, and the filter keeps their order, e.g. "1,5,9" with bounds 2 to 8
    // must give {5}.
    for (std::int32_t index : read_unique(text))
        if (index >= lowest && index <= highest)
            inside.push_back(index);
    check(bounded == inside, "bounded list is the unbounded list within the bounds");
}

void fuzz_bounded_list(input_t in)
{
    // Small bounds for even flags, so that most lists are clipped.
    const std::uint8_t flags = in.take<std::uint8_t>();
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    if (flags & 1) {
        // Full 32-bit bounds may have lowest above highest; then no index can pass the bounds
        // check below, so the list must be empty.
        lowest = in.take<std::int32_t>();
        highest = in.take<std::int32_t>();
    } else {
        // Sign-extended, so these bounds lie in -128 to 127.
        lowest = in.take<std::int8_t>();
        highest = in.take<std::int8_t>();
    }
    const std::string text = in.rest();
    index_list indices = {7};
    std::string normalised = "stale";
    common::get_bounded_index_list(text, indices, normalised, lowest, highest);
    check_index_list(indices);
    for (std::int32_t index : indices)
        check(index >= lowest && index <= highest, "bounded index inside its bounds");
    if (indices.size() > k_checked_values)
        return;
    // The normalised text, read with no bounds, may hold no index that the bounds removed.
    check(read_unique(normalised) == indices, "normalised bounded text reads back without bounds");
    index_list again;
    std::string normalised_again;
    // Reading the normalised text again within the same bounds must change nothing.
    common::get_bounded_index_list(normalised, again, normalised_again, lowest, highest);
    check(again == indices, "normalised bounded text reads back within the bounds");
    check_printed_list(indices);
    check_bounds_filter(text, lowest, highest, indices);
}

void fuzz_printed_list(input_t in)
{
    index_list values;
    // Only whole 4-byte values are read; a tail of 1 to 3 bytes is ignored.
    while (in.size >= sizeof(std::int32_t)) {
        // A value with bits 28-30 clear becomes a small step from the previous one, so runs appear.
        const std::int32_t raw = in.take<std::int32_t>();
        const bool near = !values.empty() && (raw & 0x70000000) == 0;
        // The step is the low byte read as signed, -128 to 127: after 100, a raw value of 0xFE
        // gives 98; 64-bit arithmetic lets a step past the int32 range be seen and dropped.
        const std::int64_t value = near ? std::int64_t{values.back()} + std::int8_t(raw) : raw;
        if (value >= INT32_MIN && value <= INT32_MAX)
            values.push_back(std::int32_t(value));
    }
    // The reference that append_if_absent must match.
    const index_list indices = first_occurrences(values);
    index_list appended;
    for (std::int32_t value : values) {
        // Whether the value was absent is decided before the call, so the return value can be
        // checked against it.
        const bool absent = std::find(appended.begin(), appended.end(), value) == appended.end();
        check(dsq::common_lib::append_if_absent(appended, value) == absent, "append_if_absent tells what it did");
    }
    check(appended == indices, "append_if_absent keeps first occurrences");
    check_printed_list(indices);
    // The 7 must go whatever happens: a list with a negative must leave out empty, and any other
    // list must give as many values.
    std::vector<std::uint32_t> out = {7};
    const bool non_negative = std::none_of(indices.begin(), indices.end(), [](std::int32_t v) { return v < 0; });
    check(common::to_unsigned_index_list(indices, out) == non_negative, "unsigned copy refuses negatives");
    check(out.size() == (non_negative ? indices.size() : 0), "unsigned copy size");
}

// Full-precision texts read back to the same bits; display texts still give one value each.
void check_number_texts(const std::vector<double>& values, int display_precision)
{
    // Lists above the checked length are skipped, as elsewhere.
    if (values.size() > k_checked_values)
        return;
    std::string text;
    std::vector<double> back;
    common::float_list_to_string(values, text, common::k_full_precision);
    common::get_float_list(text, back);
    check(same_numbers(back, values), "full-precision number list reads back");
    common::freq_list_to_string(values, text, common::k_full_precision);
    common::get_freq_list(text, back);
    check(same_numbers(back, values), "full-precision frequency list reads back");

    // A short form may round the largest values up past the double range, which readers refuse.
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && std::fabs(v) > 1e307; }))
        return;
    // The precision comes from an input byte and may be zero or negative; rounding may change the
    // values, so only the count is checked.
    common::float_list_to_string(values, text, display_precision);
    common::get_float_list(text, back);
    check(back.size() == values.size(), "display number list keeps its length");
    common::freq_list_to_string(values, text, display_precision);
    common::get_freq_list(text, back);
    check(back.size() == values.size(), "display frequency list keeps its length");
}

void check_complex_texts(const complex_list& values, int display_precision)
{
    // An empty list is not checked.
    if (values.empty() || values.size() > k_checked_values)
        return;
    std::string text;
    complex_list back;
    common::complex_list_to_string(values, text, common::k_full_precision);
    check(common::get_complex_list(text, back) && same_complex(back, values), "full-precision complex list");
    if (std::any_of(values.begin(), values.end(), [](std::complex<double> v) {
            return (std::isfinite(v.real()) && std::fabs(v.real()) > 1e307) ||
                   (std::isfinite(v.imag()) && std::fabs(v.imag()) > 1e307);
        }))
        return;
    common::complex_list_to_string(values, text, display_precision);
    check(common::get_complex_list(text, back) && back.size() == values.size(), "display complex list");
}

void fuzz_number_lists(input_t in)
{
    // Signed, so the display precision ranges from -128 to 127.
    const int precision = in.take<std::int8_t>();
    const std::string text = in.rest();
    // The success of get_float_list is not checked; the list must stay within the cap either way.
    std::vector<double> values = {7.0};
    common::get_float_list(text, values);
    check(values.size() <= common::k_max_list_values, "number list within the cap");
    check_number_texts(values, precision);

    // The same vector is reused, so get_freq_list must replace the number list it held.
    common::get_freq_list(text, values);
    check(values.size() <= common::k_max_list_values, "frequency list within the cap");
    check_number_texts(values, precision);

    std::vector<double> token = {7.0};
    // token is shared: values left by an accepted number read must still be cleared if the
    // frequency read then refuses.
    if (!common::_get_float_list(text, token))
        check(token.empty(), "a refused number token leaves no values");
    if (!common::_get_freq_list(text, token))
        check(token.empty(), "a refused frequency token leaves no values");

    // The 7s stand in for stale contents that a refusal must clear.
    complex_list pairs = {{7.0, 7.0}};
    if (common::get_complex_list(text, pairs))
        check_complex_texts(pairs, precision);
    else
        check(pairs.empty(), "a refused complex list leaves no values");
}

void fuzz_number_bits(input_t in)
{
    const int precision = in.take<std::int8_t>();
    std::vector<double> values;
    // Raw 8-byte patterns reach NaN payloads, infinities, subnormals and -0.0, which typed text
    // rarely gives.
    while (in.size >= sizeof(double))
        values.push_back(in.take<double>());
    check_number_texts(values, precision);
    complex_list pairs;
    // Consecutive values form each pair; an odd last value is left out.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        pairs.emplace_back(values[i], values[i + 1]);
    check_complex_texts(pairs, precision);
}

void fuzz_bits(const std::string& text)
{
    // Starts non-empty to show that the reader replaces the list; its result must print as exactly
    // the '0' and '1' characters of the text.
    std::vector<std::uint8_t> bits = {7};
    common::string_to_bit_array(text, bits);
    std::string only_bits;
    for (char c : text)
        if (c == '0' || c == '1')
            only_bits += c;
    std::string printed = "stale";
    common::bit_array_to_string(bits, printed);
    check(printed == only_bits, "bit text reads back");
    // The text's own bytes used as a bit array: printing must keep one character per byte of value
    // 0 or 1, e.g. the bytes 1, 'a', 0 give two characters.
    const std::vector<std::uint8_t> raw(text.begin(), text.end());
    common::bit_array_to_string(raw, printed);
    check(printed.size() == std::size_t(std::count_if(raw.begin(), raw.end(), [](std::uint8_t b) { return b < 2; })),
          "bit array keeps its zeros and ones");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Keeps the readers' refusal messages out of the logs.
    brimvale_fuzz::silence_reader_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // With no selector byte there is nothing to drive.
    if (size == 0)
        return 0;
    // The readers get everything after the selector byte.
    input_t in{data + 1, size - 1};
    // Selector 9 falls to the default, so the bounded reader gets two of the ten selector values.
    switch (data[0] % 10) {
    case 0: fuzz_split(in); break;
    case 1: fuzz_scalars(in.rest()); break;
    case 2: fuzz_index_token(in.rest()); break;
    case 3: fuzz_unique_list(in.rest()); break;
    case 4: fuzz_bounded_list(in); break;
    case 5: fuzz_printed_list(in); break;
    case 6: fuzz_number_lists(in); break;
    case 7: fuzz_number_bits(in); break;
    case 8: fuzz_bits(in.rest()); break;
    default: fuzz_bounded_list(in); break; // the bounded reader is the most intricate
    }
    return 0;
}
