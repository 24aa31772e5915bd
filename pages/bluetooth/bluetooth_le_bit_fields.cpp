/*
 * Packs and unpacks the extended-header words field by field. Each pack function clamps every
 * field to its bit width with clamp_to_bits and ORs it in at its shift, and each unpack function
 * reads the same shifts back with part. The equality operators compare field by field, so a round
 * trip compares equal only when every field was already in range.
 */
#include "bluetooth_le_bit_fields.h"

namespace bluetooth_page {

namespace {

// A part of a packed word, `bits` wide from bit `shift`.
long long part(std::uint32_t word, unsigned shift, unsigned bits)
{
    // Example: part(0x1234, 12, 4) shifts to 1 and masks with 15, giving 1.
    return (word >> shift) & ((1u << bits) - 1u);
}

} // namespace

std::uint32_t clamp_to_bits(long long value, unsigned bits)
{
    // With bits 5, top is 31, so 40 becomes 31 and -3 becomes 0.
    const long long top = (1LL << bits) - 1;
    return std::uint32_t(value < 0 ? 0 : value > top ? top : value);
}

std::uint8_t pack_cte_info(const cte_info_fields_t& fields)
{
    // Bit 5 is left zero; cte_time 3 with cte_type 2 packs to 3 | 128 = 131.
    return std::uint8_t(clamp_to_bits(fields.cte_time, 5) | clamp_to_bits(fields.cte_type, 2) << 6);
}

cte_info_fields_t unpack_cte_info(std::uint8_t cte_info)
{
    // Bit 5 is not read back.
    return {part(cte_info, 0, 5), part(cte_info, 6, 2)};
}

std::uint16_t pack_adv_data_info(const adv_data_info_fields_t& fields)
{
    return std::uint16_t(clamp_to_bits(fields.data_id, 12) | clamp_to_bits(fields.set_id, 4) << 12);
}

adv_data_info_fields_t unpack_adv_data_info(std::uint16_t adi)
{
    return {part(adi, 0, 12), part(adi, 12, 4)};
}

std::uint32_t pack_aux_ptr(const aux_ptr_fields_t& fields)
{
    // The fields fill only the low 24 bits; the top eight stay zero.
    return clamp_to_bits(fields.channel_index, 6) | clamp_to_bits(fields.ca, 1) << 6 |
           clamp_to_bits(fields.offset_units, 1) << 7 | clamp_to_bits(fields.aux_offset, 13) << 8 |
           clamp_to_bits(fields.aux_phy, 3) << 21;
}

aux_ptr_fields_t unpack_aux_ptr(std::uint32_t aux_ptr)
{
    return {part(aux_ptr, 0, 6), part(aux_ptr, 6, 1), part(aux_ptr, 7, 1), part(aux_ptr, 8, 13),
            part(aux_ptr, 21, 3)};
}

std::uint16_t pack_sync_offset(const sync_offset_fields_t& fields)
{
    return std::uint16_t(clamp_to_bits(fields.offset, 13) | clamp_to_bits(fields.offset_units, 1) << 13 |
                         clamp_to_bits(fields.offset_adjust, 1) << 14);
}

sync_offset_fields_t unpack_sync_offset(std::uint16_t offset_word)
{
    // Bit 15 is not read back.
    return {part(offset_word, 0, 13), part(offset_word, 13, 1), part(offset_word, 14, 1)};
}

bool operator==(const cte_info_fields_t& a, const cte_info_fields_t& b)
{
    return a.cte_time == b.cte_time && a.cte_type == b.cte_type;
}

bool operator==(const adv_data_info_fields_t& a, const adv_data_info_fields_t& b)
{
    return a.data_id == b.data_id && a.set_id == b.set_id;
}

bool operator==(const aux_ptr_fields_t& a, const aux_ptr_fields_t& b)
{
    return a.channel_index == b.channel_index && a.ca == b.ca && a.offset_units == b.offset_units &&
           a.aux_offset == b.aux_offset && a.aux_phy == b.aux_phy;
}

bool operator==(const sync_offset_fields_t& a, const sync_offset_fields_t& b)
{
    return a.offset == b.offset && a.offset_units == b.offset_units && a.offset_adjust == b.offset_adjust;
}

} // namespace bluetooth_page
