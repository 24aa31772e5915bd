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

} // namespace recall_test
