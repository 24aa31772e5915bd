#pragma once
// What the factory recall suites share: output captured from both streams, a round trip of pages
// through a state or project file and the factory, and a configuration's section as text.
#include "protocol_factory.h"

#include "files_io/cfg_protocol_base.h"
#include "files_io/protocol_state_file.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace recall_test {

struct output_t {
    std::string out;
    std::string err;
};

inline output_t capture(const std::function<void()>& fn)
{
    output_t result;
    result.out = brimvale_test::capture_stdout([&] {
        std::cerr.flush();
        testing::internal::CaptureStderr();
        fn();
        std::cerr.flush();
        result.err = testing::internal::GetCapturedStderr();
    });
    return result;
}

// Saves the pages as a project at path, then recalls it through the factory into record.
inline ::testing::AssertionResult save_and_recall(const std::string& path,
                                                  std::vector<dsq::cfg_protocol_base_t*> pages, std::uint32_t tab,
                                                  dsq::protocol_state_file_t& record, output_t& output)
{
    dsq::protocol_state_file_t saved;
    saved.file_name = path;
    saved.cfg_list = std::move(pages);
    saved.current_tab_index = tab;
    if (!saved.save_state_file())
        return ::testing::AssertionFailure() << "the project was not written";
    record.file_name = path;
    bool ok = false;
    output = capture([&] { ok = record.load_state_file(dsq::create_protocol_config); });
    if (!ok)
        return ::testing::AssertionFailure() << "the project was not recalled: " << output.err;
    return ::testing::AssertionSuccess();
}

// The configuration's state section as text.
inline std::string section_text(dsq::cfg_protocol_base_t& config)
{
    pugi::xml_document document;
    if (!config.save_state(document.append_child("ProtocolConfiguration")))
        return "(not saved)";
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// Saves cfg as the one page of a ".state" file at folder/name.state, recalls it through the
// factory and checks that the recalled configuration of the same class saves the same section and
// generates the same IQ and ".ARB" bytes.
template <typename cfg_t>
void expect_recalled_alike(cfg_t& cfg, const brimvale_test::temp_dir_t& folder, const std::string& name)
{
    dsq::protocol_state_file_t record;
    output_t output;
    ASSERT_TRUE(save_and_recall(folder.file(name + ".state"), {&cfg}, 0, record, output));
    ASSERT_EQ(1u, record.cfg_list.size());
    auto* recalled = dynamic_cast<cfg_t*>(record.cfg_list[0]);
    ASSERT_NE(recalled, nullptr);
    EXPECT_EQ(section_text(cfg), section_text(*recalled));
    dsq::lib_iq_data_arr_t a;
    dsq::lib_iq_data_arr_t b;
    // The writer names the file in its header: both files share the name.
    const std::string file_a = folder.file(name + "_a/wave.ARB");
    const std::string file_b = folder.file(name + "_b/wave.ARB");
    std::filesystem::create_directories(std::filesystem::path(file_a).parent_path());
    std::filesystem::create_directories(std::filesystem::path(file_b).parent_path());
    capture([&] {
        EXPECT_TRUE(cfg.generate_iq_data(a));
        EXPECT_TRUE(recalled->generate_iq_data(b));
        EXPECT_TRUE(cfg.save_waveform_file(file_a));
        EXPECT_TRUE(recalled->save_waveform_file(file_b));
    });
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(brimvale_test::file_bytes(file_a), brimvale_test::file_bytes(file_b));
    record.clear_cfg_list();
}

} // namespace recall_test
