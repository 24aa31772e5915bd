#pragma once
// The packed fields of the LE extended header taken apart and put back together: CTEInfo,
// AdvDataInfo, AuxPtr and the SyncInfo offset word. Packing takes typed numbers and gives each
// part the nearest value its bits can hold (never its low bits); unpacking gives the parts back.
#include <cstdint>

namespace bluetooth_page {

// A typed number saturated to 0 .. 2^bits - 1.
std::uint32_t clamp_to_bits(long long value, unsigned bits);

struct cte_info_fields_t {
    long long cte_time = 0; // bits 0-4
    long long cte_type = 0; // bits 6-7
};
std::uint8_t pack_cte_info(const cte_info_fields_t& fields);
cte_info_fields_t unpack_cte_info(std::uint8_t cte_info);

struct adv_data_info_fields_t {
    long long data_id = 0; // bits 0-11
    long long set_id = 0;  // bits 12-15
};
std::uint16_t pack_adv_data_info(const adv_data_info_fields_t& fields);
adv_data_info_fields_t unpack_adv_data_info(std::uint16_t adi);

struct aux_ptr_fields_t {
    long long channel_index = 0; // bits 0-5
    long long ca = 0;            // bit 6
    long long offset_units = 0;  // bit 7
    long long aux_offset = 0;    // bits 8-20
    long long aux_phy = 0;       // bits 21-23
};
std::uint32_t pack_aux_ptr(const aux_ptr_fields_t& fields);
aux_ptr_fields_t unpack_aux_ptr(std::uint32_t aux_ptr);

struct sync_offset_fields_t {
    long long offset = 0;        // bits 0-12
    long long offset_units = 0;  // bit 13
    long long offset_adjust = 0; // bit 14
};
std::uint16_t pack_sync_offset(const sync_offset_fields_t& fields);
sync_offset_fields_t unpack_sync_offset(std::uint16_t offset_word);

bool operator==(const cte_info_fields_t& a, const cte_info_fields_t& b);
bool operator==(const adv_data_info_fields_t& a, const adv_data_info_fields_t& b);
bool operator==(const aux_ptr_fields_t& a, const aux_ptr_fields_t& b);
bool operator==(const sync_offset_fields_t& a, const sync_offset_fields_t& b);

} // namespace bluetooth_page
