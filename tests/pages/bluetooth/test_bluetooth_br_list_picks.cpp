// Every list of the BR/EDR trees picked as a user picks it, in every mode that shows it, and the
// code the configuration then stores.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_br_packet_setup_tree.h"
#include "ui_bluetooth_br_param_setup_tree.h"
#include "ui_bluetooth_le_dirty_transmitter_dialog.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/widgets/ui_table_view.h"

using namespace brimvale_test;

namespace {

using br_param_picks = bluetooth_test::param_tree_fixture_t<ui_bluetooth_br_param_setup_tree_t>;
using br_packet_picks = bluetooth_test::tree_fixture_t<ui_bluetooth_br_packet_setup_tree_t>;
using items_t = std::vector<std::pair<QString, long long>>;

// Binds to the function-local static in on_off_items(), which lives for the whole run, so this
// namespace-scope reference stays valid in every test.
const items_t& k_on_off = bluetooth_test::on_off_items();

// "Packet Type" rows in creation order.
enum { k_br_sco, k_br_esco, k_br_acl, k_edr_esco, k_edr_acl };

} // namespace

// The BR tree's cases are the shared ones from shared_lists() followed by three lists only this
// tree has, and each must store the code paired with the item picked.
TEST_F(br_param_picks, every_list_stores_its_code)
{
    // The third "State" row is frequency hopping's.
    std::vector<list_case_t> cases = shared_lists();
    // Index 1 is "On" in on_off_items(); this runs as the Hop Selection case's preparatory step,
    // after the hopping state case itself.
    const auto hopping_on = [this] { pick(combo("State", 2)->combo_box, 1); };
    // Appended at the end so the shared cases keep their order and the hopping state case comes
    // before Hop Selection.
    cases.insert(cases.end(),
                 {
                     {"drift rate", list("Rate"),
                      {{"300 Hz", 300}, {"500 Hz", 500}, {"1.6 kHz", 1600}, {"10 kHz", 10000}},
                      [this] { return cfg.get_frequency_drift_rate(); }},
                     {"hopping state", list("State", 2), k_on_off,
                      [this] { return cfg.get_frequency_hopping_state(); }},
                     {"Hop Selection", list("Hop Selection"), {{"Selection Kernel", 0}, {"User Defined", 1}},
                      [this] { return cfg.get_hop_selection(); }, hopping_on},
                 });
    // The cases run in vector order, so the tree keeps whatever earlier cases picked.
    expect_lists_store_codes(cases, &tree);
}

// Each case may carry a step that first brings its list up (mode, transport, packet type), because
// most lists here appear only in some modes.
TEST_F(br_packet_picks, every_list_stores_its_code_in_each_mode)
{
    // Returns a getter rather than the box, so the row is looked up when the case calls it, after
    // its step has run, not while the case list is built.
    const auto list = [this](const char* caption, int nth = 0) {
        return [this, caption, nth] { return static_cast<QComboBox*>(combo(caption, nth)->combo_box); };
    };
    // The assertion stops only this lambda, not the test, when the text is not among the list's
    // items.
    const auto choose_text = [this](const char* caption, int nth, const QString& text) {
        QComboBox* box = combo(caption, nth)->combo_box;
        ASSERT_GE(box->findText(text), 0) << text.toStdString();
        pick(box, box->findText(text));
    };
    // Bluetooth mode, then transport, then a packet type of the list they show.
    const auto packet = [choose_text](const char* mode, const char* transport, int list, const char* type) {
        // Captured by value so the returned step keeps mode, transport, list and type after
        // packet() returns; the literals have static storage.
        return [=] {
            choose_text("Bluetooth Mode", 0, mode);
            choose_text("Transport Mode", 0, transport);
            // A null type leaves the packet list as it is, for cases whose subject is the
            // transport list or the packet list itself.
            if (type)
                choose_text("Packet Type", list, type);
        };
    };
    // Any field other than "distribution" or "data" reads payload_continuous, so "continuous"
    // needs no branch of its own.
    const auto payload = [this](const QString& field) {
        return [this, field]() -> long long {
            const auto s = cfg.get_payload_setting();
            return field == "distribution" ? s.payload_distribution
                   : field == "data"       ? s.payload_data_type
                                           : s.payload_continuous;
        };
    };
    // The three items and codes at the head of all five packet lists; ID stores -1, below every
    // other code.
    const items_t common = {{"ID", -1}, {"NULL", 0}, {"POLL", 1}};
    // Copies the common head and appends the rest, e.g. with({{"EV3", 7}, {"EV4", 12}, {"EV5",
    // 13}}) gives six items, ID first and EV5 last.
    const auto with = [&common](items_t more) {
        items_t all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    expect_lists_store_codes(
        {
            {"Bluetooth Mode", list("Bluetooth Mode"), {{"Basic Rate", 0}, {"Enhanced Data Rate", 1}},
             [this] { return cfg.get_bluetooth_mode(); }},
            {"Transport Mode, Basic Rate", list("Transport Mode"), {{"SCO", 0}, {"eSCO", 1}, {"ACL", 2}},
             [this] { return cfg.get_transport_mode(); }, packet("Basic Rate", "ACL", 0, nullptr)},
            {"Transport Mode, Enhanced Data Rate", list("Transport Mode"), {{"eSCO", 1}, {"ACL", 2}},
             [this] { return cfg.get_transport_mode(); }, packet("Enhanced Data Rate", "ACL", 0, nullptr)},
            {"SCO packets", list("Packet Type", k_br_sco),
             with({{"FHS", 2}, {"DM1", 3}, {"HV1", 5}, {"HV2", 6}, {"HV3", 7}, {"DV", 8}}),
             [this] { return cfg.get_br_sco_packet_type(); }, packet("Basic Rate", "SCO", k_br_sco, nullptr)},
            {"BR eSCO packets", list("Packet Type", k_br_esco), with({{"EV3", 7}, {"EV4", 12}, {"EV5", 13}}),
             [this] { return cfg.get_br_esco_packet_type(); }, packet("Basic Rate", "eSCO", k_br_esco, nullptr)},
            {"BR ACL packets", list("Packet Type", k_br_acl),
             with({{"FHS", 2}, {"DM1", 3}, {"DH1", 4}, {"AUX1", 9}, {"DM3", 10}, {"DH3", 11}, {"DM5", 14},
                   {"DH5", 15}}),
             [this] { return cfg.get_br_acl_packet_type(); }, packet("Basic Rate", "ACL", k_br_acl, nullptr)},
            {"EDR eSCO packets", list("Packet Type", k_edr_esco),
             with({{"2-EV3", 6}, {"3-EV3", 7}, {"2-EV5", 12}, {"3-EV5", 13}}),
             [this] { return cfg.get_edr_esco_packet_type(); },
             packet("Enhanced Data Rate", "eSCO", k_edr_esco, nullptr)},
            {"EDR ACL packets", list("Packet Type", k_edr_acl),
             with({{"FHS", 2}, {"DM1", 3}, {"2-DH1", 4}, {"3-DH1", 8}, {"AUX1", 9}, {"2-DH3", 10}, {"3-DH3", 11},
                   {"2-DH5", 14}, {"3-DH5", 15}}),
             [this] { return cfg.get_edr_acl_packet_type(); },
             packet("Enhanced Data Rate", "ACL", k_edr_acl, nullptr)},
            {"Packet Data Type", list("Packet Data Type"), {{"Standard", 0}, {"All Data", 1}},
             [this] { return cfg.get_packet_data_type(); }, packet("Basic Rate", "ACL", k_br_acl, "DH1")},
            {"Data Whitening", list("Data Whitening"), k_on_off, [this] { return cfg.get_data_whitening(); }},
            {"Payload Data", list("Payload Data"), {{"PN9", 0}, {"PN15", 1}, {"USER", 2}}, payload("data"), {},
             {"USER"}},
            {"Payload Distribution", list("Payload Distribution"), {{"Single Packet", 0}, {"Multiple Packet", 1}},
             payload("distribution")},
            {"Data Continuous", list("Data Continuous"), k_on_off, payload("continuous"),
             [choose_text] {
                 // In the packet tree's enabled-row table Data Continuous is enabled only with
                 // Standard data, Multiple Packet distribution and PN9 source, so both of the last
                 // two are picked before this list is used.
                 choose_text("Payload Distribution", 0, "Multiple Packet");
                 choose_text("Payload Data", 0, "PN9");
             }},
            {"SR of FHS", list("SR"), {{"R0", 0}, {"R1", 1}, {"R2", 2}, {"Reserved", 3}},
             [this] { return cfg.get_fhs_sr(); }, packet("Basic Rate", "ACL", k_br_acl, "FHS")},
            {"voice payload of DV", list("Payload Data (Voice)"), {{"PN9", 0}, {"PN15", 1}, {"USER", 2}},
             [this] { return cfg.get_voice_payload_data(); }, packet("Basic Rate", "SCO", k_br_sco, "DV")},
        },
        &tree, {combo("Modulation Type")->combo_box}); // the modulation is shown, never picked
}

// In Enhanced Data Rate the list has no "SCO": its positions are one below the transport codes,
// and each transport brings up its own packet list.
TEST_F(br_packet_picks, enhanced_data_rate_transports_are_shifted_by_one)
{
    // Index 1 is "Enhanced Data Rate", which leaves only eSCO and ACL in the transport list.
    pick(combo("Bluetooth Mode")->combo_box, 1);
    ASSERT_EQ(items(combo("Transport Mode")), (QStringList{"eSCO", "ACL"}));
    // The last case goes back to eSCO after ACL, checking that switching back restores the eSCO
    // packet list and code.
    const struct {
        const char* transport;
        int code;
        int shown_list;
        const char* first_types;
    } cases[] = {{"eSCO", 1, k_edr_esco, "2-EV3"}, {"ACL", 2, k_edr_acl, "2-DH1"}, {"eSCO", 1, k_edr_esco, "2-EV3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transport);
        // Picked by text: "eSCO" sits at index 0 yet must store code 1, "ACL" at index 1 stores 2.
        pick(combo("Transport Mode")->combo_box, items(combo("Transport Mode")).indexOf(c.transport));
        EXPECT_EQ(cfg.get_transport_mode(), c.code);
        EXPECT_EQ(current(combo("Transport Mode")), c.transport);
        // Exactly one of the five packet lists may be shown, the one for this mode and transport.
        for (int list = k_br_sco; list <= k_edr_acl; ++list)
            EXPECT_EQ(shown("Packet Type", list), list == c.shown_list) << list;
        EXPECT_TRUE(items(combo("Packet Type", c.shown_list)).contains(c.first_types));
    }
}

// The state list of each set in both dirty-transmitter dialogs, opened by the table as on a
// double click.
TEST(dirty_transmitter_picks, state_lists_store_each_sets_state)
{
    // The BR/EDR dialog gets its sets from a live configuration, the LE one from a temporary
    // configuration's copy; both dialogs outlive the cases that refer to them.
    dsq::cfg_bluetooth_br_edr_t br_cfg;
    ui_bluetooth_br_dirty_transmitter_dialog_t br_dialog;
    br_dialog.set_dirty_transmitter_params(br_cfg.get_dirty_transmitter_params());
    ui_bluetooth_le_dirty_transmitter_dialog_t le_dialog;
    le_dialog.set_dirty_transmitter_params(dsq::cfg_bluetooth_le_t().get_dirty_transmitter_params());
    std::vector<list_case_t> cases;
    // Sets 0, 3 and 9 sample the first row, a middle one and a later one of each table.
    for (int set : {0, 3, 9}) {
        const auto state_list = [set](QTableView* table) {
            // Opens the state cell's editor on each call; qobject_cast yields null if that editor
            // is not a combo box.
            return [table, set] { return qobject_cast<QComboBox*>(open_editor(table, set, dirty_column_state)); };
        };
        // Converted once so the getters can index the returned parameter vector.
        const auto index = std::size_t(set);
        cases.push_back({QString("BR/EDR set %1").arg(set), state_list(br_dialog.get_table()), k_on_off,
                         [&br_dialog, index] { return br_dialog.get_dirty_transmitter_params()[index].state; }});
        cases.push_back({QString("LE set %1").arg(set), state_list(le_dialog.get_table()), k_on_off,
                         [&le_dialog, index] { return le_dialog.get_dirty_transmitter_params()[index].state; }});
    }
    // No tree is passed: the stored state is read back from each dialog, not from a configuration.
    expect_lists_store_codes(cases);
}
