#pragma once
// What the IoT section suites share: a configuration's section as text, loading a text into a
// configuration (its report lines swallowed), a saved section with one element's text edited, and
// the refusals of a configuration too large to generate.
#include "files_io/cfg_protocol_base.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace iot_test {

// A configuration too large to generate: generation, ".ARB" save and download all refuse, leave
// no samples and no file behind, and no download is reported as having happened.
inline void expect_refused_everywhere(dsq::cfg_protocol_base_t& c)
{
    brimvale_test::temp_dir_t files;
    const std::string path = files.file("huge.ARB");
    dsq::lib_iq_data_arr_t iq(5);
    bool generated = true;
    bool saved = true;
    bool sent = true;
    const std::string out = brimvale_test::capture_stdout([&] {
        generated = c.generate_iq_data(iq);
        saved = c.save_waveform_file(path);
        sent = c.download_waveform_to_instrument();
    });
    EXPECT_FALSE(generated);
    EXPECT_TRUE(iq.empty());
    EXPECT_FALSE(saved);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_EQ(std::string::npos, out.find("download state")) << out;
}

inline std::string section_text(dsq::cfg_protocol_base_t& c)
{
    pugi::xml_document doc;
    EXPECT_TRUE(c.save_state(doc.append_child("ProtocolConfiguration")));
    std::ostringstream text;
    doc.save(text);
    return text.str();
}

// Loads xml (a whole section) into c; the load's result.
inline bool load_text(dsq::cfg_protocol_base_t& c, const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = c.load_state(doc.first_child()); });
    return ok;
}

// The saved section of c with the text of the element at path replaced.
inline std::string edited(dsq::cfg_protocol_base_t& c, const std::string& path, const std::string& text)
{
    pugi::xml_document doc;
    doc.load_string(section_text(c).c_str());
    pugi::xml_node node = doc.first_child().first_element_by_path(path.c_str());
    EXPECT_TRUE(node) << path;
    node.text().set(text.c_str());
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

} // namespace iot_test
