/*
 * Converts protocol settings between codes, state-file texts and the signal library's numbering.
 * It also converts LFM segment lists, constellation maps and complex points to comma-separated
 * text and back. Each enumeration has one table, built on first use, that serves both its name and
 * its code lookups. Numbers are read and written in the classic locale, so a file reads the same
 * under any locale. Parsers fill a local container and assign the output only on success, so a
 * failed or out-of-memory parse leaves the caller's value as it was.
 */
#include "plib_func.h"

#include "lib_xml_common.h"
#include "state_xml.h"
#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <new>
#include <sstream>

namespace dsq {
namespace common_lib {

namespace {

const char* const k_class = "plib_func_t";

// An unknown code gives "" and is reported under the name of the public function that asked.
std::string _name_of(const std::map<int, std::string>& table, int code, const char* function)
{
    std::string text;
    if (!lib_xml_common_t::get_enum_text(table, code, text)) {
        report(k_class, function, "Unknown code ", code, ".");
    }
    return text;
}

int _code_of(const std::map<int, std::string>& table, const std::string& text)
{
    // Unknown text, or an empty table, gives 0. Every table here starts at 0, so such text reads
    // as the first entry, for example PN7 or None.
    int code = 0;
    lib_xml_common_t::get_enum_value(table, text, code);
    return code;
}

// Fields between commas: "" gives none, a trailing comma adds no field, ",," gives an empty one.
std::vector<std::string> _split_fields(const std::string& text)
{
    std::vector<std::string> fields;
    std::istringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

// A number at the start of the text (leading blanks skipped, the rest ignored), in any locale.
bool _parse_leading_double(const std::string& text, double& value)
{
    std::istringstream in(text);
    // The classic locale keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    double parsed = 0.0;
    // The text must start with a number: "12abc" gives 12, while "abc" or "" fails and leaves
    // value unchanged.
    if (!(in >> parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// A decimal symbol index: what a signed 32-bit reader accepts and every unsigned 32-bit value the
// writer produces, taken modulo 2^32.
bool _parse_symbol_index(const std::string& text, uint32& index)
{
    std::size_t at = 0;
    // Leading blanks and one '+' are skipped by hand here, because from_chars accepts neither.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    long long parsed = 0;
    const char* first = text.data() + at;
    const auto result = std::from_chars(first, text.data() + text.size(), parsed, 10);
    // Rejects text with no digits, numbers beyond long long, and a sign after the plus such as
    // "+-5". Trailing text after the digits is ignored: "12x" gives 12.
    if (result.ec != std::errc() || result.ptr == first || (at > 0 && text[at - 1] == '+' && *first == '-')) {
        return false;
    }
    // The accepted range is -2^31 to 2^32-1. Negative values wrap, so "-1" gives 4294967295, and
    // writing 4294967295 reads back as the same index.
    if (parsed < std::numeric_limits<std::int32_t>::min() || parsed > std::numeric_limits<uint32>::max()) {
        return false;
    }
    index = static_cast<uint32>(parsed);
    return true;
}

std::string _fixed6(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    out << value;
    return out.str();
}

// Six decimals where they give the value back exactly, else 17 significant digits: stored
// constellation points keep their values, and plain points keep their familiar form.
std::string _point_part(double value)
{
    // Example: 0.5 gives "0.500000", which reads back exactly and is kept. 1/3 gives "0.333333",
    // which does not, so the full-precision text is used.
    const std::string fixed = _fixed6(value);
    double back = 0.0;
    std::istringstream in(fixed);
    in.imbue(std::locale::classic());
    // NaN never compares equal, so it always takes the full-precision form.
    if ((in >> back) && back == value)
        return fixed;
    return state_xml::full_precision_text(value);
}

} // namespace

const std::map<int, std::string>& prbs_type_names()
{
    static const std::map<int, std::string> table = {{0, "PN7"},  {1, "PN9"},  {2, "PN15"},  {3, "PN23"},
                                                     {4, "PN31"}, {5, "USER"}, {6, "CUSTOM"}};
    return table;
}

const std::map<int, std::string>& modulation_type_names()
{
    static const std::map<int, std::string> table = {
        {0, "2ASK"},     {1, "PR-ASK"},  {2, "BPSK"},        {3, "QPSK"},       {4, "OQPSK"},
        {5, "8PSK"},     {6, "16PSK"},   {7, "DBPSK"},       {8, "DQPSK"},      {9, "PI/4-DQPSK"},
        {10, "D8PSK"},   {11, "PI/8-D8PSK"}, {12, "D16PSK"}, {13, "16APSK"},    {14, "32APSK"},
        {15, "4QAM"},    {16, "8QAM"},   {17, "16QAM"},      {18, "32QAM"},     {19, "64QAM"},
        {20, "128QAM"},  {21, "256QAM"}, {22, "512QAM"},     {23, "1024QAM"},   {24, "2048QAM"},
        {25, "4096QAM"}, {26, "2FSK"},   {27, "MSK"},        {28, "4FSK"},      {29, "8FSK"},
        {30, "16FSK"},   {31, "Multitone2"}};
    return table;
}

const std::map<int, std::string>& filter_type_names()
{
    static const std::map<int, std::string> table = {
        {0, "None"}, {1, "Raised Cosine"}, {2, "Root Cosine"}, {3, "Gaussian"}, {4, "Half Sine"}};
    return table;
}

const std::map<int, std::string>& modulation_mode_names()
{
    static const std::map<int, std::string> table = {
        {0, "APSK && QAM"}, {1, "MFSK"}, {2, "Multitone"}, {3, "Custom"}, {4, "LFM"}};
    return table;
}

const std::map<int, std::string>& lfm_sweep_type_names()
{
    static const std::map<int, std::string> table = {{0, "Triangle"}, {1, "Up"}, {2, "Down"}};
    return table;
}

std::string plib_func_t::get_prbs_type_name(int code) { return _name_of(prbs_type_names(), code, "get_prbs_type_name"); }

std::string plib_func_t::get_modulation_type_name(int code)
{
    return _name_of(modulation_type_names(), code, "get_modulation_type_name");
}

std::string plib_func_t::get_filter_type_name(int code) { return _name_of(filter_type_names(), code, "get_filter_type_name"); }

std::string plib_func_t::get_modulation_mode_name(int code)
{
    return _name_of(modulation_mode_names(), code, "get_modulation_mode_name");
}

std::string plib_func_t::get_lfm_sweep_type_name(int code)
{
    return _name_of(lfm_sweep_type_names(), code, "get_lfm_sweep_type_name");
}

int plib_func_t::get_prbs_type_by_name(const std::string& text) { return _code_of(prbs_type_names(), text); }
int plib_func_t::get_modulation_type_by_name(const std::string& text) { return _code_of(modulation_type_names(), text); }
int plib_func_t::get_filter_type_by_name(const std::string& text) { return _code_of(filter_type_names(), text); }

uint32 plib_func_t::transfer_prbs_type(uint32 code)
{
    // Configuration PN7, PN9, PN15, PN23, PN31 skip the library's PN11; USER and CUSTOM are user bits.
    static const uint32 k_sources[] = {0, 1, 3, 4, 5, 6, 6};
    // Example: PN15, code 2, becomes library code 3. Codes 5 and above, including any code past
    // CUSTOM, all become 6.
    return code < 7 ? k_sources[code] : 6;
}

uint32 plib_func_t::transfer_modulator_type(int mode)
{
    // Mode codes follow modulation_mode_names: APSK && QAM (0) gives 0, MFSK (1) gives 1 and
    // Custom (3) gives 2. Multitone, LFM and any other mode are reported and give 0.
    switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default:
        report(k_class, "transfer_modulator_type", "Unexpected Modulator Type!");
        return 0;
    }
}

uint32 plib_func_t::transfer_constellation_type(uint32 code)
{
    // Codes 0 to 30, 2ASK through 16FSK, pass through unchanged.
    if (code <= 30) {
        return code;
    }
    // The custom modulation code becomes 31; any other code is reported and gives 0.
    if (code == static_cast<uint32>(k_custom_modulation_type)) {
        return 31;
    }
    report(k_class, "transfer_constellation_type", "Unexpected Constellation Type!");
    return 0;
}

int plib_func_t::get_modulation_mode_by_type(uint32 code)
{
    // The ranges follow modulation_type_names. 0 to 25, 2ASK through 4096QAM, give mode 0; 26 to
    // 30, the FSK and MSK types, give 1; 31, Multitone2, gives 2; any higher code gives Custom, 3.
    if (code <= 25) return 0;
    if (code <= 30) return 1;
    if (code == 31) return 2;
    return 3;
}

std::vector<std::uint8_t> plib_func_t::string_to_bit_arr(const std::string& text)
{
    std::vector<std::uint8_t> bits;
    bits.reserve(text.size());
    for (char c : text) {
        // Any character other than '0' counts as a 1: "10x" gives 1, 0, 1.
        bits.push_back(c == '0' ? 0 : 1);
    }
    return bits;
}

std::string plib_func_t::lfm_sweep_data_to_string(const std::vector<lfm_sweep_segment_t>& segments)
{
    std::string text;
    for (const auto& segment : segments) {
        for (const fp64 value : {segment.start_frequency, segment.stop_frequency, segment.duration}) {
            // Each segment writes three fields in full precision, so the values read back exactly.
            text += state_xml::full_precision_text(value);
            text += ',';
        }
    }
    if (!text.empty()) {
        // Drops the last comma; an empty list gives "".
        text.pop_back();
    }
    return text;
}

bool plib_func_t::string_to_lfm_sweep_data(const std::string& text, std::vector<lfm_sweep_segment_t>& segments)
{
    try {
        const std::vector<std::string> fields = _split_fields(text);
        // "" gives zero fields and an empty list (true). "," gives one empty field and fails here.
        if (fields.size() % 3 != 0) {
            return false;
        }
        std::vector<lfm_sweep_segment_t> parsed;
        parsed.reserve(fields.size() / 3);
        for (std::size_t i = 0; i < fields.size(); i += 3) {
            lfm_sweep_segment_t segment;
            if (!_parse_leading_double(fields[i], segment.start_frequency) ||
                !_parse_leading_double(fields[i + 1], segment.stop_frequency) ||
                !_parse_leading_double(fields[i + 2], segment.duration)) {
                return false;
            }
            parsed.push_back(segment);
        }
        // The caller's list is replaced only after every field has parsed.
        segments = std::move(parsed);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report(k_class, "string_to_lfm_sweep_data", "Not enough memory for the segment list.");
        return false;
    }
}

std::string plib_func_t::constellation_map_to_string(const lib_constellation_map_t& map)
{
    std::string text;
    for (const auto& entry : map) {
        text += std::to_string(entry.first);
        text += ',';
        text += complex_to_string(entry.second);
        text += ',';
    }
    if (!text.empty()) {
        // The text is index,point pairs; the final comma is dropped, and an empty map gives "".
        text.pop_back();
    }
    return text;
}

bool plib_func_t::string_to_constellation_map(const std::string& text, lib_constellation_map_t& map)
{
    try {
        const std::vector<std::string> fields = _split_fields(text);
        lib_constellation_map_t parsed;
        // A lone trailing field is ignored: "0,1+1j,5" reads one pair.
        for (std::size_t i = 0; 2 * i + 1 < fields.size(); ++i) {
            uint32 index = 0;
            std::complex<fp64> point;
            if (!_parse_symbol_index(fields[2 * i], index) || !string_to_complex(fields[2 * i + 1], point)) {
                return false;
            }
            parsed[index] = point;   // a later pair with the same index replaces the earlier one
        }
        map = std::move(parsed);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report(k_class, "string_to_constellation_map", "Not enough memory for the constellation.");
        return false;
    }
}

std::string plib_func_t::complex_to_string(const std::complex<fp64>& point)
{
    // Example: (1, -0.5) gives "1.000000-0.500000j". A negative imaginary part already carries its
    // '-', so only a non-negative one needs the '+'.
    std::string text = _point_part(point.real());
    if (point.imag() < 0.0) {
        text += _point_part(point.imag());
    } else {
        text += '+';
        text += _point_part(point.imag());
    }
    text += 'j';
    return text;
}

bool plib_func_t::string_to_complex(const std::string& text, std::complex<fp64>& point)
{
    if (!text.empty() && text.back() == 'j') {
        double a = 0.0;
        double b = 0.0;
        char sign = 0;
        std::istringstream both(text);
        both.imbue(std::locale::classic());
        // Example: "1.5-0.25j" reads 1.5, then '-', then 0.25, which gives (1.5, -0.25).
        if (both >> a >> sign >> b) {
            point = {a, sign == '-' ? -b : b};
            return true;
        }
        std::istringstream imaginary(text);
        imaginary.imbue(std::locale::classic());
        // A purely imaginary text such as "-2j" fails the first read at 'j' and gives (0, -2)
        // here.
        if (imaginary >> sign >> b) {
            point = {0.0, sign == '-' ? -b : b};
            return true;
        }
    }
    // Any other text, including text without 'j', is read as a real number: "0.7" gives (0.7, 0).
    double real = 0.0;
    if (!_parse_leading_double(text, real)) {
        return false;
    }
    point = {real, 0.0};
    return true;
}

std::pair<fp64, fp64> plib_func_t::get_min_max(const QVector<fp64>& values)
{
    const fp64 largest = std::numeric_limits<fp64>::max();
    // Empty input returns (max, -max); first above second shows that there were no values.
    std::pair<fp64, fp64> range(largest, -largest);
    for (fp64 value : values) {
        if (value < range.first) range.first = value;
        if (value > range.second) range.second = value;
    }
    return range;
}

bool plib_func_t::find_bracket_indices(const QVector<fp64>& values, fp64 value, int& low_index, int& high_index)
{
    low_index = 0;
    high_index = 0;
    const int count = values.size();
    if (count == 0 || std::isnan(value)) {
        return false;
    }
    const int last = count - 1;
    // The direction is judged by the two end values alone; equal end values count as ascending.
    const bool ascending = values[last] >= values[0];
    const auto encloses = [&](int a, int b) {
        return ascending ? (values[a] <= value && value <= values[b]) : (values[b] <= value && value <= values[a]);
    };
    // A value outside the table, or a NaN, is refused. For a value outside, both indices point at
    // the nearer end: for {1, 2, 3}, 0 gives 0 and 0, and 5 gives 2 and 2.
    if (!encloses(0, last)) {
        const bool before_first = ascending ? value < values[0] : value > values[0];
        low_index = high_index = before_first ? 0 : last;
        return false;
    }
    int low = 0;
    int high = last;
    // Each halving keeps the value between values[low] and values[high], which assumes the values
    // are ordered between the ends.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (encloses(low, middle)) {
            high = middle;
        } else {
            low = middle;
        }
    }
    // An exact hit makes both indices equal. Example: {1, 2, 3} with value 2 narrows to 0 and 1,
    // then both become 1. Value 1.5 gives 0 and 1.
    if (value == values[low]) {
        high = low;
    } else if (value == values[high]) {
        low = high;
    }
    low_index = low;
    high_index = high;
    return true;
}

} // namespace common_lib
} // namespace dsq
