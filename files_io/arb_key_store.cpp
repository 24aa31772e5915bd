// The built-in waveform key and check-code constants, and their replacement by a key file.
//
// Key file format (plain text, one entry per line; blank lines and lines starting with '#' are
// ignored; lines may end with CR LF; at most 4096 bytes):
//   key=<the 267 key bytes: printable ASCII characters from '!' to '~', no blanks>
//   start=<the check-code start word: 8 hexadecimal digits, other than the standard 67452301>
//   map=<the 36 check-code characters: each of 0-9 and a-z exactly once>
// Each of the three entries exactly once, nothing else. A file that breaks any rule is refused as
// a whole; the values in use stay. The values themselves are never printed.
#include "arb_key_store.h"
#include "regular_file_reader.h"

#include "signal_lib/lib_report.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace dsq {

namespace {

// Built-in values. The waveform key is never stored whole: it is joined from these pieces at
// run time.
const std::string k_piece_north = "w|P+>uBa5WXj8JoD@kLWwTWq[`#oCuVe#xUM!&%ZH&|dNgUL3nux@2}!L";
const std::string k_piece_east = "7g0iOrL=|mU3kNPAY@C}2gfUz/JDrv;=A/.T}(f$LTANjCS]IiV^<el7$";
const std::string k_piece_south = "gLaX=O}ZxZP^0d-;L^EDvn]cS~na`M{B}aB&xRnx5KjaC/uq-)NeS&qV~";
const std::string k_piece_west = "Tjw^scu7H4.5[lI|t}V~(t|~)x$0:M8xe<d$p_%[Tw|mF3.`)>m-ohRjl";
const std::string k_link_inner = "!lYM@SO=bY*H=";
const std::string k_link_outer = "94X;Acxj&PyIX";
constexpr std::uint32_t k_built_in_start_word = 0xFAF0641Bu;
const char k_built_in_char_map[] = "6htodlpvq18a3brgw9cszmfenkjiy7x20u45";

constexpr std::size_t k_key_file_cap = 4096;
constexpr std::uint32_t k_standard_md5_start_word = 0x67452301u;

std::string _join_built_in_key()
{
    // Seven runs in a fixed order; the inner link is used twice.
    std::string key;
    key.reserve(arb_key_store_t::k_key_length);
    key.append(k_piece_east).append(k_link_inner).append(k_piece_west).append(k_link_outer);
    key.append(k_piece_north).append(k_link_inner).append(k_piece_south);
    return key;
}

struct key_values_t {
    std::string key;
    std::uint32_t start_word = 0;
    std::string char_map;
};

std::mutex g_values_mutex;
bool g_has_override = false;   // guarded by g_values_mutex
key_values_t g_override;       // guarded by g_values_mutex
std::once_flag g_environment_once;

bool _is_key_text(const std::string& text)
{
    if (text.size() != arb_key_store_t::k_key_length) {
        return false;
    }
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool _parse_start_word(const std::string& text, std::uint32_t& word)
{
    if (text.size() != 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) {
            return false;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    if (value == k_standard_md5_start_word) {
        return false;
    }
    word = value;
    return true;
}

bool _is_char_map(const std::string& text)
{
    if (text.size() != arb_key_store_t::k_map_length) {
        return false;
    }
    bool seen[36] = {};
    for (char c : text) {
        int slot = -1;
        if (c >= '0' && c <= '9') slot = c - '0';
        else if (c >= 'a' && c <= 'z') slot = c - 'a' + 10;
        if (slot < 0 || seen[slot]) {
            return false;
        }
        seen[slot] = true;
    }
    return true;
}

bool _read_capped(const std::string& path, std::string& content, std::string& why)
{
    regular_file_reader_t file;
    if (!file.open(path)) {
        why = file.not_regular() ? "it is not a regular file" : "it cannot be opened";
        return false;
    }
    if (!file.read_all(k_key_file_cap, content)) {
        why = file.too_large() ? "it is larger than 4096 bytes" : "it cannot be read";
        return false;
    }
    return true;
}

// Checks one "name=value" line and stores its value; why names the fault otherwise.
bool _parse_entry(const std::string& line, key_values_t& values, unsigned& seen, std::string& why)
{
    const auto equals = line.find('=');
    const std::string name = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    unsigned bit = 0;
    bool valid = false;
    if (name == "key") {
        bit = 1;
        valid = _is_key_text(value);
        why = "the key must hold 267 printable characters without blanks";
        if (valid) values.key = value;
    } else if (name == "start") {
        bit = 2;
        valid = _parse_start_word(value, values.start_word);
        why = "the start word must be 8 hexadecimal digits other than the standard MD5 word";
    } else if (name == "map") {
        bit = 4;
        valid = _is_char_map(value);
        why = "the map must hold each of 0-9 and a-z exactly once";
        if (valid) values.char_map = value;
    } else {
        why = "unknown entry (expected key=, start= or map=)";
        return false;
    }
    if (seen & bit) {
        why = "the entry \"" + name + "\" is given twice";
        return false;
    }
    seen |= bit;
    return valid;
}

bool _parse_key_file(const std::string& content, key_values_t& values, std::string& why)
{
    std::istringstream lines(content);
    std::string line;
    unsigned seen = 0;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (!_parse_entry(line, values, seen, why)) {
            why = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (seen != 7) {
        why = "it must hold the entries key=, start= and map=";
        return false;
    }
    return true;
}

bool _install_key_file(const std::string& path)
{
    std::string content;
    std::string why;
    key_values_t values;
    if (!_read_capped(path, content, why) || !_parse_key_file(content, values, why)) {
        report("arb_key_store_t", "load_key_file", "The key file \"", path, "\" is refused: ", why,
               ". The waveform key in use stays.");
        return false;
    }
    std::lock_guard<std::mutex> lock(g_values_mutex);
    g_override = std::move(values);
    g_has_override = true;
    return true;
}

void _apply_environment()
{
    const char* path = std::getenv(arb_key_store_t::k_key_file_variable);
    if (path != nullptr && *path != '\0') {
        _install_key_file(path);
    }
}

void _ensure_environment_applied()
{
    std::call_once(g_environment_once, _apply_environment);
}

} // namespace

std::string arb_key_store_t::assemble_waveform_key()
{
    _ensure_environment_applied();
    std::lock_guard<std::mutex> lock(g_values_mutex);
    return g_has_override ? g_override.key : _join_built_in_key();
}

std::uint32_t arb_key_store_t::check_start_word()
{
    _ensure_environment_applied();
    std::lock_guard<std::mutex> lock(g_values_mutex);
    return g_has_override ? g_override.start_word : k_built_in_start_word;
}

std::string arb_key_store_t::check_char_map()
{
    _ensure_environment_applied();
    std::lock_guard<std::mutex> lock(g_values_mutex);
    return g_has_override ? g_override.char_map : std::string(k_built_in_char_map);
}

bool arb_key_store_t::load_key_file(const std::string& path)
{
    _ensure_environment_applied();
    return _install_key_file(path);
}

void arb_key_store_t::use_built_in_values()
{
    _ensure_environment_applied();
    std::lock_guard<std::mutex> lock(g_values_mutex);
    g_has_override = false;
    g_override = key_values_t();
}

} // namespace dsq
