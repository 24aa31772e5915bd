/*
 * Checks lib_version_manager_t through its default text, its "_BETA" suffix handling, the parsing
 * of dotted number lists, and the three comparisons. It also checks what the comparisons print to
 * standard output, captured through capture_stdout. The comparison cases show that the greater and
 * less tests count equal versions as passing, and that they ignore the suffix. When two versions
 * have different numbers of fields, each of the two comparisons prints one report line.
 */
#include "lib_version_manager.h"

#include "test_support.h"

#include <gtest/gtest.h>

using dsq::common_lib::lib_version_manager_t;

namespace {
// The report line expected once for each of the two comparison calls when the versions have
// different numbers of fields, as "1.2" against "1.2.0".
const char* const k_format_line = "lib_version_manager_t::is_version_greater Report : Different Version Format!";
}

TEST(lib_version_manager, default_text_and_beta_suffix)
{
    lib_version_manager_t version;
    EXPECT_EQ(version.get_version(), "1.0.0.0.0_BETA");
    EXPECT_TRUE(version.is_beta_version());
    version.remove_beta_suffix();
    EXPECT_EQ(version.get_version(), "1.0.0.0.0");
    EXPECT_FALSE(version.is_beta_version());
    // Only the suffix with its underscore marks a beta: the bare word "BETA" does not.
    EXPECT_FALSE(lib_version_manager_t("BETA").is_beta_version());
    EXPECT_TRUE(lib_version_manager_t("_BETA").is_beta_version());
}

TEST(lib_version_manager, number_lists)
{
    struct { const char* text; bool ok; std::vector<dsq::uint32> numbers; } cases[] = {
        {"2.0.0.1.2", true, {2, 0, 0, 1, 2}},
        {"1.2_BETA", true, {1, 2}},
        {" 3. 4 ", true, {3, 4}},
        {"1..2", false, {}},
        {"", false, {}},
        {"1.-2", false, {}},
        {"1.x", false, {}},
        {"1.2\t", false, {}},
    };
    for (const auto& c : cases) {
        // The output is seeded with 7 so each case proves it is replaced: on success by the parsed
        // list, on failure by an empty one.
        std::vector<dsq::uint32> numbers = {7};
        EXPECT_EQ(lib_version_manager_t(c.text).get_version_numbers(numbers), c.ok) << c.text;
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(lib_version_manager, comparisons)
{
    // Equal versions pass both greater and less. "1.0_BETA" against "1.0" passes both too but is
    // not equal, so the numeric comparisons skip the suffix while equality does not.
    struct { const char* a; const char* b; bool greater, less, equal; bool message; } cases[] = {
        {"1.2.3", "1.2.3", true, true, true, false},
        {"1.3.0", "1.2.9", true, false, false, false},
        {"1.2.9", "1.3.0", false, true, false, false},
        {"1.0_BETA", "1.0", true, true, false, false},
        {"1.2", "1.2.0", false, false, false, true},
    };
    for (const auto& c : cases) {
        const lib_version_manager_t a(c.a), b(c.b);
        bool greater = false, less = false;
        const auto out = brimvale_test::capture_stdout([&] {
            greater = a.is_version_greater(b);
            less = a.is_version_less(b);
        });
        EXPECT_EQ(greater, c.greater) << c.a << " vs " << c.b;
        EXPECT_EQ(less, c.less) << c.a << " vs " << c.b;
        // Equality never prints, even for versions with different field counts.
        const auto equal_out = brimvale_test::capture_stdout([&] { EXPECT_EQ(a.is_version_equal(b), c.equal); });
        EXPECT_EQ(equal_out, "");
        if (c.message)
            EXPECT_EQ(brimvale_test::split_lines(out), (std::vector<std::string>{k_format_line, k_format_line}));
        else
            EXPECT_EQ(out, "");
    }
}
