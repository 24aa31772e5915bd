// Every list of the LE trees and dialogs picked as a user picks it, on every page that shows it
// (the PDU types of each channel, the payload page of each PDU family), and the code the
// configuration then stores.
#include "le_packet_tree_test_support.h"
#include "ui_bluetooth_le_extended_header_dialog.h"
#include "ui_bluetooth_le_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <QtWidgets/QTableWidget>

using namespace brimvale_test;

namespace {

using le_param_picks = bluetooth_test::param_tree_fixture_t<ui_bluetooth_le_param_setup_tree_t>;
using le_packet_picks = bluetooth_test::le_packet_tree_t;
using items_t = std::vector<std::pair<QString, long long>>;

// The shared two-item list used for the Data Whitening and Data Continuous rows, taken by
// reference from the test support.
const items_t& k_on_off = bluetooth_test::on_off_items();
// The sleep clock accuracy list runs from the widest range down, so its codes rise as the ppm
// range narrows: "0-20 ppm" is the last item and code 7.
const items_t k_sca = {{"251-500 ppm", 0}, {"151-250 ppm", 1}, {"101-150 ppm", 2}, {"76-100 ppm", 3},
                       {"51-75 ppm", 4},   {"31-50 ppm", 5},   {"21-30 ppm", 6},   {"0-20 ppm", 7}};
const items_t k_cte_type = {{"AOA", 0}, {"AOD(1 us)", 1}, {"AOD(2 us)", 2}};
const items_t k_offset_units = {{"30 us", 0}, {"300 us", 1}};
// The Payload Data list's positions differ from its codes: position 0 stores 8, 1 stores 9 and 2
// stores 10. A test that compared list indexes with stored values would miss a wrong mapping.
const items_t k_payload = {{"PN9", 8}, {"PN15", 9}, {"USER", 10}};

// The numbered items of a list, codes 0 to n-1.
items_t numbered(const QStringList& texts)
{
    // Each code is the item's position. For {"a", "b"} the result is ("a", 0), ("b", 1).
    items_t items;
    for (const QString& text : texts)
        items.emplace_back(text, static_cast<long long>(items.size()));
    return items;
}

// Extracts count bits of word, starting at bit first, as a non-negative number. For example,
// bits(0xC0, 6, 2) shifts 0xC0 down to 3 and masks it with 0b11, giving 3.
long long bits(unsigned long long word, int first, int count)
{
    // Every call in this document uses a count of 1 to 3, so the mask shift stays inside 64 bits.
    return static_cast<long long>((word >> first) & ((1ull << count) - 1));
}

// A position in this list is the advertising PDU type code the packet-type list stores. adv(9) is
// SCAN_RSP, adv(12) is CONNECT_IND, adv(13) is AUX_CONNECT_REQ and adv(5) is AUX_ADV_IND.
const QStringList k_adv_types = {"ADV_IND",      "ADV_DIRECT_IND", "ADV_NONCONN_IND", "ADV_SCAN_IND",
                                 "ADV_EXT_IND",  "AUX_ADV_IND",    "AUX_SYNC_IND",    "AUX_CHAIN_IND",
                                 "SCAN_REQ",     "SCAN_RSP",       "AUX_SCAN_REQ",    "AUX_SCAN_RSP",
                                 "CONNECT_IND",  "AUX_CONNECT_REQ", "AUX_CONNECT_RSP"};
// A position here is the data-channel PDU type code. data(27) is LL_CTE_REQ, data(29) is
// LL_PERIODIC_SYNC_IND, and data(30) and data(31) are the two clock accuracy PDUs.
const QStringList k_data_types = {
    "LL_Data", "LL_CONNECTION_UPDATE_IND", "LL_CHANNEL_MAP_IND", "LL_TERMINATE_IND", "LL_ENC_REQ", "LL_ENC_RSP",
    "LL_START_ENC_REQ", "LL_START_ENC_RSP", "LL_UNKNOWN_RSP", "LL_FEATURE_REQ", "LL_FEATURE_RSP",
    "LL_PAUSE_ENC_REQ", "LL_PAUSE_ENC_RSP", "LL_VERSION_IND", "LL_REJECT_IND", "LL_SLAVE_FEATURE_REQ",
    "LL_CONNECTION_PARAM_REQ", "LL_CONNECTION_PARAM_RSP", "LL_REJECT_EXT_IND", "LL_PING_REQ", "LL_PING_RSP",
    "LL_LENGTH_REQ", "LL_LENGTH_RSP", "LL_PHY_REQ", "LL_PHY_RSP", "LL_PHY_UPDATE_IND", "LL_MIN_USED_CHANNELS_IND",
    "LL_CTE_REQ", "LL_CTE_RSP", "LL_PERIODIC_SYNC_IND", "LL_CLOCK_ACCURACY_REQ", "LL_CLOCK_ACCURACY_RSP"};

} // namespace

TEST_F(le_param_picks, every_list_stores_its_code)
{
    // Starts from the lists every LE parameter tree shares, then adds the two lists only this tree
    // has.
    std::vector<list_case_t> cases = shared_lists();
    cases.insert(cases.end(),
                 {
                     {"drift rate", list("Rate"), {{"625 Hz", 625}, {"750 Hz", 750}, {"1250 Hz", 1250}},
                      [this] { return cfg.get_frequency_drift_rate(); }},
                     {"Number of Packets per Set", list("Number of Packets per Set"),
                      {{"1", 1}, {"2", 2}, {"50", 50}}, [this] { return cfg.get_number_of_packets_per_set(); }},
                 });
    // Each case picks every item of its list and checks that the reader returns that item's code.
    expect_lists_store_codes(cases, &tree);
}

TEST_F(le_packet_picks, every_list_stores_its_code_on_every_page)
{
    // Each of these helpers returns a getter instead of a combo box. Switching channel or PDU type
    // rebuilds the pages, so the combo has to be looked up again after each case's setup runs.
    const auto general = [this](const char* caption, int nth = 0) {
        return [this, caption, nth] { return static_cast<QComboBox*>(combo(caption, nth)->combo_box); };
    };
    const auto payload = [this](const char* caption, int nth = 0) {
        return [this, caption, nth] { return static_cast<QComboBox*>(payload_combo(caption, nth)->combo_box); };
    };
    const auto header = [this](const char* caption) {
        return [this, caption] { return static_cast<QComboBox*>(header_combo(caption)->combo_box); };
    };
    // The channel and the PDU type as the user picks them.
    const auto channel = [this](int code) { return [this, code] { pick(combo("Channel Type")->combo_box, code); }; };
    // The channel is picked before the PDU type because packet_type(0) is the advertising type
    // list, which belongs to the advertising channel.
    const auto adv = [this](int type) {
        return [this, type] {
            pick(combo("Channel Type")->combo_box, dsq::k_le_advertising);
            pick(packet_type(0)->combo_box, type);
        };
    };
    // packet_type(1) is the data-channel type list, so the Data channel is picked first.
    const auto data = [this](int type) {
        return [this, type] {
            pick(combo("Channel Type")->combo_box, dsq::k_le_data);
            pick(packet_type(1)->combo_box, type);
        };
    };
    // The CTE rows show with the CP bit set.
    const auto with_cp = [this](std::function<void()> mode) {
        return [this, mode] {
            mode();
            spin(header_spin("CP"), 1);
        };
    };
    // Multiple packets of a pseudo-random source enable "Data Continuous".
    const auto continuous = [this](std::function<void()> mode) {
        return [this, mode] {
            mode();
            pick(payload_combo("Payload Distribution")->combo_box, 1);
            pick(payload_combo("Payload Data")->combo_box, 0);
        };
    };
    // The reader fetches the record again on each call, so it sees what the last pick stored
    // rather than a copy taken earlier.
    const auto ll_data = [this] { return cfg.get_ll_data_pdu(); };
    const auto sync_ind = [this] { return cfg.get_ll_periodic_sync_ind_pdu(); };
    // Cases without a setup action use the page the tree already shows. The others first move to
    // the channel or PDU page that holds their list.
    expect_lists_store_codes(
        {
            {"Channel Type", general("Channel Type"), {{"Advertising", 0}, {"Data", 1}, {"Test", 2}},
             [this] { return cfg.get_channel_type(); }},
            {"advertising PDU types", general("Packet Type", 0), numbered(k_adv_types),
             [this] { return cfg.get_advertising_packet_type(); }, channel(dsq::k_le_advertising)},
            {"data PDU types", general("Packet Type", 1), numbered(k_data_types),
             [this] { return cfg.get_data_packet_type(); }, channel(dsq::k_le_data)},
            {"Packet Format", general("Packet Format"), {{"LE 1M", 0}, {"LE 2M", 1}, {"LE Coded", 2}},
             [this] { return cfg.get_packet_format(); }},
            {"Data Whitening", general("Data Whitening"), k_on_off, [this] { return cfg.get_data_whitening(); }},
            {"data header CTE Type", header("CTE Type"), k_cte_type,
             [ll_data] { return bits(ll_data().header.cte_info, 6, 2); }, with_cp(data(dsq::k_ll_data))},
            {"test header CTE Type", header("CTE Type"), k_cte_type,
             [this] { return bits(cfg.get_test_pdu().header.cte_info, 6, 2); }, with_cp(channel(dsq::k_le_test))},
            {"ADV_IND payload", payload("Payload Data"), k_payload,
             [this] { return cfg.get_adv_ind_pdu().adv_data.data_payload_type; }, adv(dsq::k_adv_ind), {"USER"}},
            {"SCAN_RSP payload", payload("Payload Data"), k_payload,
             [this] { return cfg.get_scan_rsp_pdu().adv_data.data_payload_type; }, adv(9), {"USER"}},
            {"CONNECT_IND SCA", payload("SCA"), k_sca, [this] { return cfg.get_connect_ind_pdu().ll_data.sca; },
             adv(12)},
            {"AUX_CONNECT_REQ SCA", payload("SCA"), k_sca,
             [this] { return cfg.get_aux_connect_req_pdu().ll_data.sca; }, adv(13)},
            {"AUX_ADV_IND AdvMode", payload("AdvMode"),
             {{"Non-conn&Non-scan", 0}, {"Conn&Non-scan", 1}, {"Non-conn&Scan", 2}},
             [this] { return cfg.get_aux_adv_ind_pdu().adv_mode; }, adv(5)},
            {"AUX_ADV_IND payload", payload("Payload Data"), k_payload,
             [this] { return cfg.get_aux_adv_ind_pdu().adv_data.data_payload_type; }, adv(5), {"USER"}},
            {"LL_Data Payload Distribution", payload("Payload Distribution"),
             {{"Single Packet", 0}, {"Multiple Packet", 1}},
             [ll_data] { return ll_data().payload.payload_distribution; }, data(dsq::k_ll_data)},
            {"LL_Data payload", payload("Payload Data"), k_payload,
             [ll_data] { return ll_data().payload.payload_data; }, data(dsq::k_ll_data), {"USER"}},
            {"LL_Data Data Continuous", payload("Data Continuous"), k_on_off,
             [ll_data] { return ll_data().payload.data_continuous; }, continuous(data(dsq::k_ll_data))},
            {"test payload", payload("Payload Data"),
             numbered({"PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111", "01010101"}),
             [this] { return cfg.get_test_pdu().payload.payload_data; }, channel(dsq::k_le_test)},
            {"LL_CTE_REQ CTETypeReq", payload("CTETypeReq"), k_cte_type,
             [this] { return bits(cfg.get_ll_cte_req_pdu().cte_req, 6, 2); }, data(27)},
            {"LL_PERIODIC_SYNC_IND SCA", payload("SCA", 0), k_sca, [sync_ind] { return sync_ind().sca; }, data(29)},
            {"LL_PERIODIC_SYNC_IND Offset Units", payload("Offset Units"), k_offset_units,
             [sync_ind] { return bits(sync_ind().sync_info.offset_word, 13, 1); }, data(29)},
            {"LL_PERIODIC_SYNC_IND SyncInfo SCA", payload("SCA", 1), k_sca,
             [sync_ind] { return sync_ind().sync_info.sca; }, data(29)},
            {"LL_CLOCK_ACCURACY_REQ SCA", payload("SCA"), k_sca,
             [this] { return cfg.get_ll_clock_accuracy_req_pdu().sca; }, data(30)},
            {"LL_CLOCK_ACCURACY_RSP SCA", payload("SCA"), k_sca,
             [this] { return cfg.get_ll_clock_accuracy_rsp_pdu().sca; }, data(31)},
        },
        &tree);
}

// The sleep clock accuracy runs from the widest range down; "101-150 ppm" is code 2.
TEST_F(le_packet_picks, connect_ind_sleep_clock_accuracy)
{
    // Builds the CONNECT_IND page by hand (advertising type 12) to pick items by text instead of
    // by position.
    pick(combo("Channel Type")->combo_box, dsq::k_le_advertising);
    pick(packet_type(0)->combo_box, 12);
    ui_combo_widget_t* sca = payload_combo("SCA");
    ASSERT_NE(sca, nullptr);
    // Looks the item up by its text, so this check depends on the text-to-code pairing and not on
    // list order alone.
    pick(sca->combo_box, items(sca).indexOf("101-150 ppm"));
    EXPECT_EQ(cfg.get_connect_ind_pdu().ll_data.sca, 2);
    pick(sca->combo_box, items(sca).indexOf("76-100 ppm"));
    EXPECT_EQ(cfg.get_connect_ind_pdu().ll_data.sca, 3);
}

// The lists of the "Extended Header" dialog, each section present: AUX_ADV_IND carries every
// section but CTEInfo, which AUX_SYNC_IND carries.
TEST(le_extended_header_picks, every_list_stores_its_code)
{
    using dialog_t = ui_bluetooth_le_extended_header_dialog_t;
    // Type 5 is AUX_ADV_IND and type 6 is AUX_SYNC_IND, their positions in the advertising type
    // list.
    for (const int type : {5, 6}) {
        SCOPED_TRACE(type);
        // Each pass builds a new configuration and dialog, so nothing picked for one type carries
        // over to the other.
        dsq::cfg_bluetooth_le_t cfg;
        cfg.set_channel_type(dsq::k_le_advertising);
        cfg.set_advertising_packet_type(type);
        // Guards that the setter accepted the type on the advertising channel. Otherwise the
        // dialog would open for a different PDU.
        ASSERT_EQ(cfg.get_advertising_packet_type(), type);
        dialog_t dialog(&cfg);
        // The dialog is shown before picking, so the combos the dialog provides for each row exist
        // when the cases query them.
        dialog.show();
        const auto editor = [&dialog](int row) {
            return [&dialog, row] { return qobject_cast<QComboBox*>(dialog.get_editor(row)); };
        };
        // Picks the record of the PDU type under test. The reader re-fetches it on every call, so
        // each pick is read back fresh.
        const auto pdu = [&cfg, type] { return type == 5 ? cfg.get_aux_adv_ind_pdu() : cfg.get_aux_sync_ind_pdu(); };
        const list_case_t cte_type = {"CTE Type", editor(dialog_t::row_cte_type), k_cte_type,
                                      [pdu] { return bits(pdu().cte_info, 6, 2); }};
        // On AUX_SYNC_IND only the CTE Type list is checked, then the loop moves on.
        if (type == 6) {
            expect_lists_store_codes({cte_type});
            continue;
        }
        expect_lists_store_codes(
            {
                {"CA", editor(dialog_t::row_ca), {{"51-500 ppm", 0}, {"0-50 ppm", 1}},
                 [pdu] { return bits(pdu().aux_ptr, 6, 1); }},
                {"AUX Offset Units", editor(dialog_t::row_aux_offset_units), k_offset_units,
                 [pdu] { return bits(pdu().aux_ptr, 7, 1); }},
                {"AUX PHY", editor(dialog_t::row_aux_phy), {{"LE 1M", 0}, {"LE 2M", 1}, {"LE Coded", 2}},
                 [pdu] { return bits(pdu().aux_ptr, 21, 3); }},
                {"Sync Offset Units", editor(dialog_t::row_sync_offset_units), k_offset_units,
                 [pdu] { return bits(pdu().sync_info.offset_word, 13, 1); }},
                {"SyncInfo SCA", editor(dialog_t::row_sca), k_sca, [pdu] { return pdu().sync_info.sca; }},
                {"ACAD", editor(dialog_t::row_acad), k_payload, [pdu] { return pdu().acad.data_payload_type; }, {},
                 {"USER"}},
            },
            dialog.get_table(), {cte_type.list()});
    }
}
