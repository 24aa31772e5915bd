// Every list of the custom OFDM trees and of the resource block panel picked as a user picks it,
// and the code the configuration then stores; the keys of the resource modulation view with
// their colours and names.
#include "ofdm_modulation_type.h"
#include "ofdm_test_support.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_resource_mapping_widget.h"
#include "ui_ofdm_waveform_setup_tree.h"

#include "engines/custom_ofdm/custom_ofdm_common.h"

#include <QtCore/QSet>
#include <QtGui/QColor>

using namespace ofdm_test;
using namespace brimvale_test;

namespace {

using items_t = std::vector<std::pair<QString, long long>>;

// Each item pairs a list text with the code the configuration should store after that text is
// picked.
const items_t k_off_on = {{"Off", 0}, {"On", 1}};

// Returns a lookup instead of a combo box, so the row is found only when the check runs, after any
// setup action has changed the tree. A missing row records a failure and yields null.
std::function<QComboBox*()> list_of(const QWidget* parent, const char* caption)
{
    return [parent, caption]() -> QComboBox* {
        auto* row = find_row<ui_combo_widget_t>(parent, caption);
        EXPECT_NE(row, nullptr) << caption;
        return row ? row->combo_box : nullptr;
    };
}

} // namespace

// Each entry gives a name, the list lookup, the expected text-to-code items and a getter for the
// stored code. An optional fifth member runs first; here it picks Multicarrier Enabled On before
// the Carrier phases list is tried.
TEST(ofdm_list_picks, waveform_tree)
{
    cfg_t cfg;
    cfg.preset();
    ui_ofdm_waveform_setup_tree_t tree(&cfg);
    tree.refresh_from_cfg();
    // The getters read the configuration after each pick, so they hold references and not copied
    // values.
    const auto& b = cfg.baseband;
    expect_lists_store_codes(
        {
            {"Mirror Spectrum", list_of(&tree, "Mirror Spectrum"), k_off_on,
             [&b] { return b.get_mirror_spectrum_enable(); }},
            {"Crest Factor Reduction", list_of(&tree, "Crest Factor Reduction"), k_off_on,
             [&b] { return b.get_cfr_enable(); }},
            {"Multicarrier Enabled", list_of(&tree, "Multicarrier Enabled"), k_off_on,
             [&b] { return b.get_multicarrier_enable(); }},
            {"Carrier phases", list_of(&tree, "Carrier phases"), {{"Fixed", 0}, {"Random", 1}},
             [&b] { return b.get_multicarrier_phase_random(); },
             [&tree] { pick(find_row<ui_combo_widget_t>(&tree, "Multicarrier Enabled")->combo_box, 1); }},
        },
        &tree);
}

TEST(ofdm_list_picks, basic_tree)
{
    cfg_t cfg;
    cfg.preset();
    ui_ofdm_basic_setup_tree_t tree(&cfg);
    tree.refresh_from_cfg();
    const auto& s = cfg.settings;
    // Index 1 is "On" in `k_off_on`. It is picked before the Filter Type list is tried.
    const auto filter_on = [&tree] { pick(find_row<ui_combo_widget_t>(&tree, "Filter Enabled")->combo_box, 1); };
    expect_lists_store_codes(
        {
            {"Half Subcarrier Shift", list_of(&tree, "Half Subcarrier Shift"), k_off_on,
             [&s] { return s.get_half_subcarrier_shift_enable(); }},
            {"Power Reference Type", list_of(&tree, "Power Reference Type"),
             {{"First Symbol", 0}, {"Preamble Symbol(s)", 1}, {"All Symbol(s) ", 2}, {"All Burst Symbol(s)", 3}},
             [&s] { return s.get_power_reference_type(); }},
            {"Filter Enabled", list_of(&tree, "Filter Enabled"), k_off_on,
             [&s] { return s.get_baseband_filter_enable(); }},
            {"Filter Type", list_of(&tree, "Filter Type"),
             {{"Rectangle", 0}, {"Hanning", 1}, {"Flat Top", 2}, {"Blackman", 3}, {"User Defined", 4}},
             [&s] { return s.get_baseband_filter_type(); }, filter_on, {"User Defined"}},
            {"Windowing Method", list_of(&tree, "Windowing Method"),
             {{"Centered at Symbol Boundary", 0}, {"Starting at Symbol Boundary", 1}},
             [&s] { return s.get_window_method(); }},
        },
        &tree);
}

TEST(ofdm_list_picks, resource_block_panel)
{
    cfg_t cfg;
    // The preset's console output is captured so it does not mix with the test output.
    capture_stdout([&] { cfg.preset(); });
    ui_ofdm_resource_mapping_widget_t widget(&cfg);
    widget.refresh_from_cfg();
    // The panel needs at least one block to have a current block to edit.
    ASSERT_GE(cfg.resources.get_block_count(), 1);
    const auto& res = cfg.resources;
    // The current block is read once. Every getter below reads this same block while its lists are
    // picked.
    const int block = widget.get_current_block();
    // Like `list_of`, this defers the lookup. A field that is missing or is not a combo row
    // records a failure and gives null.
    const auto field = [&widget](const char* label) {
        return [&widget, label]() -> QComboBox* {
            auto* row = qobject_cast<ui_combo_widget_t*>(widget.get_field(label));
            EXPECT_NE(row, nullptr) << label;
            return row ? row->combo_box : nullptr;
        };
    };
    // Keys 0 to 11 are the block modulation codes, and each list text is that key's name. Keys 12
    // and 13 ("IQ Values" and "Selected") are not offered.
    items_t modulations;
    for (int key = 0; key < 12; ++key)
        modulations.emplace_back(modulation_type_name(key), key);
    // Picks "Pilot" by its text rather than its position, and runs before the Data Mode list is
    // tried.
    const auto as_pilot = [&widget] {
        QComboBox* types = qobject_cast<ui_combo_widget_t*>(widget.get_field("Resource Mapping"))->combo_box;
        pick(types, types->findText("Pilot"));
    };
    expect_lists_store_codes(
        {
            {"Enabled", field("Enabled"), k_off_on, [&res, block] { return res.get_block_enable(block); }},
            {"Resource Mapping Order", field("Resource Mapping Order"), {{"Given Order", 0}, {"Resource Order", 1}},
             [&res, block] { return res.get_block_mapping_order(block); }},
            {"Resource Mapping", field("Resource Mapping"), {{"Preamble", 0}, {"Pilot", 1}, {"Data", 2}},
             [&res, block] { return res.get_block_type(block); }},
            {"DFT Spread", field("DFT Spread"), k_off_on,
             [&res, block] { return res.get_block_dft_spread_enable(block); }},
            {"Resource Modulation", field("Resource Modulation"), modulations,
             [&res, block] { return res.get_block_modulation_type(block); }},
            {"Payload", field("Payload"), {{"PN9", 0}, {"PN15", 1}, {"PN23", 2}, {"User", 3}},
             [&res, block] { return res.get_block_bit_pattern_type(block); }, {}, {"User"}},
            {"Data Mode of a pilot", field("Data Mode"), {{"Payload Bit", 0}, {"IQ Values", 1}},
             [&res, block] { return res.get_block_payload_type(block); }, as_pilot},
        },
        &widget);
}

// The modulation keys 0 to 11 are the block modulation codes; each key has its own colour.
TEST(ofdm_modulation_keys, colours_and_names_in_key_order)
{
    // There is one colour and one name per key, in key order. The last two entries are for "IQ
    // Values" and "Selected".
    const QStringList colours = {"gray",  "maroon", "green", "purple",  "chocolate", "blue",  "yellow",
                                 "navy",  "olive",  "aqua",  "fuchsia", "teal",      "white", "lime"};
    const QStringList names = {"BPSK",   "QPSK",   "8PSK",    "16QAM",   "32QAM",   "64QAM",     "128QAM",
                               "256QAM", "512QAM", "1024QAM", "2048QAM", "4096QAM", "IQ Values", "Selected"};
    ASSERT_EQ(int(modulation_type_count), 14);
    QStringList shown_colours;
    QStringList shown_names;
    for (int key = 0; key < modulation_type_count; ++key) {
        shown_colours << modulation_type_colour(key);
        shown_names << modulation_type_name(key);
        // Each colour text must be a name `QColor` accepts.
        EXPECT_TRUE(QColor::isValidColor(modulation_type_colour(key))) << key;
    }
    EXPECT_EQ(shown_colours, colours);
    EXPECT_EQ(shown_names, names);
    // Comparing RGB values catches two different names that give the same colour. The set size
    // must equal the key count.
    QSet<QRgb> distinct;
    for (const QString& colour : shown_colours)
        distinct.insert(QColor(colour).rgb());
    EXPECT_EQ(distinct.size(), modulation_type_count);
    // One key below range and one above it both give empty texts.
    for (int key : {-1, int(modulation_type_count)}) {
        EXPECT_EQ(modulation_type_colour(key), QString()) << key;
        EXPECT_EQ(modulation_type_name(key), QString()) << key;
    }
    EXPECT_EQ(int(modulation_qpsk), 1);
    EXPECT_EQ(int(modulation_4096qam), 11);
}
