/*
 * The setters and record setters only store state. build_packet_bits reads that state to produce
 * one packet, going through build_pdu, the visit_adv_pdu and visit_data_pdu dispatch, one
 * serialise overload per record type, and the payload and ACAD source readers. Assembly also
 * writes state. cte_present and cte_info are set while the PDU is built and read afterwards for
 * the tone. The payload read position carries over between packets, so building is not const and a
 * continuous payload depends on the sequence of builds. The three virtual slots let a derived
 * level react after settings change.
 */
#pragma once
// Packet level of the LE generator: the general packet settings with their channel-type rules,
// one record per PDU type, the payload sources, and the bit-exact assembly of one packet on
// LE 1M, LE 2M and LE Coded with its airtime and the idle time after it. The levels above supply
// the sample rate, the waveform length and the change notification.
#include "bluetooth_le_adv_pdu.h"
#include "bluetooth_le_data_pdu.h"
#include "bluetooth_le_extended_pdu.h"
#include "bluetooth_le_ll_control_pdu.h"
#include "bounded_value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

// Holds every PDU record at once, one per type, so switching types keeps each record's settings.
class bluetooth_le_packet_parameters {
public:
    // Forced by apply_channel_access_address on advertising channels, as k_test_access_address is
    // on test channels.
    static constexpr uint32 k_advertising_access_address = 0x8E89BED6;
    static constexpr uint32 k_test_access_address = 0x71764129;
    // Forced by set_channel_type and set_crc_preload while the channel is advertising.
    static constexpr uint32 k_advertising_crc_preload = 0x555555;
    // Longest user bit text accepted.
    static constexpr std::size_t k_max_user_bits = 8388608;

    bluetooth_le_packet_parameters();
    // Virtual, so a derived level can be deleted through this type.
    virtual ~bluetooth_le_packet_parameters() = default;

    // Slot 2: waveform length and sample count.
    virtual void recalculate() {}
    // Slot 3: symbol and sample rate.
    virtual void update_sample_rate() {}
    // Slot 4: the change notification.
    virtual void notify_changed() {}

    int32 get_channel_type() const { return channel_type.value; }
    int32 get_packet_format() const { return packet_format.value; }
    int32 get_advertising_packet_type() const { return advertising_packet_type.value; }
    int32 get_data_packet_type() const { return data_packet_type.value; }
    // A plain int, unlike the bounded values beside it.
    int32 get_test_packet_type() const { return test_packet_type; }
    // Feeds the whitening seed as 0x40 | index.
    std::uint8_t get_channel_index() const { return channel_index.value; }
    bool get_coding_indicator() const { return coding_indicator; }
    // On advertising and test channels this reads the fixed address, whatever was last set.
    uint32 get_access_address() const { return access_address.value; }
    uint32 get_crc_preload() const { return crc_preload.value; }
    // When on, the PDU and CRC are whitened with a seed taken from the channel index.
    bool get_data_whitening() const { return data_whitening; }
    int32 get_idle_interval() const { return idle_interval.value; }
    // Microseconds from the preamble through the CRC plus the CTE, from airtime_for. Each setter
    // that can change it calls get_packet_airtime.
    int32 get_packet_length() const { return packet_length; }
    // Returned as text of '0' and '1', one character per stored bit.
    std::string get_user_defined_bits() const { return bits_to_text(user_defined_bits); }
    std::string get_acdc_user_defined_bits() const { return bits_to_text(acdc_user_defined_bits); }

    // Setters return early, with no notification, when the value does not change.
    void set_channel_type(int32 type);
    // The only setter here that calls update_sample_rate.
    void set_packet_format(int32 format);
    // Type setters recompute the airtime, since the chosen record decides the PDU length and the
    // CTE.
    void set_advertising_packet_type(int32 type);
    void set_data_packet_type(int32 type);
    void set_test_packet_type(int32 type);
    void set_channel_index(std::uint8_t index);
    // True selects S=2 for block 2 of an LE Coded packet and false selects S=8; block 1 is S=8
    // either way.
    void set_coding_indicator(bool s2);
    // Kept only on a data channel; advertising and test channels force their fixed address.
    void set_access_address(uint32 address);
    // Ignored on an advertising channel, where the preload is fixed.
    void set_crc_preload(uint32 preload);
    // No airtime change, because whitening keeps the byte count.
    void set_data_whitening(bool on);
    // Overwritten by each airtime recomputation with the slot-rounded idle time.
    void set_idle_interval(int32 microseconds);
    // '0' gives a 0 bit, every other character a 1 bit. An empty text or one longer than
    // k_max_user_bits is refused (false; the bits stay). New bits notify.
    bool set_user_defined_bits(const std::string& text);
    // Same text rules as set_user_defined_bits. These bits feed ACAD reads, and a change notifies
    // without recomputing the airtime.
    bool set_acdc_user_defined_bits(const std::string& text);

    // Advertising PDU records.
    void set_adv_ind_pdu(bluetooth_le_adv_data_pdu_t pdu);
    void set_adv_direct_ind_pdu(bluetooth_le_two_address_pdu_t pdu);
    void set_adv_nonconn_ind_pdu(bluetooth_le_adv_data_pdu_t pdu);
    void set_adv_scan_ind_pdu(bluetooth_le_adv_data_pdu_t pdu);
    void set_adv_ext_ind_pdu(bluetooth_le_extended_pdu_t pdu);
    void set_aux_adv_ind_pdu(bluetooth_le_extended_pdu_t pdu);
    void set_aux_sync_ind_pdu(bluetooth_le_extended_pdu_t pdu);
    void set_aux_chain_ind_pdu(bluetooth_le_extended_pdu_t pdu);
    void set_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu);
    void set_scan_rsp_pdu(bluetooth_le_adv_data_pdu_t pdu);
    void set_aux_scan_req_pdu(bluetooth_le_two_address_pdu_t pdu);
    void set_aux_scan_rsp_pdu(bluetooth_le_extended_pdu_t pdu);
    void set_connect_ind_pdu(bluetooth_le_connect_pdu_t pdu);
    void set_aux_connect_req_pdu(bluetooth_le_connect_pdu_t pdu);
    void set_aux_connect_rsp_pdu(bluetooth_le_extended_pdu_t pdu);
    // Getters return copies; edits to a copy do not reach the stored record.
    bluetooth_le_adv_data_pdu_t get_adv_ind_pdu() const { return adv_ind_pdu; }
    bluetooth_le_two_address_pdu_t get_adv_direct_ind_pdu() const { return adv_direct_ind_pdu; }
    bluetooth_le_adv_data_pdu_t get_adv_nonconn_ind_pdu() const { return adv_nonconn_ind_pdu; }
    bluetooth_le_adv_data_pdu_t get_adv_scan_ind_pdu() const { return adv_scan_ind_pdu; }
    bluetooth_le_extended_pdu_t get_adv_ext_ind_pdu() const { return adv_ext_ind_pdu; }
    bluetooth_le_extended_pdu_t get_aux_adv_ind_pdu() const { return aux_adv_ind_pdu; }
    bluetooth_le_extended_pdu_t get_aux_sync_ind_pdu() const { return aux_sync_ind_pdu; }
    bluetooth_le_extended_pdu_t get_aux_chain_ind_pdu() const { return aux_chain_ind_pdu; }
    bluetooth_le_two_address_pdu_t get_scan_req_pdu() const { return scan_req_pdu; }
    bluetooth_le_adv_data_pdu_t get_scan_rsp_pdu() const { return scan_rsp_pdu; }
    bluetooth_le_two_address_pdu_t get_aux_scan_req_pdu() const { return aux_scan_req_pdu; }
    bluetooth_le_extended_pdu_t get_aux_scan_rsp_pdu() const { return aux_scan_rsp_pdu; }
    bluetooth_le_connect_pdu_t get_connect_ind_pdu() const { return connect_ind_pdu; }
    bluetooth_le_connect_pdu_t get_aux_connect_req_pdu() const { return aux_connect_req_pdu; }
    bluetooth_le_extended_pdu_t get_aux_connect_rsp_pdu() const { return aux_connect_rsp_pdu; }

    // Data-channel PDU records.
    void set_ll_data_pdu(bluetooth_le_ll_data_pdu_t pdu);
    void set_ll_connection_update_ind_pdu(bluetooth_le_ll_connection_update_ind_pdu_t pdu);
    void set_ll_channel_map_ind_pdu(bluetooth_le_ll_channel_map_ind_pdu_t pdu);
    void set_ll_terminate_ind_pdu(bluetooth_le_ll_error_pdu_t pdu);
    void set_ll_enc_req_pdu(bluetooth_le_ll_enc_req_pdu_t pdu);
    void set_ll_enc_rsp_pdu(bluetooth_le_ll_enc_rsp_pdu_t pdu);
    void set_ll_start_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_start_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_unknown_rsp_pdu(bluetooth_le_ll_unknown_rsp_pdu_t pdu);
    void set_ll_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu);
    void set_ll_feature_rsp_pdu(bluetooth_le_ll_feature_pdu_t pdu);
    void set_ll_pause_enc_req_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_pause_enc_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_version_ind_pdu(bluetooth_le_ll_version_ind_pdu_t pdu);
    void set_ll_reject_ind_pdu(bluetooth_le_ll_error_pdu_t pdu);
    void set_ll_slave_feature_req_pdu(bluetooth_le_ll_feature_pdu_t pdu);
    void set_ll_connection_param_req_pdu(bluetooth_le_ll_connection_param_pdu_t pdu);
    void set_ll_connection_param_rsp_pdu(bluetooth_le_ll_connection_param_pdu_t pdu);
    void set_ll_reject_ext_ind_pdu(bluetooth_le_ll_reject_ext_ind_pdu_t pdu);
    void set_ll_ping_req_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_ping_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_length_req_pdu(bluetooth_le_ll_length_pdu_t pdu);
    void set_ll_length_rsp_pdu(bluetooth_le_ll_length_pdu_t pdu);
    void set_ll_phy_req_pdu(bluetooth_le_ll_phy_pdu_t pdu);
    void set_ll_phy_rsp_pdu(bluetooth_le_ll_phy_pdu_t pdu);
    void set_ll_phy_update_ind_pdu(bluetooth_le_ll_phy_update_ind_pdu_t pdu);
    void set_ll_min_used_channels_ind_pdu(bluetooth_le_ll_min_used_channels_ind_pdu_t pdu);
    void set_ll_cte_req_pdu(bluetooth_le_ll_cte_req_pdu_t pdu);
    void set_ll_cte_rsp_pdu(bluetooth_le_ll_control_pdu_t pdu);
    void set_ll_periodic_sync_ind_pdu(bluetooth_le_ll_periodic_sync_ind_pdu_t pdu);
    void set_ll_clock_accuracy_req_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu);
    void set_ll_clock_accuracy_rsp_pdu(bluetooth_le_ll_clock_accuracy_pdu_t pdu);
    void set_test_pdu(bluetooth_le_test_pdu_t pdu);
    bluetooth_le_ll_data_pdu_t get_ll_data_pdu() const { return ll_data_pdu; }
    bluetooth_le_ll_connection_update_ind_pdu_t get_ll_connection_update_ind_pdu() const { return ll_connection_update_ind_pdu; }
    bluetooth_le_ll_channel_map_ind_pdu_t get_ll_channel_map_ind_pdu() const { return ll_channel_map_ind_pdu; }
    bluetooth_le_ll_error_pdu_t get_ll_terminate_ind_pdu() const { return ll_terminate_ind_pdu; }
    bluetooth_le_ll_enc_req_pdu_t get_ll_enc_req_pdu() const { return ll_enc_req_pdu; }
    bluetooth_le_ll_enc_rsp_pdu_t get_ll_enc_rsp_pdu() const { return ll_enc_rsp_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_start_enc_req_pdu() const { return ll_start_enc_req_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_start_enc_rsp_pdu() const { return ll_start_enc_rsp_pdu; }
    bluetooth_le_ll_unknown_rsp_pdu_t get_ll_unknown_rsp_pdu() const { return ll_unknown_rsp_pdu; }
    bluetooth_le_ll_feature_pdu_t get_ll_feature_req_pdu() const { return ll_feature_req_pdu; }
    bluetooth_le_ll_feature_pdu_t get_ll_feature_rsp_pdu() const { return ll_feature_rsp_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_pause_enc_req_pdu() const { return ll_pause_enc_req_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_pause_enc_rsp_pdu() const { return ll_pause_enc_rsp_pdu; }
    bluetooth_le_ll_version_ind_pdu_t get_ll_version_ind_pdu() const { return ll_version_ind_pdu; }
    bluetooth_le_ll_error_pdu_t get_ll_reject_ind_pdu() const { return ll_reject_ind_pdu; }
    bluetooth_le_ll_feature_pdu_t get_ll_slave_feature_req_pdu() const { return ll_slave_feature_req_pdu; }
    bluetooth_le_ll_connection_param_pdu_t get_ll_connection_param_req_pdu() const { return ll_connection_param_req_pdu; }
    bluetooth_le_ll_connection_param_pdu_t get_ll_connection_param_rsp_pdu() const { return ll_connection_param_rsp_pdu; }
    bluetooth_le_ll_reject_ext_ind_pdu_t get_ll_reject_ext_ind_pdu() const { return ll_reject_ext_ind_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_ping_req_pdu() const { return ll_ping_req_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_ping_rsp_pdu() const { return ll_ping_rsp_pdu; }
    bluetooth_le_ll_length_pdu_t get_ll_length_req_pdu() const { return ll_length_req_pdu; }
    bluetooth_le_ll_length_pdu_t get_ll_length_rsp_pdu() const { return ll_length_rsp_pdu; }
    bluetooth_le_ll_phy_pdu_t get_ll_phy_req_pdu() const { return ll_phy_req_pdu; }
    bluetooth_le_ll_phy_pdu_t get_ll_phy_rsp_pdu() const { return ll_phy_rsp_pdu; }
    bluetooth_le_ll_phy_update_ind_pdu_t get_ll_phy_update_ind_pdu() const { return ll_phy_update_ind_pdu; }
    bluetooth_le_ll_min_used_channels_ind_pdu_t get_ll_min_used_channels_ind_pdu() const { return ll_min_used_channels_ind_pdu; }
    bluetooth_le_ll_cte_req_pdu_t get_ll_cte_req_pdu() const { return ll_cte_req_pdu; }
    bluetooth_le_ll_control_pdu_t get_ll_cte_rsp_pdu() const { return ll_cte_rsp_pdu; }
    bluetooth_le_ll_periodic_sync_ind_pdu_t get_ll_periodic_sync_ind_pdu() const { return ll_periodic_sync_ind_pdu; }
    bluetooth_le_ll_clock_accuracy_pdu_t get_ll_clock_accuracy_req_pdu() const { return ll_clock_accuracy_req_pdu; }
    bluetooth_le_ll_clock_accuracy_pdu_t get_ll_clock_accuracy_rsp_pdu() const { return ll_clock_accuracy_rsp_pdu; }
    bluetooth_le_test_pdu_t get_test_pdu() const { return test_pdu; }

    // Appends the bits of one packet on the current PHY (LE Coded: chips), in transmission order.
    void build_packet_bits(std::vector<bool>& bits);
    // Appends header and payload of the current PDU.
    void build_pdu(std::vector<std::uint8_t>& bytes);
    // Called directly, these skip build_pdu's reset of cte_present and cte_info.
    void build_advertising_pdu(std::vector<std::uint8_t>& bytes);
    void build_data_pdu(std::vector<std::uint8_t>& bytes);
    void build_test_pdu(std::vector<std::uint8_t>& bytes);

    // Recomputes PacketLength, then the idle interval (whole 625 microsecond slots, at least 249
    // microseconds idle).
    void get_packet_airtime();
    // Bytes of the current PDU, header included.
    unsigned get_pdu_length() const;
    // Constant Tone Extension of the current PDU in microseconds.
    int32 get_cte_duration() const;
    // Airtime in microseconds of a PDU of that many bytes with that CTE on the current PHY (64-bit:
    // a payload length override may ask for far more than a PDU holds).
    std::int64_t airtime_for(uint64 pdu_bytes, int32 cte_microseconds) const;

    // LE CRC-24 over the bytes from the preload given in the standard's bit order; bit 0 of the
    // result goes out first.
    static uint32 calc_crc24(const std::vector<std::uint8_t>& bytes, uint32 preload);
    // x^7 + x^4 + 1 whitening in place from the low 7 bits of the seed (0x40 | channel index).
    static void whiten(std::vector<std::uint8_t>& bytes, std::uint8_t seed);
    // Rate-1/2 LE Coded convolutional code from the state (bit 0 the newest input bit), with the
    // S=8 pattern mapping (one byte per input bit) or S=2 (four input bits per byte).
    static std::vector<std::uint8_t> fec_encode(const std::vector<std::uint8_t>& input, std::uint8_t state, bool s8);

    // Appends count payload bytes from a source; see the payload read position rules.
    void append_payload_bytes(std::vector<std::uint8_t>& bytes, int32 payload_type, int32 count, bool continuous);
    // Appends count ACAD bytes from the start of its source (PN9, PN15, ACAD user bits).
    void append_acad_bytes(std::vector<std::uint8_t>& bytes, int32 payload_type, int32 count) const;
    // Two header bytes, plus CTEInfo when CP is set; records the CTE of the packet.
    void write_data_header(std::vector<std::uint8_t>& bytes, const bluetooth_le_data_pdu_header_t& header);

    // The continuous flag of the latest payload-carrying PDU that was serialised.
    bool get_last_payload_continuous() const { return last_payload_continuous; }
    // Only sets a flag; the next payload read starts from entry 0 of its source.
    void restart_payload_sequence() { payload_restart_pending = true; }
    // Replaces the payload byte count of every later payload read, but not the header length,
    // until switched off.
    void set_payload_length_override(bool active, int32 length);

    void apply_channel_access_address();
    // Called by set_packet_format when switching to LE Coded.
    void strip_cte_for_coded();
    void rebuild_all_pdus();

protected:
    // Nonzero entries become '1' and zero entries '0'.
    static std::string bits_to_text(const std::vector<std::uint8_t>& bits);
    // Null for a payload type with no source.
    const std::vector<std::uint8_t>* payload_source(int32 payload_type) const;
    // Preamble, access address, whitened PDU and CRC, then the tone bytes when the PDU has a CTE.
    void build_uncoded_packet_bits(std::vector<bool>& bits);
    // Preamble, then two FEC blocks; no tone.
    void build_coded_packet_bits(std::vector<bool>& bits);
    // Builds the PDU, appends its CRC, whitens both when whitening is on, then appends them to
    // bytes.
    void append_pdu_and_crc(std::vector<std::uint8_t>& bytes);
    // Refuses empty text or text longer than k_max_user_bits, and reports under the given function
    // name.
    static bool accept_user_bit_text(const std::string& text, const char* function);
    // True when the bits changed.
    static bool replace_user_bits(std::vector<std::uint8_t>& bits, const std::string& text);
    void rebuild_adv_pdus();
    void rebuild_data_pdus();
    void rebuild_test_pdu();

    // Record builders by record type; the stored record is the one the new one replaces.
    template <typename record_t>
    void build_record(record_t& pdu, int32 type, const record_t& stored) const;
    template <typename record_t>
    void store_record(record_t& stored, record_t pdu, int32 type);
    // Calls visit with the stored record of an advertising or data-channel PDU type.
    template <typename self_t, typename visitor_t>
    static decltype(auto) visit_adv_pdu(self_t& self, int32 type, visitor_t&& visit);
    template <typename self_t, typename visitor_t>
    static decltype(auto) visit_data_pdu(self_t& self, int32 type, visitor_t&& visit);
    // One overload per record type; build_advertising_pdu and build_data_pdu reach them through
    // the visitors.
    void serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_data_pdu_t& pdu);
    void serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_two_address_pdu_t& pdu);
    void serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_connect_pdu_t& pdu);
    // The extended overload also sets the CTE state and appends ACAD.
    void serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_extended_pdu_t& pdu);
    void serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_data_pdu_t& pdu);
    // Non-template overloads win on an exact match, so this template takes every other record
    // type, which here are the LL control records.
    template <typename control_t>
    void serialise(std::vector<std::uint8_t>& bytes, const control_t& pdu);

    // These bounded fields are read through .value and written through set_clamped, whose true
    // result the setters treat as no change.
    bounded_value_t<int32> channel_type{k_le_advertising, k_le_test, k_le_test, k_le_test};
    // LE Coded selects the FEC path; the preamble length and the airtime also depend on this.
    bounded_value_t<int32> packet_format{k_le_1m, k_le_coded, k_le_1m, k_le_1m};
    bounded_value_t<int32> advertising_packet_type{0, k_le_adv_pdu_types - 1, 0, 0};
    bounded_value_t<int32> data_packet_type{0, k_le_data_pdu_types - 1, 0, 0};
    int32 test_packet_type = 0;
    // Only its low 6 bits reach the whitening seed.
    bounded_value_t<std::uint8_t> channel_index{0, 39, 0, 0};
    bool coding_indicator = false;
    // Its bit 0 picks the uncoded preamble byte.
    bounded_value_t<uint32> access_address{0, 0xFFFFFFFF, k_test_access_address, k_test_access_address};
    // A 24-bit register preload; calc_crc24 ignores higher bits.
    bounded_value_t<uint32> crc_preload{0, 0xFFFFFF, k_advertising_crc_preload, k_advertising_crc_preload};
    bool data_whitening = false;
    // Overwritten by get_packet_airtime whenever the airtime is recomputed.
    bounded_value_t<int32> idle_interval{150, 150000, 249, 249};
    // Airtime in microseconds of the current packet, set by get_packet_airtime.
    int32 packet_length = 376;

    // visit_adv_pdu selects each advertising record below for its type, and adv_ind_pdu for any
    // type it does not list.
    bluetooth_le_adv_data_pdu_t adv_ind_pdu;
    bluetooth_le_two_address_pdu_t adv_direct_ind_pdu;
    bluetooth_le_adv_data_pdu_t adv_nonconn_ind_pdu;
    bluetooth_le_adv_data_pdu_t adv_scan_ind_pdu;
    bluetooth_le_extended_pdu_t adv_ext_ind_pdu;
    bluetooth_le_extended_pdu_t aux_adv_ind_pdu;
    bluetooth_le_extended_pdu_t aux_sync_ind_pdu;
    bluetooth_le_extended_pdu_t aux_chain_ind_pdu;
    bluetooth_le_two_address_pdu_t scan_req_pdu;
    bluetooth_le_adv_data_pdu_t scan_rsp_pdu;
    bluetooth_le_two_address_pdu_t aux_scan_req_pdu;
    bluetooth_le_extended_pdu_t aux_scan_rsp_pdu;
    bluetooth_le_connect_pdu_t connect_ind_pdu;
    bluetooth_le_connect_pdu_t aux_connect_req_pdu;
    bluetooth_le_extended_pdu_t aux_connect_rsp_pdu;

    // ll_data_pdu is visit_data_pdu's fallback for any type it does not list.
    bluetooth_le_ll_data_pdu_t ll_data_pdu;
    bluetooth_le_ll_connection_update_ind_pdu_t ll_connection_update_ind_pdu;
    bluetooth_le_ll_channel_map_ind_pdu_t ll_channel_map_ind_pdu;
    bluetooth_le_ll_error_pdu_t ll_terminate_ind_pdu;
    bluetooth_le_ll_enc_req_pdu_t ll_enc_req_pdu;
    bluetooth_le_ll_enc_rsp_pdu_t ll_enc_rsp_pdu;
    bluetooth_le_ll_control_pdu_t ll_start_enc_req_pdu;
    bluetooth_le_ll_control_pdu_t ll_start_enc_rsp_pdu;
    bluetooth_le_ll_unknown_rsp_pdu_t ll_unknown_rsp_pdu;
    bluetooth_le_ll_feature_pdu_t ll_feature_req_pdu;
    bluetooth_le_ll_feature_pdu_t ll_feature_rsp_pdu;
    bluetooth_le_ll_control_pdu_t ll_pause_enc_req_pdu;
    bluetooth_le_ll_control_pdu_t ll_pause_enc_rsp_pdu;
    bluetooth_le_ll_version_ind_pdu_t ll_version_ind_pdu;
    bluetooth_le_ll_error_pdu_t ll_reject_ind_pdu;
    bluetooth_le_ll_feature_pdu_t ll_slave_feature_req_pdu;
    bluetooth_le_ll_connection_param_pdu_t ll_connection_param_req_pdu;
    bluetooth_le_ll_connection_param_pdu_t ll_connection_param_rsp_pdu;
    bluetooth_le_ll_reject_ext_ind_pdu_t ll_reject_ext_ind_pdu;
    bluetooth_le_ll_control_pdu_t ll_ping_req_pdu;
    bluetooth_le_ll_control_pdu_t ll_ping_rsp_pdu;
    bluetooth_le_ll_length_pdu_t ll_length_req_pdu;
    bluetooth_le_ll_length_pdu_t ll_length_rsp_pdu;
    bluetooth_le_ll_phy_pdu_t ll_phy_req_pdu;
    bluetooth_le_ll_phy_pdu_t ll_phy_rsp_pdu;
    bluetooth_le_ll_phy_update_ind_pdu_t ll_phy_update_ind_pdu;
    bluetooth_le_ll_min_used_channels_ind_pdu_t ll_min_used_channels_ind_pdu;
    bluetooth_le_ll_cte_req_pdu_t ll_cte_req_pdu;
    bluetooth_le_ll_control_pdu_t ll_cte_rsp_pdu;
    bluetooth_le_ll_periodic_sync_ind_pdu_t ll_periodic_sync_ind_pdu;
    bluetooth_le_ll_clock_accuracy_pdu_t ll_clock_accuracy_req_pdu;
    bluetooth_le_ll_clock_accuracy_pdu_t ll_clock_accuracy_rsp_pdu;

    // Used for every channel type other than advertising and data.
    bluetooth_le_test_pdu_t test_pdu;

    // The six fixed 8-bit patterns (payload types 1, 2, 4, 5, 6, 7), the PN9 and PN15 periods and
    // the two user bit vectors.
    std::vector<std::uint8_t> pattern_sources[6];
    // One period each, copied from prbs_period; reads wrap at the end of the period.
    std::vector<std::uint8_t> pn9_source;
    std::vector<std::uint8_t> pn15_source;
    // Payload USER bits. set_user_defined_bits recomputes USER payload distributions from their
    // count.
    std::vector<std::uint8_t> user_defined_bits;
    // ACAD USER bits, read from entry 0 for each ACAD.
    std::vector<std::uint8_t> acdc_user_defined_bits;

    // Payload and CTE state while packets are assembled.
    int32 payload_read_position = 0;
    // Starts true, so the first payload read begins at entry 0 even when marked continuous.
    bool payload_restart_pending = true;
    // Reported by get_last_payload_continuous. serialise overloads without a source payload leave
    // it as it was.
    bool last_payload_continuous = false;
    bool payload_length_override_active = false;
    // Used only while payload_length_override_active is set; a negative value appends nothing.
    int32 payload_length_override = 0;
    // Written while a PDU is built and read by build_uncoded_packet_bits for the tone; cte_info
    // holds the CTEInfo byte or 0.
    bool cte_present = false;
    std::uint8_t cte_info = 0;
};

// decltype(auto) needs every case to yield the same type, so a visitor must return one type for
// all record types. self_t may be const, which lets const members such as get_pdu_length visit.
// Any type not listed reaches adv_ind_pdu.
template <typename self_t, typename visitor_t>
decltype(auto) bluetooth_le_packet_parameters::visit_adv_pdu(self_t& self, int32 type, visitor_t&& visit)
{
    switch (type) {
    case k_adv_direct_ind: return visit(self.adv_direct_ind_pdu);
    case k_adv_nonconn_ind: return visit(self.adv_nonconn_ind_pdu);
    case k_adv_scan_ind: return visit(self.adv_scan_ind_pdu);
    case k_adv_ext_ind: return visit(self.adv_ext_ind_pdu);
    case k_aux_adv_ind: return visit(self.aux_adv_ind_pdu);
    case k_aux_sync_ind: return visit(self.aux_sync_ind_pdu);
    case k_aux_chain_ind: return visit(self.aux_chain_ind_pdu);
    case k_scan_req: return visit(self.scan_req_pdu);
    case k_scan_rsp: return visit(self.scan_rsp_pdu);
    case k_aux_scan_req: return visit(self.aux_scan_req_pdu);
    case k_aux_scan_rsp: return visit(self.aux_scan_rsp_pdu);
    case k_connect_ind: return visit(self.connect_ind_pdu);
    case k_aux_connect_req: return visit(self.aux_connect_req_pdu);
    case k_aux_connect_rsp: return visit(self.aux_connect_rsp_pdu);
    default: return visit(self.adv_ind_pdu);
    }
}

// Same dispatch for data-channel types. ll_data_pdu answers any type not listed, so an unlisted
// type builds an LL data PDU instead of failing.
template <typename self_t, typename visitor_t>
decltype(auto) bluetooth_le_packet_parameters::visit_data_pdu(self_t& self, int32 type, visitor_t&& visit)
{
    switch (type) {
    case k_ll_connection_update_ind: return visit(self.ll_connection_update_ind_pdu);
    case k_ll_channel_map_ind: return visit(self.ll_channel_map_ind_pdu);
    case k_ll_terminate_ind: return visit(self.ll_terminate_ind_pdu);
    case k_ll_enc_req: return visit(self.ll_enc_req_pdu);
    case k_ll_enc_rsp: return visit(self.ll_enc_rsp_pdu);
    case k_ll_start_enc_req: return visit(self.ll_start_enc_req_pdu);
    case k_ll_start_enc_rsp: return visit(self.ll_start_enc_rsp_pdu);
    case k_ll_unknown_rsp: return visit(self.ll_unknown_rsp_pdu);
    case k_ll_feature_req: return visit(self.ll_feature_req_pdu);
    case k_ll_feature_rsp: return visit(self.ll_feature_rsp_pdu);
    case k_ll_pause_enc_req: return visit(self.ll_pause_enc_req_pdu);
    case k_ll_pause_enc_rsp: return visit(self.ll_pause_enc_rsp_pdu);
    case k_ll_version_ind: return visit(self.ll_version_ind_pdu);
    case k_ll_reject_ind: return visit(self.ll_reject_ind_pdu);
    case k_ll_slave_feature_req: return visit(self.ll_slave_feature_req_pdu);
    case k_ll_connection_param_req: return visit(self.ll_connection_param_req_pdu);
    case k_ll_connection_param_rsp: return visit(self.ll_connection_param_rsp_pdu);
    case k_ll_reject_ext_ind: return visit(self.ll_reject_ext_ind_pdu);
    case k_ll_ping_req: return visit(self.ll_ping_req_pdu);
    case k_ll_ping_rsp: return visit(self.ll_ping_rsp_pdu);
    case k_ll_length_req: return visit(self.ll_length_req_pdu);
    case k_ll_length_rsp: return visit(self.ll_length_rsp_pdu);
    case k_ll_phy_req: return visit(self.ll_phy_req_pdu);
    case k_ll_phy_rsp: return visit(self.ll_phy_rsp_pdu);
    case k_ll_phy_update_ind: return visit(self.ll_phy_update_ind_pdu);
    case k_ll_min_used_channels_ind: return visit(self.ll_min_used_channels_ind_pdu);
    case k_ll_cte_req: return visit(self.ll_cte_req_pdu);
    case k_ll_cte_rsp: return visit(self.ll_cte_rsp_pdu);
    case k_ll_periodic_sync_ind: return visit(self.ll_periodic_sync_ind_pdu);
    case k_ll_clock_accuracy_req: return visit(self.ll_clock_accuracy_req_pdu);
    case k_ll_clock_accuracy_rsp: return visit(self.ll_clock_accuracy_rsp_pdu);
    default: return visit(self.ll_data_pdu);
    }
}

} // namespace dsq
