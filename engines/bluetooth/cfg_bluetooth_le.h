/*
 * Bluetooth LE configuration built on cfg_bluetooth_facade_t, with the LE waveform generator as
 * the facade's parameter. The class declares no data members, so the generator_ it forwards to
 * comes from the facade base. The accessors form four groups: waveform, burst and impairments,
 * packet settings, and PDU records. load_state and save_state, defined in
 * cfg_bluetooth_le_state.cpp, walk these groups to move the whole state through one XML element.
 */
#pragma once
// The protocol configuration of Bluetooth LE waveforms (protocol type code 1): a thin facade over
// the generator it owns. Every parameter getter and setter forwards to the generator's member of
// the same name; generate, save and download run the generator on the calling thread.
#include "bluetooth_le_waveform.h"
#include "cfg_bluetooth_facade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dsq {

class cfg_bluetooth_le_t : public cfg_bluetooth_facade_t<bluetooth_le_waveform_t> {
public:
    // The LE state-file section: save writes the whole tree (false for an element not named
    // "ProtocolConfiguration"); load hands every value to the setters, and refuses (false, nothing
    // changed) another element, another protocol type or a bit text over the setters' cap.
    bool load_state(pugi::xml_node element) override;
    // save_state writes, in order, the ProtocolType attribute, WaveformSetupNode, BLESetupNode and
    // PacketSetupNode. load_state reads the general packet settings, user bits and PDU records
    // first, then applies the idle interval again, then the BLE setup, and last the waveform name,
    // IQ map and oversampling ratio.
    bool save_state(pugi::xml_node element) override;

    // Waveform.
    void set_waveform_name(const std::string& name) { generator_->set_waveform_name(name); }
    // Returned by value. save_state writes it as text under BasicSetupNode, and load_state sets it
    // near the very end.
    std::string get_waveform_name() const { return generator_->get_waveform_name(); }
    // Saved as a word of le_word_tables().iq_map, not as a number. On load the setter runs only
    // when the word matches the table, so an unknown word keeps the current map.
    void set_iq_map(int32 value) { generator_->set_iq_map(value); }
    int32 get_iq_map() const { return generator_->get_iq_map(); }
    // load_state reads this as an unsigned number and clamps it to the int32 maximum before
    // calling here, so 3000000000 in a file arrives as 2147483647.
    void set_oversampling_ratio(int32 value) { generator_->set_oversampling_ratio(value); }
    int32 get_oversampling_ratio() const { return generator_->get_oversampling_ratio(); }
    // Getter only. save_state writes it into BasicSetupNode, but load_state never reads it back,
    // so after a load it is whatever the generator reports for the restored settings.
    uint64 get_total_sample_points() const { return generator_->get_total_sample_points(); }
    // Also saved and never loaded; it is written with add_double.
    fp64 get_waveform_length() const { return generator_->get_waveform_length(); }

    // Burst, impairments and Dirty Transmitter.
    void set_bursting_active(bool value) { generator_->set_bursting_active(value); }
    bool get_bursting_active() const { return generator_->get_bursting_active(); }
    void set_frequency_drift_state(bool value) { generator_->set_frequency_drift_state(value); }
    bool get_frequency_drift_state() const { return generator_->get_frequency_drift_state(); }
    void set_dirty_transmitter_state(bool value) { generator_->set_dirty_transmitter_state(value); }
    bool get_dirty_transmitter_state() const { return generator_->get_dirty_transmitter_state(); }
    // Power ramp and settling are saved as integers. They load through the same unsigned read as
    // the oversampling ratio, which clamps any stored value above 2147483647 to it.
    void set_power_ramp(int32 value) { generator_->set_power_ramp(value); }
    int32 get_power_ramp() const { return generator_->get_power_ramp(); }
    void set_power_settling(int32 value) { generator_->set_power_settling(value); }
    int32 get_power_settling() const { return generator_->get_power_settling(); }
    // Drift type and drift rate are stored as words of the drift_type and drift_rate tables. A
    // word with no match leaves the current value unchanged.
    void set_frequency_drift_type(int32 value) { generator_->set_frequency_drift_type(value); }
    int32 get_frequency_drift_type() const { return generator_->get_frequency_drift_type(); }
    // Deviation, frequency offset and symbol timing error are read back as signed int32. Power
    // ramp and settling use the unsigned, clamped read instead.
    void set_frequency_drift_deviation(int32 value) { generator_->set_frequency_drift_deviation(value); }
    int32 get_frequency_drift_deviation() const { return generator_->get_frequency_drift_deviation(); }
    void set_frequency_drift_rate(int32 value) { generator_->set_frequency_drift_rate(value); }
    int32 get_frequency_drift_rate() const { return generator_->get_frequency_drift_rate(); }
    void set_frequency_offset(int32 value) { generator_->set_frequency_offset(value); }
    int32 get_frequency_offset() const { return generator_->get_frequency_offset(); }
    void set_symbol_timing_error(int32 value) { generator_->set_symbol_timing_error(value); }
    int32 get_symbol_timing_error() const { return generator_->get_symbol_timing_error(); }
    // Stored as a word of the packets_per_set table, not as the count itself.
    void set_number_of_packets_per_set(int32 value) { generator_->set_number_of_packets_per_set(value); }
    int32 get_number_of_packets_per_set() const { return generator_->get_number_of_packets_per_set(); }
    // Saved into ImpaimentsNode with add_double, and loaded first in that node, before the drift
    // settings.
    void set_modulation_index(fp64 value) { generator_->set_modulation_index(value); }
    fp64 get_modulation_index() const { return generator_->get_modulation_index(); }
    // Takes the list by value and returns the generator's result. load_state passes at most
    // k_dirty_set_count + 1 entries.
    bool set_dirty_transmitter_params(std::vector<bluetooth_le_dirty_transmitter_param_t> sets)
    {
        return generator_->set_dirty_transmitter_params(sets);
    }
    // Returns a vector the caller owns. save_state writes its size, then one
    // DirtyTransmitterParamN child per entry, with N counting from 0.
    std::vector<bluetooth_le_dirty_transmitter_param_t> get_dirty_transmitter_params() const
    {
        return generator_->get_dirty_transmitter_params();
    }

    // Packet settings.
    void set_channel_type(int32 value) { generator_->set_channel_type(value); }
    int32 get_channel_type() const { return generator_->get_channel_type(); }
    void set_packet_format(int32 value) { generator_->set_packet_format(value); }
    int32 get_packet_format() const { return generator_->get_packet_format(); }
    void set_advertising_packet_type(int32 value) { generator_->set_advertising_packet_type(value); }
    int32 get_advertising_packet_type() const { return generator_->get_advertising_packet_type(); }
    void set_data_packet_type(int32 value) { generator_->set_data_packet_type(value); }
    int32 get_data_packet_type() const { return generator_->get_data_packet_type(); }
    void set_test_packet_type(int32 value) { generator_->set_test_packet_type(value); }
    int32 get_test_packet_type() const { return generator_->get_test_packet_type(); }
    // load_state calls this with the same stored value before and after the PDU records, so the
    // saved interval is the one that remains.
    void set_idle_interval(int32 value) { generator_->set_idle_interval(value); }
    int32 get_idle_interval() const { return generator_->get_idle_interval(); }
    // An 8-bit index. The state file stores it as an int and loads it through
    // child_number<std::uint8_t>.
    void set_channel_index(std::uint8_t value) { generator_->set_channel_index(value); }
    std::uint8_t get_channel_index() const { return generator_->get_channel_index(); }
    // Coding indicator and data whitening are saved with add_bool and loaded with child_bool from
    // GeneralSettingNode.
    void set_coding_indicator(bool value) { generator_->set_coding_indicator(value); }
    bool get_coding_indicator() const { return generator_->get_coding_indicator(); }
    void set_data_whitening(bool value) { generator_->set_data_whitening(value); }
    bool get_data_whitening() const { return generator_->get_data_whitening(); }
    // Access address and CRC preload travel as uint32 numbers in both directions.
    void set_access_address(uint32 value) { generator_->set_access_address(value); }
    uint32 get_access_address() const { return generator_->get_access_address(); }
    void set_crc_preload(uint32 value) { generator_->set_crc_preload(value); }
    uint32 get_crc_preload() const { return generator_->get_crc_preload(); }
    // Getter only: save_state writes PacketLength and load_state ignores it.
    int32 get_packet_length() const { return generator_->get_packet_length(); }
    // Returns the generator's result. load_state first checks this text and the ACDC text against
    // bluetooth_le_packet_parameters::k_max_user_bits and refuses the whole load if either is
    // longer. It then sets both before the PDU records.
    bool set_user_defined_bits(const std::string& text) { return generator_->set_user_defined_bits(text); }
    std::string get_user_defined_bits() const { return generator_->get_user_defined_bits(); }
    // Same cap and same load position as the plain user bits; stored in the AcdcUserDefinedBits
    // element.
    bool set_acdc_user_defined_bits(const std::string& text) { return generator_->set_acdc_user_defined_bits(text); }
    std::string get_acdc_user_defined_bits() const { return generator_->get_acdc_user_defined_bits(); }

    // PDU records: the generator normalises what it is given; getters return the stored record.
    void set_adv_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { generator_->set_adv_ind_pdu(pdu); }
    // ADV_IND, ADV_NONCONN_IND, ADV_SCAN_IND and SCAN_RSP share this record type. In the state
    // file SCAN_RSP keeps its data under ScanRspDataSetupNode, and the other three under
    // AdvDataSetupNode.
    bluetooth_le_adv_data_pdu_t get_adv_ind_pdu() const { return generator_->get_adv_ind_pdu(); }
    // Shares bluetooth_le_two_address_pdu_t with SCAN_REQ and AUX_SCAN_REQ. The file names this
    // record's two addresses PayloadAdva and PayloadTargetA, and theirs ScanA and AdvA.
    void set_adv_direct_ind_pdu(bluetooth_le_two_address_pdu_t pdu) { generator_->set_adv_direct_ind_pdu(pdu); }
    bluetooth_le_two_address_pdu_t get_adv_direct_ind_pdu() const { return generator_->get_adv_direct_ind_pdu(); }
    void set_adv_nonconn_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { generator_->set_adv_nonconn_ind_pdu(pdu); }
    bluetooth_le_adv_data_pdu_t get_adv_nonconn_ind_pdu() const { return generator_->get_adv_nonconn_ind_pdu(); }
    void set_adv_scan_ind_pdu(bluetooth_le_adv_data_pdu_t pdu) { generator_->set_adv_scan_ind_pdu(pdu); }
    bluetooth_le_adv_data_pdu_t get_adv_scan_ind_pdu() const { return generator_->get_adv_scan_ind_pdu(); }
    // ADV_EXT_IND and the five AUX_ records below that use bluetooth_le_extended_pdu_t are all
    // saved with one element layout.
    void set_adv_ext_ind_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_adv_ext_ind_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_adv_ext_ind_pdu() const { return generator_->get_adv_ext_ind_pdu(); }
    void set_aux_adv_ind_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_aux_adv_ind_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_aux_adv_ind_pdu() const { return generator_->get_aux_adv_ind_pdu(); }
    void set_aux_sync_ind_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_aux_sync_ind_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_aux_sync_ind_pdu() const { return generator_->get_aux_sync_ind_pdu(); }
    void set_aux_chain_ind_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_aux_chain_ind_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_aux_chain_ind_pdu() const { return generator_->get_aux_chain_ind_pdu(); }
    void set_aux_scan_rsp_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_aux_scan_rsp_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_aux_scan_rsp_pdu() const { return generator_->get_aux_scan_rsp_pdu(); }
    void set_aux_connect_rsp_pdu(bluetooth_le_extended_pdu_t pdu) { generator_->set_aux_connect_rsp_pdu(pdu); }
    bluetooth_le_extended_pdu_t get_aux_connect_rsp_pdu() const { return generator_->get_aux_connect_rsp_pdu(); }
    void set_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu) { generator_->set_scan_req_pdu(pdu); }
    bluetooth_le_two_address_pdu_t get_scan_req_pdu() const { return generator_->get_scan_req_pdu(); }
    void set_scan_rsp_pdu(bluetooth_le_adv_data_pdu_t pdu) { generator_->set_scan_rsp_pdu(pdu); }
    bluetooth_le_adv_data_pdu_t get_scan_rsp_pdu() const { return generator_->get_scan_rsp_pdu(); }
    void set_aux_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu) { generator_->set_aux_scan_req_pdu(pdu); }
    bluetooth_le_two_address_pdu_t get_aux_scan_req_pdu() const { return generator_->get_aux_scan_req_pdu(); }
    // CONNECT_IND and AUX_CONNECT_REQ share this record; its link-layer block is stored under
    // LLDataSetupNode.
    void set_connect_ind_pdu(bluetooth_le_connect_pdu_t pdu) { generator_->set_connect_ind_pdu(pdu); }
    bluetooth_le_connect_pdu_t get_connect_ind_pdu() const { return generator_->get_connect_ind_pdu(); }
    void set_aux_connect_req_pdu(bluetooth_le_connect_pdu_t pdu) { generator_->set_aux_connect_req_pdu(pdu); }
    bluetooth_le_connect_pdu_t get_aux_connect_req_pdu() const { return generator_->get_aux_connect_req_pdu(); }
    // On load this setter is called twice with the same record, because the stored record affects
    // how the payload is laid out.
    void set_ll_data_pdu(bluetooth_le_ll_data_pdu_t pdu) { generator_->set_ll_data_pdu(pdu); }
    bluetooth_le_ll_data_pdu_t get_ll_data_pdu() const { return generator_->get_ll_data_pdu(); }
    void set_ll_connection_update_ind_pdu(bluetooth_le_ll_connection_update_ind_pdu_t pdu) { generator_->set_ll_connection_update_ind_pdu(pdu); }
    bluetooth_le_ll_connection_update_ind_pdu_t get_ll_connection_update_ind_pdu() const { return generator_->get_ll_connection_update_ind_pdu(); }
    void set_ll_channel_map_ind_pdu(bluetooth_le_ll_channel_map_ind_pdu_t pdu) { generator_->set_ll_channel_map_ind_pdu(pdu); }
    bluetooth_le_ll_channel_map_ind_pdu_t get_ll_channel_map_ind_pdu() const { return generator_->get_ll_channel_map_ind_pdu(); }
    // Terminate and reject share bluetooth_le_ll_error_pdu_t, which is saved as an opcode and an
    // error code.
    void set_ll_terminate_ind_pdu(bluetooth_le_ll_error_pdu_t pdu) { generator_->set_ll_terminate_ind_pdu(pdu); }
    bluetooth_le_ll_error_pdu_t get_ll_terminate_ind_pdu() const { return generator_->get_ll_terminate_ind_pdu(); }
    void set_ll_enc_req_pdu(bluetooth_le_ll_enc_req_pdu_t pdu) { generator_->set_ll_enc_req_pdu(pdu); }
    bluetooth_le_ll_enc_req_pdu_t get_ll_enc_req_pdu() const { return generator_->get_ll_enc_req_pdu(); }
    void set_ll_enc_rsp_pdu(bluetooth_le_ll_enc_rsp_pdu_t pdu) { generator_->set_ll_enc_rsp_pdu(pdu); }
    bluetooth_le_ll_enc_rsp_pdu_t get_ll_enc_rsp_pdu() const { return generator_->get_ll_enc_rsp_pdu(); }
    // bluetooth_le_ll_control_pdu_t holds only an opcode in the state file. The start and pause
    // encryption, ping and CTE response records all use it.
    void set_ll_start_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_start_enc_req_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_start_enc_req_pdu() const { return generator_->get_ll_start_enc_req_pdu(); }
    void set_ll_start_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_start_enc_rsp_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_start_enc_rsp_pdu() const { return generator_->get_ll_start_enc_rsp_pdu(); }
    void set_ll_unknown_rsp_pdu(bluetooth_le_ll_unknown_rsp_pdu_t pdu) { generator_->set_ll_unknown_rsp_pdu(pdu); }
    bluetooth_le_ll_unknown_rsp_pdu_t get_ll_unknown_rsp_pdu() const { return generator_->get_ll_unknown_rsp_pdu(); }
    // Feature request, feature response and slave feature request share one record type and one
    // element layout.
    void set_ll_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu) { generator_->set_ll_feature_req_pdu(pdu); }
    bluetooth_le_ll_feature_pdu_t get_ll_feature_req_pdu() const { return generator_->get_ll_feature_req_pdu(); }
    void set_ll_feature_rsp_pdu(bluetooth_le_ll_feature_pdu_t pdu) { generator_->set_ll_feature_rsp_pdu(pdu); }
    bluetooth_le_ll_feature_pdu_t get_ll_feature_rsp_pdu() const { return generator_->get_ll_feature_rsp_pdu(); }
    void set_ll_pause_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_pause_enc_req_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_pause_enc_req_pdu() const { return generator_->get_ll_pause_enc_req_pdu(); }
    void set_ll_pause_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_pause_enc_rsp_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_pause_enc_rsp_pdu() const { return generator_->get_ll_pause_enc_rsp_pdu(); }
    void set_ll_version_ind_pdu(bluetooth_le_ll_version_ind_pdu_t pdu) { generator_->set_ll_version_ind_pdu(pdu); }
    bluetooth_le_ll_version_ind_pdu_t get_ll_version_ind_pdu() const { return generator_->get_ll_version_ind_pdu(); }
    void set_ll_reject_ind_pdu(bluetooth_le_ll_error_pdu_t pdu) { generator_->set_ll_reject_ind_pdu(pdu); }
    bluetooth_le_ll_error_pdu_t get_ll_reject_ind_pdu() const { return generator_->get_ll_reject_ind_pdu(); }
    void set_ll_slave_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu) { generator_->set_ll_slave_feature_req_pdu(pdu); }
    bluetooth_le_ll_feature_pdu_t get_ll_slave_feature_req_pdu() const { return generator_->get_ll_slave_feature_req_pdu(); }
    // Request and response share this record. Its six offsets are stored as Offset0 to Offset5.
    void set_ll_connection_param_req_pdu(bluetooth_le_ll_connection_param_pdu_t pdu) { generator_->set_ll_connection_param_req_pdu(pdu); }
    bluetooth_le_ll_connection_param_pdu_t get_ll_connection_param_req_pdu() const { return generator_->get_ll_connection_param_req_pdu(); }
    void set_ll_connection_param_rsp_pdu(bluetooth_le_ll_connection_param_pdu_t pdu) { generator_->set_ll_connection_param_rsp_pdu(pdu); }
    bluetooth_le_ll_connection_param_pdu_t get_ll_connection_param_rsp_pdu() const { return generator_->get_ll_connection_param_rsp_pdu(); }
    void set_ll_reject_ext_ind_pdu(bluetooth_le_ll_reject_ext_ind_pdu_t pdu) { generator_->set_ll_reject_ext_ind_pdu(pdu); }
    bluetooth_le_ll_reject_ext_ind_pdu_t get_ll_reject_ext_ind_pdu() const { return generator_->get_ll_reject_ext_ind_pdu(); }
    void set_ll_ping_req_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_ping_req_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_ping_req_pdu() const { return generator_->get_ll_ping_req_pdu(); }
    void set_ll_ping_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_ping_rsp_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_ping_rsp_pdu() const { return generator_->get_ll_ping_rsp_pdu(); }
    void set_ll_length_req_pdu(bluetooth_le_ll_length_pdu_t pdu) { generator_->set_ll_length_req_pdu(pdu); }
    bluetooth_le_ll_length_pdu_t get_ll_length_req_pdu() const { return generator_->get_ll_length_req_pdu(); }
    void set_ll_length_rsp_pdu(bluetooth_le_ll_length_pdu_t pdu) { generator_->set_ll_length_rsp_pdu(pdu); }
    bluetooth_le_ll_length_pdu_t get_ll_length_rsp_pdu() const { return generator_->get_ll_length_rsp_pdu(); }
    void set_ll_phy_req_pdu(bluetooth_le_ll_phy_pdu_t pdu) { generator_->set_ll_phy_req_pdu(pdu); }
    bluetooth_le_ll_phy_pdu_t get_ll_phy_req_pdu() const { return generator_->get_ll_phy_req_pdu(); }
    void set_ll_phy_rsp_pdu(bluetooth_le_ll_phy_pdu_t pdu) { generator_->set_ll_phy_rsp_pdu(pdu); }
    bluetooth_le_ll_phy_pdu_t get_ll_phy_rsp_pdu() const { return generator_->get_ll_phy_rsp_pdu(); }
    void set_ll_phy_update_ind_pdu(bluetooth_le_ll_phy_update_ind_pdu_t pdu) { generator_->set_ll_phy_update_ind_pdu(pdu); }
    bluetooth_le_ll_phy_update_ind_pdu_t get_ll_phy_update_ind_pdu() const { return generator_->get_ll_phy_update_ind_pdu(); }
    void set_ll_min_used_channels_ind_pdu(bluetooth_le_ll_min_used_channels_ind_pdu_t pdu) { generator_->set_ll_min_used_channels_ind_pdu(pdu); }
    bluetooth_le_ll_min_used_channels_ind_pdu_t get_ll_min_used_channels_ind_pdu() const { return generator_->get_ll_min_used_channels_ind_pdu(); }
    // Its CTE request field is stored in a CTEInfoSetupNode next to HeaderSetupNode, not inside
    // the payload.
    void set_ll_cte_req_pdu(bluetooth_le_ll_cte_req_pdu_t pdu) { generator_->set_ll_cte_req_pdu(pdu); }
    bluetooth_le_ll_cte_req_pdu_t get_ll_cte_req_pdu() const { return generator_->get_ll_cte_req_pdu(); }
    void set_ll_cte_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu) { generator_->set_ll_cte_rsp_pdu(pdu); }
    bluetooth_le_ll_control_pdu_t get_ll_cte_rsp_pdu() const { return generator_->get_ll_cte_rsp_pdu(); }
    // Contains a sync info block, saved in the same form as in the extended advertising records.
    void set_ll_periodic_sync_ind_pdu(bluetooth_le_ll_periodic_sync_ind_pdu_t pdu) { generator_->set_ll_periodic_sync_ind_pdu(pdu); }
    bluetooth_le_ll_periodic_sync_ind_pdu_t get_ll_periodic_sync_ind_pdu() const { return generator_->get_ll_periodic_sync_ind_pdu(); }
    void set_ll_clock_accuracy_req_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu) { generator_->set_ll_clock_accuracy_req_pdu(pdu); }
    bluetooth_le_ll_clock_accuracy_pdu_t get_ll_clock_accuracy_req_pdu() const { return generator_->get_ll_clock_accuracy_req_pdu(); }
    void set_ll_clock_accuracy_rsp_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu) { generator_->set_ll_clock_accuracy_rsp_pdu(pdu); }
    bluetooth_le_ll_clock_accuracy_pdu_t get_ll_clock_accuracy_rsp_pdu() const { return generator_->get_ll_clock_accuracy_rsp_pdu(); }
    // Set twice on load with the same record, as LL_Data is.
    void set_test_pdu(bluetooth_le_test_pdu_t pdu) { generator_->set_test_pdu(pdu); }
    bluetooth_le_test_pdu_t get_test_pdu() const { return generator_->get_test_pdu(); }
};

} // namespace dsq
