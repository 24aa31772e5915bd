// The packed fields of the LE extended header: every part survives packing and unpacking at 0,
// mid and maximum, and a typed number beyond a part's width takes the part's limit.
#include "bluetooth_le_bit_fields.h"

#include <gtest/gtest.h>

using namespace bluetooth_page;

// Each part round-trips at zero, at a middle value and at its largest value; the streamed field
// names the case that fails.
TEST(bluetooth_le_bit_fields, parts_survive_packing_at_zero_mid_and_maximum)
{
    for (const cte_info_fields_t f : {cte_info_fields_t{0, 0}, {13, 1}, {31, 3}})
        EXPECT_EQ(unpack_cte_info(pack_cte_info(f)), f) << f.cte_time;
    for (const adv_data_info_fields_t f : {adv_data_info_fields_t{0, 0}, {0x7A5, 6}, {0xFFF, 0xF}})
        EXPECT_EQ(unpack_adv_data_info(pack_adv_data_info(f)), f) << f.data_id;
    for (const aux_ptr_fields_t f : {aux_ptr_fields_t{0, 0, 0, 0, 0}, {21, 1, 0, 4000, 2}, {63, 1, 1, 8191, 7}})
        EXPECT_EQ(unpack_aux_ptr(pack_aux_ptr(f)), f) << f.aux_offset;
    for (const sync_offset_fields_t f : {sync_offset_fields_t{0, 0, 0}, {4096, 1, 0}, {8191, 1, 1}})
        EXPECT_EQ(unpack_sync_offset(pack_sync_offset(f)), f) << f.offset;
}

TEST(bluetooth_le_bit_fields, parts_sit_in_their_bits)
{
    // 20 fills the low five bits as 0x14, and the type 2 adds 0x80, giving 0x94.
    EXPECT_EQ(pack_cte_info({20, 2}), 0x94);
    // The data id takes the low 12 bits and the set id the top four, so 0x123 and 0xA make 0xA123.
    EXPECT_EQ(pack_adv_data_info({0x123, 0xA}), 0xA123);
    // The channel index sits in bits 0 to 5, two one-bit parts sit at bits 6 and 7, the offset
    // starts at bit 8 and the last part starts at bit 21.
    EXPECT_EQ(pack_aux_ptr({5, 1, 1, 0x1ABC, 3}), 0x5 | 0x40 | 0x80 | (0x1ABCu << 8) | (3u << 21));
    EXPECT_EQ(pack_sync_offset({100, 1, 1}), 100 | 0x2000 | 0x4000);
}

TEST(bluetooth_le_bit_fields, typed_numbers_clamp_instead_of_masking)
{
    // Out-of-range parts take their limit. Masking would turn 40 into 8 and 9 into 1; clamping
    // gives 31 and 3, and -4 gives 0.
    EXPECT_EQ(unpack_cte_info(pack_cte_info({40, 0})).cte_time, 31);
    EXPECT_EQ(unpack_cte_info(pack_cte_info({-4, 9})), (cte_info_fields_t{0, 3}));
    EXPECT_EQ(unpack_aux_ptr(pack_aux_ptr({70, 0, 0, 9000, 0})).channel_index, 63);
    EXPECT_EQ(unpack_aux_ptr(pack_aux_ptr({70, 0, 0, 9000, 0})).aux_offset, 8191);
    EXPECT_EQ(unpack_sync_offset(pack_sync_offset({9000, 0, 5})), (sync_offset_fields_t{8191, 0, 1}));
    EXPECT_EQ(unpack_adv_data_info(pack_adv_data_info({0x12345, 99})), (adv_data_info_fields_t{0xFFF, 0xF}));
    // clamp_to_bits holds a value to the range 0 to 2^bits-1: -1 gives 0, and 2^40 in 16 bits
    // gives 0xFFFF.
    EXPECT_EQ(clamp_to_bits(-1, 8), 0u);
    EXPECT_EQ(clamp_to_bits(1LL << 40, 16), 0xFFFFu);
}
