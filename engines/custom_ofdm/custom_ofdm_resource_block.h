#pragma once
// One layer of an OFDM frame (preamble, pilots or data): the cells it occupies, given by its
// resource group list, and one point per cell made from PN bits, the user's bits or the user's
// IQ values, scaled by a boost level. Generated data (PN bits, modulated points, block points)
// never travels with a copy; only the settings and the user's own data do.
#include "custom_ofdm_bounded.h"
#include "custom_ofdm_common.h"
#include "custom_ofdm_resource_group_list.h"

#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_constellation_psk.h"
#include "signal_lib/lib_constellation_qam.h"
#include "signal_lib/lib_prbs_code.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

// "Preamble", "Pilot" or "Data"; any other type is reported and gives the empty text.
std::string get_default_block_name(int32 block_type);

class custom_ofdm_resource_block_t {
public:
    explicit custom_ofdm_resource_block_t(int32 block_type);
    custom_ofdm_resource_block_t(const custom_ofdm_resource_block_t& other);
    custom_ofdm_resource_block_t& operator=(const custom_ofdm_resource_block_t& other);
    ~custom_ofdm_resource_block_t() = default;

    // Every setting as in a new block of that type.
    void reset_block(int32 block_type);

    void set_block_type(int32 block_type);
    int32 get_block_type() const { return block_type; }
    void set_payload_type(int32 payload);
    int32 get_payload_type() const { return payload_type; }
    void set_bit_pattern_type(int32 pattern);
    int32 get_bit_pattern_type() const { return bit_pattern_type; }
    // False, with a report, for a code outside 0..11.
    bool set_modulation_type(int32 modulation);
    int32 get_modulation_type() const { return modulation_type; }
    // Linear amplitude factor, 0.1 to 10.
    void set_boost_level(fp64 level);
    fp64 get_boost_level() const { return boost_level.value; }
    void set_rotation_phase(fp64 degrees);
    fp64 get_rotation_phase() const { return rotation_phase.value; }

    // Only for the UserDefined pattern: the bits, padded with zeros up to elements x bits/symbol.
    bool set_payload_bit_data(const std::vector<std::uint8_t>& bits);
    // Only for the IqValue payload: the values, padded with zeros up to the element count.
    bool set_payload_iq_data(const lib_iq_data_arr_t& values);
    // The data as given, whatever the pattern and payload type: a recalled block holds what the
    // saved one held (generated bits or points included) until its next generation.
    void restore_payload_bit_data(std::vector<std::uint8_t> bits) { payload_bit_data = std::move(bits); }
    void restore_payload_iq_data(lib_iq_data_arr_t values) { payload_iq_data = std::move(values); }
    const std::vector<std::uint8_t>& get_payload_bit_data() const { return payload_bit_data; }
    const lib_iq_data_arr_t& get_payload_iq_data() const { return payload_iq_data; }
    const lib_iq_data_arr_t& get_block_data() const { return block_data; }
    // Frees the block points once they are laid on a grid (generate_block_data makes them again).
    void release_block_data() { lib_iq_data_arr_t().swap(block_data); }

    bool set_symbol_index_list_string(int32 symbol_number, const std::string& text);
    const std::string& get_symbol_index_list_string() const;
    bool set_subcarrier_index_list_string(int32 fft_length, const std::string& text);
    const std::string& get_subcarrier_index_list_string() const;
    bool set_resource_group_list(const std::vector<custom_ofdm_resource_group_t>& groups);
    void set_mapping_order(int32 order);
    int32 get_mapping_order() const;
    bool update_symbol_number(int32 symbol_number);
    bool update_fft_length(int32 fft_length);
    const std::vector<custom_ofdm_resource_element_t>& get_resource_element_list() const;
    const custom_ofdm_resource_group_list_t& get_resource_group_list() const { return resource_group_list; }

    // What the block's cells and points are made of: every setting and the user's own data, but
    // neither the name nor generated data. Equal sources lay equal points on equal cells, so a
    // grid built from them stays valid.
    struct points_source_t {
        bool enable = true;
        bool dft_spread_enable = false;
        int32 block_type = 0;
        int32 payload_type = 0;
        int32 bit_pattern_type = 0;
        int32 modulation_type = 0;
        fp64 boost_level = 1.0;
        fp64 rotation_phase = 0.0;
        int32 mapping_order = 0;
        std::size_t element_count = 0;
        std::vector<custom_ofdm_resource_group_t> groups;
        std::vector<std::uint8_t> user_bits;
        lib_iq_data_arr_t user_values;

        bool operator==(const points_source_t& other) const;
        bool operator!=(const points_source_t& other) const { return !(*this == other); }
    };
    points_source_t get_points_source() const;

    // Regenerates the payload and the block points from the settings.
    // False, with no points, when a bit-pattern block gets fewer points than elements (unknown
    // modulation, bits that could not be made or mapped) or memory runs out; false, without a
    // report and without generated data, when a stop request came between its steps.
    bool generate_block_data();

    // Plain settings, read and written directly.
    bool enable = true;
    std::string name;
    bool dft_spread_enable = false;

private:
    void _copy_settings(const custom_ofdm_resource_block_t& other);
    void _copy_user_data(const custom_ofdm_resource_block_t& other);
    std::uint64_t _get_payload_bit_count() const;
    void _reset_payload_data();
    void _generate_payload_bits();
    void _deal_iq_modulation();
    // Generated bits, points and block points cleared (the user's own data stays); false.
    bool _drop_generated_data();
    void _deal_phase_rotation();
    void _deal_boost_level();

    int32 block_type = k_block_preamble;
    int32 payload_type = k_payload_bit_pattern;
    int32 bit_pattern_type = k_pattern_pn9;
    int32 modulation_type = 0;
    custom_ofdm_bounded_t<fp64> boost_level{0.1, 10.0, 1.0};
    custom_ofdm_bounded_t<fp64> rotation_phase{0.0, 360.0, 0.0};
    common_lib::lib_prbs_code_t prbs_code;
    common_lib::lib_constellation_psk_t psk_constellation{common_lib::k_const_bpsk};
    common_lib::lib_constellation_qam_t qam_constellation{common_lib::k_const_4qam + 2}; // 16QAM
    custom_ofdm_resource_group_list_t resource_group_list;
    std::vector<std::uint8_t> payload_bit_data;
    lib_iq_data_arr_t payload_iq_data;
    lib_iq_data_arr_t block_data;
};

} // namespace custom_ofdm_mod
} // namespace dsq
