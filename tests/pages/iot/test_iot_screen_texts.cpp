// The IoT pages' text tables: every list's texts and codes exactly and in order, the codes agreeing
// with the configurations' own, the lists that must differ, and the four trees' PSDU layouts.
#include "iot_psdu_rows.h"
#include "iot_screen_texts.h"

#include "engines/iot/ITU_T_G_9959_parameters.h"
#include "engines/iot/_802_15_4_oqpsk_bpsk_modulation_parameters.h"
#include "engines/iot/iot_types.h"
#include "engines/iot/iot_word_tables.h"
#include "engines/iot/sun_fsk_tables.h"
#include "engines/iot/sun_ofdm_tables.h"

#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <vector>

namespace {

// Tests the IoT pages' text tables against fixed lists. code_tables pairs each table with the
// codes it must hold and the texts shown for them, both in order. Further tests tie a table's
// codes to the configurations' named constants, check that lists which look alike really differ,
// and check that the state-file word tables share the trees' codes but not their texts. The last
// test pins each tree's PSDU layout field by field.
struct table_case_t {
    const char* name;
    // A reference into the object iot_screen_texts() returns, not a copy.
    const iot_code_texts_t& texts;
    std::vector<int> codes;
    QStringList shown; // the list's items, in code order
};

// Each case lists its codes in the order the table's keys() must return them, and the item texts
// in the same order, so a reordered, added or dropped entry fails with the table's name.
std::vector<table_case_t> code_tables()
{
    const iot_screen_texts_t& t = iot_screen_texts();
    return {
        {"marker_source", t.marker_source, {0, 1}, {"Waveform Start", "Frame Start"}},
        {"pn_type", t.pn_type, {1, 3, 6}, {"PN9", "PN15", "USER"}},
        {"data_mode", t.data_mode, {0, 1}, {"Continuous", "Truncated"}},
        {"mac_fcs", t.mac_fcs, {0, 1}, {"On", "Off"}},
        {"ramp_mode", t.ramp_mode, {0, 1, 2, 3}, {"First/Last", "Center", "One", "Zero"}},
        {"g9959_rate", t.g9959_rate, {0, 1, 2}, {"R1-9.6kbps", "R2-40kbps", "R3-100kbps"}},
        {"g9959_separation", t.g9959_separation, {0, 1}, {"40 kHz", "58 kHz"}},
        {"on_off_codes", t.on_off_codes, {0, 1}, {"On", "Off"}},
        {"g9959_modulation", t.g9959_modulation, {0, 1}, {"FSK", "GFSK"}},
        {"g9959_coding", t.g9959_coding, {0, 1}, {"NRZ", "Manchester"}},
        {"ofdm_option", t.ofdm_option, {1, 2, 3, 4}, {"Option 1", "Option 2", "Option 3", "Option 4"}},
        {"ofdm_filter", t.ofdm_filter, {0, 1, 2, 3}, {"None", "Gaussian", "Root Nyquist", "Nyquist"}},
        {"ofdm_mcs", t.ofdm_mcs, {0, 1, 2, 3, 4, 5, 6}, {"0", "1", "2", "3", "4", "5", "6"}},
        {"ofdm_scrambler",
         t.ofdm_scrambler,
         {0, 1, 2, 3},
         {"00 (Seed 000010111)", "01 (Seed 000011100)", "10 (Seed 101110111)", "11 (Seed 101111100)"}},
        {"fcs_type", t.fcs_type, {0, 1}, {"0 = 4-octets", "1 = 2-octets"}},
        {"sun_fsk_modulation", t.sun_fsk_modulation, {0, 1}, {"2FSK", "4FSK"}},
        {"sun_fsk_fec", t.sun_fsk_fec, {0, 1, 2}, {"None", "RSC", "NRNSC"}},
        {"oqpsk_phy_scheme", t.oqpsk_phy_scheme, {0, 1}, {"O-QPSK", "BPSK"}},
        {"oqpsk_band", t.oqpsk_band, {0, 1, 2, 3}, {"780 MHz", "868 MHz", "915 MHz", "2450 MHz"}},
    };
}

TEST(iot_text_tables, every_list_holds_its_codes_and_texts_in_order)
{
    for (const table_case_t& c : code_tables()) {
        const QList<int> keys = c.texts.keys();
        const QStringList texts = c.texts.values();
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.codes) << c.name;
        EXPECT_EQ(texts, c.shown) << c.name;
        // Equal sizes of the set and the list mean no text occurs twice in one table, so a text
        // can always be mapped back to a single code.
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << c.name << ": a text twice";
    }
    const iot_switch_texts_t& on_off = iot_screen_texts().on_off;
    // The on/off switch table is keyed by bool, with false first, so it starts with "Off". The
    // tree lists keyed by code start with "On".
    EXPECT_EQ(on_off.keys(), QList<bool>({false, true}));
    EXPECT_EQ(on_off.values(), QStringList({"Off", "On"}));
}

// The codes are the configurations' own, so a list's text names the value it stores.
TEST(iot_text_tables, codes_agree_with_the_configurations)
{
    const iot_screen_texts_t& t = iot_screen_texts();
    // Each check looks a text up by a configuration's own constant, so a shift in either the table
    // or the constants shows here. For the PN types it uses k_iot_pn_user and k_iot_pn9.
    EXPECT_EQ(t.g9959_rate.value(dsq::k_g9959_r1), "R1-9.6kbps");
    EXPECT_EQ(t.g9959_rate.value(dsq::k_g9959_r3), "R3-100kbps");
    EXPECT_EQ(t.g9959_modulation.value(dsq::k_g9959_gfsk), "GFSK");
    EXPECT_EQ(t.oqpsk_phy_scheme.value(dsq::k_phy_bpsk), "BPSK");
    EXPECT_EQ(t.oqpsk_band.value(dsq::k_band_780), "780 MHz");
    EXPECT_EQ(t.oqpsk_band.value(dsq::k_band_2450), "2450 MHz");
    EXPECT_EQ(t.sun_fsk_fec.value(dsq::k_sun_fsk_fec_rsc), "RSC");
    EXPECT_EQ(t.sun_fsk_fec.value(dsq::k_sun_fsk_fec_nrnsc), "NRNSC");
    EXPECT_EQ(t.ofdm_option.value(dsq::k_ofdm_option_1), "Option 1");
    EXPECT_EQ(t.ofdm_filter.value(dsq::k_ofdm_filter_gaussian), "Gaussian");
    EXPECT_EQ(t.ofdm_filter.value(dsq::k_ofdm_filter_nyquist), "Nyquist");
    EXPECT_EQ(t.ofdm_mcs.value(dsq::k_ofdm_mcs6), "6");
    EXPECT_EQ(t.ofdm_scrambler.value(dsq::k_ofdm_seed_3), "11 (Seed 101111100)");
    EXPECT_EQ(t.fcs_type.value(dsq::k_ofdm_fcs_2_octets), "1 = 2-octets");
    EXPECT_EQ(t.pn_type.value(k_iot_pn_user), "USER");
    EXPECT_EQ(t.pn_type.value(k_iot_pn9), "PN9");
}

TEST(iot_text_tables, lists_that_must_differ_do)
{
    const iot_screen_texts_t& t = iot_screen_texts();
    // The header dialogs' state box starts with "Off", the trees' on/off lists with "On".
    EXPECT_NE(t.on_off.values(), t.on_off_codes.values());
    EXPECT_EQ(t.on_off.first(), "Off");
    EXPECT_EQ(t.on_off_codes.first(), "On");
    // These pairs have the same number of items. The checks keep one list from being used in place
    // of the other without notice.
    EXPECT_NE(t.g9959_modulation.values(), t.sun_fsk_modulation.values());
    EXPECT_NE(t.g9959_rate.values(), t.oqpsk_band.values());
    EXPECT_NE(t.data_mode.values(), t.mac_fcs.values());
    // PN types are matched by text: their codes are not the item positions.
    EXPECT_NE(t.pn_type.keys(), QList<int>({0, 1, 2}));
}

// The state file stores its own words for the codes the trees show: the same codes in the same
// order, other words, so a list's text is never taken for a file's word or the other way round.
TEST(iot_text_tables, state_file_words_share_the_codes_not_the_texts)
{
    struct case_t {
        const char* name;
        const dsq::iot_word_table_t& words;
        std::vector<std::string> expected;
        const iot_code_texts_t& shown;
    };
    const iot_screen_texts_t& t = iot_screen_texts();
    const case_t cases[] = {
        {"pn type", dsq::iot_pn_type_names(), {"PN9", "PN15", "User"}, t.pn_type},
        {"marker source", dsq::iot_marker_source_names(), {"WaveformStart", "FrameStart"}, t.marker_source},
        {"ramp mode", dsq::iot_ramp_mode_names(), {"FirstLast", "Genter", "One", "Zero"}, t.ramp_mode},
    };
    for (const case_t& c : cases) {
        std::vector<int> codes;
        std::vector<std::string> words;
        // Each word-table entry is a (code, word) pair. The codes must equal the shown table's
        // keys in order, and the words must equal the expected file words exactly.
        for (const auto& entry : c.words) {
            codes.push_back(entry.first);
            words.push_back(entry.second);
        }
        const QList<int> shown_codes = c.shown.keys();
        EXPECT_EQ(codes, std::vector<int>(shown_codes.begin(), shown_codes.end())) << c.name;
        EXPECT_EQ(words, c.expected) << c.name;
        QStringList file_words;
        for (const std::string& word : words)
            file_words << QString::fromStdString(word);
        // The words as a whole list must differ from the shown texts, so no table can serve as
        // both.
        EXPECT_NE(file_words, c.shown.values()) << c.name;
    }
    // For the ramp mode's center code the tree shows "Center" while the state file writes
    // "Genter". Both are pinned so neither is changed toward the other.
    EXPECT_EQ(iot_screen_texts().ramp_mode.value(dsq::k_ramp_center), "Center");
    EXPECT_EQ(dsq::iot_word_of(dsq::iot_ramp_mode_names(), dsq::k_ramp_center), "Genter");
}

TEST(iot_text_tables, the_psdu_layout_of_each_tree)
{
    struct case_t {
        const char* tree;
        const iot_psdu_layout_t& layout;
        iot_psdu_layout_t expected;
    };
    // Each expected layout gives node title, sub-group title, MAC header label, data length label,
    // length suffix and the pattern-editor flag, in the order the loop compares them. Only SUN FSK
    // has a suffix and only SUN OFDM has the flag set.
    const case_t cases[] = {
        {"SUN FSK", iot_psdu_layout_t::sun_fsk(),
         {"PSDU", "PHY Payload", "MHR(MAC Header)", "Data Length(Octets)", " Octet(s)", false}},
        {"O-QPSK/BPSK", iot_psdu_layout_t::oqpsk_bpsk(),
         {"PPDU Settings", "PSDU", "MHR (MAC Header)", "Data Length (Octets)", QString(), false}},
        {"G.9959", iot_psdu_layout_t::g9959(),
         {"PPDU Settings", "PSDU", "MHR(MAC Header)", "Data Length (Octets)", QString(), false}},
        {"SUN OFDM", iot_psdu_layout_t::sun_ofdm(),
         {"PSDU", "PHY Payload", "MAC Header", "Data Length (Octets)", QString(), true}},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(c.layout.node_title, c.expected.node_title) << c.tree;
        EXPECT_EQ(c.layout.sub_title, c.expected.sub_title) << c.tree;
        EXPECT_EQ(c.layout.mac_header_label, c.expected.mac_header_label) << c.tree;
        EXPECT_EQ(c.layout.data_length_label, c.expected.data_length_label) << c.tree;
        EXPECT_EQ(c.layout.data_length_suffix, c.expected.data_length_suffix) << c.tree;
        EXPECT_EQ(c.layout.pattern_editor_on_tree, c.expected.pattern_editor_on_tree) << c.tree;
    }
}

} // namespace
