/*
 * Gives the page access to the resource block list by 1-based index. Each accessor resolves the
 * index through _block, which reports and yields null when the number is out of range; getters
 * then fall back to zero, false or an empty static. Plain fields are stored through
 * _set_block_value, and setters that can refuse go through _store_block, which returns their
 * result. current_block_index marks the block that remove, copy and the moves act on, and each
 * list change that succeeds calls notify.
 */
#include "cfg_custom_ofdm_resource_manager.h"

#include "signal_lib/lib_report.h"

namespace dsq {
namespace custom_ofdm_mod {

namespace {
// Static empties let the reference-returning getters answer an invalid index with a reference that
// stays valid.
const std::string k_empty_text;
const std::vector<std::uint8_t> k_empty_bits;
const lib_iq_data_arr_t k_empty_iq;
const std::vector<custom_ofdm_resource_element_t> k_empty_elements;
} // namespace

// Valid indexes run from 1 to the block count; with 3 blocks, 0 and 4 both report and give null.
// The pointer is non-const so the setters can use it; the const getters only read through it.
custom_ofdm_resource_block_t* cfg_custom_ofdm_resource_manager_t::_block(int32 i) const
{
    if (i < 1 || i > get_block_count()) {
        report_line("cfg_custom_ofdm_resource_manager_t::get_resource_block Report : Invalid Block Index!");
        return nullptr;
    }
    return &resources().get_resource_block(i);
}

// The same lookup as _block, including its report, offered as a read-only pointer.
const custom_ofdm_resource_block_t* cfg_custom_ofdm_resource_manager_t::get_resource_block(int32 i) const
{
    return _block(i);
}

template <typename value_t, typename read_t, typename store_t>
bool cfg_custom_ofdm_resource_manager_t::_set_block_value(int32 i, const value_t& request, read_t read, store_t store)
{
    custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    // The result of set_on_change is not passed on, so true only means the index was valid.
    set_on_change(request, [&] { return read(*block); }, [&](const value_t& v) { store(*block, v); });
    return true;
}

template <typename snapshot_t, typename store_t>
bool cfg_custom_ofdm_resource_manager_t::_store_block(int32 i, snapshot_t snapshot, store_t store)
{
    custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    // The result of store_and_notify is returned, so a setter's refusal reaches the caller.
    return store_and_notify([&] { return snapshot(*block); }, [&] { return store(*block); });
}

bool cfg_custom_ofdm_resource_manager_t::set_current_block_index(int32 i)
{
    // An index out of range is refused, and the current block stays as it was.
    if (i < 1 || i > get_block_count())
        return false;
    current_block_index = i;
    return true;
}

void cfg_custom_ofdm_resource_manager_t::add_resource_block(int32 block_type)
{
    // The new block's index equals the new count, so it becomes current; notify runs
    // unconditionally.
    resources().add_default_resource_block(block_type, 0);
    current_block_index = get_block_count();
    notify();
}

void cfg_custom_ofdm_resource_manager_t::remove_resource_block()
{
    // Removing block 3 of 3 leaves block 2 current. Removing block 1 leaves 0, which copy and the
    // moves refuse until a valid index is set. The index drops even when nothing was removed.
    const bool removed = resources().remove_resource_block(current_block_index);
    if (current_block_index > 0)
        --current_block_index;
    if (removed)
        notify();
}

void cfg_custom_ofdm_resource_manager_t::copy_resource_block()
{
    // Duplication runs only for a valid current index. Either way current then points at the last
    // block.
    const bool copied = current_block_index >= 1 && current_block_index <= get_block_count() &&
                        resources().duplicate_resource_block(current_block_index);
    current_block_index = get_block_count();
    if (copied)
        notify();
}

bool cfg_custom_ofdm_resource_manager_t::move_resource_block_up()
{
    // Block 1 cannot move up. Moving block 3 up makes it block 2, and current follows it.
    if (current_block_index < 2 || current_block_index > get_block_count() ||
        !resources().move_resource_block_up(current_block_index))
        return false;
    --current_block_index;
    notify();
    return true;
}

bool cfg_custom_ofdm_resource_manager_t::move_resource_block_down()
{
    // The last block cannot move down; current follows a moved block to its new position.
    if (current_block_index < 1 || current_block_index >= get_block_count() ||
        !resources().move_resource_block_down(current_block_index))
        return false;
    ++current_block_index;
    notify();
    return true;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_enable(int32 i, bool enable)
{
    // Plain fields use _set_block_value: a reader and a storer of the field, with the requested
    // value.
    return _set_block_value(i, enable, [](const auto& b) { return b.enable; }, [](auto& b, bool v) { b.enable = v; });
}

bool cfg_custom_ofdm_resource_manager_t::get_block_enable(int32 i) const
{
    // An invalid index reads as false after _block's report.
    const custom_ofdm_resource_block_t* block = _block(i);
    return block && block->enable;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_name(int32 i, const std::string& name)
{
    return _set_block_value(i, name, [](const auto& b) { return b.name; },
                            [](auto& b, const std::string& v) { b.name = v; });
}

const std::string& cfg_custom_ofdm_resource_manager_t::get_block_name(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->name : k_empty_text;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_type(int32 i, int32 type)
{
    return _set_block_value(i, type, [](const auto& b) { return b.get_block_type(); },
                            [](auto& b, int32 v) { b.set_block_type(v); });
}

int32 cfg_custom_ofdm_resource_manager_t::get_block_type(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_block_type() : 0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_payload_type(int32 i, int32 type)
{
    return _set_block_value(i, type, [](const auto& b) { return b.get_payload_type(); },
                            [](auto& b, int32 v) { b.set_payload_type(v); });
}

int32 cfg_custom_ofdm_resource_manager_t::get_block_payload_type(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_payload_type() : 0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_bit_pattern_type(int32 i, int32 type)
{
    return _set_block_value(i, type, [](const auto& b) { return b.get_bit_pattern_type(); },
                            [](auto& b, int32 v) { b.set_bit_pattern_type(v); });
}

int32 cfg_custom_ofdm_resource_manager_t::get_block_bit_pattern_type(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_bit_pattern_type() : 0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_modulation_type(int32 i, int32 type)
{
    // The block is looked up first so an unchanged type returns true without a store or a notify.
    const custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    if (block->get_modulation_type() == type)
        return true;
    // The modulation setter can refuse, so it goes through _store_block and its result is
    // returned.
    return _store_block(i, [](const auto& b) { return b.get_modulation_type(); },
                        [type](auto& b) { return b.set_modulation_type(type); });
}

int32 cfg_custom_ofdm_resource_manager_t::get_block_modulation_type(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_modulation_type() : 0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_boost_level(int32 i, fp64 level)
{
    return _set_block_value(i, level, [](const auto& b) { return b.get_boost_level(); },
                            [](auto& b, fp64 v) { b.set_boost_level(v); });
}

fp64 cfg_custom_ofdm_resource_manager_t::get_block_boost_level(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_boost_level() : 0.0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_rotation_phase(int32 i, fp64 degrees)
{
    return _set_block_value(i, degrees, [](const auto& b) { return b.get_rotation_phase(); },
                            [](auto& b, fp64 v) { b.set_rotation_phase(v); });
}

fp64 cfg_custom_ofdm_resource_manager_t::get_block_rotation_phase(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_rotation_phase() : 0.0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_dft_spread_enable(int32 i, bool enable)
{
    return _set_block_value(i, enable, [](const auto& b) { return b.dft_spread_enable; },
                            [](auto& b, bool v) { b.dft_spread_enable = v; });
}

bool cfg_custom_ofdm_resource_manager_t::get_block_dft_spread_enable(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block && block->dft_spread_enable;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_payload_bit_data(int32 i, const std::vector<std::uint8_t>& bits)
{
    const custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    // The whole vector is compared; equal bits return true without storing or notifying.
    if (block->get_payload_bit_data() == bits)
        return true;
    return _store_block(i, [](const auto& b) { return b.get_payload_bit_data(); },
                        [&bits](auto& b) { return b.set_payload_bit_data(bits); });
}

const std::vector<std::uint8_t>& cfg_custom_ofdm_resource_manager_t::get_block_payload_bit_data(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_payload_bit_data() : k_empty_bits;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_payload_iq_data(int32 i, const lib_iq_data_arr_t& values)
{
    const custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    // IQ payloads follow the same pattern: compare first, then store only a change, with the
    // setter's result returned.
    if (block->get_payload_iq_data() == values)
        return true;
    return _store_block(i, [](const auto& b) { return b.get_payload_iq_data(); },
                        [&values](auto& b) { return b.set_payload_iq_data(values); });
}

const lib_iq_data_arr_t& cfg_custom_ofdm_resource_manager_t::get_block_payload_iq_data(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_payload_iq_data() : k_empty_iq;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_mapping_order(int32 i, int32 order)
{
    return _set_block_value(i, order, [](const auto& b) { return b.get_mapping_order(); },
                            [](auto& b, int32 v) { b.set_mapping_order(v); });
}

int32 cfg_custom_ofdm_resource_manager_t::get_block_mapping_order(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_mapping_order() : 0;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_symbol_index_list(int32 i, const std::string& text)
{
    // The symbol count is taken from the current basic setting, and the setter checks the text
    // against it.
    const int32 symbols = basic().get_frame_symbol_number();
    const custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    if (block->get_symbol_index_list_string() == text)
        return true;
    return _store_block(i, [](const auto& b) { return b.get_symbol_index_list_string(); },
                        [&](auto& b) { return b.set_symbol_index_list_string(symbols, text); });
}

const std::string& cfg_custom_ofdm_resource_manager_t::get_block_symbol_index_list_string(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_symbol_index_list_string() : k_empty_text;
}

bool cfg_custom_ofdm_resource_manager_t::set_block_subcarrier_index_list(int32 i, const std::string& text)
{
    // The FFT length is taken the same way and bounds the subcarrier list.
    const int32 fft_length = basic().get_fft_length();
    const custom_ofdm_resource_block_t* block = _block(i);
    if (!block)
        return false;
    if (block->get_subcarrier_index_list_string() == text)
        return true;
    return _store_block(i, [](const auto& b) { return b.get_subcarrier_index_list_string(); },
                        [&](auto& b) { return b.set_subcarrier_index_list_string(fft_length, text); });
}

const std::string& cfg_custom_ofdm_resource_manager_t::get_block_subcarrier_index_list_string(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    return block ? block->get_subcarrier_index_list_string() : k_empty_text;
}

const std::vector<custom_ofdm_resource_element_t>&
cfg_custom_ofdm_resource_manager_t::get_block_resource_element_list(int32 i) const
{
    const custom_ofdm_resource_block_t* block = _block(i);
    // An invalid index yields the static empty element list.
    return block ? block->get_resource_element_list() : k_empty_elements;
}

} // namespace custom_ofdm_mod
} // namespace dsq
