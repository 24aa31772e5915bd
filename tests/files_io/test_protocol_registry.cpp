/*
 * Checks the protocol-type registry, which maps the codes 0 to 9 to display texts and back, and
 * the generic enum-to-text helpers of lib_xml_common_t. get_protocol_type_name and
 * get_protocol_type_by_name must agree in both directions. A text lookup matches only exact bytes,
 * and a code outside the table yields an empty text plus a printed report. get_enum_value searches
 * a std::map for a text and writes the key, while get_enum_text goes from a key to its text.
 */
#include "cfg_protocol_base.h"
#include "lib_xml_common.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace dsq;
using dsq::common_lib::lib_xml_common_t;
using brimvale_test::capture_stdout;

TEST(ProtocolRegistry, TextsBothWays)
{
    // Indexed by code, so texts[code] is the expected name, and the order here must follow codes 0
    // to 9.
    const char* const texts[] = {"Empty Protocol",     "Bluetooth LE",     "Bluetooth BR/EDR",  "Custom OFDM",
                                 "802.15.4 OQPSK BPSK", "802.15.4 SUN FSK", "802.15.4 SUN OFDM", "Z-wave",
                                 "Custom IQ",          "Toolkit"};
    EXPECT_EQ(protocol_type_names().size(), 10u);
    for (int code = 0; code <= 9; ++code) {
        EXPECT_EQ(get_protocol_type_name(code), texts[code]);
        // -5 is outside 0..9, so a lookup that returned true without writing would fail the next
        // check.
        int found = -5;
        EXPECT_TRUE(get_protocol_type_by_name(texts[code], &found));
        EXPECT_EQ(found, code);
    }
    EXPECT_EQ(protocol_type::custom_iq, 8);
    EXPECT_EQ(protocol_type::itu_t_g9959, 7);
}

TEST(ProtocolRegistry, TextMustMatchExactly)
{
    // Case, surrounding blanks and the empty text all fail, and "Z-Wave" differs from the
    // registered "Z-wave" in one letter only.
    for (const char* text : {"bluetooth br/edr", "Bluetooth BR/EDR ", "", " Toolkit", "Z-Wave"}) {
        // Seeded with a valid code so the check after the call proves a failed lookup leaves the
        // out value untouched.
        int code = 4;
        EXPECT_FALSE(get_protocol_type_by_name(text, &code)) << '"' << text << '"';
        EXPECT_EQ(code, 4);
    }
    // A null out pointer makes even a registered name report false.
    EXPECT_FALSE(get_protocol_type_by_name("Toolkit", nullptr));
}

TEST(ProtocolRegistry, UnknownCodeGivesEmptyTextAndReport)
{
    // One past the last code and a negative code both take the unknown path.
    for (int code : {10, -1}) {
        // Seeded non-empty so the check proves the call really returns an empty string.
        std::string text = "x";
        const std::string out = capture_stdout([&] { text = get_protocol_type_name(code); });
        EXPECT_EQ(text, "");
        EXPECT_EQ(out, "cfg_protocol_base_t::get_protocol_type_name Report: Unknown protocol type code " +
                           std::to_string(code) + ".\n");
    }
}

namespace {

enum class filter_e { none, raised_cosine, root_cosine, gaussian, half_sine, other };

// Int keys 0..4 in filter_e order, and get_enum_value is called with both int and enum-class maps.
const std::map<int, std::string> k_filters = {
    {0, "None"}, {1, "Raised Cosine"}, {2, "Root Cosine"}, {3, "Gaussian"}, {4, "Half Sine"}};

} // namespace

TEST(XmlEnumLookup, FindsTheExactText)
{
    int target = 0;
    EXPECT_TRUE(lib_xml_common_t::get_enum_value(k_filters, "Gaussian", target));
    EXPECT_EQ(target, 3);
    for (const char* text : {"gaussian", "Gaussian ", "", "Gauss", "GAUSSIAN"}) {
        int kept = 0;
        EXPECT_FALSE(lib_xml_common_t::get_enum_value(k_filters, text, kept)) << '"' << text << '"';
        EXPECT_EQ(kept, 0);
    }

    // Only two entries, so "Half Sine" must map to filter_e::half_sine by key and not by position.
    const std::map<filter_e, std::string> typed = {{filter_e::root_cosine, "Root Cosine"}, {filter_e::half_sine, "Half Sine"}};
    filter_e value = filter_e::other;
    EXPECT_TRUE(lib_xml_common_t::get_enum_value(typed, "Half Sine", value));
    EXPECT_EQ(value, filter_e::half_sine);
}

TEST(XmlEnumLookup, FirstKeyWinsForARepeatedText)
{
    // std::map iterates keys in order, so 2 is met before 5, and the first match wins with target
    // 2.
    const std::map<int, std::string> table = {{7, "Other"}, {5, "Same"}, {2, "Same"}};
    int target = -1;
    EXPECT_TRUE(lib_xml_common_t::get_enum_value(table, "Same", target));
    EXPECT_EQ(target, 2);
}

TEST(XmlEnumLookup, EmptyTableWarnsOnEveryCall)
{
    const std::map<int, std::string> empty;
    // 9 is not a key here, so the final check shows both failed calls left target alone.
    int target = 9;
    const std::string out = capture_stdout([&] {
        EXPECT_FALSE(lib_xml_common_t::get_enum_value(empty, "None", target));
        EXPECT_FALSE(lib_xml_common_t::get_enum_value(empty, "", target));
    });
    EXPECT_EQ(out, "lib_xml_common_t::get_enum_value Warning : Empty enum string mapping!\n"
                   "lib_xml_common_t::get_enum_value Warning : Empty enum string mapping!\n");
    EXPECT_EQ(target, 9);
}

TEST(XmlEnumLookup, ValueToTextNeverThrows)
{
    std::string text = "old";
    EXPECT_TRUE(lib_xml_common_t::get_enum_text(k_filters, 2, text));
    EXPECT_EQ(text, "Root Cosine");
    // Key 5 is absent (keys are 0..4), so the call returns false and clears text instead of
    // keeping "Root Cosine".
    EXPECT_FALSE(lib_xml_common_t::get_enum_text(k_filters, 5, text));
    EXPECT_EQ(text, "");
}
