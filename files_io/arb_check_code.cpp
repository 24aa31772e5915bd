/*
 * Builds the header check code: collect_check_fields concatenates chosen header values,
 * get_arb_check_code appends the leading encoded sample bytes, and calc_check_digest digests that
 * message with the key store's start word, then maps each digest byte to one character.
 */
#include "arb_check_code.h"

#include "arb_file_writer.h"
#include "arb_key_store.h"
#include "md5_digest.h"

#include <algorithm>

namespace dsq {

std::string collect_check_fields(const std::string& header)
{
    static const char* const k_fields[] = {"SoftwareName", "SoftwareVersion", "ProtocolType", "ProtocolVersion",
                                           "FileType",     "Version",         "FileName"};
    std::string message;
    for (const char* name : k_fields) {
        // A max length of 0 leaves the value uncut; absent fields add nothing, so only the order
        // of k_fields places each value.
        get_arb_header_value(message, header, name, 0);
    }
    get_arb_header_value(message, header, "IQData", k_check_sample_bytes);
    return message;
}

std::string get_arb_check_code(const std::string& header, const std::uint8_t* samples, std::size_t count)
{
    std::string message = collect_check_fields(header);
    if (samples != nullptr) {
        // Only leading bytes count: a count of 300 adds 300 bytes, one of 4000 adds 512.
        message.append(reinterpret_cast<const char*>(samples), std::min(count, k_check_sample_bytes));
    }
    return calc_check_digest(reinterpret_cast<const std::uint8_t*>(message.data()),
                             static_cast<std::uint32_t>(message.size()));
}

std::array<std::uint8_t, 16> calc_check_digest_bytes(const std::uint8_t* bytes, std::uint32_t length,
                                                     std::uint32_t start_word)
{
    return md5_digest_t::digest(bytes, length, start_word);
}

std::string calc_check_digest(const std::uint8_t* bytes, std::uint32_t length)
{
    const auto digest = calc_check_digest_bytes(bytes, length, arb_key_store_t::check_start_word());
    const std::string char_map = arb_key_store_t::check_char_map();
    std::string code;
    code.reserve(digest.size());
    for (std::uint8_t byte : digest) {
        // The byte's remainder modulo k_map_length picks the character, so the code has one
        // character per digest byte.
        code.push_back(char_map[byte % arb_key_store_t::k_map_length]);
    }
    return code;
}

} // namespace dsq
