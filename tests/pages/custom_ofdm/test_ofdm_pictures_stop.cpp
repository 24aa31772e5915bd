// The resource pictures under a stop request, as the page's job builds them: stopped, the builders
// give empty results without a report and end soon after the request, wherever it lands; under a request never
// raised they draw what they draw without one.
#include "ofdm_resource_grid_builder.h"
#include "ofdm_test_support.h"
#include "stop_test_support.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace brimvale_test;
using namespace ofdm_test;

namespace {

// A frame of symbols x subcarriers with the default blocks, its map built.
std::unique_ptr<cfg_t> frame_of(int symbols, int subcarriers)
{
    auto cfg = std::make_unique<cfg_t>();
    capture_stdout([&] {
        cfg->settings.set_fft_length(subcarriers);
        cfg->settings.set_frame_symbol_number(symbols);
    });
    EXPECT_TRUE(cfg->output.update_resource_map());
    return cfg;
}

// Both pictures of a frame, drawn as the page's job draws them.
struct pictures_t {
    ofdm_resource_grid_t mapping, modulation;
    std::vector<modulation_type_t> keys;
};

pictures_t draw(const cfg_t& cfg)
{
    pictures_t pictures;
    const auto& map = cfg.output.get_resource_map();
    const int fft = cfg.settings.get_fft_length();
    pictures.mapping = build_resource_grid(map, fft, mapping_items_of_blocks(cfg));
    pictures.modulation = build_resource_grid(map, fft, modulation_items_of_blocks(cfg, pictures.keys));
    return pictures;
}

bool is_empty(const ofdm_resource_grid_t& grid)
{
    return grid.get_symbols() == 0 && grid.get_subcarriers() == 0;
}

bool same_cells(const ofdm_resource_grid_t& a, const ofdm_resource_grid_t& b)
{
    if (a.get_symbols() != b.get_symbols() || a.get_subcarriers() != b.get_subcarriers() ||
        a.get_top_item() != b.get_top_item())
        return false;
    for (int s = 0; s < a.get_symbols(); ++s)
        if (std::memcmp(a.row(s), b.row(s), std::size_t(a.get_subcarriers())) != 0)
            return false;
    return true;
}

TEST(ofdm_pictures_stop, stopped_builders_give_nothing_and_an_unraised_request_changes_nothing)
{
    const std::unique_ptr<cfg_t> cfg = frame_of(40, 256);
    const pictures_t plain = draw(*cfg);
    ASSERT_FALSE(is_empty(plain.mapping));
    ASSERT_FALSE(plain.keys.empty());

    // Into what a regeneration has: the keys and grid storage of the pictures shown.
    pictures_t stopped = draw(*cfg);
    const std::vector<std::uint8_t> items = mapping_items_of_blocks(*cfg);
    const stopped_run_t run = run_with_stop_at_look(
        [&] {
            const auto& map = cfg->output.get_resource_map();
            const bool mapped = !mapping_items_of_blocks(*cfg).empty();
            const bool keyed = !modulation_items_of_blocks(*cfg, stopped.keys).empty() || !stopped.keys.empty();
            stopped.mapping = build_resource_grid(map, 256, items, std::move(stopped.mapping));
            return mapped || keyed || !is_empty(stopped.mapping);
        },
        0);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");

    dsq::lib_stop_request_t never;
    const dsq::lib_stop_scope_t scope(&never);
    const pictures_t again = draw(*cfg);
    EXPECT_TRUE(same_cells(again.mapping, plain.mapping));
    EXPECT_TRUE(same_cells(again.modulation, plain.modulation));
    EXPECT_EQ(again.keys, plain.keys);
}

// A frame of 400 x 4096 cells: stopped before its start, at its first look, at looks spread over
// it and at its last, the drawing never gives both pictures (none when stopped before its start;
// the job drops them all), says nothing and looks at its request only its few unwinding times more
// (a builder that went on would look at every row block left).
TEST(ofdm_pictures_stop, a_drawing_stopped_anywhere_ends_soon_with_no_picture)
{
    const std::unique_ptr<cfg_t> cfg = frame_of(400, 4096);
    pictures_t pictures;
    const auto work = [&] {
        pictures = draw(*cfg);
        return !is_empty(pictures.mapping) && !is_empty(pictures.modulation);
    };
    const stopped_run_t full = run_counting_looks(work);
    ASSERT_TRUE(full.result);
    ASSERT_FALSE(is_empty(pictures.modulation));
    ASSERT_GE(full.looks, 8u);
    for (const std::uint64_t look : stop_looks(full.looks, 6)) {
        SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
        const stopped_run_t run = run_with_stop_at_look(work, look);
        EXPECT_TRUE(stopped_quietly(run));
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        if (look == 0) {
            EXPECT_TRUE(is_empty(pictures.mapping));
            EXPECT_TRUE(is_empty(pictures.modulation));
        }
    }
}

} // namespace
