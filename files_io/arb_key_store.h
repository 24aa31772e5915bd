#pragma once
// The constants that protect waveform bytes: the 267-byte waveform key of the scrambler, the start
// word and the 36-character mapping of the check code. Obfuscation, not secrets: the built-in
// values live in arb_key_store.cpp only and are never printed. A key file named by the environment
// variable BRIMVALE_ARB_KEY_FILE replaces them (format in arb_key_store.cpp), so that an
// installation can match the key of its instruments.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dsq {

class arb_key_store_t {
public:
    static constexpr std::size_t k_key_length = 267;
    static constexpr std::size_t k_map_length = 36;
    static constexpr const char* k_key_file_variable = "BRIMVALE_ARB_KEY_FILE";

    // The waveform key, assembled for one use; the caller clears it when done.
    static std::string assemble_waveform_key();
    // Start word A of the check digest.
    static std::uint32_t check_start_word();
    // Digest byte b maps to check_char_map()[b % 36].
    static std::string check_char_map();

    // Installs the key file at path. A file that cannot be read or is malformed is refused with a
    // report and the values in use stay.
    static bool load_key_file(const std::string& path);
    // Back to the built-in values (tests).
    static void use_built_in_values();
};

} // namespace dsq
