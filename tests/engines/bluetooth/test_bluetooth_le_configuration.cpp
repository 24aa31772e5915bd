// The LE configuration: forwarding to its generator, preset, the change callback, records
// normalised on their way in, and the whole road of a waveform to a file and to the loopback
// instrument.
#include "cfg_bluetooth_br_edr.h"
#include "cfg_bluetooth_le.h"
#include "signal_lib/lib_sample_limit.h"
#include "files_io/visa_comm_facade.h"
#include "test_support.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using dsq::cfg_bluetooth_le_t;
using dsq::lib_iq_data_arr_t;

// Every setting the facade reads back, as "name=value" texts in a fixed order.
std::vector<std::string> settings_of(const cfg_bluetooth_le_t& c)
{
    // Builds the list in a fixed order so two configurations compare setting by setting by index.
    std::vector<std::string> out;
    const auto add = [&out](const char* name, const auto& value) {
        std::ostringstream text;
        // Seventeen significant digits keep doubles that differ in their last bits distinct in the
        // text.
        text.precision(17);
        // The unary plus promotes char-sized integers so they print as numbers and not as
        // characters.
        text << name << "=" << +value;
        out.push_back(text.str());
    };
    add("IqMap", c.get_iq_map());
    add("OversamplingRatio", c.get_oversampling_ratio());
    add("BurstingActive", c.get_bursting_active());
    add("FrequencyDriftState", c.get_frequency_drift_state());
    add("DirtyTransmitterState", c.get_dirty_transmitter_state());
    add("PowerRamp", c.get_power_ramp());
    add("PowerSettling", c.get_power_settling());
    add("FrequencyDriftType", c.get_frequency_drift_type());
    add("FrequencyDriftDeviation", c.get_frequency_drift_deviation());
    add("FrequencyDriftRate", c.get_frequency_drift_rate());
    add("FrequencyOffset", c.get_frequency_offset());
    add("SymbolTimingError", c.get_symbol_timing_error());
    add("NumberOfPacketsPerSet", c.get_number_of_packets_per_set());
    add("ModulationIndex", c.get_modulation_index());
    add("ChannelType", c.get_channel_type());
    add("PacketFormat", c.get_packet_format());
    add("AdvertisingPacketType", c.get_advertising_packet_type());
    add("DataPacketType", c.get_data_packet_type());
    add("TestPacketType", c.get_test_packet_type());
    add("ChannelIndex", c.get_channel_index());
    add("CodingIndicator", c.get_coding_indicator());
    add("DataWhitening", c.get_data_whitening());
    add("AccessAddress", c.get_access_address());
    add("CrcPreload", c.get_crc_preload());
    out.push_back("WaveformName=" + c.get_waveform_name());
    out.push_back("UserDefinedBits=" + c.get_user_defined_bits());
    out.push_back("AcdcUserDefinedBits=" + c.get_acdc_user_defined_bits());
    std::ostringstream sets;
    // Each dirty-transmitter set becomes "state,offset,index,error;", so changing one field of one
    // set changes the whole entry.
    for (const auto& s : c.get_dirty_transmitter_params())
        sets << s.state << "," << s.frequency_offset << "," << s.modulation_index << "," << s.symbol_timing_error << ";";
    out.push_back("DirtyTransmitterParam=" + sets.str());
    return out;
}

// The derived values, which follow the settings.
std::vector<std::string> derived_of(const cfg_bluetooth_le_t& c)
{
    // These four values are derived from the settings, so after a preset they must match a fresh
    // configuration's even though they are never set directly.
    return {std::to_string(c.get_total_sample_points()), std::to_string(c.get_waveform_length()),
            std::to_string(c.get_packet_length()), std::to_string(c.get_idle_interval())};
}

// Gives every setting that settings_of reads a non-default value; a setting added there without a
// change here makes the preset test's EXPECT_NE fail for that index.
void change_every_setting(cfg_bluetooth_le_t& c)
{
    c.set_waveform_name("changed");
    c.set_iq_map(1);
    c.set_oversampling_ratio(7);
    c.set_bursting_active(false);
    c.set_frequency_drift_state(true);
    c.set_dirty_transmitter_state(true);
    c.set_power_ramp(9);
    c.set_power_settling(15);
    c.set_frequency_drift_type(1);
    c.set_frequency_drift_deviation(3000);
    c.set_frequency_drift_rate(700);
    c.set_frequency_offset(-1234);
    c.set_symbol_timing_error(11);
    c.set_number_of_packets_per_set(2);
    c.set_modulation_index(0.46);
    auto sets = c.get_dirty_transmitter_params();
    // Turning on set 5 alone is enough to change the DirtyTransmitterParam entry.
    sets[5].state = true;
    c.set_dirty_transmitter_params(sets);
    c.set_channel_type(dsq::k_le_data);
    c.set_packet_format(dsq::k_le_coded);
    c.set_advertising_packet_type(3);
    c.set_data_packet_type(5);
    c.set_test_packet_type(1);
    c.set_channel_index(9);
    c.set_coding_indicator(true);
    c.set_data_whitening(true);
    c.set_access_address(0x12345678);
    c.set_crc_preload(0xABCDEF);
    c.set_user_defined_bits("1101");
    c.set_acdc_user_defined_bits("011");
}

// One PDU type reached through the facade: how to select it and how to change its record.
struct record_row_t {
    const char* name;
    int channel;
    int type;
    // Reads this PDU type's record from the configuration, alters one field that reaches the
    // waveform and writes it back through the setter.
    std::function<void(cfg_bluetooth_le_t&)> change;
};

// A change of a field that every record of its kind serialises.
template <typename record_t>
void change_record(record_t& r)
{
    // Each branch alters a field that every record of that type serialises, so waveform_of must
    // then give different samples for it.
    if constexpr (std::is_same_v<record_t, dsq::bluetooth_le_adv_data_pdu_t>) {
        r.adv_a = 0x123456;
    } else if constexpr (std::is_same_v<record_t, dsq::bluetooth_le_two_address_pdu_t>) {
        r.first_address = 0x654321;
    } else if constexpr (std::is_same_v<record_t, dsq::bluetooth_le_connect_pdu_t>) {
        r.init_a = 0x777;
    } else if constexpr (std::is_same_v<record_t, dsq::bluetooth_le_extended_pdu_t>) {
        r.adv_a = 0x1357;
        r.target_a = 0x2468;
        r.adi = 0x0123;
        r.adv_data.data_payload_length = 3;
    } else if constexpr (std::is_same_v<record_t, dsq::bluetooth_le_test_pdu_t>) {
        r.payload.payload_data = 6;
    } else {
        // XOR toggles NESN, SN and MD, so a second change restores the header.
        r.header.header ^= 0x1C; // NESN, SN, MD
    }
}

template <typename record_t>
record_row_t row(const char* name, int channel, int type, record_t (cfg_bluetooth_le_t::*get)() const,
                 void (cfg_bluetooth_le_t::*set)(record_t))
{
    // The closure keeps the member pointers, so each row writes through the record's own setter
    // and any normalisation it applies.
    return {name, channel, type, [get, set](cfg_bluetooth_le_t& c) {
                record_t r = (c.*get)();
                change_record(r);
                (c.*set)(r);
            }};
}

const std::vector<record_row_t>& record_rows()
{
    using c = cfg_bluetooth_le_t;
    const int adv = dsq::k_le_advertising, data = dsq::k_le_data;
    // The numbers are those the channel's packet-type setters take: 15 advertising types (0 to
    // 14), 32 data types (0 to 31) and the single test packet, 48 rows in all. The table is built
    // once and shared.
    static const std::vector<record_row_t> rows = {
        row("ADV_IND", adv, 0, &c::get_adv_ind_pdu, &c::set_adv_ind_pdu),
        row("ADV_DIRECT_IND", adv, 1, &c::get_adv_direct_ind_pdu, &c::set_adv_direct_ind_pdu),
        row("ADV_NONCONN_IND", adv, 2, &c::get_adv_nonconn_ind_pdu, &c::set_adv_nonconn_ind_pdu),
        row("ADV_SCAN_IND", adv, 3, &c::get_adv_scan_ind_pdu, &c::set_adv_scan_ind_pdu),
        row("ADV_EXT_IND", adv, 4, &c::get_adv_ext_ind_pdu, &c::set_adv_ext_ind_pdu),
        row("AUX_ADV_IND", adv, 5, &c::get_aux_adv_ind_pdu, &c::set_aux_adv_ind_pdu),
        row("AUX_SYNC_IND", adv, 6, &c::get_aux_sync_ind_pdu, &c::set_aux_sync_ind_pdu),
        row("AUX_CHAIN_IND", adv, 7, &c::get_aux_chain_ind_pdu, &c::set_aux_chain_ind_pdu),
        row("SCAN_REQ", adv, 8, &c::get_scan_req_pdu, &c::set_scan_req_pdu),
        row("SCAN_RSP", adv, 9, &c::get_scan_rsp_pdu, &c::set_scan_rsp_pdu),
        row("AUX_SCAN_REQ", adv, 10, &c::get_aux_scan_req_pdu, &c::set_aux_scan_req_pdu),
        row("AUX_SCAN_RSP", adv, 11, &c::get_aux_scan_rsp_pdu, &c::set_aux_scan_rsp_pdu),
        row("CONNECT_IND", adv, 12, &c::get_connect_ind_pdu, &c::set_connect_ind_pdu),
        row("AUX_CONNECT_REQ", adv, 13, &c::get_aux_connect_req_pdu, &c::set_aux_connect_req_pdu),
        row("AUX_CONNECT_RSP", adv, 14, &c::get_aux_connect_rsp_pdu, &c::set_aux_connect_rsp_pdu),
        row("LL_Data", data, 0, &c::get_ll_data_pdu, &c::set_ll_data_pdu),
        row("LL_CONNECTION_UPDATE_IND", data, 1, &c::get_ll_connection_update_ind_pdu,
            &c::set_ll_connection_update_ind_pdu),
        row("LL_CHANNEL_MAP_IND", data, 2, &c::get_ll_channel_map_ind_pdu, &c::set_ll_channel_map_ind_pdu),
        row("LL_TERMINATE_IND", data, 3, &c::get_ll_terminate_ind_pdu, &c::set_ll_terminate_ind_pdu),
        row("LL_ENC_REQ", data, 4, &c::get_ll_enc_req_pdu, &c::set_ll_enc_req_pdu),
        row("LL_ENC_RSP", data, 5, &c::get_ll_enc_rsp_pdu, &c::set_ll_enc_rsp_pdu),
        row("LL_START_ENC_REQ", data, 6, &c::get_ll_start_enc_req_pdu, &c::set_ll_start_enc_req_pdu),
        row("LL_START_ENC_RSP", data, 7, &c::get_ll_start_enc_rsp_pdu, &c::set_ll_start_enc_rsp_pdu),
        row("LL_UNKNOWN_RSP", data, 8, &c::get_ll_unknown_rsp_pdu, &c::set_ll_unknown_rsp_pdu),
        row("LL_FEATURE_REQ", data, 9, &c::get_ll_feature_req_pdu, &c::set_ll_feature_req_pdu),
        row("LL_FEATURE_RSP", data, 10, &c::get_ll_feature_rsp_pdu, &c::set_ll_feature_rsp_pdu),
        row("LL_PAUSE_ENC_REQ", data, 11, &c::get_ll_pause_enc_req_pdu, &c::set_ll_pause_enc_req_pdu),
        row("LL_PAUSE_ENC_RSP", data, 12, &c::get_ll_pause_enc_rsp_pdu, &c::set_ll_pause_enc_rsp_pdu),
        row("LL_VERSION_IND", data, 13, &c::get_ll_version_ind_pdu, &c::set_ll_version_ind_pdu),
        row("LL_REJECT_IND", data, 14, &c::get_ll_reject_ind_pdu, &c::set_ll_reject_ind_pdu),
        row("LL_SLAVE_FEATURE_REQ", data, 15, &c::get_ll_slave_feature_req_pdu, &c::set_ll_slave_feature_req_pdu),
        row("LL_CONNECTION_PARAM_REQ", data, 16, &c::get_ll_connection_param_req_pdu,
            &c::set_ll_connection_param_req_pdu),
        row("LL_CONNECTION_PARAM_RSP", data, 17, &c::get_ll_connection_param_rsp_pdu,
            &c::set_ll_connection_param_rsp_pdu),
        row("LL_REJECT_EXT_IND", data, 18, &c::get_ll_reject_ext_ind_pdu, &c::set_ll_reject_ext_ind_pdu),
        row("LL_PING_REQ", data, 19, &c::get_ll_ping_req_pdu, &c::set_ll_ping_req_pdu),
        row("LL_PING_RSP", data, 20, &c::get_ll_ping_rsp_pdu, &c::set_ll_ping_rsp_pdu),
        row("LL_LENGTH_REQ", data, 21, &c::get_ll_length_req_pdu, &c::set_ll_length_req_pdu),
        row("LL_LENGTH_RSP", data, 22, &c::get_ll_length_rsp_pdu, &c::set_ll_length_rsp_pdu),
        row("LL_PHY_REQ", data, 23, &c::get_ll_phy_req_pdu, &c::set_ll_phy_req_pdu),
        row("LL_PHY_RSP", data, 24, &c::get_ll_phy_rsp_pdu, &c::set_ll_phy_rsp_pdu),
        row("LL_PHY_UPDATE_IND", data, 25, &c::get_ll_phy_update_ind_pdu, &c::set_ll_phy_update_ind_pdu),
        row("LL_MIN_USED_CHANNELS_IND", data, 26, &c::get_ll_min_used_channels_ind_pdu,
            &c::set_ll_min_used_channels_ind_pdu),
        row("LL_CTE_REQ", data, 27, &c::get_ll_cte_req_pdu, &c::set_ll_cte_req_pdu),
        row("LL_CTE_RSP", data, 28, &c::get_ll_cte_rsp_pdu, &c::set_ll_cte_rsp_pdu),
        row("LL_PERIODIC_SYNC_IND", data, 29, &c::get_ll_periodic_sync_ind_pdu, &c::set_ll_periodic_sync_ind_pdu),
        row("LL_CLOCK_ACCURACY_REQ", data, 30, &c::get_ll_clock_accuracy_req_pdu,
            &c::set_ll_clock_accuracy_req_pdu),
        row("LL_CLOCK_ACCURACY_RSP", data, 31, &c::get_ll_clock_accuracy_rsp_pdu,
            &c::set_ll_clock_accuracy_rsp_pdu),
        row("TEST", dsq::k_le_test, 0, &c::get_test_pdu, &c::set_test_pdu),
    };
    return rows;
}

// The waveform of one PDU type at the default settings otherwise.
lib_iq_data_arr_t waveform_of(cfg_bluetooth_le_t& c, const record_row_t& r)
{
    c.set_channel_type(r.channel);
    // The test channel has only one packet type, so no type setter is called for it.
    if (r.channel == dsq::k_le_advertising)
        c.set_advertising_packet_type(r.type);
    else if (r.channel == dsq::k_le_data)
        c.set_data_packet_type(r.type);
    lib_iq_data_arr_t iq;
    // The capture keeps the generator's printout out of the test log.
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(c.generate_iq_data(iq)) << r.name; });
    return iq;
}

TEST(le_configuration, preset_restores_every_setting_and_record_and_keeps_the_callback)
{
    const cfg_bluetooth_le_t fresh_settings;
    cfg_bluetooth_le_t c;
    int calls = 0;
    // A call with changed false adds 100 and not 1, so a call reporting no change stands out in
    // the count.
    c.set_callback([&calls](bool changed) { calls += changed ? 1 : 100; });
    for (const record_row_t& r : record_rows())
        r.change(c);
    change_every_setting(c);
    // The 48 record changes and the setting changes together must have fired the callback more
    // than 40 times.
    EXPECT_GT(calls, 40);
    const std::vector<std::string> defaults = settings_of(fresh_settings);
    const std::vector<std::string> changed = settings_of(c);
    ASSERT_EQ(defaults.size(), changed.size());
    // Every setting must differ from its default before the preset, or the comparison after it
    // would prove nothing for that setting.
    for (std::size_t i = 0; i < defaults.size(); ++i)
        EXPECT_NE(defaults[i], changed[i]);

    const int before_preset = calls;
    c.preset();
    // preset must restore everything without calling the callback at all.
    EXPECT_EQ(before_preset, calls);
    EXPECT_EQ(defaults, settings_of(c));
    EXPECT_EQ(derived_of(fresh_settings), derived_of(c));

    // Every record: changed, its waveform differs; preset, it is the default's again.
    cfg_bluetooth_le_t fresh;
    cfg_bluetooth_le_t edited;
    for (const record_row_t& r : record_rows()) {
        r.change(edited);
        const lib_iq_data_arr_t expected = waveform_of(fresh, r);
        EXPECT_NE(expected, waveform_of(edited, r)) << r.name;
        EXPECT_EQ(expected, waveform_of(c, r)) << r.name;
    }

    c.set_iq_map(1);
    // The callback stays registered through the preset and fires on the next change.
    EXPECT_GT(calls, before_preset);
}

TEST(le_configuration, records_come_back_normalised)
{
    cfg_bluetooth_le_t c;
    dsq::bluetooth_le_ll_data_pdu_t data = c.get_ll_data_pdu();
    // The stored record comes back as 0x02: the LLID is rewritten to 2 and bits 6 and 7 are
    // cleared.
    data.header.header = 0xC3; // LLID 3, bits 6 and 7 set
    data.header.cte_info = 0x3F;
    c.set_ll_data_pdu(data);
    const dsq::bluetooth_le_ll_data_pdu_t stored = c.get_ll_data_pdu();
    EXPECT_EQ(0x02, stored.header.header);
    EXPECT_EQ(20, stored.header.cte_info); // CTETime at most 20, the reserved bit cleared

    dsq::bluetooth_le_ll_version_ind_pdu_t version = c.get_ll_version_ind_pdu();
    version.header.length = 200;
    c.set_ll_version_ind_pdu(version);
    // The length of LL_VERSION_IND is fixed, so 200 comes back as 6.
    EXPECT_EQ(6, c.get_ll_version_ind_pdu().header.length);

    dsq::bluetooth_le_test_pdu_t test = c.get_test_pdu();
    test.payload.payload_data = 42;
    c.set_test_pdu(test);
    // A payload_data of 42 is stored as 7, and the header's low four bits carry the same 7.
    EXPECT_EQ(7, c.get_test_pdu().payload.payload_data);
    EXPECT_EQ(7, c.get_test_pdu().header.header & 0x0F);
}

TEST(le_configuration, forwarders_reach_the_generator)
{
    cfg_bluetooth_le_t c;
    c.set_oversampling_ratio(-5);
    // An out-of-range ratio is stored as 2, so the default 625 µs waveform takes 625 × 2 = 1250
    // samples.
    EXPECT_EQ(2, c.get_oversampling_ratio());
    EXPECT_EQ(1250u, c.get_total_sample_points());
    c.set_idle_interval(1000);
    EXPECT_EQ(1000, c.get_idle_interval());
    // 376 µs of packet plus the 1000 µs idle interval make 1376 µs.
    EXPECT_DOUBLE_EQ(1376e-6, c.get_waveform_length());
    EXPECT_FALSE(c.set_user_defined_bits(""));
}

TEST(le_configuration, a_failed_generation_saves_nothing)
{
    brimvale_test::temp_dir_t files;
    cfg_bluetooth_le_t c;
    dsq::bluetooth_le_test_pdu_t pdu = c.get_test_pdu();
    // The distribution is set first and the record read back, so the next edit starts from the
    // record as stored after that change.
    pdu.payload.payload_distribution = dsq::bluetooth_le_payload_distribution_t::k_multiple_packet;
    c.set_test_pdu(pdu);
    pdu = c.get_test_pdu();
    pdu.payload.payload_data = 1;
    // A run of about 2^32 bits is refused at generation, so neither the save nor the download can
    // succeed.
    pdu.payload.data_length = 0xFFFFFFF0u;
    c.set_test_pdu(pdu);
    const std::string path = files.file("huge.ARB");
    bool saved = true;
    bool sent = true;
    const std::string out = brimvale_test::capture_stdout([&] {
        saved = c.save_waveform_file(path);
        sent = c.download_waveform_to_instrument();
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(sent);
    // A failed save must leave no file behind.
    EXPECT_FALSE(std::ifstream(path).good());
    // No "download state" line means the download stopped before it reached the instrument.
    EXPECT_EQ(std::string::npos, out.find("download state")) << out;
}

// A configuration's generation in a process with 128 MB to spare, for a waveform within the
// sample limit that needs more: refused before anything is allocated, with the reason the page
// shows.
template <class cfg_t>
void expect_refused_beyond_the_memory_available(cfg_t& c, std::uint64_t peak_bytes_per_sample)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The refusal is checked in a child process whose address space is capped, which a sanitizer's
    // shadow memory cannot fit under.
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    const std::uint64_t count = c.get_total_sample_points();
    // The count must pass the sample-limit check, so that only the memory check can refuse it.
    ASSERT_TRUE(dsq::is_within_sample_limit(count));
    // At the peak bytes per sample the generation would need more than the 128 MB the child is
    // given.
    ASSERT_GT(count * peak_bytes_per_sample, 128ull << 20);
    const std::string reason = "samples needs more than the ";
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(128ull << 20, [&] {
        // The single preset sample shows that a refused generation empties the array.
        dsq::lib_iq_data_arr_t iq{{1.0, 1.0}};
        // rfind at position 0 tests that the failure text starts with "Waveform of ".
        return !c.generate_iq_data(iq) && iq.empty() && c.get_last_failure().rfind("Waveform of ", 0) == 0 &&
               c.get_last_failure().find(reason) != std::string::npos;
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    // A bad_alloc in the output would mean the allocation was tried and not refused beforehand.
    EXPECT_EQ(outcome.output.find("bad_alloc"), std::string::npos) << outcome.output;
}

// Every set of a dirty-transmitter list on, at ratio 100.
template <class cfg_t>
void all_sets_at_ratio_100(cfg_t& c, int packets_per_set)
{
    c.set_oversampling_ratio(100);
    auto sets = c.get_dirty_transmitter_params();
    for (auto& set : sets)
        set.state = true;
    // The setter must accept the list, or the waveform would not include every set.
    ASSERT_TRUE(c.set_dirty_transmitter_params(sets));
    c.set_number_of_packets_per_set(packets_per_set);
    c.set_dirty_transmitter_state(true);
}

TEST(le_configuration, a_generation_beyond_the_memory_available_fails_with_its_reason)
{
    cfg_bluetooth_le_t c;
    // Fifty packets per set at ratio 100 with every set on give a count within the sample limit
    // but beyond 128 MB at peak.
    all_sets_at_ratio_100(c, 50);
    expect_refused_beyond_the_memory_available(c, dsq::bluetooth_le_parameters_t::k_peak_bytes_per_sample);
}

TEST(br_edr_configuration, a_generation_beyond_the_memory_available_fails_with_its_reason)
{
    dsq::cfg_bluetooth_br_edr_t c;
    // The BR/EDR configuration reaches the same size with 10 DH5 packets per set.
    c.set_br_acl_packet_type(15); // DH5
    all_sets_at_ratio_100(c, 10);
    expect_refused_beyond_the_memory_available(c, dsq::bluetooth_br_edr_parameters_t::k_peak_bytes_per_sample);
}

class le_configuration_road : public brimvale_test::visa_registry_test_t {
protected:
    // Saves the waveform as name + ".ARB", downloads it, and checks that the instrument received
    // "IQDA " followed by exactly the bytes of the file.
    void expect_download_matches_file(cfg_bluetooth_le_t& c, const std::string& name)
    {
        // The fixture's loopback instrument listens on the local LAN address, so connecting to it
        // makes the download reach the instrument.
        facade_.add_lan_resource("127.0.0.1");
        ASSERT_TRUE(facade_.connect_resource(k_lan_name));
        c.set_waveform_name(name);
        const std::string path = files_.file(name + ".ARB");
        bool saved = false;
        brimvale_test::capture_stdout([&] { saved = c.save_waveform_file(path); });
        ASSERT_TRUE(saved);
        // The number of stored files before the download locates the new message at index before.
        const std::size_t before = instrument_->stored_files().size();
        bool sent = false;
        const std::string out = brimvale_test::capture_stdout([&] { sent = c.download_waveform_to_instrument(); });
        ASSERT_TRUE(sent);
        EXPECT_NE(std::string::npos, out.find("download state = 1\n")) << out;
        // The instrument stores messages asynchronously, so the test waits for the new one before
        // reading it.
        ASSERT_TRUE(instrument_->wait_for_stored(before + 1));
        const std::string file = brimvale_test::read_file_text(path);
        // The file must be larger than four bytes per sample.
        EXPECT_GT(file.size(), 4 * c.get_total_sample_points());
        // The instrument must receive the whole saved file, unchanged, after the "IQDA " prefix.
        EXPECT_EQ("IQDA " + file, instrument_->stored_message(before));
    }

    dsq::visa_comm_facade_t facade_;
    brimvale_test::temp_dir_t files_;
};

TEST_F(le_configuration_road, default_waveform_reaches_the_instrument_as_saved)
{
    cfg_bluetooth_le_t c;
    expect_download_matches_file(c, "le_default");
}

TEST_F(le_configuration_road, coded_advertising_waveform_reaches_the_instrument_as_saved)
{
    cfg_bluetooth_le_t c;
    c.set_channel_type(dsq::k_le_advertising);
    c.set_advertising_packet_type(dsq::k_adv_ext_ind);
    // The coding indicator set to true selects S=2, as the generation tests name it.
    c.set_packet_format(dsq::k_le_coded);
    c.set_coding_indicator(true);
    expect_download_matches_file(c, "le_coded_adv");
}

TEST_F(le_configuration_road, without_a_connection_the_download_fails)
{
    cfg_bluetooth_le_t c;
    bool sent = true;
    // The fixture's instrument is never connected here, so the download must fail and report state
    // 0.
    const std::string out = brimvale_test::capture_stdout([&] { sent = c.download_waveform_to_instrument(); });
    EXPECT_FALSE(sent);
    EXPECT_NE(std::string::npos, out.find("download state = 0\n")) << out;
}

} // namespace
