#pragma once
// The SUN FSK PHR rows work on the two packed words the configuration keeps: they decode fields
// from a word and hand back the whole word with one field replaced. Checksum and parity of the
// mode-switch word are the configuration's to compute; these functions only read them. Bits are
// numbered from the least significant one.
#include <cstdint>

namespace iot_page {

// A field of a packed PHR word: `width` bits from bit `shift` on.
struct phr_field_t {
    int shift;
    int width;
    std::uint32_t maximum() const { return (std::uint32_t(1) << width) - 1; }
};

// Normal PHR (16 bits); bits 5-15 hold the frame length.
inline constexpr phr_field_t k_phr_fcs_type{3, 1}; // set: 2-octet FCS
inline constexpr phr_field_t k_phr_data_whitening{4, 1};
inline constexpr phr_field_t k_phr_frame_length{5, 11};

// Mode-switch PHR (32 bits): the new mode in bits 4-10 and again, as last given, in bits 16-22.
inline constexpr phr_field_t k_ms_parameter_entry{1, 2};
inline constexpr phr_field_t k_ms_new_mode_fec{3, 1};
inline constexpr phr_field_t k_ms_page{4, 1};
inline constexpr phr_field_t k_ms_modulation_scheme{5, 2};
inline constexpr phr_field_t k_ms_mode{7, 4};
inline constexpr phr_field_t k_ms_checksum{11, 4};
inline constexpr phr_field_t k_ms_parity{15, 1};
// How far the given new mode (bits 16-22) lies above the transmitted one (bits 4-10).
inline constexpr int k_ms_new_mode_copy_shift = 12;

std::uint32_t phr_field(std::uint32_t word, phr_field_t field);
// The word with the field replaced by the value's low bits; every other bit kept.
std::uint32_t with_phr_field(std::uint32_t word, phr_field_t field, std::uint32_t value);
std::uint32_t with_phr_flag(std::uint32_t word, phr_field_t field, bool set);

// A typed entry for a field: saturated at the field's maximum; a negative entry counts as above
// it ("Page" 3 gives 1, "Mode" 20 gives 15, -1 gives the maximum).
std::uint32_t phr_field_entry(long long entry, phr_field_t field);

// The New Mode edit: bits 4-10 copied into bits 16-22, then the field (a sub-field of the new
// mode, given at its place in bits 4-10) replaced there by the saturated entry. The configuration
// takes the new mode from bits 16-22.
std::uint32_t with_new_mode_entry(std::uint32_t mode_switch_phr, phr_field_t field, long long entry);

} // namespace iot_page
