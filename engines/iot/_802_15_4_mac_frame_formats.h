#pragma once
// The MAC level shared by the IEEE 802.15.4 generators (O-QPSK/BPSK, SUN FSK, SUN OFDM): the PN
// payload source, the MAC header (MHR) of five frame kinds, the data mode and the FCS, from which
// it builds the MPDU octets of a frame. The PHY level derives from it and bounds the payload in
// update_data_length_range; the waveform level reports changes to the page in notify_changed.
//
// No locking: one thread at a time uses the object (the page blocks editing while it generates).
#include "bounded_value.h"
#include "iot_types.h"
#include "lib_iot_prbs_code.h"
#include "mac_frame_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

class _802_15_4_mac_frame_formats_t : public common_lib::lib_iot_prbs_code_t {
public:
    // The largest MPDU of the SUN PHYs and their largest FCS: the limit unless a PHY sets its own.
    static constexpr uint32 k_default_max_mpdu_length = 2047;
    static constexpr int32 k_default_max_fcs_length = 4;

    _802_15_4_mac_frame_formats_t();
    virtual ~_802_15_4_mac_frame_formats_t() = default;

    // Recomputes the allowed payload length from the MAC state (the PHY level's limits).
    virtual void update_data_length_range() {}
    // Reports an effective parameter change (the waveform level calls the page's callback).
    virtual void notify_changed() {}
    // Payload octets per frame.
    virtual std::uint16_t get_data_length() const { return 0; }

    void set_mac_header_state(bool on);
    bool get_mac_header_state() const { return mac_header_state; }
    // An mpdu_frame_type_t code, clamped into [0, 4].
    void set_mpdu_frame_type(int32 frame_type);
    int32 get_mpdu_frame_type() const { return mpdu_frame_type.value; }
    // True: the PN payload runs on from frame to frame; false: every frame starts at its first bit.
    void set_continuous_mode(bool on);
    bool get_continuous_mode() const { return continuous_mode; }
    void set_fcs_state(bool on);
    bool get_fcs_state() const { return fcs_state; }
    // FCS octets: 2 (CRC-16) or 4 (CRC-32); any other length sends no FCS.
    void set_fcs_length(int32 octets);
    int32 get_fcs_length() const { return fcs_length; }

    void get_general_mac_frame(mac_general_frame_t& frame) const { frame = general_mac_frame; }
    void get_mac_command_frame(mac_command_frame_t& frame) const { frame = mac_command_frame; }
    void get_data_frame(mac_data_frame_t& frame) const { frame = data_frame; }
    void get_ack_frame(mac_ack_frame_t& frame) const { frame = ack_frame; }
    void get_beacon_frame(mac_beacon_frame_t& frame) const { frame = beacon_frame; }

    // Each setter checks every field's digit count and digits and that the MHR leaves room for
    // the FCS in the PHY's largest MPDU; a refused record changes nothing (false). Kinds 1 to 4
    // store their Frame Control with the kind's Frame Type bits, as four upper-case digits; the
    // general frame keeps the text as entered.
    bool set_general_mac_frame(const mac_general_frame_t& frame);
    // Whether set_general_mac_frame would take the record, without storing or reporting anything.
    bool check_general_mac_frame(const mac_general_frame_t& frame) const;
    bool set_mac_command_frame(const mac_command_frame_t& frame);
    bool set_data_frame(const mac_data_frame_t& frame);
    bool set_ack_frame(const mac_ack_frame_t& frame);
    bool set_beacon_frame(const mac_beacon_frame_t& frame);

    // Puts the next payload at the first PN bit; every generation calls it before its first frame.
    void request_pn_restart() { pn_restart_pending = true; }
    // Appends one frame's MPDU: MHR (when on), get_data_length() payload octets, FCS (when on).
    void build_mpdu(std::vector<std::uint8_t>& out);
    // Appends the MHR of the current frame kind, every field least significant octet first.
    void append_mhr_bytes(std::vector<std::uint8_t>& out) const;
    // Appends octet_count payload octets of the PN type's sequence (or of the user bits), first bit
    // least significant, from the current PN position (from bit 0 when not continuous).
    void append_payload_bytes(std::vector<std::uint8_t>& out, int32 pn_type, uint32 octet_count, bool continuous);

    // The 16-bit FCS (ITU-T CRC-16, reflected, no final inversion) with the given register start.
    static std::uint16_t calc_crc16(const std::vector<std::uint8_t>& octets, std::uint16_t initial);
    // The 32-bit FCS (the CRC-32 of IEEE 802.3 when initial is 0xFFFFFFFF) of the octets followed by
    // zero octets up to four octets in all.
    static uint32 calc_crc32(const std::vector<std::uint8_t>& octets, uint32 initial);
    // Only 0-9, A-F, a-f (true for an empty text).
    static bool is_hex_string(const std::string& text);
    // Bit 0 -> (-1, 0), bit 1 -> (+1, 0), appended.
    static void map_bpsk(const std::vector<bool>& bits, lib_iq_data_arr_t& out);
    static void map_bpsk_bytes(const std::vector<std::uint8_t>& bits, lib_iq_data_arr_t& out); // a byte per bit
    // Pairs of bits -> (+-1/sqrt2, +-1/sqrt2), first bit real; a lone last bit b is mapped as (b, 0).
    static void map_qpsk(const std::vector<bool>& bits, lib_iq_data_arr_t& out);
    static void map_qpsk_bytes(const std::vector<std::uint8_t>& bits, lib_iq_data_arr_t& out); // a byte per bit
    // 511 bits of x^9 + x^5 + 1 from the register seed (masked to 9 bits, written back), starting
    // with the first feedback bit.
    static void make_pn9_sequence(std::vector<bool>& out, std::uint16_t& seed);

    uint32 get_max_mpdu_length() const { return max_mpdu_length; }
    // The FCS octets an MPDU ends in: the FCS length when the FCS is on and 2 or 4, else 0.
    int32 get_fcs_octets() const { return fcs_state && (fcs_length == 2 || fcs_length == 4) ? fcs_length : 0; }
    // The MHR octets of a frame kind's record (0 for a code outside 0 to 4).
    int32 get_header_length(int32 frame_type) const;
    // The MHR octets an MPDU starts with now (none with the header off).
    int32 get_mhr_octets() const { return mac_header_state ? get_header_length(mpdu_frame_type.value) : 0; }

protected:
    // The PHY level's largest MPDU and largest FCS: no record whose MHR leaves less room is taken.
    void set_mpdu_limits(uint32 max_mpdu, int32 max_fcs);
    // Bounds a PHY's payload length by the room the MHR and the FCS leave in the largest MPDU (none
    // for the acknowledgment frame); the value and default move into the bounds. No history.
    void bound_payload_length(bounded_value_t<std::uint16_t>& length) const;

    bool mac_header_state = true;
    bounded_value_t<int32> mpdu_frame_type{k_mpdu_general, k_mpdu_mac_command, k_mpdu_general, k_mpdu_general};
    mac_general_frame_t general_mac_frame;
    int32 general_header_length = 11;
    mac_command_frame_t mac_command_frame;
    int32 command_header_length = 12;
    mac_data_frame_t data_frame;
    int32 data_header_length = 11;
    mac_ack_frame_t ack_frame;
    int32 ack_header_length = 3;
    mac_beacon_frame_t beacon_frame;
    int32 beacon_header_length = 15;
    bool continuous_mode = true;
    bool fcs_state = true;
    int32 fcs_length = 2;
    bool pn_restart_pending = true;
    uint32 pn_bit_position = 0;

private:
    template <typename record_t>
    bool _store_record(record_t& stored, int32& header_length, const record_t& frame, bool valid, const char* function);
    void _range_and_notify();
    // Whether an MHR of that many octets leaves room for the largest FCS in the largest MPDU.
    bool _mhr_fits(std::size_t octets) const;

    uint32 max_mpdu_length = k_default_max_mpdu_length;
    int32 max_fcs_length = k_default_max_fcs_length;
};

} // namespace dsq
