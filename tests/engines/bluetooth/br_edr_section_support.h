#pragma once
// The BR/EDR state section as the tests see it: saved into a document of its own, read back as
// text, edited element by element.
#include "cfg_bluetooth_br_edr.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace br_edr_test {

using cfg_t = dsq::cfg_bluetooth_br_edr_t;

// The state reader's options: entities expanded, CDATA and whitespace-only texts kept.
constexpr unsigned k_parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_ws_pcdata_single;

struct section_t {
    pugi::xml_document doc;
    pugi::xml_node element;

    explicit section_t(cfg_t& cfg)
    {
        element = doc.append_child("ProtocolConfiguration");
        EXPECT_TRUE(cfg.save_state(element));
    }
    // The element at a path of child names ("PacketSetupNode/LtAddr").
    pugi::xml_node at(const std::string& path) const
    {
        return element.first_element_by_path(path.c_str());
    }
    std::string text(const std::string& path) const { return at(path).text().get(); }
    void set(const std::string& path, const std::string& value)
    {
        pugi::xml_node node = at(path);
        EXPECT_TRUE(node) << path;
        node.text().set(value.c_str());
    }
    void remove(const std::string& path)
    {
        pugi::xml_node node = at(path);
        EXPECT_TRUE(node) << path;
        node.parent().remove_child(node);
    }
    std::string xml() const
    {
        std::ostringstream out;
        doc.save(out, "\t");
        return out.str();
    }
};

inline std::string saved_xml(cfg_t& cfg)
{
    return section_t(cfg).xml();
}

} // namespace br_edr_test
