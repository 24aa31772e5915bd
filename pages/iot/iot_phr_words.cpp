/*
 * Reads and rewrites bit fields of the packed PHR words by shift and mask, and turns typed entries
 * into field values by saturation.
 */
#include "iot_phr_words.h"

namespace iot_page {

std::uint32_t phr_field(std::uint32_t word, phr_field_t field)
{
    return (word >> field.shift) & field.maximum();
}

std::uint32_t with_phr_field(std::uint32_t word, phr_field_t field, std::uint32_t value)
{
    const std::uint32_t mask = field.maximum() << field.shift;
    // Shifting comes before masking, so value bits above the field's width are dropped: 5 written
    // into a 2-bit field at shift 1 leaves 01 there.
    return (word & ~mask) | ((value << field.shift) & mask);
}

std::uint32_t with_phr_flag(std::uint32_t word, phr_field_t field, bool set)
{
    return with_phr_field(word, field, set ? field.maximum() : 0);
}

std::uint32_t phr_field_entry(long long entry, phr_field_t field)
{
    const std::uint32_t maximum = field.maximum();
    return entry < 0 || static_cast<unsigned long long>(entry) > maximum ? maximum : std::uint32_t(entry);
}

std::uint32_t with_new_mode_entry(std::uint32_t mode_switch_phr, phr_field_t field, long long entry)
{
    // The whole 7-bit new mode starts at the page bit, bit 4, so it covers bits 4-10, and bits
    // 16-22 once shifted by 12.
    constexpr phr_field_t new_mode{k_ms_page.shift, 7};
    constexpr phr_field_t given_new_mode{new_mode.shift + k_ms_new_mode_copy_shift, new_mode.width};
    // Copying first lets the sub-fields not being edited carry their transmitted values into the
    // given copy before the one field is overwritten there.
    const std::uint32_t copied = with_phr_field(mode_switch_phr, given_new_mode, phr_field(mode_switch_phr, new_mode));
    const phr_field_t given{field.shift + k_ms_new_mode_copy_shift, field.width};
    return with_phr_field(copied, given, phr_field_entry(entry, field));
}

} // namespace iot_page
