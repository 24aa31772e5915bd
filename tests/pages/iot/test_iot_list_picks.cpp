// Every list of the four waveform trees and the four packet trees, each item picked as the user
// does and read back from the configuration, in every mode that changes what a list offers or
// whether it can be picked (SUN FSK modulation, mode switch and FEC; O-QPSK against BPSK; the
// G.9959 rates; the SUN OFDM options). One table per tree.
#include "iot_list_picks.h"

#include "ui_iot_802154fsk_packet_setup.h"
#include "ui_iot_802154fsk_waveform_setup.h"
#include "ui_iot_802154qpsk_packet_setup.h"
#include "ui_iot_802154qpsk_waveform_setup.h"
#include "ui_iot_itu_packet_setup.h"
#include "ui_iot_itu_t_g_waveform_setup.h"
#include "ui_iot_ofdm_packet_setup.h"
#include "ui_iot_ofdm_waveform_setup.h"

#include <gtest/gtest.h>

namespace {

using namespace brimvale_test;
using iot_test::k_refused;
using iot_test::pick_case_t;
using iot_test::pick_table_t;
using iot_test::quietly;

// Shared by every on/off list in these tables; "On" sits at index 0, which k_on_first reads back
// as 1.
const QStringList k_on_off = {"On", "Off"};
const QStringList k_ramps = {"First/Last", "Center", "One", "Zero"};
// The FCS type items as the SUN FSK and OFDM packet trees show them: index 0 (4 octets) stores 0
// and index 1 (2 octets) stores 1.
const QStringList k_fcs_types = {"0 = 4-octets", "1 = 2-octets"};
// An on/off list stores true for its first item.
const std::vector<int> k_on_first = {1, 0};

// The PSDU rows that every packet tree holds.
template <class cfg_t>
void add_psdu_reads(pick_table_t<cfg_t>& table)
{
    // Each read maps a list caption to the int the configuration holds, and a case's expected
    // codes are compared with it; the data type is reached through the configuration's pn_setup.
    table.reads["Data Type"] = [](const cfg_t& c) { return c.pn_setup->get_pn_type(); };
    // The continuous flag is widened to int, so "Continuous" reads 1 and "Truncated" reads 0.
    table.reads["Data Mode"] = [](const cfg_t& c) { return int(c.get_continuous_mode()); };
    table.reads["MAC FCS"] = [](const cfg_t& c) { return int(c.get_fcs_state()); };
}

// Builds the three PSDU list cases under one mode name, so each packet test can repeat them under
// its own modes.
std::vector<pick_case_t> psdu_cases(const char* mode)
{
    // Data type codes are not the item indexes: PN9 stores 1, PN15 stores 3 and USER stores 6.
    return {{mode, "Data Type", {"PN9", "PN15", "USER"}, {1, 3, 6}},
            {mode, "Data Mode", {"Continuous", "Truncated"}, k_on_first},
            {mode, "MAC FCS", k_on_off, k_on_first}};
}

template <class cfg_t>
void add_cases(pick_table_t<cfg_t>& table, const std::vector<pick_case_t>& cases)
{
    // Appends rather than replaces, so cases built in several calls run in the order they were
    // added.
    table.cases.insert(table.cases.end(), cases.begin(), cases.end());
}

// The waveform trees: the two marker lists, index equal to code.
template <class tree_t>
class iot_waveform_list_picks : public cfg_tree_fixture_t<tree_t> {};

using waveform_trees = testing::Types<ui_iot_802154fsk_waveform_setup_t, ui_iot_802154qpsk_waveform_setup_t,
                                      ui_iot_itu_t_g_waveform_setup_t, ui_iot_ofdm_waveform_setup_t>;
// Runs every TYPED_TEST below once for each of the four waveform tree types.
TYPED_TEST_SUITE(iot_waveform_list_picks, waveform_trees);

TYPED_TEST(iot_waveform_list_picks, every_item_stores_its_code)
{
    using cfg_t = typename TypeParam::cfg_t;
    // The configuration type comes from the tree type, so one table body serves all four trees.
    pick_table_t<cfg_t> table;
    table.reads["Marker 1 Source"] = [](const cfg_t& c) { return int(c.get_marker_one_source()); };
    table.reads["Marker 2 Source"] = [](const cfg_t& c) { return int(c.get_marker_two_source()); };
    const QStringList sources = {"Waveform Start", "Frame Start"};
    // Only "fresh" is used here because this table sets no modes.
    table.cases = {{"fresh", "Marker 1 Source", sources, {0, 1}}, {"fresh", "Marker 2 Source", sources, {0, 1}}};
    // this-> is required because tree and cfg live in a base class that depends on the template
    // parameter.
    iot_test::run_pick_table(this->tree, this->cfg, table);
}

using sun_fsk_cfg_t = dsq::cfg_802_15_4_sun_fsk_t;
using sun_fsk_list_picks = cfg_tree_fixture_t<ui_iot_802154fsk_packet_setup_t>;

TEST_F(sun_fsk_list_picks, every_item_of_every_list_stores_its_code)
{
    pick_table_t<sun_fsk_cfg_t> table;
    // Each mode names a change made to the configuration before its cases are picked; the names
    // match the first field of the cases below.
    table.modes = {
        {"4FSK", [](sun_fsk_cfg_t& c) { c.set_modulation_type(1); }},
        {"mode switch", [](sun_fsk_cfg_t& c) { c.set_mode_switch(true); }},
        {"RSC", [](sun_fsk_cfg_t& c) { c.set_fec_type(dsq::k_sun_fsk_fec_rsc); }},
        {"NRNSC", [](sun_fsk_cfg_t& c) { c.set_fec_type(dsq::k_sun_fsk_fec_nrnsc); }},
        {"mode switch RSC",
         [](sun_fsk_cfg_t& c) {
             c.set_mode_switch(true);
             c.set_fec_type(dsq::k_sun_fsk_fec_rsc);
         }},
    };
    // The PHR lists write single bits of the packed words: FCS type bit 3 and whitening bit 4 of
    // the normal PHR, the new mode's FEC bit 3 of the mode-switch PHR.
    table.reads = {
        {"Modulation", [](const sun_fsk_cfg_t& c) { return int(c.get_modulation_type()); }},
        {"Ramp Up/Down Symbol", [](const sun_fsk_cfg_t& c) { return int(c.get_ramp_mode()); }},
        {"SFD Customized", [](const sun_fsk_cfg_t& c) { return int(c.get_sfd_customized()); }},
        {"Mode Switch", [](const sun_fsk_cfg_t& c) { return int(c.get_mode_switch()); }},
        {"FCS Type", [](const sun_fsk_cfg_t& c) { return (c.get_normal_phr() >> 3) & 1; }},
        {"Data Whitening", [](const sun_fsk_cfg_t& c) { return (c.get_normal_phr() >> 4) & 1; }},
        {"New Mode FEC", [](const sun_fsk_cfg_t& c) { return int((c.get_mode_switch_phr() >> 3) & 1); }},
        {"FEC", [](const sun_fsk_cfg_t& c) { return int(c.get_fec_type()); }},
        {"Interleaving", [](const sun_fsk_cfg_t& c) { return int(c.get_interleaving_state()); }},
    };
    // This call has to come after the reads assignment above, which would otherwise replace the
    // PSDU entries.
    add_psdu_reads(table);
    // Index 0 is 2FSK and index 1 is 4FSK, matching the value 1 that the 4FSK mode passes to
    // set_modulation_type.
    const QStringList modulations = {"2FSK", "4FSK"};
    // FEC codes equal the index: None 0, RSC 1, NRNSC 2.
    const QStringList fecs = {"None", "RSC", "NRNSC"};
    // The same seven list cases run fresh and under 4FSK, so both modulations must give every list
    // the same items and codes.
    for (const char* mode : {"fresh", "4FSK"})
        add_cases(table, {{mode, "Modulation", modulations, {0, 1}},
                          {mode, "Ramp Up/Down Symbol", k_ramps, {0, 1, 2, 3}},
                          {mode, "SFD Customized", k_on_off, k_on_first},
                          {mode, "Mode Switch", k_on_off, k_on_first},
                          {mode, "FCS Type", k_fcs_types, {0, 1}},
                          {mode, "Data Whitening", k_on_off, k_on_first},
                          {mode, "FEC", fecs, {0, 1, 2}}});
    // The PSDU lists are checked in the same two modes; the FEC and mode-switch modes check only
    // the lists they affect.
    add_cases(table, psdu_cases("fresh"));
    add_cases(table, psdu_cases("4FSK"));
    // Interleaving is the user's only with RSC: forced off without FEC and on with NRNSC.
    add_cases(table, {{"fresh", "Interleaving", k_on_off, {}},
                      {"RSC", "Interleaving", k_on_off, k_on_first},
                      {"NRNSC", "Interleaving", k_on_off, {}},
                      {"mode switch", "Mode Switch", k_on_off, k_on_first},
                      {"mode switch", "New Mode FEC", k_on_off, k_on_first},
                      {"mode switch", "FEC", fecs, {0, 1, 2}},
                      {"mode switch", "Interleaving", k_on_off, {}},
                      {"mode switch RSC", "Interleaving", k_on_off, k_on_first}});
    // Runs every case against this fixture's tree and configuration.
    iot_test::run_pick_table(tree, cfg, table);
}

using oqpsk_cfg_t = dsq::cfg_802_15_4_oqpsk_bpsk_t;
using oqpsk_list_picks = cfg_tree_fixture_t<ui_iot_802154qpsk_packet_setup_t>;

TEST_F(oqpsk_list_picks, every_item_of_every_list_stores_its_code)
{
    pick_table_t<oqpsk_cfg_t> table;
    // BPSK is the only mode set; all other cases run as "fresh".
    table.modes = {{"BPSK", [](oqpsk_cfg_t& c) { c.set_phy_scheme(dsq::k_phy_bpsk); }}};
    table.reads = {
        {"PHY Scheme", [](const oqpsk_cfg_t& c) { return int(c.get_phy_scheme()); }},
        {"Frequency Band", [](const oqpsk_cfg_t& c) { return int(c.get_frequency_band()); }},
    };
    // Again placed after the assignment, which would drop these entries if it came later.
    add_psdu_reads(table);
    const QStringList schemes = {"O-QPSK", "BPSK"};
    // Band codes equal the index, from 780 MHz at 0 to 2450 MHz at 3, so under BPSK the two
    // offered bands still store 1 and 2.
    const QStringList bands = {"780 MHz", "868 MHz", "915 MHz", "2450 MHz"};
    // BPSK keeps the four texts but offers only 868 and 915 MHz.
    table.cases = {{"fresh", "PHY Scheme", schemes, {0, 1}},
                   {"fresh", "Frequency Band", bands, {0, 1, 2, 3}},
                   {"BPSK", "PHY Scheme", schemes, {0, 1}},
                   {"BPSK", "Frequency Band", bands, {k_refused, 1, 2, k_refused}}};
    add_cases(table, psdu_cases("fresh"));
    // The PSDU lists are expected to give the same codes under both schemes.
    add_cases(table, psdu_cases("BPSK"));
    iot_test::run_pick_table(tree, cfg, table);
}

using itu_cfg_t = dsq::cfg_ITU_T_G_9959_t;
using itu_list_picks = cfg_tree_fixture_t<ui_iot_itu_packet_setup_t>;

TEST_F(itu_list_picks, every_item_of_every_list_stores_its_code)
{
    pick_table_t<itu_cfg_t> table;
    // R2 and R3 set the rate code before their cases run; R1 is covered by "fresh".
    table.modes = {{"R2", [](itu_cfg_t& c) { c.set_rate_type(dsq::k_g9959_r2); }},
                   {"R3", [](itu_cfg_t& c) { c.set_rate_type(dsq::k_g9959_r3); }}};
    table.reads = {
        {"Data Rate", [](const itu_cfg_t& c) { return int(c.get_rate_type()); }},
        {"Modulation", [](const itu_cfg_t& c) { return int(c.get_modulation_type()); }},
        {"Coding", [](const itu_cfg_t& c) { return int(c.get_coding_type()); }},
        {"Ramp Up/Down Symbol", [](const itu_cfg_t& c) { return int(c.get_ramp_mode()); }},
        {"End of Frame Delimiter", [](const itu_cfg_t& c) { return int(c.get_eof()); }},
    };
    add_psdu_reads(table);
    // Rate codes equal the index: R1 0, R2 1, R3 2.
    const QStringList rates = {"R1-9.6kbps", "R2-40kbps", "R3-100kbps"};
    // Coding only shows what the rate fixes; the delimiter is the user's at R1 only.
    for (const char* mode : {"fresh", "R2", "R3"}) {
        // The false arm is spelled std::vector<int>{}, because a bare {} cannot be an operand of
        // ?:.
        const bool r1 = std::string(mode) == "fresh";
        // Modulation and ramp keep codes equal to the index at every rate, while Coding carries an
        // empty code list at all three.
        add_cases(table, {{mode, "Data Rate", rates, {0, 1, 2}},
                          {mode, "Modulation", {"FSK", "GFSK"}, {0, 1}},
                          {mode, "Coding", {"NRZ", "Manchester"}, {}},
                          {mode, "Ramp Up/Down Symbol", k_ramps, {0, 1, 2, 3}},
                          {mode, "End of Frame Delimiter", k_on_off, r1 ? k_on_first : std::vector<int>{}}});
        // PSDU cases are added inside the loop, so they run once per rate.
        add_cases(table, psdu_cases(mode));
    }
    iot_test::run_pick_table(tree, cfg, table);
}

// At R1 the delimiter adds one octet to the PPDU: "On" stores true, "Off" false.
TEST_F(itu_list_picks, the_end_of_frame_delimiter_stores_on_as_true)
{
    // In the delimiter combo index 0 is "On" and index 1 is "Off", as in k_on_off.
    ui_combo_widget_t* eof = combo("End of Frame Delimiter");
    // One pick: the item index, the flag expected in the configuration, and the expected PPDU
    // length as the row shows it.
    struct case_t {
        int index;
        bool stored;
        const char* ppdu;
    };
    // The order is Off, On, then Off again; the return to Off shows the length drops back from 54
    // to 53, not just that it grows.
    for (const case_t& c : {case_t{1, false, "53"}, case_t{0, true, "54"}, case_t{1, false, "53"}}) {
        // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed pick still lets
        // the checks below run.
        quietly([&] { ASSERT_TRUE(iot_test::pick(eof->combo_box, c.index)); });
        EXPECT_EQ(cfg.get_eof(), c.stored) << current(eof).toStdString();
        // The text is converted, so the stored length and the shown text are both checked against
        // one value.
        EXPECT_EQ(cfg.get_ppdu_length(), QString(c.ppdu).toUInt());
        EXPECT_EQ(line("PPDU Length (Octets)")->line_edit->text(), c.ppdu);
    }
}

using ofdm_cfg_t = dsq::cfg_802_15_4_sun_ofdm_t;
using ofdm_list_picks = cfg_tree_fixture_t<ui_iot_ofdm_packet_setup_t>;

TEST_F(ofdm_list_picks, every_item_of_every_list_stores_its_code)
{
    pick_table_t<ofdm_cfg_t> table;
    // Option 2 is not a mode here; it is the option a fresh page shows.
    table.modes = {{"Option 1", [](ofdm_cfg_t& c) { c.set_option(dsq::k_ofdm_option_1); }},
                   {"Option 3", [](ofdm_cfg_t& c) { c.set_option(dsq::k_ofdm_option_3); }},
                   {"Option 4", [](ofdm_cfg_t& c) { c.set_option(dsq::k_ofdm_option_4); }}};
    table.reads = {
        {"Option", [](const ofdm_cfg_t& c) { return int(c.get_option()); }},
        {"Filter for STF Symbols", [](const ofdm_cfg_t& c) { return int(c.get_stf_filter_state()); }},
        {"Filter", [](const ofdm_cfg_t& c) { return int(c.get_filter_type()); }},
        {"MCS", [](const ofdm_cfg_t& c) { return int(c.get_mcs_level()); }},
        {"Scrambler", [](const ofdm_cfg_t& c) { return int(c.get_scrambler()); }},
        {"FCS Type", [](const ofdm_cfg_t& c) { return int(c.get_fcs_type()); }},
    };
    add_psdu_reads(table);
    const QStringList options = {"Option 1", "Option 2", "Option 3", "Option 4"};
    // Seven MCS items, 0 to 6, whose codes equal their index.
    const QStringList mcs = {"0", "1", "2", "3", "4", "5", "6"};
    // The option list stores the option (index + 1); every MCS is offered under every option.
    for (const char* mode : {"fresh", "Option 1", "Option 3", "Option 4"})
        add_cases(table, {{mode, "Option", options, {1, 2, 3, 4}}, {mode, "MCS", mcs, {0, 1, 2, 3, 4, 5, 6}}});
    // Filter, STF filter, scrambler and FCS type are checked only in "fresh".
    add_cases(table, {{"fresh", "Filter for STF Symbols", k_on_off, k_on_first},
                      {"fresh", "Filter", {"None", "Gaussian", "Root Nyquist", "Nyquist"}, {0, 1, 2, 3}},
                      {"fresh",
                       "Scrambler",
                       {"00 (Seed 000010111)", "01 (Seed 000011100)", "10 (Seed 101110111)", "11 (Seed 101111100)"},
                       {0, 1, 2, 3}},
                      {"fresh", "FCS Type", k_fcs_types, {0, 1}}});
    add_cases(table, psdu_cases("fresh"));
    iot_test::run_pick_table(tree, cfg, table);
}

} // namespace
