/*
 * Builds the SUN FSK bit patterns and tables as function-local statics, so each is made once on
 * its first call and every later call returns a reference to that same object. bits_of turns digit
 * strings into bit lists, four_fsk_sfd derives the 4FSK SFDs from the 2FSK ones, and the whitening
 * sequence comes from the PN9 generator of the MAC frame formats.
 */
#include "sun_fsk_tables.h"

#include "_802_15_4_mac_frame_formats.h"

#include <string>

namespace dsq {

namespace {

// "0110" -> 0, 1, 1, 0.
sun_fsk_bits_t bits_of(const std::string& text)
{
    // Only the character '1' reads as a set bit; any other character, not just '0', reads as 0.
    sun_fsk_bits_t bits;
    for (const char c : text)
        bits.push_back(c == '1');
    return bits;
}

sun_fsk_bits_t four_fsk_sfd(const sun_fsk_bits_t& two_fsk)
{
    sun_fsk_bits_t bits;
    // Each 2FSK bit b becomes the pair b, 1. For example, the bits 1, 0 become 1, 1, 0, 1, so a
    // 4FSK SFD is twice as long as its 2FSK source.
    for (const bool bit : two_fsk) {
        bits.push_back(bit);
        bits.push_back(true);
    }
    return bits;
}

} // namespace

// Every table is built on first use and never changes.
const sun_fsk_bits_t& sun_fsk_standard_preamble(int32 modulation_type)
{
    static const sun_fsk_bits_t two_fsk = bits_of("01010101");
    static const sun_fsk_bits_t four_fsk = bits_of("0111011101110111");
    // Any code other than 4FSK, including an unknown one, gets the 2FSK preamble.
    return modulation_type == k_sun_fsk_4fsk ? four_fsk : two_fsk;
}

const sun_fsk_bits_t& sun_fsk_standard_sfd(int32 modulation_type, bool coded, bool second)
{
    static const sun_fsk_bits_t two_fsk[4] = {bits_of("1001000001001110"), bits_of("0111101000001110"),
                                              bits_of("0110111101001110"), bits_of("0110001100101101")};
    static const sun_fsk_bits_t four_fsk[4] = {four_fsk_sfd(two_fsk[0]), four_fsk_sfd(two_fsk[1]),
                                               four_fsk_sfd(two_fsk[2]), four_fsk_sfd(two_fsk[3])};
    // Coded adds 2 and second adds 1. For example, the coded first value is row 2 and the uncoded
    // second value is row 1.
    const int row = (coded ? 2 : 0) + (second ? 1 : 0);
    return modulation_type == k_sun_fsk_4fsk ? four_fsk[row] : two_fsk[row];
}

const std::map<std::uint8_t, std::uint8_t>& sun_fsk_rsc_tail_table()
{
    static const std::map<std::uint8_t, std::uint8_t> table = {{0, 0}, {1, 4}, {2, 6}, {3, 2},
                                                               {4, 7}, {5, 3}, {6, 1}, {7, 5}};
    return table;
}

const std::map<std::uint8_t, std::uint8_t>& sun_fsk_nrnsc_tail_table()
{
    static const std::map<std::uint8_t, std::uint8_t> table = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                                               {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    return table;
}

const sun_fsk_bits_t& sun_fsk_pad_pattern(int32 padding_bits)
{
    static const sun_fsk_bits_t five = bits_of("01011");
    static const sun_fsk_bits_t thirteen = bits_of("0101100001011");
    return padding_bits == 5 ? five : thirteen;
}

const sun_fsk_bits_t& sun_fsk_whitening_sequence()
{
    // The lambda runs once, when the static is first initialised; the language makes that
    // initialisation happen once even if the first calls are concurrent.
    static const sun_fsk_bits_t sequence = [] {
        sun_fsk_bits_t bits;
        std::uint16_t seed = 0x1FF;
        _802_15_4_mac_frame_formats_t::make_pn9_sequence(bits, seed);
        return bits;
    }();
    return sequence;
}

} // namespace dsq
