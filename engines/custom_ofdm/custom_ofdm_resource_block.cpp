/*
 * Holds one resource block's settings and makes its points. The cell list comes from the resource
 * group list, to which the index and order setters forward. generate_block_data resets the payload
 * and makes the bits (PN unless the user's bits are held). For a bit-pattern payload it then maps
 * them to PSK or QAM points and rotates them, and finally scales the points by the boost level
 * into block_data. Copy and assignment carry the settings and only the user's own bits or IQ
 * values. get_points_source gathers everything the points depend on, so equal sources show that a
 * built grid need not change.
 */
#include "custom_ofdm_resource_block.h"

#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/lib_symbol_data.h"
#include "signal_lib/plib.h"

#include <algorithm>
#include <limits>
#include <new>

namespace dsq {
namespace custom_ofdm_mod {

std::string get_default_block_name(int32 block_type)
{
    switch (block_type) {
    case k_block_preamble:
        return "Preamble";
    case k_block_pilot:
        return "Pilot";
    case k_block_data:
        return "Data";
    default:
        report_line("custom_ofdm_resource_block:get_default_block_name Report : Error Resource Block Type!");
        return std::string();
    }
}

custom_ofdm_resource_block_t::custom_ofdm_resource_block_t(int32 type)
    : name(get_default_block_name(type)), block_type(type)
{
    // Preambles start with an IQ-value payload; _reset_payload_data then seeds one zero point, so
    // that payload is not empty.
    if (type == k_block_preamble)
        payload_type = k_payload_iq_value;
    _reset_payload_data();
    // Gray coding is switched off for both constellations, here and in the copy constructor, so
    // bit groups map to points without it.
    psk_constellation.set_gray_code_enable(false);
    qam_constellation.set_gray_code_enable(false);
    prbs_code.reset_prbs_code();
}

// Members in the initializer list are set before the body runs, so _copy_user_data already sees
// the copied pattern and payload types. PN bits, modulated points and block_data start empty in
// the copy.
custom_ofdm_resource_block_t::custom_ofdm_resource_block_t(const custom_ofdm_resource_block_t& other)
    : enable(other.enable), name(other.name), dft_spread_enable(other.dft_spread_enable),
      block_type(other.block_type), payload_type(other.payload_type), bit_pattern_type(other.bit_pattern_type),
      boost_level(other.boost_level), rotation_phase(other.rotation_phase),
      resource_group_list(other.resource_group_list)
{
    // The constellations are built with their defaults, so the copied modulation has to be pushed
    // into the matching one.
    set_modulation_type(other.modulation_type);
    _copy_user_data(other);
    psk_constellation.set_gray_code_enable(false);
    qam_constellation.set_gray_code_enable(false);
}

custom_ofdm_resource_block_t& custom_ofdm_resource_block_t::operator=(const custom_ofdm_resource_block_t& other)
{
    // Without this guard the clears below would wipe the user's data before _copy_user_data reads
    // it back from the same object.
    if (this == &other)
        return *this;
    _copy_settings(other);
    set_modulation_type(other.modulation_type);
    // This block's generated data is dropped first, so afterwards it holds no payload but the
    // other block's user data.
    block_data.clear();
    payload_bit_data.clear();
    payload_iq_data.clear();
    _copy_user_data(other);
    return *this;
}

void custom_ofdm_resource_block_t::_copy_settings(const custom_ofdm_resource_block_t& other)
{
    enable = other.enable;
    name = other.name;
    dft_spread_enable = other.dft_spread_enable;
    block_type = other.block_type;
    payload_type = other.payload_type;
    bit_pattern_type = other.bit_pattern_type;
    boost_level = other.boost_level;
    rotation_phase = other.rotation_phase;
    resource_group_list = other.resource_group_list;
}

void custom_ofdm_resource_block_t::_copy_user_data(const custom_ofdm_resource_block_t& other)
{
    // Reads this block's types, which _copy_settings or the initializer list have already set to
    // the other block's, so the conditions follow the source.
    if (bit_pattern_type == k_pattern_user_defined)
        payload_bit_data = other.payload_bit_data;
    if (payload_type == k_payload_iq_value)
        payload_iq_data = other.payload_iq_data;
}

// Assigns a freshly built block, so the name, types and values all become the defaults of that
// type. A preamble also brings its seeded zero IQ point, because the assignment copies IQ data for
// an IQ payload.
void custom_ofdm_resource_block_t::reset_block(int32 type)
{
    *this = custom_ofdm_resource_block_t(type);
}

void custom_ofdm_resource_block_t::set_block_type(int32 type)
{
    if (type == block_type)
        return;
    // Preamble forces an IQ-value payload, seeding a zero point if none is held; Data forces a
    // bit-pattern payload; Pilot keeps its payload type. Example: a Data block turned into a
    // Preamble holds [0+0j] unless it already had values.
    if (type == k_block_preamble && payload_type != k_payload_iq_value) {
        if (payload_iq_data.empty())
            payload_iq_data.emplace_back(0.0, 0.0);
        payload_type = k_payload_iq_value;
    } else if (type == k_block_data && payload_type != k_payload_bit_pattern) {
        payload_type = k_payload_bit_pattern;
    }
    block_type = type;
}

void custom_ofdm_resource_block_t::set_payload_type(int32 payload)
{
    if (payload == payload_type)
        return;
    // Switching to IQ values seeds one zero point if there are none; switching away leaves old
    // values until the next reset clears them.
    if (payload == k_payload_iq_value && payload_iq_data.empty())
        payload_iq_data.emplace_back(0.0, 0.0);
    payload_type = payload;
}

void custom_ofdm_resource_block_t::set_bit_pattern_type(int32 pattern)
{
    if (pattern == bit_pattern_type)
        return;
    // The bits for the new pattern are made at once. Switching to UserDefined keeps the bits
    // already held, so the previous pattern's bits become the user's bits. On out-of-memory the
    // bits are cleared.
    bit_pattern_type = pattern;
    try {
        _generate_payload_bits();
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        payload_bit_data.clear();
        report_line("custom_ofdm_resource_block_t::set_bit_pattern_type Report : Out of Memory!");
    }
}

bool custom_ofdm_resource_block_t::set_modulation_type(int32 modulation)
{
    // The family test decides which constellation takes the type. modulation_type changes only on
    // success, so a rejected code leaves the previous modulation in force.
    const uint32 type = custom_ofdm_common_t::get_constellation_type(modulation);
    if (custom_ofdm_common_t::is_psk_modulation(modulation)) {
        psk_constellation.set_constellation_type(static_cast<int32>(type));
    } else if (custom_ofdm_common_t::is_qam_modulation(modulation)) {
        qam_constellation.set_constellation_type(static_cast<int32>(type));
    } else {
        report_line("custom_ofdm_resource_block_t::set_modulation_type Report : Constellation Type Error!");
        return false;
    }
    modulation_type = modulation;
    return true;
}

void custom_ofdm_resource_block_t::set_boost_level(fp64 level)
{
    boost_level.set(level);
}

void custom_ofdm_resource_block_t::set_rotation_phase(fp64 degrees)
{
    rotation_phase.set(degrees);
}

bool custom_ofdm_resource_block_t::set_payload_bit_data(const std::vector<std::uint8_t>& bits)
{
    if (bit_pattern_type != k_pattern_user_defined)
        return false;
    try {
        // Working on a copy and swapping at the end leaves the current bits untouched if
        // allocation fails. Example: 100 elements at 4 bits per symbol need 400 bits, so 250 given
        // bits get 150 zeros; longer input is kept whole, not trimmed.
        std::vector<std::uint8_t> copy = bits;
        const std::uint64_t wanted = _get_payload_bit_count();
        if (copy.size() < wanted)
            copy.resize(static_cast<std::size_t>(wanted), 0);
        payload_bit_data.swap(copy);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report_line("custom_ofdm_resource_block_t::set_payload_bit_data Report : Out of Memory!");
        return false;
    }
}

bool custom_ofdm_resource_block_t::set_payload_iq_data(const lib_iq_data_arr_t& values)
{
    if (payload_type != k_payload_iq_value)
        return false;
    try {
        lib_iq_data_arr_t copy = values;
        // Same rule for values: shorter input is padded with zero points up to the element count,
        // longer input is kept.
        const std::size_t wanted = get_resource_element_list().size();
        if (copy.size() < wanted)
            copy.resize(wanted, std::complex<fp64>(0.0, 0.0));
        payload_iq_data.swap(copy);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report_line("custom_ofdm_resource_block_t::set_payload_iq_data Report : Out of Memory!");
        return false;
    }
}

bool custom_ofdm_resource_block_t::set_symbol_index_list_string(int32 symbol_number, const std::string& text)
{
    return resource_group_list.set_symbol_index_list_string(symbol_number, text);
}

const std::string& custom_ofdm_resource_block_t::get_symbol_index_list_string() const
{
    return resource_group_list.get_symbol_index_list_string();
}

bool custom_ofdm_resource_block_t::set_subcarrier_index_list_string(int32 fft_length, const std::string& text)
{
    return resource_group_list.set_subcarrier_index_list_string(fft_length, text);
}

const std::string& custom_ofdm_resource_block_t::get_subcarrier_index_list_string() const
{
    return resource_group_list.get_subcarrier_index_list_string();
}

bool custom_ofdm_resource_block_t::set_resource_group_list(const std::vector<custom_ofdm_resource_group_t>& groups)
{
    return resource_group_list.set_resource_group_list(groups);
}

void custom_ofdm_resource_block_t::set_mapping_order(int32 order)
{
    resource_group_list.set_mapping_order(order);
}

int32 custom_ofdm_resource_block_t::get_mapping_order() const
{
    return resource_group_list.get_mapping_order();
}

bool custom_ofdm_resource_block_t::update_symbol_number(int32 symbol_number)
{
    return resource_group_list.update_symbol_number(symbol_number);
}

bool custom_ofdm_resource_block_t::update_fft_length(int32 fft_length)
{
    return resource_group_list.update_fft_length(fft_length);
}

const std::vector<custom_ofdm_resource_element_t>& custom_ofdm_resource_block_t::get_resource_element_list() const
{
    return resource_group_list.get_resource_element_list();
}

namespace {

bool same_groups(const std::vector<custom_ofdm_resource_group_t>& a, const std::vector<custom_ofdm_resource_group_t>& b)
{
    // The four-iterator form also requires equal lengths; each pair must match in id, symbol
    // indices and subcarrier indices.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.group_id == y.group_id && x.symbol_index_arr == y.symbol_index_arr &&
               x.subcarrier_index_arr == y.subcarrier_index_arr;
    });
}

} // namespace

bool custom_ofdm_resource_block_t::points_source_t::operator==(const points_source_t& other) const
{
    // Boost and rotation are compared exactly, so any change to them, however small, makes the
    // sources differ.
    return enable == other.enable && dft_spread_enable == other.dft_spread_enable && block_type == other.block_type &&
           payload_type == other.payload_type && bit_pattern_type == other.bit_pattern_type &&
           modulation_type == other.modulation_type && boost_level == other.boost_level &&
           rotation_phase == other.rotation_phase && mapping_order == other.mapping_order &&
           element_count == other.element_count && same_groups(groups, other.groups) && user_bits == other.user_bits &&
           user_values == other.user_values;
}

// The user's data as a copy keeps it (_copy_user_data).
custom_ofdm_resource_block_t::points_source_t custom_ofdm_resource_block_t::get_points_source() const
{
    points_source_t source;
    source.enable = enable;
    source.dft_spread_enable = dft_spread_enable;
    source.block_type = block_type;
    source.payload_type = payload_type;
    source.bit_pattern_type = bit_pattern_type;
    source.modulation_type = modulation_type;
    source.boost_level = boost_level.value;
    source.rotation_phase = rotation_phase.value;
    source.mapping_order = resource_group_list.get_mapping_order();
    source.element_count = resource_group_list.get_resource_element_list().size();
    source.groups = resource_group_list.get_resource_group_list();
    // Generated PN bits and modulated points are left out, so regenerating them never makes two
    // sources unequal.
    if (bit_pattern_type == k_pattern_user_defined)
        source.user_bits = payload_bit_data;
    if (payload_type == k_payload_iq_value)
        source.user_values = payload_iq_data;
    return source;
}

bool custom_ofdm_resource_block_t::generate_block_data()
{
    try {
        // An IQ-value payload skips modulation and uses the user's values directly: they are
        // scaled by the boost but never rotated.
        _reset_payload_data();
        _generate_payload_bits();
        // Stops are checked between the heavy steps; dropping the generated data keeps the user's
        // own bits and values.
        if (stop_requested())
            return _drop_generated_data();
        if (payload_type == k_payload_bit_pattern) {
            _deal_iq_modulation();
            if (stop_requested())
                return _drop_generated_data();
            // One point per element, unless the bits or their mapping failed (each reported).
            if (payload_iq_data.size() != get_resource_element_list().size())
                return false;
        }
        // The boost applies to both payload types.
        _deal_boost_level();
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report_line("custom_ofdm_resource_block_t::generate_block_data Report : Out of Memory!");
        return _drop_generated_data();
    }
}

bool custom_ofdm_resource_block_t::_drop_generated_data()
{
    if (bit_pattern_type != k_pattern_user_defined)
        payload_bit_data.clear();
    if (payload_type == k_payload_bit_pattern)
        payload_iq_data.clear();
    block_data.clear();
    return false;
}

std::uint64_t custom_ofdm_resource_block_t::_get_payload_bit_count() const
{
    const int32 bits = custom_ofdm_common_t::get_bits_per_symbol(modulation_type);
    // A negative bits-per-symbol value (unknown modulation) counts as zero. Example: 1200 elements
    // at 4 bits per symbol give 4800 bits. The 64-bit product cannot wrap for any element count.
    return std::uint64_t{get_resource_element_list().size()} * static_cast<std::uint64_t>(std::max(bits, 0));
}

void custom_ofdm_resource_block_t::_reset_payload_data()
{
    // Bit-pattern points are always made again, so they are dropped here; an IQ payload keeps the
    // user's values, with a zero point seeded if empty.
    if (payload_type == k_payload_bit_pattern)
        payload_iq_data.clear();
    else if (payload_type == k_payload_iq_value && payload_iq_data.empty())
        payload_iq_data.emplace_back(0.0, 0.0);
    if (bit_pattern_type != k_pattern_user_defined)
        payload_bit_data.clear();
    else if (payload_bit_data.empty())
        payload_bit_data.push_back(0);
    block_data.clear();
}

// The user's bits stay; otherwise elements x bits/symbol bits of the pattern's sequence, from an
// all-ones register, so every generation of one pattern starts the same sequence.
void custom_ofdm_resource_block_t::_generate_payload_bits()
{
    // The PN9 fallback is only reached with empty user bits, for example when set_bit_pattern_type
    // switches to UserDefined with nothing held.
    if (bit_pattern_type == k_pattern_user_defined && !payload_bit_data.empty())
        return;
    const int32 pattern = bit_pattern_type == k_pattern_user_defined ? k_pattern_pn9 : bit_pattern_type;
    prbs_code.set_prbs_type(custom_ofdm_common_t::get_prbs_type(pattern));
    prbs_code.generate_prbs_bits(_get_payload_bit_count(), payload_bit_data);
}

void custom_ofdm_resource_block_t::_deal_iq_modulation()
{
    common_lib::lib_constellation_base_t* constellation = nullptr;
    if (custom_ofdm_common_t::is_psk_modulation(modulation_type))
        constellation = &psk_constellation;
    else if (custom_ofdm_common_t::is_qam_modulation(modulation_type))
        constellation = &qam_constellation;
    // With an unknown modulation the points stay empty, having been cleared by the reset, and
    // generate_block_data's size check turns that into a failure.
    if (constellation == nullptr) {
        report_line("custom_ofdm_resource_block_t::_deal_iq_modulation Report: Modulation Type Error!");
        return;
    }
    constellation->update_constellation();
    const std::size_t elements = get_resource_element_list().size();
    // The library takes a 32-bit symbol count, so the element count is clamped to the uint32
    // range.
    const uint32 symbol_count =
        static_cast<uint32>(std::min<std::size_t>(elements, std::numeric_limits<uint32>::max()));
    std::vector<uint32> symbols;
    common_lib::lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(
        symbols, payload_bit_data, symbol_count, static_cast<uint32>(custom_ofdm_common_t::get_bits_per_symbol(modulation_type)), 0);
    constellation->get_symbol_iq_data(symbols, payload_iq_data);
    _deal_phase_rotation();
}

void custom_ofdm_resource_block_t::_deal_phase_rotation()
{
    // Example: 45 degrees turns 1+0j into about 0.707+0.707j.
    const fp64 phi = common_lib::plib_t::degree_to_radian(rotation_phase.value);
    const std::complex<fp64> turn(std::cos(phi), std::sin(phi));
    for (std::complex<fp64>& value : payload_iq_data)
        value *= turn;
}

void custom_ofdm_resource_block_t::_deal_boost_level()
{
    // One block point per payload value, so IQ values beyond the element count are scaled too.
    // Example: a level of 2 turns 0.5-0.5j into 1-1j.
    block_data.resize(payload_iq_data.size());
    const fp64 level = boost_level.value;
    for (std::size_t i = 0; i < payload_iq_data.size(); ++i)
        block_data[i] = std::complex<fp64>(payload_iq_data[i].real() * level, payload_iq_data[i].imag() * level);
}

} // namespace custom_ofdm_mod
} // namespace dsq
