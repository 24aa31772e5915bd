// BR/EDR recall: a ".state" file saved and recalled through the protocol factory gives back the
// same section, the same samples and the same ".ARB" bytes; hostile sections stay bounded.
#include "br_edr_generation_support.h"
#include "br_edr_section_support.h"
#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

// What this thread allocates while a heap_budget_t counts it. A hostile number or text must not
// drive the loader's loops or its memory: each pass of a loop it drove would allocate, and past
// the budget an allocation fails as out of memory does, so that such a loop ends at once.
namespace {
// Running totals and their caps. The totals only grow, because operator delete never subtracts.
struct heap_count_t {
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    std::size_t max_allocations = 0;
    std::size_t max_bytes = 0;
};
// Only the test thread's allocations are counted, and only while this points at a count; null
// means no counting.
thread_local heap_count_t* t_heap_count = nullptr;
} // namespace

// Replaces the global operator new for the whole test binary. With no count installed it only
// forwards to malloc.
void* operator new(std::size_t size)
{
    if (heap_count_t* count = t_heap_count) {
        // Writing the test as size > max_bytes - bytes avoids overflowing bytes + size. bytes
        // never exceeds max_bytes because every accepted allocation passes this check.
        if (count->allocations >= count->max_allocations || size > count->max_bytes - count->bytes)
            throw std::bad_alloc();
        ++count->allocations;
        count->bytes += size;
    }
    // malloc(0) may return null, so a zero-size request asks for one byte and a successful new
    // never returns null.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    // Both delete forms pair with the malloc above; the sized form ignores its size.
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace br_edr_test;
using dsq::lib_iq_data_arr_t;
using setting_t = dsq::br_edr_payload_setting_t;
// Plan values passed to set_plan: the multiple-packet distribution and payload data types 1 and 2.
constexpr int M = setting_t::k_multiple_packet;
constexpr int PN15 = 1;
constexpr int USER = 2;

std::string file_bytes(const std::string& path)
{
    // Read in binary mode, so the byte comparison of two files sees every byte as written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves cfg alone as a ".state" file and recalls it through the factory.
std::unique_ptr<cfg_t> recall(cfg_t& cfg, const std::string& path)
{
    dsq::protocol_state_file_t saved;
    saved.file_name = path;
    // The saved file holds this configuration alone; the list points at the caller's cfg and does
    // not own it.
    saved.cfg_list = {&cfg};
    if (!saved.save_state_file())
        return nullptr;
    dsq::protocol_state_file_t record;
    record.file_name = path;
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = record.load_state_file(dsq::create_protocol_config); });
    if (!ok || record.cfg_list.size() != 1)
        return nullptr;
    // Of the loaded object, only a cfg_t is handed back. When the cast yields null, the record's
    // own clear_cfg_list deals with the entry.
    std::unique_ptr<cfg_t> recalled(dynamic_cast<cfg_t*>(record.cfg_list[0]));
    if (!recalled)
        record.clear_cfg_list();
    // The list is emptied so that the unique_ptr is the only holder of the returned object.
    record.cfg_list.clear();
    return recalled;
}

void toggle_padding(cfg_t& c)
{
    setting_t plan = c.get_payload_setting();
    // Switches the padding packet count between 0 and 1; any nonzero count becomes 0.
    plan.payload_num_of_padding_packets = !plan.payload_num_of_padding_packets;
    c.set_payload_setting(plan);
}

struct round_trip_t {
    const char* name;
    std::function<void(cfg_t&)> setup;
};

const round_trip_t k_round_trips[] = {
    {"defaults", [](cfg_t&) {}},
    {"dm1_with_one_byte",
     [](cfg_t& c) {
         select(c, {"DM1", BR, ACL, 3});
         c.set_user_payload_length(1);
     }},
    {"total_symbols_set_directly",
     [](cfg_t& c) {
         select(c, {"DH3", BR, ACL, 11});
         c.set_total_symbol_num(1000);
     }},
    {"edr_3dh5_all_data",
     [](cfg_t& c) {
         select(c, {"3-DH5", EDR, ACL, 15});
         c.set_packet_data_type(1);
         c.set_bursting_active(false);
     }},
    {"multiple_pn15_padding_forced",
     [](cfg_t& c) {
         c.set_bursting_active(false);
         set_plan(c, M, PN15, false, 5000);
         toggle_padding(c);
     }},
    {"multiple_user_bits_padding_forced",
     [](cfg_t& c) {
         c.set_bursting_active(false);
         select(c, {"DM1", BR, ACL, 3});
         c.set_user_defined_bits("1011001110001111010");
         set_plan(c, M, USER, false, 700);
         toggle_padding(c);
         c.set_user_payload_length(9);
     }},
    {"multiple_plan_as_long_as_one_packet",
     [](cfg_t& c) {
         c.set_bursting_active(false);
         set_plan(c, M, 0, false, 80);
         c.set_user_payload_length(10); // one packet carries the 80 bits of the plan
     }},
    {"hopping_by_kernel",
     [](cfg_t& c) {
         c.set_bursting_active(false);
         set_plan(c, M, 0, false, 2000);
         c.set_bd_addr(0x9E8B33ABCDEFull);
         c.set_frequency_hopping_state(true);
         c.set_hop_clk_state(123456);
     }},
    {"hopping_by_user_sequence",
     [](cfg_t& c) {
         c.set_bursting_active(false);
         set_plan(c, M, 0, false, 2000);
         c.set_frequency_hopping_state(true);
         c.set_hop_selection(1);
         c.set_user_hop_sequence({3, 70, 12, 40});
     }},
    {"hopping_switched_off_after_editing",
     [](cfg_t& c) {
         c.set_hop_channel(40);
         c.set_frequency_hopping_state(true);
         c.set_hop_clk_state(777);
         c.set_hop_selection(1);
         c.set_user_hop_sequence({5, 6});
         c.set_frequency_hopping_state(false);
     }},
    {"odd_dirty_sets",
     [](cfg_t& c) {
         auto sets = c.get_dirty_transmitter_params();
         // Values with long decimal forms and values near the bounds check that the saved text
         // keeps enough precision to read back identically.
         sets[0] = {true, 123457, 1.0 / 3.0, -49};
         sets[1].state = false;
         sets[4] = {true, -199999, 0.9499999, 50};
         sets[7].state = false;
         c.set_dirty_transmitter_params(sets);
         c.set_dirty_transmitter_state(true);
         c.set_number_of_packets_per_set(2);
     }},
    {"drift_offset_and_power",
     [](cfg_t& c) {
         select(c, {"2-DH1", EDR, ACL, 4});
         c.set_frequency_drift_state(true);
         c.set_frequency_drift_type(1);
         c.set_frequency_drift_deviation(25000);
         c.set_frequency_drift_rate(500);
         c.set_frequency_offset(-12345);
         c.set_modulation_index(0.3123456789);
         // Many-digit reals check the same precision for the impairment settings.
         c.set_relative_power(-2.718281828);
         c.set_power_ramp(3);
         c.set_power_settling(11);
     }},
    {"iq_inverted_with_fhs",
     [](cfg_t& c) {
         select(c, {"FHS", BR, ACL, 2});
         c.set_iq_map(1);
         c.set_oversampling_ratio(7);
         c.set_fhs_class_of_device(0x5A020C);
         c.set_fhs_clk(0x1234567);
         c.set_fhs_eir(true);
         c.set_fhs_sr(2);
         c.set_fhs_page_scan_mode(5);
         c.set_lt_addr(5);
         c.set_seqn(true);
         c.set_data_whitening(true);
     }},
    {"name_with_markup_and_commas", [](cfg_t& c) { c.set_waveform_name("R&D <br>, \"edr\" 'x'"); }},
};

void PrintTo(const round_trip_t& c, std::ostream* os)
{
    *os << c.name;
}

class br_edr_round_trip : public ::testing::TestWithParam<round_trip_t> {};

TEST_P(br_edr_round_trip, recall_gives_the_same_section_samples_and_file)
{
    brimvale_test::temp_dir_t folder;
    // Two folders let both files share the name wave.ARB, so the two files can be compared byte
    // for byte.
    std::filesystem::create_directory(folder.file("a"));
    std::filesystem::create_directory(folder.file("b"));
    cfg_t cfg;
    // Setup may print, so its output is captured.
    brimvale_test::capture_stdout([&] { GetParam().setup(cfg); });
    const std::string saved = saved_xml(cfg);
    const std::unique_ptr<cfg_t> recalled = recall(cfg, folder.file("wave.state"));
    ASSERT_TRUE(recalled);
    // The recalled configuration must save exactly the XML the original saved.
    EXPECT_EQ(saved, saved_xml(*recalled));

    lib_iq_data_arr_t original;
    lib_iq_data_arr_t again;
    bool ok = false;
    brimvale_test::capture_stdout([&] {
        ok = cfg.generate_iq_data(original) && recalled->generate_iq_data(again) &&
             cfg.save_waveform_file(folder.file("a/wave.ARB")) &&
             recalled->save_waveform_file(folder.file("b/wave.ARB"));
    });
    ASSERT_TRUE(ok);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(original == again);
    const std::string bytes = file_bytes(folder.file("a/wave.ARB"));
    // The file must hold more than four bytes per sample point.
    EXPECT_GT(bytes.size(), original.size() * 4);
    EXPECT_TRUE(bytes == file_bytes(folder.file("b/wave.ARB")));
}

INSTANTIATE_TEST_SUITE_P(cases, br_edr_round_trip, ::testing::ValuesIn(k_round_trips),
                         [](const auto& info) { return std::string(info.param.name); });

// Every packet type at its own default lengths, and at its shortest payload, reads back.
TEST(br_edr_recall, every_packet_type_and_its_lengths_read_back)
{
    for (const selection_t& type : every_packet_type()) {
        for (const bool shortest : {false, true}) {
            cfg_t cfg;
            select(cfg, type);
            // A payload length of 0 becomes each type's shortest allowed payload through the
            // setter's clamp.
            if (shortest)
                cfg.set_user_payload_length(0);
            const section_t s(cfg);
            cfg_t loaded;
            bool ok = false;
            brimvale_test::capture_stdout([&] { ok = loaded.load_state(s.element); });
            ASSERT_TRUE(ok);
            EXPECT_EQ(s.xml(), saved_xml(loaded)) << type.name << (shortest ? " shortest" : "");
        }
    }
}

// ---- Hostile sections ---------------------------------------------------------------------------

struct hostile_t {
    // loads is whether load_state is expected to accept the edited section.
    const char* name;
    std::function<void(section_t&)> edit;
    bool loads;
};

const hostile_t k_hostile[] = {
    {"set_count_of_2_64_minus_1",
     [](section_t& s) { s.set("DirtyTransmitterNode/DirtyTransmitterParamSize", "18446744073709551615"); }, true},
    {"millions_of_commas_in_a_set",
     [](section_t& s) { s.set("DirtyTransmitterNode/DirtyTransmitterParam2", std::string(4000000, ',')); }, true},
    {"millions_of_commas_in_the_hop_sequence",
     [](section_t& s) { s.set("FrequencyHoppingNode/UserHopSequence", std::string(4000000, ',')); }, false},
    {"tens_of_megabytes_of_user_bits",
     [](section_t& s) { s.set("PacketSetupNode/UserDefinedBits", std::string(20u << 20, '1')); }, false},
    {"huge_numbers_everywhere",
     [](section_t& s) {
         for (const char* path :
              {"PacketSetupNode/TotalSymbolNum", "PacketSetupNode/UserPayloadLength", "PacketSetupNode/BdAddr",
               "PacketSetupNode/PayloadSettingNode/PayloadLength", "PacketSetupNode/PayloadSettingNode/PayloadNumOfFullPackets",
               "DirtyTransmitterNode/NumberOfPacketsPerSet", "WaveformSetupNode/BasicSetupNode/OversamplingRatio"})
             s.set(path, "184467440737095516159999");
         // Every field of one dirty set out of range, including 1e999, which overflows a double.
         s.set("DirtyTransmitterNode/DirtyTransmitterParam0", "99999999999999,-99999999999999,1e999,-9999999999");
     },
     true},
    {"nan_reals",
     [](section_t& s) {
         s.set("ImpaimentsNode/ModulationIndex", "nan");
         s.set("ImpaimentsNode/RelativePower", "-nan");
         s.set("PacketSetupNode/PayloadSettingNode/PayloadRepetition", "nan");
         s.set("DirtyTransmitterNode/DirtyTransmitterParam1", "1,0,nan,0");
         s.set("DirtyTransmitterNode/DirtyTransmitterParam2", "1,0,inf,0");
     },
     true},
};

void PrintTo(const hostile_t& c, std::ostream* os)
{
    *os << c.name;
}

// Counts what this thread allocates in fn, up to the given bounds (past them, bad_alloc).
heap_count_t count_heap(const std::function<void()>& fn, std::size_t max_allocations = SIZE_MAX,
                        std::size_t max_bytes = SIZE_MAX)
{
    // Installs the count for fn alone, and clears it on both return and exception, so the
    // bad_alloc a cap throws does not leave later allocations counted.
    heap_count_t count;
    count.max_allocations = max_allocations;
    count.max_bytes = max_bytes;
    t_heap_count = &count;
    try {
        fn();
    } catch (...) {
        t_heap_count = nullptr;
        throw;
    }
    t_heap_count = nullptr;
    return count;
}

// The allocations and bytes of loading an ordinary section (the one cfg saves).
heap_count_t ordinary_load(cfg_t& cfg)
{
    const section_t ordinary(cfg);
    cfg_t loaded;
    heap_count_t count;
    // The count covers only load_state; capturing the output happens outside it.
    brimvale_test::capture_stdout([&] { count = count_heap([&] { EXPECT_TRUE(loaded.load_state(ordinary.element)); }); });
    return count;
}

class br_edr_hostile : public ::testing::TestWithParam<hostile_t> {};

TEST_P(br_edr_hostile, stays_bounded_and_a_refusal_changes_nothing)
{
    cfg_t fresh;
    section_t s(fresh);
    GetParam().edit(s);
    cfg_t cfg;
    cfg.set_lt_addr(5);
    const std::string before = saved_xml(cfg);
    // Bounded: no more allocations and bytes than a few ordinary loads take (a loop driven by a
    // hostile count or a copy of a hostile text would pass both, and fail here as out of memory).
    const heap_count_t ordinary = ordinary_load(cfg);
    ASSERT_GT(ordinary.allocations, 0u);
    bool ok = false;
    const std::string out = brimvale_test::capture_stdout(
        [&] { count_heap([&] { ok = cfg.load_state(s.element); }, 4 * ordinary.allocations, 4 * ordinary.bytes); });
    // The load result must match the case, and the printed output is shown if it does not.
    ASSERT_EQ(GetParam().loads, ok) << out;
    if (!ok) {
        EXPECT_EQ(before, saved_xml(cfg));
        // A refusal prints exactly one report line and leaves the settings as they were.
        EXPECT_EQ(1u, brimvale_test::split_lines(out).size()) << out;
        EXPECT_NE(std::string::npos, out.find("cfg_bluetooth_br_edr_t::load_state Report: ")) << out;
        EXPECT_EQ(std::string::npos, out.find("Out of memory")) << "refused by the heap bound, not by the loader";
        return;
    }
    // Whatever was read, the settings are finite and in bounds, and read back as saved.
    EXPECT_GE(cfg.get_modulation_index(), 0.05);
    EXPECT_LE(cfg.get_modulation_index(), 0.95);
    EXPECT_LE(std::abs(cfg.get_relative_power()), 10.0);
    for (const auto& set : cfg.get_dirty_transmitter_params()) {
        EXPECT_GE(set.modulation_index, 0.05);
        EXPECT_LE(set.modulation_index, 0.95);
    }
    // The loaded settings must themselves save and reload to the same XML.
    const section_t saved(cfg);
    cfg_t again;
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(again.load_state(saved.element)); });
    EXPECT_EQ(saved.xml(), saved_xml(again));
}

INSTANTIATE_TEST_SUITE_P(cases, br_edr_hostile, ::testing::ValuesIn(k_hostile),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
