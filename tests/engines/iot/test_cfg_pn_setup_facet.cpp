// The PN setup node: change notification of its setters and the "PnSetupNode" element.
#include "cfg_pn_setup_facet.h"
#include "mac_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using dsq::cfg_pn_setup_facet_t;
using dsq::common_lib::lib_iot_prbs_code_t;
using iot_test::mac_probe_t;

// A generator's PN source with its facet, counting the callbacks.
struct pn_fixture_t {
    // generator is declared before facet, so it is constructed before the facet that takes its
    // address.
    mac_probe_t generator;
    cfg_pn_setup_facet_t facet{&generator};
    int callbacks = 0;

    pn_fixture_t()
    {
        // A change adds 1 and a notification with changed false adds 100. A total such as 2
        // therefore also proves that no unchanged notification arrived.
        facet.set_callback([this](bool changed) { callbacks += changed ? 1 : 100; });
    }
    std::string bits() const
    {
        std::string text;
        // The bits come back through the facet's out-parameter.
        facet.get_user_defined_bits(text);
        return text;
    }
};

// A "PnSetupNode" under a parent element.
struct pn_node_t {
    pugi::xml_document doc;
    // load_pn_setup_node and save_pn_setup_node take the parent, so the node is built as its
    // child.
    pugi::xml_node parent = doc.append_child("PsduSetupNode");

    pn_node_t(const char* type, const char* seed, const char* bits)
    {
        pugi::xml_node node = parent.append_child("PnSetupNode");
        node.append_child("PnType").text().set(type);
        node.append_child("PnSeed").text().set(seed);
        node.append_child("UserDefinedBits").text().set(bits);
    }
};

// Collects the child names in document order, for checking element order.
std::vector<std::string> child_names(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.push_back(child.name());
    return names;
}

TEST(PnSetupFacet, NewGeneratorSavesPn9SeedZeroAndNoBits)
{
    pn_fixture_t f;
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("PsduSetupNode");
    EXPECT_TRUE(f.facet.save_pn_setup_node(parent));
    const pugi::xml_node node = parent.child("PnSetupNode");
    // The three children must appear in this order.
    EXPECT_EQ(child_names(node), (std::vector<std::string>{"PnType", "PnSeed", "UserDefinedBits"}));
    EXPECT_STREQ(node.child("PnType").text().get(), "PN9");
    EXPECT_STREQ(node.child("PnSeed").text().get(), "0");
    EXPECT_STREQ(node.child("UserDefinedBits").text().get(), "");
}

TEST(PnSetupFacet, LoadAppliesEachValueThroughItsSetter)
{
    const struct {
        const char* type;
        const char* seed;
        const char* bits;
        int pn_type;
        dsq::uint64 pn_seed;
        const char* user_bits;
        int callbacks; // the user bits always notify
    } cases[] = {
        {"PN15", "1", "", lib_iot_prbs_code_t::k_iot_pn15, 1, "", 2},
        {"pn15", "1", "", lib_iot_prbs_code_t::k_iot_pn9, 1, "", 1},
        {"User", "1", "1 0 1x1", lib_iot_prbs_code_t::k_iot_user, 1, "1011", 2},
        {"PN9", "65537", "", lib_iot_prbs_code_t::k_iot_pn9, 1, "", 1},
        {"PN9", "65535", "", lib_iot_prbs_code_t::k_iot_pn9, 65535, "", 2},
        {"", "", "", lib_iot_prbs_code_t::k_iot_pn9, 0, "", 2},
    };
    // Traced cases: "PN15" changes the type and the bits always notify, giving 2. Lowercase "pn15"
    // is not recognised, so the type stays PN9 and only the bits notify, giving 1. "1 0 1x1" keeps
    // only its 0 and 1 characters, giving "1011". Seed 65537 = 0x10001 keeps its low 16 bits, 1,
    // equal to the current seed, so it does not notify. An empty seed reads as 0, a change from 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.seed + " " + c.bits);
        pn_fixture_t f;
        // Every case starts from seed 1 with the counter zeroed, so only the load's notifications
        // are counted.
        f.facet.set_pn_seed(1);
        f.callbacks = 0;
        pn_node_t node(c.type, c.seed, c.bits);
        EXPECT_TRUE(f.facet.load_pn_setup_node(node.parent));
        EXPECT_EQ(f.facet.get_pn_type(), c.pn_type);
        EXPECT_EQ(f.facet.get_pn_seed(), c.pn_seed);
        EXPECT_EQ(f.bits(), c.user_bits);
        EXPECT_EQ(f.callbacks, c.callbacks);
    }
}

TEST(PnSetupFacet, SettersNotifyOnlyOnEffectiveChangesExceptTheUserBits)
{
    pn_fixture_t f;
    f.facet.set_pn_type(lib_iot_prbs_code_t::k_iot_pn9);
    f.facet.set_pn_seed(0);
    f.facet.set_pn_seed(0x10000); // the same low 16 bits
    // PN9 and seed 0 are the defaults, so none of these calls notify.
    EXPECT_EQ(f.callbacks, 0);

    f.facet.set_pn_type(lib_iot_prbs_code_t::k_iot_pn15);
    EXPECT_EQ(f.callbacks, 1);
    f.facet.set_pn_seed(0x1ABCD);
    // 0x1ABCD keeps its low 16 bits, 0xABCD.
    EXPECT_EQ(f.facet.get_pn_seed(), 0xABCDu);
    EXPECT_EQ(f.callbacks, 2);

    EXPECT_TRUE(f.facet.set_user_defined_bits("0110"));
    EXPECT_TRUE(f.facet.set_user_defined_bits("0110"));
    // The same bits set twice still notify twice: 2 + 2 = 4.
    EXPECT_EQ(f.callbacks, 4);
    // A text without any bit keeps the bits and still notifies.
    EXPECT_TRUE(f.facet.set_user_defined_bits("xyz"));
    EXPECT_EQ(f.bits(), "0110");
    EXPECT_EQ(f.callbacks, 5);
}

TEST(PnSetupFacet, UnknownPnTypeAndOverlongBitsAreRefused)
{
    pn_fixture_t f;
    const std::string out = brimvale_test::capture_stdout([&] {
        // Each of the five codes is refused with one report line, and the type stays PN9.
        for (const int code : {0, 2, 5, 7, -1})
            f.facet.set_pn_type(code);
    });
    EXPECT_EQ(f.facet.get_pn_type(), lib_iot_prbs_code_t::k_iot_pn9);
    EXPECT_EQ(brimvale_test::split_lines(out).size(), 5u);
    EXPECT_NE(out.find("cfg_pn_setup_facet_t::set_pn_type Report: "), std::string::npos) << out;

    f.facet.set_user_defined_bits("11");
    f.callbacks = 0;
    bool accepted = true;
    const std::string refused = brimvale_test::capture_stdout(
        [&] { accepted = f.facet.set_user_defined_bits(std::string(cfg_pn_setup_facet_t::k_max_user_bits + 1, '0')); });
    EXPECT_FALSE(accepted);
    EXPECT_NE(refused.find("cfg_pn_setup_facet_t::set_user_defined_bits Report: "), std::string::npos) << refused;
    EXPECT_EQ(f.bits(), "11");
    EXPECT_EQ(f.callbacks, 0);
    // Exactly k_max_user_bits bits are accepted.
    EXPECT_TRUE(f.facet.set_user_defined_bits(std::string(cfg_pn_setup_facet_t::k_max_user_bits, '1')));
    EXPECT_EQ(f.bits().size(), cfg_pn_setup_facet_t::k_max_user_bits);
}

TEST(PnSetupFacet, WithoutCallbackSettersChangeSilently)
{
    mac_probe_t generator;
    cfg_pn_setup_facet_t facet(&generator);
    // With no callback set, the values still reach the generator.
    facet.set_pn_type(lib_iot_prbs_code_t::k_iot_user);
    facet.set_pn_seed(77);
    facet.set_user_defined_bits("101");
    EXPECT_EQ(generator.get_pn_type(), lib_iot_prbs_code_t::k_iot_user);
    EXPECT_EQ(generator.get_pn_seed(), 77u);
    EXPECT_EQ(generator.get_user_defined_bits(), "101");
    EXPECT_EQ(generator.notifications, 0); // the facet never goes through the generator's notification
}

TEST(PnSetupFacet, SaveThenLoadGivesTypeSeedAndBitsBack)
{
    const struct {
        int pn_type;
        dsq::uint64 seed;
        const char* bits;
    } cases[] = {
        {lib_iot_prbs_code_t::k_iot_user, 0xBEEF, "1100101"},
        {lib_iot_prbs_code_t::k_iot_pn15, 65535, "0"},
        {lib_iot_prbs_code_t::k_iot_pn9, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn_type);
        pn_fixture_t from;
        // Every case sets all three values, so the save carries non-default type, seed and bits.
        from.facet.set_pn_type(c.pn_type);
        from.facet.set_pn_seed(c.seed);
        from.facet.set_user_defined_bits(c.bits);
        pugi::xml_document doc;
        pugi::xml_node parent = doc.append_child("PsduSetupNode");
        from.facet.save_pn_setup_node(parent);
        // The saved seed text parses back to the same number.
        EXPECT_EQ(parent.child("PnSetupNode").child("PnSeed").text().as_ullong(), c.seed);

        pn_fixture_t to;
        // The target starts from a different seed and the bits "1", so the load's changes are
        // visible.
        to.facet.set_pn_seed(3);
        to.facet.set_user_defined_bits("1");
        ASSERT_TRUE(to.facet.load_pn_setup_node(parent));
        EXPECT_EQ(to.facet.get_pn_type(), c.pn_type);
        EXPECT_EQ(to.facet.get_pn_seed(), c.seed);
        // An empty text keeps the bits it finds (here "1").
        EXPECT_EQ(to.bits(), *c.bits ? c.bits : "1");
    }
}

} // namespace
