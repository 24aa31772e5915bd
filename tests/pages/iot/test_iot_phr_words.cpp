// The SUN FSK PHR word edits on plain integers, over the bit layouts of the normal and the
// mode-switch PHR: one field replaced, every other bit kept; the New Mode copy and its fields;
// entries wider than their field saturate.
#include "iot_bit_text.h"
#include "iot_phr_words.h"

#include <gtest/gtest.h>

#include <QtGui/QValidator>

#include <cstdint>
#include <memory>

namespace {

using namespace iot_page;

// The table covers both layouts. For example, setting bit 3 in 0x81F0 gives 0x81F8. A value wider
// than its field keeps only its low bits: 7 in the 2-bit entry field at bits 1-2 gives 3 << 1 =
// 0x6.
TEST(iot_phr_words, one_field_set_or_replaced_keeps_every_other_bit)
{
    struct case_t {
        const char* what;
        std::uint32_t word;
        phr_field_t field;
        std::uint32_t value;
        std::uint32_t result;
    };
    const case_t cases[] = {
        {"normal: bit 3 set", 0x81F0, k_phr_fcs_type, 1, 0x81F8},
        {"normal: bit 3 cleared", 0x81B8, k_phr_fcs_type, 0, 0x81B0},
        {"normal: bit 4 cleared", 0x81F0, k_phr_data_whitening, 0, 0x81E0},
        {"normal: bit 4 set", 0x0008, k_phr_data_whitening, 1, 0x0018},
        {"mode switch: bits 1-2", 0xFFFF0001u, k_ms_parameter_entry, 2, 0xFFFF0005u},
        {"mode switch: bits 1-2 cleared", 0x0000FFFFu, k_ms_parameter_entry, 0, 0x0000FFF9u},
        {"mode switch: bit 3 set", 0x00000001u, k_ms_new_mode_fec, 1, 0x00000009u},
        {"mode switch: bit 3 cleared", 0xFFFFFFFFu, k_ms_new_mode_fec, 0, 0xFFFFFFF7u},
        {"value beyond the field keeps its low bits", 0, k_ms_parameter_entry, 7, 0x6},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(with_phr_field(c.word, c.field, c.value), c.result) << c.what;
    // The flag form sets the field to 1 for true and clears it for false.
    EXPECT_EQ(with_phr_flag(0x81F0, k_phr_fcs_type, true), 0x81F8u);
    EXPECT_EQ(with_phr_flag(0x81F8, k_phr_fcs_type, false), 0x81F0u);
}

TEST(iot_phr_words, fields_decode_from_their_bits)
{
    // The frame length starts at bit 5: 0x81F0 >> 5 = 0x40F = 1039, and 0x81B8 >> 5 = 0x40D =
    // 1037. Bit 3 of 0x81B8 (0x8) is the FCS type.
    EXPECT_EQ(phr_field(0x81F0, k_phr_frame_length), 1039u);
    EXPECT_EQ(phr_field(0x81B8, k_phr_frame_length), 1037u);
    EXPECT_EQ(phr_field(0x81B8, k_phr_fcs_type), 1u);
    // bits: 15 parity, 11-14 checksum 1010, 7-10 mode 1001, 5-6 scheme 10, 4 page, 3 fec, 1-2 entry 11
    const std::uint32_t word = 1u << 15 | 0xAu << 11 | 0x9u << 7 | 0x2u << 5 | 1u << 4 | 1u << 3 | 0x3u << 1 | 1u;
    EXPECT_EQ(phr_field(word, k_ms_parity), 1u);
    EXPECT_EQ(phr_field(word, k_ms_checksum), 0xAu);
    EXPECT_EQ(phr_field(word, k_ms_mode), 0x9u);
    EXPECT_EQ(phr_field(word, k_ms_modulation_scheme), 0x2u);
    EXPECT_EQ(phr_field(word, k_ms_page), 1u);
    EXPECT_EQ(phr_field(word, k_ms_new_mode_fec), 1u);
    EXPECT_EQ(phr_field(word, k_ms_parameter_entry), 3u);
}

// Entries are clamped to the field's maximum, not masked: 7 in the 2-bit scheme field gives 3, and
// 20 in the 4-bit mode field gives 15. A negative entry counts as above every bound, so -5 in the
// mode field gives 15.
TEST(iot_phr_words, entries_saturate_at_their_field)
{
    struct case_t {
        phr_field_t field;
        long long entry;
        std::uint32_t kept;
    };
    const case_t cases[] = {
        {k_ms_page, 3, 1},        {k_ms_page, 0, 0},          {k_ms_page, -1, 1},
        {k_ms_modulation_scheme, 7, 3}, {k_ms_modulation_scheme, 2, 2},
        {k_ms_mode, 20, 15},      {k_ms_mode, 9, 9},          {k_ms_mode, -5, 15},
        {k_ms_parameter_entry, 7, 3}, {k_ms_parameter_entry, 1, 1}, {k_ms_parameter_entry, -2, 3},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(phr_field_entry(c.entry, c.field), c.kept) << c.field.shift << " " << c.entry;
}

// The copy moves bits 4-10 (page, scheme, mode) into bits 16-22, overwriting what was there, then
// replaces the one field inside the copy. For example, page 0 gives 0 | 2 << 1 | 9 << 3 = 0x4C in
// bits 16-22.
TEST(iot_phr_words, new_mode_copies_bits_4_to_10_into_16_to_22_then_replaces_one_field)
{
    // New mode in bits 4-10: page 1, scheme 2, mode 9; stale bits 16-22, other high bits set.
    const std::uint32_t transmitted = 1u << 4 | 2u << 5 | 9u << 7;
    // The word carries stale ones in bits 16-22, and kept is that word with those bits cleared.
    // Comparing against kept | new_mode << 16 proves bits 4-10 and every high and low bit stay as
    // they were.
    const std::uint32_t word = 0xFF800000u | 0x7Fu << 16 | 0xF800u | transmitted | 0xFu;
    const std::uint32_t kept = 0xFF800000u | 0xF800u | transmitted | 0xFu;
    struct case_t {
        phr_field_t field;
        long long entry;
        std::uint32_t new_mode; // bits 16-22 of the result
    };
    const case_t cases[] = {
        {k_ms_page, 0, 0u | 2u << 1 | 9u << 3},
        {k_ms_page, 3, 1u | 2u << 1 | 9u << 3},
        {k_ms_modulation_scheme, 1, 1u | 1u << 1 | 9u << 3},
        {k_ms_modulation_scheme, 7, 1u | 3u << 1 | 9u << 3},
        {k_ms_mode, 4, 1u | 2u << 1 | 4u << 3},
        {k_ms_mode, 20, 1u | 2u << 1 | 15u << 3},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(with_new_mode_entry(word, c.field, c.entry), kept | c.new_mode << 16)
            << c.field.shift << " " << c.entry;
}

TEST(iot_bit_text, texts_and_bits_map_one_to_one)
{
    // Each character becomes one bit, in order, with '1' as true and any other character as false;
    // the reverse mapping writes '0' and '1'.
    EXPECT_EQ(bits_of_text("1011"), (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(bits_of_text("").empty());
    EXPECT_EQ(bits_of_text("1x1"), (std::vector<bool>{true, false, true})) << "any other character is 0";
    EXPECT_EQ(text_of_bits({false, true, true, false}), "0110");
    EXPECT_EQ(text_of_bits({}), "");
}

TEST(iot_bit_text, the_validator_takes_only_zeros_and_ones)
{
    // The validator is made with no parent, so the unique_ptr owns it. An empty text is
    // Acceptable, while a space or a '2' makes the whole text Invalid.
    std::unique_ptr<QValidator> validator(make_bit_text_validator(nullptr));
    struct case_t {
        const char* text;
        QValidator::State state;
    };
    const case_t cases[] = {
        {"", QValidator::Acceptable},
        {"0101", QValidator::Acceptable},
        {"012", QValidator::Invalid},
        {"1 0", QValidator::Invalid},
    };
    for (const case_t& c : cases) {
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(validator->validate(text, position), c.state) << c.text;
    }
}

} // namespace
