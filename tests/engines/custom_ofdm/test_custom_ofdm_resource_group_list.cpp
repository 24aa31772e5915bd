// Resource group lists: the group-list texts, their normalisation and refusals, re-checks when the
// frame changes, the element order in both mapping orders, copies, and lists rebuilt from texts.
#include "custom_ofdm_resource_group_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using dsq::int32;
using dsq::custom_ofdm_mod::custom_ofdm_resource_element_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_group_list_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_group_t;
using list_t = custom_ofdm_resource_group_list_t;
using index_list = std::vector<int32>;
using element_list = std::vector<custom_ofdm_resource_element_t>;
using id_map = std::map<int32, index_list>;

// Values for set_mapping_order. In the given order a group's elements follow its symbol list and
// then its subcarrier list as written. In the resource order they are sorted by symbol, then by
// subcarrier, as the expected lists in GroupListsGiveTheirElements show.
constexpr int32 k_given_order = 0;
constexpr int32 k_resource_order = 1;

// id -> symbol (or subcarrier) indices of the groups of that id that hold any, in group order.
id_map symbols_by_id(const list_t& list, bool symbols = true)
{
    // Groups of one id are joined in list order, so duplicates across groups would show. An id
    // whose groups are all empty on the chosen side gets no entry, so a text that empties an id
    // compares equal to one that leaves it out.
    id_map out;
    for (const custom_ofdm_resource_group_t& g : list.get_resource_group_list()) {
        const index_list& indices = symbols ? g.symbol_index_arr : g.subcarrier_index_arr;
        if (!indices.empty())
            out[g.group_id].insert(out[g.group_id].end(), indices.begin(), indices.end());
    }
    return out;
}

// Every (s, f) of the symbol range by the subcarrier list, symbol by symbol.
element_list cells(int32 first_symbol, int32 last_symbol, const index_list& subcarriers)
{
    // Symbol-major: symbols 0..1 with subcarriers {5, 3} give (0,5), (0,3), (1,5), (1,3). A first
    // symbol above the last gives an empty list.
    element_list out;
    for (int32 s = first_symbol; s <= last_symbol; ++s)
        for (int32 f : subcarriers)
            out.push_back({s, f});
    return out;
}

// Both ends are included, so range(25, 31) holds seven values. A first value above the last gives
// an empty list.
index_list range(int32 first, int32 last)
{
    index_list out;
    for (int32 i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

void expect_same_list(const list_t& a, const list_t& b)
{
    // Compares both texts, both index maps and the element list, but not the mapping order, which
    // CopiesKeepTextsGroupsAndElements checks by itself.
    EXPECT_EQ(a.get_symbol_index_list_string(), b.get_symbol_index_list_string());
    EXPECT_EQ(a.get_subcarrier_index_list_string(), b.get_subcarrier_index_list_string());
    EXPECT_EQ(symbols_by_id(a), symbols_by_id(b));
    EXPECT_EQ(symbols_by_id(a, false), symbols_by_id(b, false));
    EXPECT_EQ(a.get_resource_element_list(), b.get_resource_element_list());
}

// What a state-file recall does: a new list takes the mapping order, the symbol text, then the
// subcarrier text.
list_t rebuilt_from_texts(const list_t& saved, int32 symbols, int32 fft_length)
{
    list_t recalled;
    // The mapping order goes in before either text, so both texts are applied under the saved
    // order.
    recalled.set_mapping_order(saved.get_mapping_order());
    EXPECT_TRUE(recalled.set_symbol_index_list_string(symbols, saved.get_symbol_index_list_string()));
    EXPECT_TRUE(recalled.set_subcarrier_index_list_string(fft_length, saved.get_subcarrier_index_list_string()));
    return recalled;
}

TEST(CustomOfdmResourceGroupList, NewListHoldsTheSingleCellZero)
{
    // A default list is one group of id 0 holding symbol 0 and subcarrier 0. Each refused text
    // below is checked against exactly this state.
    const list_t list;
    EXPECT_EQ(list.get_symbol_index_list_string(), "0");
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "0");
    ASSERT_EQ(list.get_resource_group_list().size(), 1u);
    EXPECT_EQ(symbols_by_id(list), (id_map{{0, {0}}}));
    EXPECT_EQ(symbols_by_id(list, false), (id_map{{0, {0}}}));
    EXPECT_EQ(list.get_resource_element_list(), (element_list{{0, 0}}));
}

TEST(CustomOfdmResourceGroupList, SymbolTextsAreSplitReadAndNormalised)
{
    struct case_t {
        std::string text;
        bool ok;
        id_map symbols;
        std::string stored;
    };
    // Bare indices belong to id 0, while {id|...} or id|... name another id. a:b is an inclusive
    // range and a:step:b a stepped one. With 10 symbols, indices outside 0..9 are dropped: 12
    // vanishes, 4:15 becomes 4:9, and -3:2:20 keeps 1, 3, 5, 7, 9, stored as 1:2:9. An index the
    // same id already holds is dropped, so {3|2,5} is stored as {3|5}.
    const case_t cases[] = {
        {"0:3,{1|7,9},{2|5:2:9}", true, {{0, {0, 1, 2, 3}}, {1, {7, 9}}, {2, {5, 7, 9}}}, "0:3,{1|7,9},{2|5:2:9}"},
        {"{3|1,2},{3|2,5}", true, {{3, {1, 2, 5}}}, "{3|1,2},{3|5}"},
        {"{3|1,2},{3|2,5},12,4:15", true, {{0, {4, 5, 6, 7, 8, 9}}, {3, {1, 2, 5}}}, "{3|1,2},{3|5},4:9"},
        {"5{1|2}", false, {}, ""},              // text before a brace drops the braced group
        {"x{1|2},3", true, {{0, {3}}}, "3"},
        {"{1|2}3", true, {{0, {3}}, {1, {2}}}, "{1|2},3"},
        {"{1|2", false, {}, ""},                // unclosed, nothing follows
        {"{1|2,3", true, {{0, {3}}}, "3"},      // unclosed: dropped up to the next comma
        {"-1|3", false, {}, ""},                // negative id
        {"a|3", false, {}, ""},
        {"2|5", true, {{2, {5}}}, "{2|5}"},
        {"  {1|4},  {2|5}", true, {{1, {4}}, {2, {5}}}, "{1|4},{2|5}"},
        {"{ 1 |4}", true, {{1, {4}}}, "{1|4}"},
        {"-3:2:20", true, {{0, {1, 3, 5, 7, 9}}}, "1:2:9"},
        {"0:100000000", true, {{0, range(0, 9)}}, "0:9"}, // beyond the reader's cap unbounded
        {"40", false, {}, ""},
        {"", false, {}, ""},
        {",,,", false, {}, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        list_t list;
        // A refused text must leave the list equal to a new one, so nothing from a partly read
        // text may remain.
        ASSERT_EQ(list.set_symbol_index_list_string(10, c.text), c.ok);
        if (!c.ok) {
            expect_same_list(list, list_t());
            continue;
        }
        EXPECT_EQ(list.get_symbol_index_list_string(), c.stored);
        EXPECT_EQ(symbols_by_id(list), c.symbols);
        // Setting one text leaves the other as it was.
        EXPECT_EQ(list.get_subcarrier_index_list_string(), "0"); // the other text is not touched
        // The stored text applied again gives the same groups.
        list_t again = list;
        ASSERT_TRUE(again.set_symbol_index_list_string(10, list.get_symbol_index_list_string()));
        expect_same_list(again, list);
    }
}

TEST(CustomOfdmResourceGroupList, SubcarrierTextsAreBoundedByTheFftLength)
{
    list_t list;
    // For FFT length 64 the subcarriers run -32..31, so 40 leaves nothing: the text is refused and
    // the list stays new.
    EXPECT_FALSE(list.set_subcarrier_index_list_string(64, "40"));
    expect_same_list(list, list_t());
    ASSERT_TRUE(list.set_subcarrier_index_list_string(64, "25:40"));
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "25:31");
    EXPECT_EQ(symbols_by_id(list, false), (id_map{{0, range(25, 31)}}));
    // With FFT length 5 the bounds come from integer halves, -5/2 = -2 and 5/2 - 1 = 1, so -5:5 is
    // stored as -2:1.
    ASSERT_TRUE(list.set_subcarrier_index_list_string(5, "-5:5"));
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "-2:1");
}

TEST(CustomOfdmResourceGroupList, GroupsMergeSpreadAndBuildInBothMappingOrders)
{
    list_t list;
    ASSERT_TRUE(list.set_symbol_index_list_string(10, "0:3"));
    // Only id 0 has symbols here, yet ids 1 and 2, which give only subcarriers, are laid over
    // symbols 0..3 through it.
    ASSERT_TRUE(list.set_subcarrier_index_list_string(64, "{1|-10:-1},{2|1:10}"));
    EXPECT_EQ(list.get_symbol_index_list_string(), "0:3");
    EXPECT_EQ(symbols_by_id(list), (id_map{{0, range(0, 3)}}));
    EXPECT_EQ(symbols_by_id(list, false), (id_map{{1, range(-10, -1)}, {2, range(1, 10)}}));

    // Given order lays out all of id 1's cells symbol by symbol, then all of id 2's. The resource
    // order instead mixes both ids inside each symbol, with subcarriers sorted from -10 to 10.
    element_list given = cells(0, 3, range(-10, -1));
    const element_list second = cells(0, 3, range(1, 10));
    given.insert(given.end(), second.begin(), second.end());
    index_list both = range(-10, -1);
    const index_list upper = range(1, 10);
    both.insert(both.end(), upper.begin(), upper.end());
    EXPECT_EQ(list.get_resource_element_list(), given);
    list.set_mapping_order(k_resource_order);
    EXPECT_EQ(list.get_resource_element_list(), cells(0, 3, both));
    // Switching back brings the first layout again, so the order changes only how elements are
    // laid out, not the groups.
    list.set_mapping_order(k_given_order);
    EXPECT_EQ(list.get_resource_element_list(), given);
}

TEST(CustomOfdmResourceGroupList, GroupListsGiveTheirElements)
{
    struct case_t {
        const char* what;
        std::vector<custom_ofdm_resource_group_t> groups;
        element_list given;
        element_list resource;
    };
    // Groups are written {id, subcarriers, symbols}. In the third case id 0 adds subcarrier 0 on
    // the symbols of ids 1 and 2, and its symbol 2 across every id's subcarriers. (2, 0), which
    // ids 0 and 2 both reach, is listed once. In the last case the resource order sorts signed
    // symbols, so -2000000000 comes first.
    const case_t cases[] = {
        {"two groups of one id", {{1, {1}, {0}}, {1, {2}, {1}}}, {{0, 1}, {0, 2}, {1, 1}, {1, 2}},
         {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {"the common group spreads", {{0, {0}, {0}}, {1, {5}, {}}}, {{0, 5}, {0, 0}}, {{0, 0}, {0, 5}}},
        {"common cells appear once", {{0, {0}, {2}}, {1, {5}, {1}}, {2, {0, 7}, {2}}},
         {{1, 5}, {1, 0}, {2, 5}, {2, 0}, {2, 7}}, {{1, 0}, {1, 5}, {2, 0}, {2, 5}, {2, 7}}},
        {"only the common group", {{0, {3, -3}, {4, 1}}}, {{4, 3}, {4, -3}, {1, 3}, {1, -3}},
         {{1, -3}, {1, 3}, {4, -3}, {4, 3}}},
        {"a group without symbols adds nothing", {{1, {1, 2}, {}}, {2, {3}, {0}}}, {{0, 3}}, {{0, 3}}},
        {"indices far apart", {{0, {0, 1}, {2000000000, -2000000000}}},
         {{2000000000, 0}, {2000000000, 1}, {-2000000000, 0}, {-2000000000, 1}},
         {{-2000000000, 0}, {-2000000000, 1}, {2000000000, 0}, {2000000000, 1}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        list_t list;
        // Each case starts from a new list, so the default cell (0, 0) has to be replaced, not
        // merged in.
        ASSERT_TRUE(list.set_resource_group_list(c.groups));
        EXPECT_EQ(list.get_resource_element_list(), c.given);
        list.set_mapping_order(k_resource_order);
        EXPECT_EQ(list.get_resource_element_list(), c.resource);
    }
}

TEST(CustomOfdmResourceGroupList, GroupListsWriteTheirTextsOrRefuse)
{
    list_t list;
    // The consecutive subcarriers 1, 2, 3 are written as 1:3, and a group id other than 0 is
    // written in braces in both texts.
    ASSERT_TRUE(list.set_resource_group_list({{5, {1, 2, 3}, {0}}}));
    EXPECT_EQ(list.get_symbol_index_list_string(), "{5|0}");
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "{5|1:3}");
    const list_t before = list;

    std::string printed;
    // One group with id -1 refuses the whole list even though the first group is valid, and the
    // refusal prints the report captured here.
    printed = brimvale_test::capture_stdout([&] { EXPECT_FALSE(list.set_resource_group_list({{1, {1}, {1}}, {-1, {2}, {2}}})); });
    EXPECT_EQ(printed, "custom_ofdm_resource_group_list_t::set_resource_group_list Report: Illegal Group ID Detected, "
                       "Writing Group List Terminated!\n");
    // An empty group list is refused too. expect_same_list then shows that neither refusal changed
    // the earlier list.
    EXPECT_FALSE(list.set_resource_group_list({}));
    expect_same_list(list, before);

    // Id 0 is written without braces. 5 and 9 are not consecutive, so they stay a comma list.
    ASSERT_TRUE(list.set_resource_group_list({{0, {-3, -2, -1}, {0}}, {4, {5, 9}, {1}}}));
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "-3:-1,{4|5,9}");
    EXPECT_EQ(list.get_symbol_index_list_string(), "0,{4|1}");
}

// A state file keeps only the texts: whatever order the groups came in and however they were
// edited, the texts applied to a new list must lay the elements out the same way.
TEST(CustomOfdmResourceGroupList, TextsRebuildTheSameElements)
{
    // The ids are out of order and id 2 is split over two groups with different symbols, so the
    // texts must keep each group apart for the rebuilt list to match.
    const std::vector<custom_ofdm_resource_group_t> unordered = {
        {2, {6, 7}, {3}}, {0, {0}, {0, 1}}, {1, {-4}, {2}}, {2, {8}, {4}}};
    for (int32 order : {k_given_order, k_resource_order}) {
        SCOPED_TRACE(order);
        list_t list;
        list.set_mapping_order(order);
        ASSERT_TRUE(list.set_resource_group_list(unordered));
        expect_same_list(rebuilt_from_texts(list, 10, 64), list);
    }

    // Texts edited in the other order than a recall applies them, with new ids on both sides
    // and a group emptied by both texts.
    list_t edited;
    // Id 1 comes in through the subcarriers. Then the symbols drop id 1 while id 4 gains symbols
    // with no subcarriers, and finally the subcarrier text drops id 1 too. The result still has to
    // survive a recall that applies symbols first.
    ASSERT_TRUE(edited.set_subcarrier_index_list_string(64, "0,{3|9},{1|5},{2|7}"));
    ASSERT_TRUE(edited.set_symbol_index_list_string(10, "{2|4},0,{1|1}"));
    ASSERT_TRUE(edited.set_symbol_index_list_string(10, "{2|4},0,{4|6}"));
    ASSERT_TRUE(edited.set_subcarrier_index_list_string(64, "0,{3|9},{2|7}"));
    expect_same_list(rebuilt_from_texts(edited, 10, 64), edited);
}

TEST(CustomOfdmResourceGroupList, FrameChangesReapplyTextsThatNoLongerFit)
{
    list_t list;
    ASSERT_TRUE(list.set_symbol_index_list_string(14, "0:13"));
    ASSERT_TRUE(list.set_subcarrier_index_list_string(64, "-32:31"));
    const list_t fitting = list;
    // Growing the frame keeps texts that already fit as they are.
    EXPECT_TRUE(list.update_symbol_number(20));
    EXPECT_TRUE(list.update_fft_length(128));
    expect_same_list(list, fitting);

    // Shrinking to 10 symbols applies the stored text again, so 0:13 is cut to 0:9. The drop to
    // FFT length 16 likewise cuts -32:31 to -8:7.
    EXPECT_TRUE(list.update_symbol_number(10));
    EXPECT_EQ(list.get_symbol_index_list_string(), "0:9");
    EXPECT_TRUE(list.update_fft_length(16));
    EXPECT_EQ(list.get_subcarrier_index_list_string(), "-8:7");
    EXPECT_EQ(list.get_resource_element_list(), cells(0, 9, range(-8, 7)));

    // Nothing of the text fits: the re-application is refused and the cell stays as it was.
    list_t beyond;
    ASSERT_TRUE(beyond.set_symbol_index_list_string(14, "12"));
    // Symbol 12 lies outside 0..9, so the update returns false and keeps both the text and the
    // element at symbol 12.
    EXPECT_FALSE(beyond.update_symbol_number(10));
    EXPECT_EQ(beyond.get_symbol_index_list_string(), "12");
    EXPECT_EQ(beyond.get_resource_element_list(), (element_list{{12, 0}}));
}

TEST(CustomOfdmResourceGroupList, CopiesKeepTextsGroupsAndElements)
{
    list_t source;
    // The mapping order is set after the groups, and both the copy constructor and assignment must
    // carry it along with the texts, groups and elements.
    ASSERT_TRUE(source.set_resource_group_list({{1, {1}, {0}}, {1, {1, 2}, {1, 0}}, {0, {9}, {3}}}));
    source.set_mapping_order(k_resource_order);
    const list_t copy(source);
    expect_same_list(copy, source);
    EXPECT_EQ(copy.get_mapping_order(), k_resource_order);
    list_t assigned;
    assigned = source;
    expect_same_list(assigned, source);
    EXPECT_EQ(assigned.get_mapping_order(), k_resource_order);
}

} // namespace
