#pragma once
// Generators keep things from one Update to the next (pulses, phase tables, preambles, windows,
// scrambling sequences, grids, output buffers). A setting edited after a generation must give
// exactly the samples that a new configuration gives with the same edit: whatever was kept and
// depends on the edited setting has to be made again.
#include "test_support.h"

#include "signal_lib/lib_types.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace brimvale_test {

using samples_t = dsq::lib_iq_data_arr_t;

// The samples of one generation through call (get_iq_data unless given, say generate_iq_data),
// which must succeed; its report lines swallowed.
template <typename generator_t, auto call = &generator_t::get_iq_data>
samples_t generate_samples(generator_t& g)
{
    samples_t iq;
    bool ok = false;
    capture_stdout([&] { ok = (g.*call)(iq); });
    EXPECT_TRUE(ok);
    return iq;
}

// One row of a table: a name and an edit of one setting.
template <typename config_t>
struct setting_edit_t {
    const char* name;
    std::function<void(config_t&)> edit;
};

// For every edit: a configuration set up by base generates, takes the edit and generates again;
// those samples must equal, bit for bit, the samples of a new configuration set up by base and
// given the same edit. The edit must change the samples, or its row would prove nothing.
// generate returns the samples of one generation (and checks that it succeeded).
template <typename config_t>
void expect_edits_regenerate(const std::function<void(config_t&)>& base,
                             const std::function<samples_t(config_t&)>& generate,
                             const std::vector<setting_edit_t<config_t>>& edits)
{
    for (const setting_edit_t<config_t>& row : edits) {
        SCOPED_TRACE(row.name);
        // On the heap: some generators are large, and two of them live here at once. Made and
        // edited quietly: constructors and setters may report (the rates they derive, say).
        std::unique_ptr<config_t> kept;
        capture_stdout([&] {
            kept = std::make_unique<config_t>();
            base(*kept);
        });
        const samples_t before = generate(*kept);
        capture_stdout([&] { row.edit(*kept); });
        const samples_t after = generate(*kept);

        std::unique_ptr<config_t> fresh;
        capture_stdout([&] {
            fresh = std::make_unique<config_t>();
            base(*fresh);
            row.edit(*fresh);
        });
        const samples_t expected = generate(*fresh);

        ASSERT_FALSE(expected.empty());
        EXPECT_FALSE(before == expected) << "the edit does not change the samples";
        EXPECT_EQ(after.size(), expected.size());
        EXPECT_TRUE(after == expected) << "the edited configuration kept something of the old setting";
    }
}

} // namespace brimvale_test
