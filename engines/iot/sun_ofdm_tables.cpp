/*
 * Holds the SUN OFDM constant tables as function-local statics, each built once on first use and
 * indexed by option - 1. An option outside 1 to 4 gets an empty sequence, an empty set list or a
 * zero scale instead of an out-of-bounds read. The frequency-domain sequences are N-element arrays
 * in centred order. The STF is filled from explicit subcarrier/value pairs by centred, and the LTF
 * from +/- sign strings by from_signs. The pilot values reuse the PN9 generator and the BPSK
 * mapper of the MAC frame formats.
 */
#include "sun_ofdm_tables.h"

#include "_802_15_4_mac_frame_formats.h"

#include <initializer_list>
#include <utility>

namespace dsq {

namespace {

// The FFT size of each option at index option - 1: option 1 is 128 and option 4 is 16.
constexpr std::size_t k_fft_sizes[4] = {128, 64, 32, 16};

bool is_option(int32 option)
{
    // Every table lookup below checks this first, because it indexes with option - 1.
    return option >= 1 && option <= 4;
}

// N zeros in centred order with the listed subcarriers set.
lib_iq_data_arr_t centred(std::size_t n, std::initializer_list<std::pair<int, fp64>> values)
{
    lib_iq_data_arr_t out(n);
    for (const auto& [subcarrier, value] : values)
        out[std::size_t(int(n / 2) + subcarrier)] = value;
    return out;
}

// Signs of subcarriers -M to -1 and 1 to M, lowest first, DC 0.
lib_iq_data_arr_t from_signs(std::size_t n, const char* negative, const char* positive)
{
    lib_iq_data_arr_t out(n);
    const std::string low(negative);
    const std::string high(positive);
    const std::size_t centre = n / 2;
    // The negative string ends next to DC. For N = 16 and 7 signs, the centre is 8, so the signs
    // fill elements 1 to 7 (subcarriers -7 to -1) and element 0 stays zero.
    for (std::size_t k = 0; k < low.size(); ++k)
        out[centre - low.size() + k] = low[k] == '+' ? 1.0 : -1.0;
    // Positive signs start at centre + 1, so the DC element is never written and stays 0. Any
    // character other than '+' reads as -1.
    for (std::size_t k = 0; k < high.size(); ++k)
        out[centre + 1 + k] = high[k] == '+' ? 1.0 : -1.0;
    return out;
}

const lib_iq_data_arr_t& empty_sequence()
{
    // A static empty array lets the lookups return a reference that stays valid, rather than one
    // to a temporary.
    static const lib_iq_data_arr_t empty;
    return empty;
}

} // namespace

const std::map<std::uint8_t, std::string>& sun_ofdm_mcs_texts()
{
    static const std::map<std::uint8_t, std::string> table = {
        {0, "BPSK 1/2 rate coded and 4x frequency repetition"},
        {1, "BPSK 1/2 rate coded and 2x frequency repetition"},
        {2, "QPSK 1/2 rate coded and 2x frequency repetition"},
        {3, "QPSK 1/2 rate coded"},
        {4, "QPSK 3/4 rate coded"},
        {5, "16-QAM 1/2 rate coded"},
        {6, "16-QAM 3/4 rate coded"},
    };
    return table;
}

std::uint16_t sun_ofdm_scrambler_register(int32 seed_index)
{
    static const std::uint16_t k_registers[4] = {0x017, 0x01C, 0x177, 0x17C};
    // An index outside 0 to 3 falls back to seed 0's register instead of failing.
    return seed_index >= 0 && seed_index < 4 ? k_registers[seed_index] : k_registers[0];
}

const lib_iq_data_arr_t& sun_ofdm_stf_sequence(int32 option)
{
    // Each entry is built by centred with that option's FFT size; the listed pairs are the only
    // nonzero subcarriers.
    static const lib_iq_data_arr_t k_stf[4] = {
        centred(128, {{-48, -1}, {-40, -1}, {-32, -1}, {-24, 1}, {-16, 1}, {-8, 1},
                      {8, 1}, {16, -1}, {24, 1}, {32, 1}, {40, -1}, {48, 1}}),
        centred(64, {{-24, -1}, {-20, -1}, {-16, -1}, {-12, 1}, {-8, 1}, {-4, 1},
                     {4, 1}, {8, -1}, {12, 1}, {16, 1}, {20, -1}, {24, 1}}),
        centred(32, {{-12, 1}, {-8, 1}, {-4, 1}, {4, -1}, {8, 1}, {12, -1}}),
        centred(16, {{-6, 1}, {-4, 1}, {-2, 1}, {2, -1}, {4, 1}, {6, -1}}),
    };
    return is_option(option) ? k_stf[option - 1] : empty_sequence();
}

const lib_iq_data_arr_t& sun_ofdm_ltf_sequence(int32 option)
{
    static const lib_iq_data_arr_t k_ltf[4] = {
        from_signs(k_fft_sizes[0], "-++----++--+++--++-----++-----++-+--+-++++--++-++-++",
                   "+-+-++--+-++++-+++++-+-+-+-++-+---++++++------+-++-+"),
        from_signs(k_fft_sizes[1], "----+++-+-+-++---++-+++---", "+-++-+--+-++--++-----+---+"),
        from_signs(k_fft_sizes[2], "+-+-++++++++-", "--+-++--++--+"),
        from_signs(k_fft_sizes[3], "+-++-++", "-+++---"),
    };
    return is_option(option) ? k_ltf[option - 1] : empty_sequence();
}

fp64 sun_ofdm_stf_scale(int32 option)
{
    static const fp64 k_scale[4] = {2.943920288775949, 2.0816659994661326, 2.0816659994661326, 1.5275252316519468};
    return is_option(option) ? k_scale[option - 1] : 0.0;
}

const std::vector<sun_ofdm_pilot_set_t>& sun_ofdm_pilot_sets(int32 option)
{
    // Each inner brace list is one pilot set of subcarrier numbers, and the outer vector for an
    // option holds its sets in order.
    static const std::vector<sun_ofdm_pilot_set_t> k_sets[4] = {
        {
            {-38, -26, -14, -2, 10, 22, 34, 46}, {-46, -34, -22, -10, 2, 14, 26, 38},
            {-42, -30, -18, -6, 6, 18, 30, 42},  {-50, -38, -26, -14, -2, 10, 22, 50},
            {-46, -34, -22, -10, 2, 14, 34, 46}, {-42, -30, -18, -6, 6, 18, 26, 38},
            {-50, -38, -26, -14, -2, 30, 42, 50}, {-46, -34, -22, -10, 10, 22, 34, 46},
            {-42, -30, -18, -6, 2, 14, 26, 38},  {-50, -38, -26, 6, 18, 30, 42, 50},
            {-46, -34, -14, -2, 10, 22, 34, 46}, {-42, -30, -22, -10, 2, 14, 26, 38},
            {-50, -18, -6, 6, 18, 30, 42, 50},
        },
        {{-14, -2, 10, 22}, {-22, -10, 2, 14}, {-18, -6, 6, 18}, {-26, -14, -2, 26},
         {-22, -10, 10, 22}, {-18, -6, 2, 14}, {-26, 6, 18, 26}},
        {{-7, 7}, {-11, 3}, {-3, 11}, {-9, 5}, {-5, 9}, {-13, 1}, {-1, 13}},
        {{-3, 5}, {-7, 1}, {-5, 3}, {-1, 7}},
    };
    // A static empty list, so an invalid option still gets a reference that stays valid.
    static const std::vector<sun_ofdm_pilot_set_t> k_none;
    return is_option(option) ? k_sets[option - 1] : k_none;
}

const lib_iq_data_arr_t& sun_ofdm_pilot_sequence()
{
    // Built once: the PN9 bits are generated and then mapped to BPSK values.
    static const lib_iq_data_arr_t k_pilots = [] {
        std::vector<bool> bits;
        std::uint16_t seed = 0x1FF;
        _802_15_4_mac_frame_formats_t::make_pn9_sequence(bits, seed);
        lib_iq_data_arr_t values;
        _802_15_4_mac_frame_formats_t::map_bpsk(bits, values);
        return values;
    }();
    return k_pilots;
}

} // namespace dsq
