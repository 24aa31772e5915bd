// The generated IQ demodulated back: GFSK decisions at the symbol centres and, for the EDR tail,
// a matched filter and the phase steps through the Gray maps recover exactly the bits that the
// packet assembly built.
#include "br_edr_demodulator.h"
#include "br_edr_generation_support.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace br_edr_test;
using dsq::lib_iq_data_arr_t;
using info_t = dsq::br_edr_packet_type_info_t;

struct demod_case_t {
    const char* name;
    selection_t selection;
    int data_type; // 0 Standard, 1 AllData
    bool bursting;
    unsigned ovs;
};

const demod_case_t k_cases[] = {
    {"DH1_bursting_ovs10", {"DH1", BR, ACL, 4}, 0, true, 10},
    {"DH1_ovs2", {"DH1", BR, ACL, 4}, 0, false, 2},
    {"DM3_ovs37", {"DM3", BR, ACL, 10}, 0, false, 37},
    {"FHS_bursting_ovs2", {"FHS", BR, ACL, 2}, 0, true, 2},
    {"2DH3_bursting_ovs10", {"2-DH3", EDR, ACL, 10}, 0, true, 10},
    {"2DH3_ovs2", {"2-DH3", EDR, ACL, 10}, 0, false, 2},
    {"3DH5_ovs37", {"3-DH5", EDR, ACL, 15}, 0, false, 37},
    {"3DH5_bursting_ovs2", {"3-DH5", EDR, ACL, 15}, 0, true, 2},
    {"3EV3_bursting_ovs10", {"3-EV3", EDR, ESCO, 7}, 0, true, 10},
    {"AllData_DH1_ovs10", {"DH1", BR, ACL, 4}, 1, false, 10},
    {"AllData_2DH1_bursting_ovs37", {"2-DH1", EDR, ACL, 4}, 1, true, 37},
    {"AllData_3DH3_ovs2", {"3-DH3", EDR, ACL, 11}, 1, false, 2},
};

void PrintTo(const demod_case_t& c, std::ostream* os)
{
    *os << c.name;
}

class br_edr_demodulation : public ::testing::TestWithParam<demod_case_t> {};

// The DPSK input of the tail: synchronization sequence, payload and trailer for Standard packets,
// filled with zeros to whole symbols.
std::vector<bool> dpsk_input(const waveform_t& w, const std::vector<bool>& tail)
{
    const int32_t modulation = w.get_modulation_type();
    std::vector<bool> bits;
    if (w.get_packet_data_type() == 0)
        bits = waveform_t::edr_sync_bits(modulation);
    bits.insert(bits.end(), tail.begin(), tail.end());
    if (w.get_packet_data_type() == 0) {
        const std::vector<bool>& trailer = waveform_t::edr_trailer_bits(modulation);
        bits.insert(bits.end(), trailer.begin(), trailer.end());
    }
    const std::size_t width = modulation == info_t::k_d8psk ? 3 : 2;
    while (bits.size() % width)
        bits.push_back(false);
    return bits;
}

TEST_P(br_edr_demodulation, recovers_the_assembled_bits)
{
    const demod_case_t& c = GetParam();
    waveform_t w;
    select(w, c.selection);
    w.set_packet_data_type(c.data_type);
    w.set_bursting_active(c.bursting);
    w.set_oversampling_ratio(c.ovs);
    ASSERT_EQ(c.ovs, w.get_oversampling_ratio());
    const lib_iq_data_arr_t iq = generate(w);
    const std::size_t settling = c.bursting ? w.get_power_settling() : 0;
    const std::size_t first = settling * c.ovs;

    if (c.selection.mode == BR) {
        std::vector<bool> bits;
        w.build_br_packet_bits(bits, first_cursor(w));
        ASSERT_GT(bits.size(), 60u);
        EXPECT_EQ(to_text(bits), to_text(gfsk_demodulate(iq, first, bits.size(), c.ovs)));
        return;
    }
    std::vector<bool> head, tail;
    w.build_edr_packet_bits(head, tail, first_cursor(w));
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(to_text(head), to_text(gfsk_demodulate(iq, first, head.size(), c.ovs)));

    const std::vector<bool> bits = dpsk_input(w, tail);
    const bool eight = w.get_modulation_type() == info_t::k_d8psk;
    const std::size_t symbols = 1 + bits.size() / (eight ? 3 : 2);
    // The reference symbol follows the GFSK head, its 3 guard symbols and 2 more guard symbols.
    const std::size_t reference = first + (head.size() + 3 + 2) * c.ovs;
    const auto received = matched_symbols(iq, reference, symbols, c.ovs);
    EXPECT_EQ(to_text(bits), to_text(dpsk_demodulate(received, eight)));
}

INSTANTIATE_TEST_SUITE_P(all, br_edr_demodulation, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<demod_case_t>& info) { return info.param.name; });

// A continuous run of DH1 packets in windows: every packet decodes to the bits of its part of
// the data stream, with or without bursting.
TEST(br_edr_demodulation_runs, continuous_multiple_packets)
{
    for (const bool bursting : {true, false}) {
        waveform_t w;
        w.set_bursting_active(bursting);
        set_plan(w, plan_t::k_multiple_packet, 0, true);
        const lib_iq_data_arr_t iq = generate(w);
        std::size_t start = 0;
        bool seqn = true;
        for (dsq::uint32 j = 0; j < 3; ++j) {
            w.set_seqn(seqn);
            std::vector<bool> bits;
            w.build_br_packet_bits(bits, {j * 216, 216});
            const std::size_t first = start + (bursting ? 60 : 0);
            EXPECT_EQ(to_text(bits), to_text(gfsk_demodulate(iq, first, bits.size(), 10))) << bursting << j;
            start += bursting ? 12500 : bits.size() * 10;
            seqn = !seqn;
        }
    }
}

} // namespace
