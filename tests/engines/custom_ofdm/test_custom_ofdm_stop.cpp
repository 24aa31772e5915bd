// A custom OFDM generation under a stop request, as a page's job runs it: it ends soon after the
// request, reports nothing, keeps no result, no failure reason and the user's own data, calls
// nobody back, and the next generation without a stop gives exactly the samples of a
// configuration that was never stopped. Each stop lands at a counted look of the work at its
// request: before the start, at the first look, at looks spread over the run and at the last one.
#include "cfg_custom_ofdm.h"
#include "custom_ofdm_resource_block.h"
#include "custom_ofdm_section_support.h"
#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
namespace ofdm = dsq::custom_ofdm_mod;
using setup_t = std::function<void(cfg_custom_ofdm_t&)>;

constexpr std::size_t k_block_samples = std::size_t{1} << 16;

void quick_setup(cfg_custom_ofdm_t& cfg, bool lte, int32 frames)
{
    cfg.update.reset_baseband_setting();
    if (lte)
        cfg.update.setup_lte_downlink();
    else
        cfg.update.setup_64_point_ofdm();
    cfg.baseband.set_waveform_frame_number(frames);
}

// The LTE downlink layout over its first subframe (14 symbols) only: every kind of its blocks at a
// tenth of the samples.
void lte_subframe(cfg_custom_ofdm_t& cfg, int32 frames)
{
    quick_setup(cfg, true, frames);
    cfg.settings.set_frame_symbol_number(14);
}

// A layout of the user's own: pilots and a 64QAM data block with DFT spreading over N x S cells
// at ratio R, an initial phase, two carriers (fixed phases) and the mirror; with a transition
// window, or without one. With filters, the baseband filter too, and without a window the
// crest-factor reduction and the half-subcarrier shift.
void custom_layout(cfg_custom_ofdm_t& cfg, int32 fft, int32 symbols, int32 ratio, int32 frames, bool windowed,
                   bool filters = true)
{
    cfg.update.reset_baseband_setting();
    cfg.settings.set_fft_length(fft);
    cfg.settings.set_frame_symbol_number(symbols);
    cfg.baseband.set_oversampling_ratio(ratio);
    cfg.baseband.set_waveform_frame_number(frames);
    while (cfg.resources.get_block_count() > 0) {
        cfg.resources.set_current_block_index(1);
        cfg.resources.remove_resource_block();
    }
    const std::string all_symbols = "0:" + std::to_string(symbols - 1);
    const std::string used = std::to_string(-fft * 3 / 8) + ":" + std::to_string(fft * 3 / 8);
    cfg.resources.add_resource_block(ofdm::k_block_pilot);
    EXPECT_TRUE(cfg.resources.set_block_symbol_index_list(1, all_symbols));
    EXPECT_TRUE(cfg.resources.set_block_subcarrier_index_list(1, "-7,7"));
    cfg.resources.add_resource_block(ofdm::k_block_data);
    EXPECT_TRUE(cfg.resources.set_block_symbol_index_list(2, all_symbols));
    EXPECT_TRUE(cfg.resources.set_block_subcarrier_index_list(2, used));
    EXPECT_TRUE(cfg.resources.set_block_modulation_type(2, 5));
    EXPECT_TRUE(cfg.resources.set_block_dft_spread_enable(2, true));
    cfg.settings.set_baseband_filter_enable(filters);
    cfg.settings.set_initial_phase(30.0);
    cfg.baseband.set_multicarrier_enable(true);
    cfg.baseband.set_multicarrier_phase_random(false); // random phases never repeat
    EXPECT_TRUE(cfg.baseband.set_multicarrier_frequency_offsets({-2e6, 3e6}));
    cfg.baseband.set_mirror_spectrum_enable(true);
    if (windowed) {
        cfg.settings.set_window_beta(0.03);
        return;
    }
    cfg.settings.set_window_beta(0.0);
    cfg.baseband.set_cfr_enable(filters);
    cfg.settings.set_half_subcarrier_shift_enable(filters);
}

struct kind_t {
    const char* name;
    setup_t setup;
};

// Every kind of generation, at a few frames of some ten thousand samples.
std::vector<kind_t> small_kinds()
{
    return {
        {"WLAN 802.11a", [](cfg_custom_ofdm_t& c) { quick_setup(c, false, 3); }},
        {"LTE downlink, a subframe", [](cfg_custom_ofdm_t& c) { lte_subframe(c, 2); }},
        {"custom, windowed", [](cfg_custom_ofdm_t& c) { custom_layout(c, 256, 40, 2, 3, true); }},
        {"custom, CFR and shift", [](cfg_custom_ofdm_t& c) { custom_layout(c, 128, 30, 2, 2, false); }},
    };
}

// Made and set up quietly (setters may report what they derive).
std::unique_ptr<cfg_custom_ofdm_t> make_cfg(const setup_t& setup)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg;
    brimvale_test::capture_stdout([&] {
        cfg = std::make_unique<cfg_custom_ofdm_t>();
        setup(*cfg);
    });
    return cfg;
}

std::function<bool()> generation_of(cfg_custom_ofdm_t& cfg)
{
    return [&cfg] { return cfg.output.generate_waveform(); };
}

// The whole waveform of a generation without a stop, which must succeed quietly.
lib_iq_data_arr_t waveform_of(cfg_custom_ofdm_t& cfg)
{
    lib_iq_data_arr_t samples;
    EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg.output.generate_waveform()); }), "");
    EXPECT_TRUE(cfg.output.get_waveform_iq_data(samples));
    return samples;
}

// The stops of a run of total looks: before the start, the first, spread ones and the last.
std::vector<std::uint64_t> stop_looks(std::uint64_t total, std::size_t spread = 6)
{
    std::vector<std::uint64_t> looks = spread_looks(total, spread);
    looks.insert(looks.begin(), 0);
    return looks;
}

// The work stopped at its look numbered look, with the configuration's change callback watched:
// a stopped generation changes nothing the page sees, so it calls nobody back.
stopped_run_t stop_at(cfg_custom_ofdm_t& cfg, const std::function<bool()>& work, std::uint64_t look)
{
    int calls = 0;
    cfg.set_callback([&calls](bool) { ++calls; });
    const std::uint64_t changes = cfg.get_change_count();
    const bool modified = cfg.is_modified();
    const stopped_run_t run = run_with_stop_at_look(work, look);
    cfg.set_callback(nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cfg.get_change_count(), changes);
    EXPECT_EQ(cfg.is_modified(), modified);
    EXPECT_TRUE(run.requested);
    EXPECT_GE(run.raised_at, look); // of looks racing on several threads, a later one may raise it
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    if (look != 0) {
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
    }
    return run;
}

// What a stopped generation must leave: no result, no reason.
void expect_nothing_left(cfg_custom_ofdm_t& cfg)
{
    EXPECT_FALSE(cfg.output.is_waveform_generated());
    EXPECT_EQ(cfg.output.get_last_failure(), "");
    lib_iq_data_arr_t left{{1.0, 1.0}};
    EXPECT_FALSE(cfg.generate_iq_data(left));
    EXPECT_FALSE(cfg.output.get_waveform_iq_data(left));
    EXPECT_TRUE(left.empty());
}

// A generation of a new configuration without a stop: its looks and its waveform.
struct reference_t {
    stopped_run_t run;
    lib_iq_data_arr_t waveform;
};

// after_one: the looks of a second generation, after a complete one.
reference_t reference_of(const setup_t& setup, bool after_one = false)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(setup);
    if (after_one)
        waveform_of(*cfg);
    reference_t reference;
    reference.run = run_counting_looks(generation_of(*cfg));
    EXPECT_TRUE(reference.run.result);
    EXPECT_EQ(reference.run.output, "");
    EXPECT_FALSE(reference.run.requested);
    EXPECT_TRUE(cfg->output.get_waveform_iq_data(reference.waveform));
    EXPECT_FALSE(reference.waveform.empty());
    return reference;
}

// Stops that land anywhere in a short generation (grid, symbols, filter, carriers, frames), of a
// new configuration and of one that has a complete generation: each ends the generation cleanly,
// and the next one equals a new configuration's.
TEST(CustomOfdmStop, StoppedAtAnyLookLeavesNothingAndTheNextGenerationEqualsAFreshOne)
{
    for (const kind_t& kind : small_kinds()) {
        SCOPED_TRACE(kind.name);
        const reference_t reference = reference_of(kind.setup);
        ASSERT_GT(reference.run.looks, 1u);
        for (const std::uint64_t look : stop_looks(reference.run.looks)) {
            SCOPED_TRACE("new, stopped at look " + std::to_string(look) + " of " + std::to_string(reference.run.looks));
            std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
            stop_at(*cfg, generation_of(*cfg), look);
            expect_nothing_left(*cfg);
            EXPECT_TRUE(waveform_of(*cfg) == reference.waveform);
        }
        // One configuration, each stop after a complete generation (the one that follows the
        // stop before).
        const reference_t again = reference_of(kind.setup, true);
        EXPECT_TRUE(again.waveform == reference.waveform);
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        EXPECT_TRUE(waveform_of(*cfg) == reference.waveform);
        for (const std::uint64_t look : stop_looks(again.run.looks)) {
            SCOPED_TRACE("after a generation, stopped at look " + std::to_string(look) + " of " +
                         std::to_string(again.run.looks));
            stop_at(*cfg, generation_of(*cfg), look);
            expect_nothing_left(*cfg);
            EXPECT_TRUE(waveform_of(*cfg) == reference.waveform);
        }
    }
}

// A frame copy (an LTE frame: 307 k samples, copied a block at a time) stopped anywhere gives
// nothing and keeps the waveform.
TEST(CustomOfdmStop, AStoppedFrameCopyGivesNothingAndKeepsTheWaveform)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg([](cfg_custom_ofdm_t& c) { quick_setup(c, true, 2); });
    const lib_iq_data_arr_t waveform = waveform_of(*cfg);
    lib_iq_data_arr_t frame;
    const stopped_run_t full = run_counting_looks([&] { return cfg->generate_iq_data(frame); });
    ASSERT_TRUE(full.result);
    ASSERT_GE(full.looks, frame.size() / k_block_samples);
    ASSERT_GT(frame.size(), 2 * k_block_samples);

    for (const std::uint64_t look : stop_looks(full.looks)) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
        lib_iq_data_arr_t copy{{1.0, 0.0}};
        stop_at(*cfg, [&] { return cfg->generate_iq_data(copy); }, look);
        EXPECT_TRUE(copy.empty());
        EXPECT_TRUE(cfg->output.is_waveform_generated());
        ASSERT_TRUE(cfg->generate_iq_data(copy));
        EXPECT_TRUE(copy == frame);
        lib_iq_data_arr_t all;
        ASSERT_TRUE(cfg->output.get_waveform_iq_data(all));
        EXPECT_TRUE(all == waveform);
    }
}

// The pictures job rebuilds the resource map: a build stopped anywhere leaves no map, and the next
// build equals a new configuration's.
TEST(CustomOfdmStop, AStoppedResourceMapBuildLeavesNoMap)
{
    for (const kind_t& kind : small_kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> fresh = make_cfg(kind.setup);
        const stopped_run_t full = run_counting_looks([&] { return fresh->output.update_resource_map(); });
        ASSERT_TRUE(full.result);
        ASSERT_GT(full.looks, 0u);
        for (const std::uint64_t look : stop_looks(full.looks)) {
            SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
            std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
            ASSERT_TRUE(cfg->output.update_resource_map());
            stop_at(*cfg, [&] { return cfg->output.update_resource_map(); }, look);
            EXPECT_FALSE(cfg->output.is_resource_map_valid());
            ASSERT_TRUE(cfg->output.update_resource_map());
            EXPECT_TRUE(cfg->output.get_resource_map() == fresh->output.get_resource_map());
        }
    }
}

// Generations of many blocks of samples, frames or symbols, stopped at looks spread over the run:
// each ends soon after the request, counted (stop_at: no more looks answered "stop" than the
// unwinding steps make; a loop that went on would look again at each block, frame or symbol
// left), and the generation after the stops equals the first one. Every stopped run starts as a
// stopped one leaves the configuration: without the buffers a complete generation keeps.
TEST(CustomOfdmStop, LargeGenerationsEndSoonAfterTheRequest)
{
    const std::vector<kind_t> kinds = {
        // A frame of 8 symbols repeated 100 times: a look a frame.
        {"WLAN 802.11a, 100 short frames",
         [](cfg_custom_ofdm_t& c) {
             quick_setup(c, false, 100);
             c.settings.set_frame_symbol_number(8);
         }},
        // The frame repeated: 614 k samples, 9 blocks.
        {"LTE downlink, 2 frames", [](cfg_custom_ofdm_t& c) { quick_setup(c, true, 2); }},
        // One frame of 300 k samples, its symbols one by one through the window.
        {"custom, windowed", [](cfg_custom_ofdm_t& c) { custom_layout(c, 1024, 30, 8, 1, true, false); }},
        // Symbols in parallel, two frames of 150 k samples.
        {"custom, in place", [](cfg_custom_ofdm_t& c) { custom_layout(c, 512, 60, 4, 2, false, false); }},
        // The crest-factor reduction's passes over a frame of 98 blocks of 100 samples.
        {"custom, CFR",
         [](cfg_custom_ofdm_t& c) {
             custom_layout(c, 128, 30, 2, 1, false);
             c.baseband.set_cfr_block_size(100);
         }},
    };
    for (const kind_t& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        const auto start_bare = [&] { run_with_stop_at_look(generation_of(*cfg), 0); };
        lib_iq_data_arr_t frame;
        const lib_iq_data_arr_t waveform = waveform_of(*cfg);
        ASSERT_TRUE(cfg->generate_iq_data(frame));
        start_bare();
        const stopped_run_t full = run_counting_looks(generation_of(*cfg));
        ASSERT_TRUE(full.result);
        // At least a look a block and a look a frame: the loops look between their blocks and frames.
        ASSERT_GE(full.looks, waveform.size() / k_block_samples);
        ASSERT_GE(full.looks, static_cast<std::uint64_t>(cfg->baseband.get_waveform_frame_number()));
        ASSERT_GT(full.looks, 2 * k_looks_after_stop_max);
        for (const std::uint64_t look : spread_looks(full.looks, 8)) {
            SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
            start_bare();
            stop_at(*cfg, generation_of(*cfg), look);
            expect_nothing_left(*cfg);
        }
        EXPECT_TRUE(waveform_of(*cfg) == waveform);
        lib_iq_data_arr_t again;
        ASSERT_TRUE(cfg->generate_iq_data(again));
        EXPECT_TRUE(again == frame);
    }
}

// The user's own data: the data block's bits (user-defined pattern) and the pilot block's values.
std::vector<std::uint8_t> user_bits(std::size_t count)
{
    std::vector<std::uint8_t> bits(count);
    std::uint32_t state = 0x2545f491u; // no PN sequence: a pattern that only the user set
    for (std::uint8_t& bit : bits) {
        state = state * 1664525u + 1013904223u;
        bit = static_cast<std::uint8_t>(state >> 31);
    }
    return bits;
}

void user_data_layout(cfg_custom_ofdm_t& cfg)
{
    custom_layout(cfg, 64, 8, 2, 2, true);
    EXPECT_TRUE(cfg.resources.set_block_bit_pattern_type(2, ofdm::k_pattern_user_defined));
    const std::size_t elements = cfg.resources.get_block_resource_element_list(2).size();
    const int32 bits = ofdm::custom_ofdm_common_t::get_bits_per_symbol(cfg.resources.get_block_modulation_type(2));
    EXPECT_TRUE(cfg.resources.set_block_payload_bit_data(2, user_bits(elements * static_cast<std::size_t>(bits))));
    EXPECT_TRUE(cfg.resources.set_block_payload_type(1, ofdm::k_payload_iq_value));
    lib_iq_data_arr_t values;
    for (std::size_t i = 0; i < cfg.resources.get_block_resource_element_list(1).size(); ++i)
        values.emplace_back(i % 3 == 0 ? 1.0 : -1.0, i % 2 == 0 ? 0.5 : -0.5);
    EXPECT_TRUE(cfg.resources.set_block_payload_iq_data(1, values));
}

// What the editor shows and the saved state holds of the user's data: the data block's bits and
// the pilot block's values.
struct user_data_t {
    std::vector<std::uint8_t> bits;
    lib_iq_data_arr_t values;
    std::string saved_bits;
    std::string saved_values;
};

std::string saved_block_text(const pugi::xml_document& document, int index, const char* element)
{
    pugi::xml_node block = custom_ofdm_section::section_of(document).child("ResourceBlockList").child("ResourceBlock");
    for (int i = 1; i < index; ++i)
        block = block.next_sibling("ResourceBlock");
    return block.child(element).text().as_string();
}

user_data_t user_data_of(cfg_custom_ofdm_t& cfg)
{
    const std::unique_ptr<pugi::xml_document> document = custom_ofdm_section::section_document(cfg);
    return {cfg.resources.get_block_payload_bit_data(2), cfg.resources.get_block_payload_iq_data(1),
            saved_block_text(*document, 2, "ResourceBlockPayloadBitData"),
            saved_block_text(*document, 1, "ResourceBlockPayloadIqData")};
}

void expect_same_user_data(const user_data_t& data, const user_data_t& expected)
{
    EXPECT_TRUE(data.bits == expected.bits);
    EXPECT_TRUE(data.values == expected.values);
    EXPECT_EQ(data.saved_bits, expected.saved_bits);
    EXPECT_EQ(data.saved_values, expected.saved_values);
}

// A generation stopped at any of its looks (among them those inside the blocks' data generation)
// keeps the bits and values the user gave: the editor, the saved state and the next waveform
// still have them, and after the next generation the whole saved state is a fresh one's.
TEST(CustomOfdmStop, AStoppedGenerationKeepsTheUsersBitsAndValues)
{
    std::unique_ptr<cfg_custom_ofdm_t> fresh = make_cfg(user_data_layout);
    const user_data_t expected = user_data_of(*fresh);
    ASSERT_EQ(expected.bits, user_bits(expected.bits.size()));
    ASSERT_GT(expected.bits.size(), 100u);
    std::string bits_text;
    for (const std::uint8_t bit : expected.bits)
        bits_text += bit != 0 ? '1' : '0';
    ASSERT_EQ(expected.saved_bits, bits_text);
    ASSERT_FALSE(expected.saved_values.empty());
    EXPECT_FALSE(waveform_of(*fresh).empty());
    const std::string saved_after_generation = custom_ofdm_section::section_text(*fresh);
    const reference_t reference = reference_of(user_data_layout);
    // The generation looks once before its grid, then builds the grid (the blocks' data first):
    // a stop at each of those looks, and at looks spread over the rest.
    std::unique_ptr<cfg_custom_ofdm_t> grid_only = make_cfg(user_data_layout);
    const stopped_run_t grid = run_counting_looks([&] { return grid_only->files.get_resource_manager().update_iq_grid(); });
    ASSERT_TRUE(grid.result);
    ASSERT_GT(reference.run.looks, grid.looks + 1);
    std::vector<std::uint64_t> looks = spread_looks(reference.run.looks, 6);
    for (std::uint64_t look = 0; look <= grid.looks + 1; ++look)
        looks.push_back(look);

    for (const std::uint64_t look : looks) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(reference.run.looks));
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(user_data_layout);
        stop_at(*cfg, generation_of(*cfg), look);
        expect_nothing_left(*cfg);
        expect_same_user_data(user_data_of(*cfg), expected);
        EXPECT_TRUE(waveform_of(*cfg) == reference.waveform);
        expect_same_user_data(user_data_of(*cfg), expected);
        EXPECT_EQ(custom_ofdm_section::section_text(*cfg), saved_after_generation);
    }
}

// The blocks themselves: a data generation stopped at any look keeps the user's bits and values,
// and the next generation gives the points of a block that never stopped.
TEST(CustomOfdmStop, AStoppedBlockDataGenerationKeepsTheUsersData)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(user_data_layout);
    for (const ofdm::custom_ofdm_resource_block_t& source : cfg->resources.get_resource_block_list()) {
        SCOPED_TRACE(source.name);
        ofdm::custom_ofdm_resource_block_t fresh = source;
        const stopped_run_t full = run_counting_looks([&] { return fresh.generate_block_data(); });
        ASSERT_TRUE(full.result);
        ASSERT_FALSE(fresh.get_block_data().empty());
        for (const std::uint64_t look : stop_looks(full.looks)) {
            SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
            ofdm::custom_ofdm_resource_block_t block = source;
            const stopped_run_t run = run_with_stop_at_look([&] { return block.generate_block_data(); }, look);
            EXPECT_TRUE(stopped_quietly(run));
            EXPECT_TRUE(block.get_block_data().empty());
            EXPECT_TRUE(block.get_points_source() == source.get_points_source());
            EXPECT_TRUE(block.generate_block_data());
            EXPECT_TRUE(block.get_block_data() == fresh.get_block_data());
        }
    }
}

// A data block of 512 k cells with the user's bits: its points take 8 MB, the symbols they come
// from 2 MB.
ofdm::custom_ofdm_resource_block_t large_user_block()
{
    ofdm::custom_ofdm_resource_block_t block(ofdm::k_block_data);
    EXPECT_TRUE(block.set_symbol_index_list_string(512, "0:511"));
    EXPECT_TRUE(block.set_subcarrier_index_list_string(1024, "-512:511"));
    EXPECT_TRUE(block.set_modulation_type(5));
    block.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    const std::size_t bits = block.get_resource_element_list().size() *
                             static_cast<std::size_t>(ofdm::custom_ofdm_common_t::get_bits_per_symbol(5));
    EXPECT_TRUE(block.set_payload_bit_data(user_bits(bits)));
    return block;
}

// A block's data generation that runs out of memory (room for the symbols, none for the points)
// fails as such, keeps the user's bits, and the next generation gives the points of a block that
// never failed.
TEST(CustomOfdmUserData, ABlockDataGenerationOutOfMemoryKeepsTheUsersBits)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    const ofdm::custom_ofdm_resource_block_t source = large_user_block();
    ASSERT_EQ(source.get_resource_element_list().size(), std::size_t{1} << 19);
    ofdm::custom_ofdm_resource_block_t fresh = source;
    ASSERT_TRUE(fresh.generate_block_data());
    ASSERT_EQ(fresh.get_block_data().size(), source.get_resource_element_list().size());

    ofdm::custom_ofdm_resource_block_t block = source;
    bool generated = true;
    const std::string output = brimvale_test::capture_stdout([&] {
        const brimvale_test::address_space_limit_t limit(4ull << 20);
        generated = block.generate_block_data();
    });
    EXPECT_FALSE(generated);
    EXPECT_EQ(output, "custom_ofdm_resource_block_t::generate_block_data Report : Out of Memory!\n");
    EXPECT_TRUE(block.get_block_data().empty());
    EXPECT_TRUE(block.get_payload_bit_data() == source.get_payload_bit_data());
    EXPECT_TRUE(block.get_points_source() == source.get_points_source());
    ASSERT_TRUE(block.generate_block_data());
    EXPECT_TRUE(block.get_block_data() == fresh.get_block_data());
}

} // namespace
