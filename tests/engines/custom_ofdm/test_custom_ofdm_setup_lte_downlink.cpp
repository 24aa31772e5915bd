// The LTE downlink quick setup: numerology, the eight blocks with their texts and element counts,
// the synchronisation and reference-signal values against 3GPP TS 36.211 (computed here by other
// means), the coverage of the frame and repeatability.
#include "custom_ofdm_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::uint32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using dsq::custom_ofdm_mod::custom_ofdm_setting_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;
using cell_t = std::pair<int32, int32>; // symbol, subcarrier

// Pi is taken as acos(-1) so that the phase formulas below use a full-precision value.
const fp64 k_pi = std::acos(-1.0);

// The fixture runs preset, then reset_baseband_setting, then setup_lte_downlink. It aborts unless
// exactly eight blocks result.
struct CustomOfdmLteDownlink : ::testing::Test {
    void SetUp() override
    {
        setting.preset();
        setting.reset_baseband_setting();
        setting.setup_lte_downlink();
        ASSERT_EQ(manager().get_block_count(), 8);
    }
    ofdm::custom_ofdm_resource_manager_t& manager() { return setting.get_resource_manager(); }
    const custom_ofdm_resource_block_t& block(int32 b) { return manager().get_resource_block(b); }
    custom_ofdm_setting_t setting;
};

// Logical position 0..299 of a used subcarrier -150..-1, 1..150.
int32 position_of(int32 index)
{
    // The mapping skips DC: -150 maps to 0, -1 to 149, 1 to 150 and 150 to 299. It is the inverse
    // of the index conversion in CellReferenceSignalInTheGrid.
    return index < 0 ? index + 150 : index + 149;
}

TEST_F(CustomOfdmLteDownlink, NumerologyAndCyclicPrefixEntry)
{
    const ofdm::custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    // A 512-point FFT with 106 + 105 guards leaves 301 cells: 300 used subcarriers plus DC.
    EXPECT_EQ(basic.get_fft_length(), 512);
    EXPECT_EQ(basic.get_frame_symbol_number(), 140);
    EXPECT_EQ(basic.get_guard_lower_subcarrier(), 106);
    EXPECT_EQ(basic.get_guard_upper_subcarrier(), 105);
    EXPECT_EQ(basic.get_system_sample_frequency(), 7680000.0);
    // 0.0703125 x 512 = 36 samples for the default prefix. The one entry's 0.078125 x 512 = 40
    // applies to symbols 0, 7, ..., 133, which are 20 symbols.
    EXPECT_EQ(basic.get_cyclic_prefix_default_length(), 0.0703125);
    ASSERT_EQ(basic.get_cyclic_prefix_length_config().size(), 1u);
    EXPECT_EQ(basic.get_cyclic_prefix_length_config()[0].get_length_factor(), 0.078125);
    EXPECT_EQ(basic.get_cyclic_prefix_length_config()[0].get_symbol_index_list_string(), "0:7:133");
    EXPECT_EQ(basic.get_cyclic_suffix_default_length(), 0.0);
    EXPECT_TRUE(basic.get_cyclic_suffix_length_config().empty());
    EXPECT_EQ(basic.get_frame_idle_interval(), 0.0);
    EXPECT_EQ(basic.get_initial_phase(), 0.0);
    EXPECT_FALSE(basic.half_subcarrier_shift_enable);
    EXPECT_FALSE(basic.baseband_filter_enable);
    EXPECT_EQ(basic.get_baseband_filter_cutoff_frequency(), 3840000.0);
    EXPECT_EQ(setting.get_power_reference_type(), custom_ofdm_setting_t::k_power_reference_all_symbol);
    EXPECT_EQ(setting.get_cfr_filter_mask(),
              (dsq::common_lib::lib_filter_mask_t{{-4.8e6, -100.0}, {-3.84e6, 0.0}, {3.84e6, 0.0}, {4.8e6, -100.0}}));
    EXPECT_EQ(manager().get_fft_length(), 512);
    EXPECT_EQ(manager().get_symbol_number(), 140);
    EXPECT_EQ(manager().get_guard_lower_subcarrier(), 106);
    EXPECT_EQ(manager().get_guard_upper_subcarrier(), 105);
    // One 10 ms radio frame at ratio 1: 40-sample prefixes on the slot starts, 36 elsewhere.
    setting.set_oversampling_ratio(1);
    // 71680 body samples + 800 + 4320 = 76800, which is 10 ms at 7.68 MHz.
    EXPECT_EQ(setting.get_samples_per_frame(), 140u * 512 + 20 * 40 + 120 * 36);
    EXPECT_EQ(setting.get_samples_per_frame(), 76800u);
}

TEST_F(CustomOfdmLteDownlink, EightBlocksInOrder)
{
    struct case_t {
        const char* name;
        int32 type;
        int32 payload;
        int32 modulation;
        fp64 boost;
        fp64 rotation;
        int32 order;
        const char* symbols;
        const char* subcarriers_head;
        const char* subcarriers_tail;
        std::size_t elements;
    };
    const int32 P = ofdm::k_block_preamble, L = ofdm::k_block_pilot, D = ofdm::k_block_data;
    const int32 IQ = ofdm::k_payload_iq_value, BITS = ofdm::k_payload_bit_pattern;
    // Element counts follow from the index texts. The P-SS has 62 x 2. The Cell-RS has 40 symbols
    // x 50. The PHICH has 12 subcarriers x 10 symbols and the PCFICH 16 x 10. The
    // "{1|...},{2|...}" texts pair symbol and subcarrier lists by group id.
    const case_t cases[] = {
        {"P-SS", P, IQ, 0, 1.0, 0.0, ofdm::k_given_order, "6,76", "-31:-1,1:31", "", 124},
        {"S-SS", P, IQ, 0, 1.0, 0.0, ofdm::k_given_order, "5,75", "-31:-1,1:31", "", 124},
        {"Cell-RS", L, IQ, 0, 0.7071067811865475, 0.0, ofdm::k_resource_order, "{1|0:7:133},{2|4:7:137}",
         "{1|-150:6:-6,1:6:145},{2|-147:6:-3,4:6:148}", "", 2000},
        {"PBCH", D, BITS, 1, 1.0, 0.0, ofdm::k_given_order, "{1|7,8},{2|9,10}", "{1|-35,-34,-32,-31,",
         "35,36},{2|-36:-1,1:36}", 2 * 48 + 2 * 72},
        {"PDSCH", D, BITS, 3, 1.0, 0.0, ofdm::k_given_order,
         "{1|3,4,11:13,17:27,31:41,45:55,59:69,73,74,77:83,87:97,101:111,115:125,129:139},{2|5:10,75,76}",
         "{1|-150:-1,1:150},{2|-150:-37,37:150}", "", 32424},
        {"PDCCH", D, BITS, 1, 1.0, 0.0, ofdm::k_given_order,
         "{1|0:14:126},{2|1,2,15,16,29,30,43,44,57,58,71,72,85,86,99,100,113,114,127,128}", "{1|-137,-136,-134,",
         "149,150},{2|-150:-1,1:150}", 7720},
        {"PHICH", D, BITS, 0, 1.0, 45.0, ofdm::k_given_order, "0:14:126",
         "-143,-142,-140,-139,-47,-46,-44,-43,50,51,53,54", "", 120},
        {"PCFICH", D, BITS, 1, 1.0, 0.0, ofdm::k_given_order, "0:14:126",
         "-149,-148,-146,-145,-77,-76,-74,-73,2,3,5,6,74,75,77,78", "", 160},
    };
    for (int32 b = 1; b <= 8; ++b) {
        const case_t& c = cases[b - 1];
        SCOPED_TRACE(c.name);
        const custom_ofdm_resource_block_t& blk = block(b);
        EXPECT_EQ(blk.name, c.name);
        EXPECT_TRUE(blk.enable);
        EXPECT_FALSE(blk.dft_spread_enable);
        EXPECT_EQ(blk.get_block_type(), c.type);
        EXPECT_EQ(blk.get_payload_type(), c.payload);
        EXPECT_EQ(blk.get_bit_pattern_type(), ofdm::k_pattern_pn9);
        EXPECT_EQ(blk.get_modulation_type(), c.modulation);
        EXPECT_EQ(blk.get_boost_level(), c.boost);
        EXPECT_EQ(blk.get_rotation_phase(), c.rotation);
        EXPECT_EQ(blk.get_mapping_order(), c.order);
        EXPECT_EQ(blk.get_symbol_index_list_string(), c.symbols);
        const std::string& text = blk.get_subcarrier_index_list_string();
        const std::string head = c.subcarriers_head;
        const std::string tail = c.subcarriers_tail;
        // An empty tail means the head is the whole text. Otherwise only the start and end of the
        // long texts are compared.
        if (tail.empty()) {
            EXPECT_EQ(text, head);
        } else {
            EXPECT_EQ(text.substr(0, head.size()), head);
            ASSERT_GE(text.size(), tail.size());
            EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        }
        EXPECT_EQ(blk.get_resource_element_list().size(), c.elements);
        if (c.payload == IQ) {
            EXPECT_EQ(blk.get_payload_iq_data().size(), c.elements);
        }
    }
    // Groups are held by ascending id: the PDSCH starts with its group 1 (symbol 3, all 300).
    EXPECT_EQ(block(5).get_resource_element_list().front(), (ofdm::custom_ofdm_resource_element_t{3, -150}));
}

TEST_F(CustomOfdmLteDownlink, PrimarySyncIsTheRoot25ZadoffChuSequence)
{
    const lib_iq_data_arr_t& values = block(1).get_payload_iq_data();
    ASSERT_EQ(values.size(), 124u);
    // At n = 0 the phase is zero, so the first value is exactly 1. values[31] is x(32), because d
    // skips x(31).
    EXPECT_EQ(values[0], iq_t(1, 0));
    EXPECT_NEAR(values[31].real(), -0.9888308262251305, 1e-15);
    EXPECT_NEAR(values[31].imag(), 0.14904226617616118, 1e-15);
    // The block repeats the same 62 values for symbols 6 and 76.
    EXPECT_TRUE(std::equal(values.begin(), values.begin() + 62, values.begin() + 62));
    // The 63-long sequence x(n) = e^(-j pi 25 n (n + 1) / 63), of which d skips the middle value.
    lib_iq_data_arr_t x(63);
    for (int32 n = 0; n < 63; ++n)
        x[n] = std::polar(1.0, -k_pi * 25.0 * n * (n + 1) / 63.0);
    for (int32 n = 0; n < 62; ++n)
        EXPECT_LT(std::abs(values[n] - x[n < 31 ? n : n + 1]), 1e-12) << n;
    // A Zadoff-Chu sequence of prime length has zero periodic autocorrelation off lag 0.
    for (int32 lag = 1; lag < 63; ++lag) {
        iq_t sum;
        for (int32 n = 0; n < 63; ++n)
            sum += x[n] * std::conj(x[(n + lag) % 63]);
        EXPECT_LT(std::abs(sum), 1e-9) << lag;
    }
}

// One m-sequence of 36.211 from x(0..4) = 0, 0, 0, 0, 1, held in a 5-bit register (bit i = x(n+i)),
// as +1/-1.
std::vector<int> m_sequence(unsigned taps_mask)
{
    // Only bit 4 is set, so x(0..3) = 0 and x(4) = 1. Each step outputs bit 0 as +1 for 0 and -1
    // for 1. The parity of the masked bits becomes x(n+5) at bit 4; mask bit i selects x(n+i).
    unsigned reg = 0x10;
    std::vector<int> out;
    for (int n = 0; n < 31; ++n) {
        out.push_back(1 - 2 * int(reg & 1u));
        const unsigned feedback = __builtin_popcount(reg & taps_mask) & 1u;
        reg = (reg >> 1) | (feedback << 4);
    }
    return out;
}

TEST_F(CustomOfdmLteDownlink, SecondarySyncForCellIdentityZero)
{
    const std::vector<int> s = m_sequence(0b00101); // x(i+5) = x(i+2) + x(i)
    const std::vector<int> c = m_sequence(0b01001); // x(i+5) = x(i+3) + x(i)
    const std::vector<int> z = m_sequence(0b10111); // x(i+5) = x(i+4) + x(i+2) + x(i+1) + x(i)
    const lib_iq_data_arr_t& values = block(2).get_payload_iq_data();
    ASSERT_EQ(values.size(), 124u);
    // By hand: s = 1, 1, 1, 1, -1, 1, ..., c = 1, 1, 1, 1, -1, 1, -1, 1, ..., z(4) = -1.
    EXPECT_EQ(values[0], iq_t(1, 0));
    EXPECT_EQ(values[8], iq_t(1, 0));  // s(4) c(4)
    EXPECT_EQ(values[9], iq_t(-1, 0)); // s(5) c(7) z(4)
    for (int n = 0; n < 31; ++n) {
        // s is used unshifted and shifted by one, c by zero and three, and z by zero and one. The
        // second half of the block swaps the two s shifts, which is how symbols 5 and 75 differ.
        const int s0 = s[n], s1 = s[(n + 1) % 31], c0 = c[n], c1 = c[(n + 3) % 31];
        const int z0 = z[n], z1 = z[(n + 1) % 31];
        EXPECT_EQ(values[2 * n], iq_t(s0 * c0, 0)) << n;
        EXPECT_EQ(values[2 * n + 1], iq_t(s1 * c1 * z0, 0)) << n;
        EXPECT_EQ(values[62 + 2 * n], iq_t(s1 * c0, 0)) << n;
        EXPECT_EQ(values[63 + 2 * n], iq_t(s0 * c1 * z1, 0)) << n;
    }
    // m-sequences of period 31: 16 values -1 (ones) and 15 values +1.
    for (const std::vector<int>* seq : {&s, &c, &z})
        EXPECT_EQ(std::count(seq->begin(), seq->end(), -1), 16);
}

// The length-31 Gold sequence of 36.211 with N_c = 1600, from two 31-bit registers (bit i of a
// register = x(n + i)).
std::vector<int> gold_sequence(uint32 c_init, int count)
{
    // x1 starts as x1(0) = 1 with the other bits 0, and x2 starts as the 31 bits of c_init. The
    // first 1600 outputs are stepped through and dropped; each kept bit is x1(n) XOR x2(n) from
    // bit 0.
    uint32 x1 = 1, x2 = c_init;
    std::vector<int> c;
    for (int n = 0; n < 1600 + count; ++n) {
        if (n >= 1600)
            c.push_back(int((x1 ^ x2) & 1u));
        // The feedback bits are x1(n+3) XOR x1(n) and x2(n+3) XOR x2(n+2) XOR x2(n+1) XOR x2(n).
        // Each enters at bit 30 as the value at n + 31.
        const uint32 f1 = ((x1 >> 3) ^ x1) & 1u;
        const uint32 f2 = ((x2 >> 3) ^ (x2 >> 2) ^ (x2 >> 1) ^ x2) & 1u;
        x1 = (x1 >> 1) | (f1 << 30);
        x2 = (x2 >> 1) | (f2 << 30);
    }
    return c;
}

TEST_F(CustomOfdmLteDownlink, CellReferenceSignalInTheGrid)
{
    const lib_iq_data_arr_t& values = block(3).get_payload_iq_data();
    ASSERT_EQ(values.size(), 2000u);
    for (const iq_t& v : values)
        ASSERT_TRUE(std::abs(v.real()) == 1.0 && std::abs(v.imag()) == 1.0);
    ASSERT_TRUE(manager().update_iq_grid());
    ASSERT_TRUE(manager().update_resource_map());
    const auto& grid = manager().get_iq_grid();
    const auto& map = manager().get_resource_map();
    std::size_t checked = 0;
    for (int32 symbol = 0; symbol < 140; ++symbol) {
        const int32 l = symbol % 7;
        if (l != 0 && l != 4)
            continue;
        // The slot is symbol / 7 and l is the symbol within it. For example, symbol 0 gives 1024 x
        // 8 + 1 = 8193, and symbol 11 (slot 1, l = 4) gives 1024 x 19 + 1 = 19457.
        const uint32 c_init = 1024u * (7u * uint32(symbol / 7 + 1) + uint32(l) + 1u) + 1u;
        // 440 bits give 220 complex values, which covers r(0..219) for 110 blocks. The largest
        // index used is 2 x 134 + 1 = 269.
        const std::vector<int> c = gold_sequence(c_init, 440);
        for (int32 m = 0; m < 50; ++m) {
            // Subcarrier positions 6 m (l = 0) or 6 m + 3 (l = 4); the 25 centre blocks of the
            // 110-block sequence are r(85) .. r(134).
            const int32 k = 6 * m + (l == 0 ? 0 : 3);
            // Position k maps back to a subcarrier with DC skipped. For example, l = 4, m = 0
            // gives k = 3 and index -147, the first cell of the Cell-RS group 2.
            const int32 index = k < 150 ? k - 150 : k - 149;
            const int32 mm = m + 85;
            // The stored payload is exactly ±1 ± j, as checked above. The 0.7071 boost is what
            // brings the grid values to ±1/sqrt(2).
            const iq_t r((1 - 2 * c[2 * mm]) / std::sqrt(2.0), (1 - 2 * c[2 * mm + 1]) / std::sqrt(2.0));
            EXPECT_LT(std::abs(grid[symbol][index + 256] - r), 1e-15) << symbol << " " << index;
            // The map gives these cells to block 3 (the Cell-RS), even where the PDSCH also lists
            // them.
            EXPECT_EQ(map[symbol][index + 256], 3u);
            ++checked;
        }
    }
    // 20 slots x 2 reference symbols x 50 subcarriers = 2000, so every stored value was matched
    // once.
    EXPECT_EQ(checked, 2000u);
}

std::set<cell_t> cells_of(const custom_ofdm_resource_block_t& block)
{
    // The set drops repeats, so the size comparison in CoverageAndSharedCells exposes a cell
    // listed twice in one block.
    std::set<cell_t> cells;
    for (const ofdm::custom_ofdm_resource_element_t& e : block.get_resource_element_list())
        cells.insert({e.symbol_index, e.subcarrier_index});
    return cells;
}

TEST_F(CustomOfdmLteDownlink, CoverageAndSharedCells)
{
    std::vector<std::set<cell_t>> cells;
    std::set<cell_t> all;
    for (int32 b = 1; b <= 8; ++b) {
        cells.push_back(cells_of(block(b)));
        EXPECT_EQ(cells.back().size(), block(b).get_resource_element_list().size()) << "repeated cell in " << b;
        all.insert(cells.back().begin(), cells.back().end());
    }
    for (const cell_t& cell : all)
        ASSERT_TRUE(cell.second != 0 && cell.second >= -150 && cell.second <= 150 && cell.first < 140);
    EXPECT_EQ(all.size(), 41424u);
    // Only the PDSCH (5) and the Cell-RS (3) share cells, in symbols 4, 7 and 11 of the subframes.
    for (int32 a = 0; a < 8; ++a)
        for (int32 b = a + 1; b < 8; ++b) {
            std::vector<cell_t> shared;
            std::set_intersection(cells[a].begin(), cells[a].end(), cells[b].begin(), cells[b].end(),
                                  std::back_inserter(shared));
            // Zero-based a = 2 and b = 4 are blocks 3 and 5. Every other pair of blocks must be
            // disjoint.
            if (a == 2 && b == 4) {
                EXPECT_EQ(shared.size(), 1488u);
                for (const cell_t& cell : shared)
                    EXPECT_TRUE(cell.first % 14 == 4 || cell.first % 14 == 7 || cell.first % 14 == 11);
            } else {
                EXPECT_TRUE(shared.empty()) << a + 1 << " and " << b + 1;
            }
        }
    // The map: every covered cell holds a block, the Cell-RS wherever it meets the PDSCH; DC and
    // the uncovered used cells are free, the rest guards.
    ASSERT_TRUE(manager().update_resource_map());
    const auto& map = manager().get_resource_map();
    std::size_t held = 0;
    for (int32 s = 0; s < 140; ++s)
        for (int32 f = -256; f < 256; ++f) {
            const uint32 owner = map[s][f + 256];
            if (f < -150 || f > 150) {
                EXPECT_EQ(owner, ofdm::custom_ofdm_frame_map_t::k_guard_cell);
            } else if (all.count({s, f}) == 0) {
                EXPECT_EQ(owner, ofdm::custom_ofdm_frame_map_t::k_free_cell);
            } else {
                ++held;
                // Block numbers start at 1, so owner - 1 indexes cells. The owner must be a block
                // that actually lists the cell.
                EXPECT_TRUE(cells[owner - 1].count({s, f}) == 1) << s << " " << f;
                if (cells[2].count({s, f})) {
                    EXPECT_EQ(owner, 3u);
                }
            }
        }
    // held counts the covered cells found in the map. Matching the 41424 distinct cells means
    // every covered cell was found.
    EXPECT_EQ(held, 41424u);
}

TEST_F(CustomOfdmLteDownlink, ControlChannelsAndReferenceSignalsFillTheFirstSymbol)
{
    // Start runs through 0, 14, ..., 126, the first symbol of each subframe. Blocks 6 to 8 plus
    // every third position must give 300 distinct subcarriers, so together they hold each used
    // subcarrier exactly once.
    for (int32 start = 0; start < 140; start += 14) {
        std::vector<int32> used;
        for (int32 b : {6, 7, 8})
            for (const ofdm::custom_ofdm_resource_element_t& e : block(b).get_resource_element_list())
                if (e.symbol_index == start)
                    used.push_back(e.subcarrier_index);
        for (int32 index = -150; index <= 150; ++index)
            if (index != 0 && position_of(index) % 3 == 0)
                used.push_back(index);
        std::sort(used.begin(), used.end());
        EXPECT_EQ(std::adjacent_find(used.begin(), used.end()), used.end()) << start;
        EXPECT_EQ(used.size(), 300u) << start;
    }
}

// Everything the quick setup sets, as one comparable text.
std::string describe(const custom_ofdm_setting_t& setting)
{
    std::ostringstream out;
    // Seventeen significant digits print each double exactly, so even a last-bit change in a boost
    // or IQ value alters the text.
    out.precision(17);
    const ofdm::custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    out << basic.get_fft_length() << ' ' << basic.get_frame_symbol_number() << ' ' << basic.get_guard_lower_subcarrier()
        << ' ' << basic.get_guard_upper_subcarrier() << ' ' << basic.get_system_sample_frequency() << ' '
        << basic.get_cyclic_prefix_default_length() << ' ' << basic.get_cyclic_prefix_length_config().size() << ' '
        << setting.get_power_reference_type() << ' ' << setting.get_cfr_filter_mask().size() << '\n';
    for (const custom_ofdm_resource_block_t& b : setting.get_resource_manager().get_resource_block_list()) {
        out << b.name << ' ' << b.enable << ' ' << b.get_block_type() << ' ' << b.get_payload_type() << ' '
            << b.get_bit_pattern_type() << ' ' << b.get_modulation_type() << ' ' << b.get_boost_level() << ' '
            << b.get_rotation_phase() << ' ' << b.get_mapping_order() << ' ' << b.get_symbol_index_list_string() << ' '
            << b.get_subcarrier_index_list_string() << ' ' << b.get_resource_element_list().size() << ' ';
        for (const iq_t& v : b.get_payload_iq_data())
            out << v << ' ';
        out << '\n';
    }
    return out.str();
}

TEST_F(CustomOfdmLteDownlink, RunningItTwiceGivesTheSameConfiguration)
{
    const std::string once = describe(setting);
    // A second run on the same setting must not add blocks or change values.
    setting.setup_lte_downlink();
    EXPECT_EQ(describe(setting), once);
    // The fresh setting gets neither preset nor reset_baseband_setting. Matching it shows that
    // setup_lte_downlink sets every field describe covers, whatever the earlier state.
    custom_ofdm_setting_t fresh;
    fresh.setup_lte_downlink();
    EXPECT_EQ(describe(fresh), once);
}

} // namespace
