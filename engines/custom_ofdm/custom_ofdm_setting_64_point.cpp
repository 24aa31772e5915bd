// The 64-point quick setup of custom_ofdm_setting_t: the frame layout of an IEEE 802.11a packet.
#include "custom_ofdm_setting.h"

#include "signal_lib/lib_prbs_code.h"

#include <cmath>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

using iq_t = std::complex<fp64>;

// Values in the modulation word table, where 0 is BPSK and 5 is 64QAM; the Data and Pilot blocks
// pass them to set_modulation_type.
constexpr int32 k_modulation_bpsk = 0;
constexpr int32 k_modulation_64qam = 5;

// The short training sequence of IEEE 802.11a without its factor sqrt(13/6) (the block's boost),
// on the subcarriers -24, -20, ..., -4, 4, ..., 24.
const iq_t k_short_training[12] = {{1, 1},  {-1, -1}, {1, 1}, {-1, -1}, {-1, -1}, {1, 1},
                                   {-1, -1}, {-1, -1}, {1, 1}, {1, 1},   {1, 1},   {1, 1}};

// The long training sequence L(k) for k = -26..-1, 1..26.
const int k_long_training[52] = {1, 1, -1, -1, 1,  1,  -1, 1,  -1, 1,  1,  1,  1,  1, 1, -1, -1, 1,
                                 1, -1, 1, -1, 1,  1,  1,  1,  1,  -1, -1, 1,  1,  -1, 1, -1, 1, -1,
                                 -1, -1, -1, -1, 1, 1, -1, -1, 1, -1, 1, -1, 1,  1,  1, 1};

// e^(-j pi k / 2), exactly.
iq_t quarter_turns(int32 k)
{
    // Adding 4 after the first remainder maps negative k into 0..3, because % keeps the sign of k:
    // k = -1 gives -1, then 3, so the result is j = e^(j pi / 2).
    switch (((k % 4) + 4) % 4) {
    case 0:
        return {1, 0};
    case 1:
        return {0, -1};
    case 2:
        return {-1, 0};
    default:
        return {0, 1};
    }
}

// Yields first, first + step, ... up to and including last, and nothing when first > last; step
// must be positive or the loop does not end. E.g. (-24, -4, 4) gives -24, -20, -16, -12, -8, -4.
std::vector<int32> index_range(int32 first, int32 last, int32 step = 1)
{
    std::vector<int32> out;
    for (int32 i = first; i <= last; i += step)
        out.push_back(i);
    return out;
}

// Replaces the block's whole group list with this one group, so a later call never adds to an
// earlier one.
void set_single_group(custom_ofdm_resource_block_t& block, std::vector<int32> symbols, std::vector<int32> subcarriers)
{
    custom_ofdm_resource_group_t group;
    group.symbol_index_arr = std::move(symbols);
    group.subcarrier_index_arr = std::move(subcarriers);
    block.set_resource_group_list({group});
    block.set_mapping_order(k_given_order);
}

void set_bit_settings(custom_ofdm_resource_block_t& block, int32 pattern, int32 modulation)
{
    block.set_payload_type(k_payload_bit_pattern);
    block.set_bit_pattern_type(pattern);
    block.set_modulation_type(modulation);
    block.set_boost_level(1.0);
    block.set_rotation_phase(0.0);
}

} // namespace

void custom_ofdm_setting_t::setup_64_point_ofdm()
{
    // With 6 lower and 5 upper guard subcarriers, 53 of the 64 bins remain: 52 used subcarriers
    // plus DC. At 20 MHz the spacing is 20e6 / 64 = 312.5 kHz.
    set_fft_length(64);
    set_frame_symbol_number(64);
    set_guard_lower_subcarrier(6);
    set_guard_upper_subcarrier(5);
    basic_setting.reset_cyclic_prefix(0.25);
    basic_setting.reset_cyclic_suffix(0.0);
    set_system_sample_frequency(2e7);
    basic_setting.set_frame_idle_interval(4e-6);
    basic_setting.set_initial_phase(0.0);
    basic_setting.half_subcarrier_shift_enable = false;
    basic_setting.set_half_subcarrier_shift_value(1);
    basic_setting.reset_window();
    basic_setting.reset_baseband_filter();
    set_power_reference_type(k_power_reference_first_symbol);
    reset_cfr_filter_mask();
    // Runs last, because it sizes the Data2 and Pilot symbol ranges from basic_setting's frame
    // symbol count.
    _build_64_point_blocks();
}

void custom_ofdm_setting_t::_get_64_point_subcarrier_list(std::vector<int32>& subcarriers)
{
    // 26 negative and 26 positive indices without DC; the Preamble2 loops index k_long_training by
    // this list, so it must stay at exactly 52 entries.
    subcarriers = index_range(-26, -1);
    for (int32 k = 1; k <= 26; ++k)
        subcarriers.push_back(k);
}

// Per pilot symbol i the bits 1, 1, 1, 0 when bit i (mod 127) of the x^7 + x^4 + 1 scrambler
// sequence is 1, else their inverses.
std::vector<std::uint8_t> custom_ofdm_setting_t::_get_64_point_pilot_bits(int32 pilot_symbols)
{
    common_lib::lib_prbs_code_t scrambler;
    scrambler.set_feedback_output(1);
    scrambler.set_user_polynomial_enable(true);
    scrambler.set_prbs_primitive_polynomial({7, 4});
    std::vector<std::uint8_t> period;
    scrambler.generate_prbs_period(period);
    std::vector<std::uint8_t> bits;
    // Pilot symbol i takes its polarity from period entry i mod the period length, so long frames
    // reuse the period; an empty period gives no bits. Four bits per symbol match the four pilot
    // subcarriers, one BPSK bit each.
    for (int32 i = 0; i < pilot_symbols && !period.empty(); ++i) {
        const std::uint8_t polarity = period[static_cast<std::size_t>(i) % period.size()];
        for (std::uint8_t bit : {1, 1, 1, 0})
            bits.push_back(polarity ? bit : static_cast<std::uint8_t>(1 - bit));
    }
    return bits;
}

void custom_ofdm_setting_t::_build_64_point_blocks()
{
    resource_manager.clear_resource_blocks();
    const int32 symbols = basic_setting.get_frame_symbol_number();
    std::vector<int32> used;
    _get_64_point_subcarrier_list(used);
    custom_ofdm_resource_block_t block(k_block_preamble);
    // start_block calls reset_block with the new type before each block is configured, so this one
    // object serves all five blocks.
    const auto start_block = [&block](int32 type, const char* name) {
        block.reset_block(type);
        block.enable = true;
        block.name = name;
    };

    start_block(k_block_preamble, "Preamble1");
    block.set_payload_type(k_payload_iq_value);
    std::vector<int32> every_fourth = index_range(-24, -4, 4);
    for (int32 k = 4; k <= 24; k += 4)
        every_fourth.push_back(k);
    set_single_group(block, {0, 1}, every_fourth);
    block.set_boost_level(std::sqrt(13.0 / 6.0));
    // Stored twice, once for symbol 0 and once for symbol 1: 24 values for the 2 x 12 cells.
    lib_iq_data_arr_t short_values(std::begin(k_short_training), std::end(k_short_training));
    short_values.insert(short_values.end(), std::begin(k_short_training), std::end(k_short_training));
    block.set_payload_iq_data(short_values);
    resource_manager.insert_resource_block(block, 0);

    start_block(k_block_preamble, "Preamble2");
    block.set_payload_type(k_payload_iq_value);
    set_single_group(block, {2, 3}, used);
    block.set_boost_level(1.0);
    lib_iq_data_arr_t long_values;
    for (std::size_t i = 0; i < used.size(); ++i)
        long_values.push_back(fp64(k_long_training[i]) * quarter_turns(used[i]));
    for (std::size_t i = 0; i < used.size(); ++i)
        long_values.emplace_back(fp64(k_long_training[i]), 0.0);
    block.set_payload_iq_data(long_values);
    resource_manager.insert_resource_block(block, 0);

    start_block(k_block_data, "Data1");
    set_bit_settings(block, k_pattern_pn9, k_modulation_bpsk);
    set_single_group(block, {4}, used);
    resource_manager.insert_resource_block(block, 0);

    start_block(k_block_data, "Data2");
    set_bit_settings(block, k_pattern_pn9, k_modulation_64qam);
    set_single_group(block, index_range(5, symbols - 1), used);
    resource_manager.insert_resource_block(block, 0);

    start_block(k_block_pilot, "Pilot");
    set_bit_settings(block, k_pattern_user_defined, k_modulation_bpsk);
    // symbols - 4 counts the pilot symbols from 4 to the last, e.g. 60 for 64 symbols, giving 240
    // bits.
    set_single_group(block, index_range(4, symbols - 1), {-21, -7, 7, 21});
    block.set_payload_bit_data(_get_64_point_pilot_bits(symbols - 4));
    resource_manager.insert_resource_block(block, 0);
}

} // namespace custom_ofdm_mod
} // namespace dsq
