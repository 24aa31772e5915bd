#pragma once
// Packet level of the BR/EDR generator: every packet setting of a Basic Rate or Enhanced Data
// Rate baseband packet, the packet format of the type in force, the payload and packet lengths
// kept consistent, the payload distribution plan, and the bit-exact assembly of one packet.
// The levels above supply the derived waveform values and the change notification.
#include "bounded_value.h"
#include "br_edr_packet_records.h"
#include "lib_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

class bluetooth_br_edr_packet_parameters_t {
public:
    enum : int32 { k_basic_rate = 0, k_enhanced_data_rate = 1 };
    enum : int32 { k_sco = 0, k_esco = 1, k_acl = 2 };
    enum : int32 { k_standard = 0, k_all_data = 1 };
    enum : int32 { k_pn9 = 0, k_pn15 = 1, k_user = 2 };
    // Packet type code of the ID packet, and of no type (mode and transport select none).
    static constexpr int32 k_id_packet = -1;
    static constexpr int32 k_no_packet_type = -2;
    // Longest user bit text accepted.
    static constexpr std::size_t k_max_user_bits = 8388608;

    bluetooth_br_edr_packet_parameters_t();
    virtual ~bluetooth_br_edr_packet_parameters_t() = default;

    // Slot 2: packets per dirty-transmitter set after a packet-type change.
    virtual void update_packets_per_set() {}
    // Slot 3: sample count and duration.
    virtual void update_waveform_length() {}
    // Slot 4: the change notification.
    virtual void notify_update() {}

    int32 get_bluetooth_mode() const { return bluetooth_mode.value; }
    int32 get_transport_mode() const { return transport_mode.value; }
    int32 get_br_sco_packet_type() const { return br_sco_packet_type.value; }
    int32 get_br_esco_packet_type() const { return br_esco_packet_type.value; }
    int32 get_br_acl_packet_type() const { return br_acl_packet_type.value; }
    int32 get_edr_esco_packet_type() const { return edr_esco_packet_type.value; }
    int32 get_edr_acl_packet_type() const { return edr_acl_packet_type.value; }
    int32 get_occupied_slots() const { return occupied_slots; }
    int32 get_modulation_type() const { return modulation_type; }
    int32 get_packet_data_type() const { return packet_data_type.value; }
    uint64 get_bd_addr() const { return bd_addr.value; }
    uint32 get_lap() const { return lap.value; }
    std::uint8_t get_uap() const { return uap.value; }
    std::uint16_t get_nap() const { return nap.value; }
    std::uint8_t get_lt_addr() const { return lt_addr.value; }
    bool get_flow() const { return flow; }
    bool get_areq() const { return areq; }
    bool get_seqn() const { return seqn; }
    std::uint16_t get_user_payload_length() const { return user_payload_length; }
    uint32 get_total_symbol_num() const { return total_symbol_num; }
    br_edr_payload_setting_t get_payload_setting() const { return payload_setting; }
    bool get_data_whitening() const { return data_whitening; }
    std::uint8_t get_llid() const { return llid.value; }
    bool get_payload_flow() const { return payload_flow; }
    bool get_fhs_eir() const { return fhs_eir; }
    std::uint8_t get_fhs_sr() const { return fhs_sr.value; }
    uint32 get_fhs_class_of_device() const { return fhs_class_of_device.value; }
    uint32 get_fhs_clk() const { return fhs_clk.value; }
    std::uint8_t get_fhs_page_scan_mode() const { return fhs_page_scan_mode.value; }
    int32 get_voice_payload_data() const { return voice_payload_data.value; }
    br_edr_packet_type_info_t get_packet_type_info() const { return packet_type_info; }
    // The user bits as '0' and '1' characters.
    std::string get_user_defined_bits() const;
    uint32 get_gfsk_bit_count() const { return gfsk_bit_count; }
    uint32 get_psk_bit_count() const { return psk_bit_count; }

    void set_bluetooth_mode(int32 mode);
    void set_transport_mode(int32 mode);
    void set_br_sco_packet_type(int32 type);
    void set_br_esco_packet_type(int32 type);
    void set_br_acl_packet_type(int32 type);
    void set_edr_esco_packet_type(int32 type);
    void set_edr_acl_packet_type(int32 type);
    void set_packet_data_type(int32 type);
    void set_bd_addr(uint64 address);
    void set_lap(uint32 value);
    void set_uap(std::uint8_t value);
    void set_nap(std::uint16_t value);
    void set_lt_addr(std::uint8_t value);
    void set_llid(std::uint8_t value);
    void set_fhs_sr(std::uint8_t value);
    void set_fhs_page_scan_mode(std::uint8_t value);
    void set_fhs_class_of_device(uint32 value);
    void set_fhs_clk(uint32 value);
    void set_voice_payload_data(int32 source);
    void set_flow(bool on);
    void set_areq(bool on);
    void set_seqn(bool on);
    void set_data_whitening(bool on);
    void set_payload_flow(bool on);
    void set_fhs_eir(bool on);
    // Both length setters run in full (with notification) even when the value is unchanged.
    void set_user_payload_length(std::uint16_t bytes);
    void set_total_symbol_num(uint32 symbols);
    void set_payload_setting(const br_edr_payload_setting_t& setting);
    // '0' gives a 0 bit, every other character a 1 bit. An empty text or one longer than
    // k_max_user_bits is refused (false; the bits stay, nobody is notified).
    bool set_user_defined_bits(const std::string& text);

    // Packet type code in force, or k_no_packet_type.
    int32 get_current_packet_type() const;
    // Packet length in symbols for a payload of that many bytes under the type in force.
    uint64 payload_bytes_to_symbols(uint64 bytes) const;

    // Appends the bits of one Basic Rate packet.
    void build_br_packet_bits(std::vector<bool>& bits, const br_edr_payload_segment_t& segment) const;
    // Appends the GFSK part; the PSK part replaces psk (Standard) or is appended to it (AllData).
    void build_edr_packet_bits(std::vector<bool>& gfsk, std::vector<bool>& psk,
                               const br_edr_payload_segment_t& segment) const;

    // Appends count bits of value: the low bits least significant first, or (lsb_first clear)
    // the top count bits of the width most significant first. A count of 0 or above the width
    // appends nothing.
    static void append_bits(std::vector<bool>& bits, std::uint8_t value, std::uint8_t count, bool lsb_first);
    static void append_bits(std::vector<bool>& bits, std::uint16_t value, std::uint8_t count, bool lsb_first);
    static void append_bits(std::vector<bool>& bits, uint32 value, std::uint8_t count, bool lsb_first);

protected:
    enum : int { k_pair_br_sco, k_pair_br_esco, k_pair_br_acl, k_pair_edr_esco, k_pair_edr_acl };
    static constexpr std::size_t k_packet_type_rows = 28;

    // Row of the packet-type table for a code under a mode/transport pair; unlisted codes give
    // the ID row 0.
    static std::size_t lookup_packet_type_row(int pair, int32 code);
    static const br_edr_packet_type_info_t& packet_type_row(std::size_t row);

    void apply_mode_rules();
    void apply_packet_type_change();
    void apply_length_limits();
    // Payload data bits a packet of that many symbols carries under the type in force.
    std::int64_t symbols_to_payload_bits(uint32 symbols) const;
    void update_payload_setting(br_edr_payload_setting_t& setting, int mode) const;
    // Period of a data source in bits (0 for an unknown source).
    uint64 source_period(int source) const;

    // Assembly steps.
    static uint64 compute_gf2_remainder(uint64 dividend, uint64 divisor);
    uint64 compute_sync_word() const;
    void build_access_code(std::vector<bool>& bits) const;
    void build_packet_header(std::vector<bool>& bits) const;
    void build_payload_header(std::vector<bool>& bits, uint32 data_bits) const;
    void append_source_bits(std::vector<bool>& bits, int source, uint64 offset, uint64 count) const;
    static std::uint16_t compute_crc16(const std::vector<bool>& bits, std::uint16_t initial);
    void build_standard_payload(std::vector<bool>& bits, const br_edr_payload_segment_t& segment) const;
    void build_fhs_payload(std::vector<bool>& bits) const;
    void build_dv_payload(std::vector<bool>& bits, const br_edr_payload_segment_t& segment) const;
    // Whitens in place, advancing the register state.
    static void whiten_bits(std::vector<bool>& bits, std::uint8_t& state);
    static void encode_fec_1_3(const std::vector<bool>& bits, std::vector<bool>& coded);
    static void encode_fec_2_3(const std::vector<bool>& bits, std::vector<bool>& coded);
    void build_br_sco_packet(std::vector<bool>& access, std::vector<bool>& header, std::vector<bool>& payload,
                             const br_edr_payload_segment_t& segment) const;
    void build_br_esco_packet(std::vector<bool>& access, std::vector<bool>& header, std::vector<bool>& payload,
                              const br_edr_payload_segment_t& segment) const;
    void build_br_acl_packet(std::vector<bool>& access, std::vector<bool>& header, std::vector<bool>& payload,
                             const br_edr_payload_segment_t& segment) const;
    void build_edr_esco_packet(std::vector<bool>& access, std::vector<bool>& header, std::vector<bool>& payload,
                               const br_edr_payload_segment_t& segment) const;
    void build_edr_acl_packet(std::vector<bool>& access, std::vector<bool>& header, std::vector<bool>& payload,
                              const br_edr_payload_segment_t& segment) const;
    void build_transport_packet(int pair, int32 selection, const char* unknown_message, std::vector<bool>& access,
                                std::vector<bool>& header, std::vector<bool>& payload,
                                const br_edr_payload_segment_t& segment) const;

    bounded_value_t<int32> bluetooth_mode{0, 1, k_basic_rate, k_basic_rate};
    bounded_value_t<int32> transport_mode{k_sco, k_acl, k_acl, k_acl};
    bounded_value_t<int32> br_sco_packet_type{-1, 8, 3, 3};
    bounded_value_t<int32> br_esco_packet_type{-1, 13, 7, 7};
    bounded_value_t<int32> br_acl_packet_type{-1, 15, 4, 4};
    bounded_value_t<int32> edr_esco_packet_type{-1, 13, -1, -1};
    bounded_value_t<int32> edr_acl_packet_type{-1, 15, 4, 4};
    int32 occupied_slots = 1;
    int32 modulation_type = br_edr_packet_type_info_t::k_gfsk;
    bounded_value_t<int32> packet_data_type{k_standard, k_all_data, k_standard, k_standard};
    bounded_value_t<uint64> bd_addr{0, 0xFFFFFFFFFFFFull, 8, 8};
    bounded_value_t<uint32> lap{0, 0xFFFFFF, 8, 8};
    bounded_value_t<std::uint8_t> uap{0, 255, 0, 0};
    bounded_value_t<std::uint16_t> nap{0, 65535, 0, 0};
    bounded_value_t<std::uint8_t> lt_addr{0, 7, 1, 1};
    bool flow = true;
    bool areq = false;
    bool seqn = false;
    std::uint16_t user_payload_length = 0;
    uint32 total_symbol_num = 0;
    br_edr_payload_setting_t payload_setting;
    bool data_whitening = false;
    bounded_value_t<std::uint8_t> whitening_seed{0, 127, 127, 127};
    bounded_value_t<std::uint8_t> llid{0, 3, 2, 2};
    bool payload_flow = true;
    bool fhs_eir = false;
    bounded_value_t<std::uint8_t> fhs_sr{0, 3, 0, 0};
    bounded_value_t<uint32> fhs_class_of_device{0, 0xFFFFFF, 0, 0};
    bounded_value_t<uint32> fhs_clk{0, 0x3FFFFFF, 0, 0};
    bounded_value_t<std::uint8_t> fhs_page_scan_mode{0, 7, 0, 0};
    bounded_value_t<int32> voice_payload_data{k_pn9, k_user, k_pn9, k_pn9};
    std::vector<std::uint8_t> user_defined_bits;
    br_edr_packet_type_info_t packet_type_info;
    uint32 gfsk_bit_count = 0;
    uint32 psk_bit_count = 0;
    std::vector<std::uint8_t> pn9_source;
    std::vector<std::uint8_t> pn15_source;
};

} // namespace dsq
