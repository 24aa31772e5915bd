// Custom OFDM through the protocol factory and the state files: code 3, save-load-save, and a
// recalled ".state" that generates the very frame and ".ARB" bytes of the configuration saved.
#include "protocol_factory.h"

#include "../custom_ofdm/custom_ofdm_section_support.h"
#include "arb_test_support.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/protocol_state_file.h"
#include "recall_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace custom_ofdm_section;
using dsq::create_protocol_config;
using dsq::protocol_state_file_t;
using arb_test::read_file_bytes;
using recall_test::output_t;
using recall_test::save_and_recall;

// Runs generate_waveform on the configuration's output and throws away what it prints, returning
// only whether it succeeded.
bool generate_quietly(cfg_custom_ofdm_t& cfg)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = cfg.output.generate_waveform(); });
    return ok;
}

// Factory code 3 must build a custom OFDM configuration silently, and its saved section must match
// that of a default-constructed one.
TEST(CustomOfdmRecall, ThreeIsCustomOfdmAtItsDefaults)
{
    std::unique_ptr<dsq::cfg_protocol_base_t> config;
    const std::string output = brimvale_test::capture_stdout([&] { config = create_protocol_config(3); });
    EXPECT_EQ(output, "");
    auto* ofdm_cfg = dynamic_cast<cfg_custom_ofdm_t*>(config.get());
    ASSERT_NE(ofdm_cfg, nullptr);
    cfg_custom_ofdm_t reference;
    EXPECT_EQ(section_text(*ofdm_cfg), section_text(reference));
}

// Before and after a generation (which leaves generated bits and points in the blocks).
TEST(CustomOfdmRecall, SaveLoadSaveGivesTheSameText)
{
    // Each setup case is saved, loaded into a fresh configuration and saved again, once untouched
    // and once after a generation.
    for (const setup_case_t& c : setup_cases())
        for (const bool generated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (generated ? ", generated" : ""));
            cfg_custom_ofdm_t cfg;
            brimvale_test::capture_stdout([&] { c.setup(cfg); });
            if (generated) {
                ASSERT_TRUE(generate_quietly(cfg));
            }
            const auto document = section_document(cfg);
            cfg_custom_ofdm_t loaded;
            ASSERT_TRUE(load_quietly(loaded, document->child("ProtocolConfiguration")));
            EXPECT_EQ(section_text(loaded), document_text(*document));
        }
}

TEST(CustomOfdmRecall, RecalledStateGeneratesTheSavedWaveform)
{
    brimvale_test::temp_dir_t folder;
    for (const setup_case_t& c : setup_cases()) {
        SCOPED_TRACE(c.name);
        cfg_custom_ofdm_t cfg;
        brimvale_test::capture_stdout([&] { c.setup(cfg); });
        // The configuration is generated before saving, so the state file carries the generated
        // blocks.
        ASSERT_TRUE(generate_quietly(cfg));
        protocol_state_file_t record;
        output_t output;
        // Every case writes page.state at the same path, so each case overwrites the file of the
        // case before it.
        ASSERT_TRUE(save_and_recall(folder.file("page.state"), {&cfg}, 0, record, output));
        ASSERT_EQ(record.cfg_list.size(), 1u);
        auto* recalled = dynamic_cast<cfg_custom_ofdm_t*>(record.cfg_list[0]);
        ASSERT_NE(recalled, nullptr);
        // The recalled page is generated too, so both frames compared below come after a
        // generation.
        ASSERT_TRUE(generate_quietly(*recalled));

        dsq::lib_iq_data_arr_t frame;
        dsq::lib_iq_data_arr_t recalled_frame;
        ASSERT_TRUE(cfg.generate_iq_data(frame));
        ASSERT_TRUE(recalled->generate_iq_data(recalled_frame));
        EXPECT_FALSE(frame.empty());
        EXPECT_TRUE(frame == recalled_frame);
        EXPECT_EQ(section_text(*recalled), section_text(cfg));

        // The writer names the file in its header, so each copy goes in its own folder under the
        // same name to keep the header bytes equal.
        brimvale_test::temp_dir_t first;
        brimvale_test::temp_dir_t second;
        bool saved = false;
        bool recalled_saved = false;
        brimvale_test::capture_stdout([&] {
            saved = cfg.save_waveform_file(first.file("wave.ARB"));
            recalled_saved = recalled->save_waveform_file(second.file("wave.ARB"));
        });
        ASSERT_TRUE(saved && recalled_saved);
        const std::vector<std::uint8_t> bytes = read_file_bytes(first.file("wave.ARB"));
        // The file must hold more than four bytes per IQ point, so it carries the samples and not
        // only a header.
        EXPECT_GT(bytes.size(), frame.size() * 4);
        EXPECT_TRUE(bytes == read_file_bytes(second.file("wave.ARB")));
        // The recalled pages belong to record, and its list is emptied before the next case.
        record.clear_cfg_list();
    }
}

// Three different page types in one project must come back in their saved order, each as its own
// class.
TEST(CustomOfdmRecall, ProjectOfCustomIqCustomOfdmAndToolkitRecallsInOrder)
{
    brimvale_test::temp_dir_t folder;
    dsq::cfg_custom_iq_t custom_iq;
    custom_iq.preset();
    custom_iq.get_engine()->set_waveform_name("single carrier");
    cfg_custom_ofdm_t custom_ofdm;
    set_every_element(custom_ofdm);
    dsq::cfg_toolkit_t toolkit;
    toolkit.set_waveform_name("imported");
    // The section texts are taken before saving, so each recalled page is compared with the state
    // that was written.
    const std::string texts[] = {recall_test::section_text(custom_iq), recall_test::section_text(custom_ofdm),
                                 recall_test::section_text(toolkit)};

    protocol_state_file_t record;
    output_t output;
    ASSERT_TRUE(save_and_recall(folder.file("three.project"), {&custom_iq, &custom_ofdm, &toolkit}, 0, record, output));
    ASSERT_EQ(record.cfg_list.size(), 3u);
    ASSERT_NE(dynamic_cast<dsq::cfg_custom_iq_t*>(record.cfg_list[0]), nullptr);
    ASSERT_NE(dynamic_cast<cfg_custom_ofdm_t*>(record.cfg_list[1]), nullptr);
    ASSERT_NE(dynamic_cast<dsq::cfg_toolkit_t*>(record.cfg_list[2]), nullptr);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(recall_test::section_text(*record.cfg_list[i]), texts[i]) << i;
    record.clear_cfg_list();
}

} // namespace
