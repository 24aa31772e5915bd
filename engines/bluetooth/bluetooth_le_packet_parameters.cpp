/*
 * Setters for the general packet settings that keep them consistent with the channel-type rules
 * and with the airtime. Each setter returns early when nothing changed, meaning a true set_clamped
 * result or a false store result. Otherwise it reapplies the fixed advertising or test access
 * address and preload, recomputes airtime and idle interval, and calls the virtual slots. Airtime
 * is a fixed per-PHY overhead plus a per-byte time and the CTE, then rounded up to whole 625
 * microsecond slots. The constructor fills the bit sources, with PN9 and PN15 periods generated
 * once per process, before building the PDU records.
 */
#include "bluetooth_le_packet_parameters.h"

#include "lib_prbs_code.h"
#include "lib_report.h"

#include <type_traits>

namespace dsq {

namespace {

constexpr const char* k_class = "bluetooth_le_packet_parameters";
constexpr int32 k_slot_microseconds = 625;
// The shortest idle time left after a packet before the total is rounded up to whole slots.
constexpr int32 k_min_idle_microseconds = 249;

// Payload types 1, 2, 4, 5, 6, 7 in that order.
const std::uint8_t k_patterns[6][8] = {
    {1, 1, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1},
};

// True when the member took a new value; used for plain members, which have no set_clamped.
template <typename value_t>
bool store(value_t& member, value_t value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// One period of a PN sequence, made once: every configuration starts from the same periods.
const std::vector<std::uint8_t>& prbs_period(uint32 type)
{
    // Function-local statics: each period is generated on first use and then copied by every
    // constructor. Any type other than k_pn9 returns PN15.
    static const auto make = [](uint32 t) {
        common_lib::lib_prbs_code_t prbs;
        prbs.set_prbs_type(t);
        std::vector<std::uint8_t> bits;
        prbs.generate_prbs_period(bits);
        return bits;
    };
    static const std::vector<std::uint8_t> pn9 = make(common_lib::lib_prbs_code_t::k_pn9);
    static const std::vector<std::uint8_t> pn15 = make(common_lib::lib_prbs_code_t::k_pn15);
    return type == common_lib::lib_prbs_code_t::k_pn9 ? pn9 : pn15;
}

} // namespace

bluetooth_le_packet_parameters::bluetooth_le_packet_parameters()
{
    for (int i = 0; i < 6; ++i)
        pattern_sources[i].assign(k_patterns[i], k_patterns[i] + 8);
    pn9_source = prbs_period(common_lib::lib_prbs_code_t::k_pn9);
    pn15_source = prbs_period(common_lib::lib_prbs_code_t::k_pn15);
    // Both user vectors start as eight zero bits, so neither starts empty.
    user_defined_bits.assign(8, 0);
    acdc_user_defined_bits.assign(8, 0);

    // During construction, the virtual slots reached from here run this class's empty versions,
    // since the derived parts do not exist yet.
    apply_channel_access_address();
    get_packet_airtime();
    report_line("Advertising PDU init start");
    rebuild_adv_pdus();
    report_line("Advertising PDU init finish");
    report_line("Data PDU init start");
    rebuild_data_pdus();
    report_line("Data PDU init finish");
    report_line("Test PDU init start");
    rebuild_test_pdu();
    report_line("Test PDU init finish");
    // Repeated because the first pass used records that had not been rebuilt yet.
    apply_channel_access_address();
    get_packet_airtime();
}

std::string bluetooth_le_packet_parameters::bits_to_text(const std::vector<std::uint8_t>& bits)
{
    std::string text;
    text.reserve(bits.size());
    for (const std::uint8_t bit : bits)
        text.push_back(bit ? '1' : '0');
    return text;
}

void bluetooth_le_packet_parameters::set_channel_type(int32 type)
{
    // Past this point the type changed. The preload, access address and the record in use can all
    // move with it, so all of them are reapplied.
    if (channel_type.set_clamped(type))
        return;
    if (channel_type.value == k_le_advertising)
        crc_preload.set_clamped(k_advertising_crc_preload);
    apply_channel_access_address();
    get_packet_airtime();
    recalculate();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_packet_format(int32 format)
{
    if (packet_format.set_clamped(format))
        return;
    // Switching to LE Coded calls strip_cte_for_coded before the airtime is taken; airtime_for
    // also ignores the CTE on LE Coded.
    if (packet_format.value == k_le_coded)
        strip_cte_for_coded();
    get_packet_airtime();
    // Of the setters here, only this one calls update_sample_rate, since the PHY sets the symbol
    // rate.
    update_sample_rate();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_advertising_packet_type(int32 type)
{
    if (advertising_packet_type.set_clamped(type))
        return;
    get_packet_airtime();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_data_packet_type(int32 type)
{
    if (data_packet_type.set_clamped(type))
        return;
    get_packet_airtime();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_test_packet_type(int32 type)
{
    if (!store(test_packet_type, type))
        return;
    get_packet_airtime();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_channel_index(std::uint8_t index)
{
    // The index does not enter the airtime, so the airtime is not recomputed.
    if (!channel_index.set_clamped(index))
        notify_changed();
}

void bluetooth_le_packet_parameters::set_coding_indicator(bool s2)
{
    if (!store(coding_indicator, s2))
        return;
    // S=2 and S=8 differ in airtime by a factor of four per PDU byte (16 against 64 microseconds).
    get_packet_airtime();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_access_address(uint32 address)
{
    // On advertising and test channels the address is forced back to its fixed value, so a new
    // address only stays on a data channel.
    if (access_address.set_clamped(address))
        return;
    apply_channel_access_address();
    notify_changed();
}

void bluetooth_le_packet_parameters::set_crc_preload(uint32 preload)
{
    // On an advertising channel the request is ignored and the fixed preload is reasserted, with
    // no notification.
    if (channel_type.value == k_le_advertising) {
        crc_preload.set_clamped(k_advertising_crc_preload);
        return;
    }
    if (!crc_preload.set_clamped(preload))
        notify_changed();
}

void bluetooth_le_packet_parameters::set_data_whitening(bool on)
{
    if (store(data_whitening, on))
        notify_changed();
}

void bluetooth_le_packet_parameters::set_idle_interval(int32 microseconds)
{
    // A later airtime recomputation overwrites this value with the slot-rounded idle time.
    if (idle_interval.set_clamped(microseconds))
        return;
    recalculate();
    notify_changed();
}

bool bluetooth_le_packet_parameters::accept_user_bit_text(const std::string& text, const char* function)
{
    if (!text.empty() && text.size() <= k_max_user_bits)
        return true;
    report(k_class, function, "User bits must hold 1 to ", k_max_user_bits, " characters, not ", text.size(), "!");
    return false;
}

bool bluetooth_le_packet_parameters::replace_user_bits(std::vector<std::uint8_t>& bits, const std::string& text)
{
    std::vector<std::uint8_t> next;
    next.reserve(text.size());
    for (const char c : text)
        next.push_back(c == '0' ? 0 : 1);
    if (next == bits)
        return false;
    bits.swap(next);
    return true;
}

bool bluetooth_le_packet_parameters::set_user_defined_bits(const std::string& text)
{
    if (!accept_user_bit_text(text, "set_user_defined_bits"))
        return false;
    // The same bits are accepted, but they cause no recalculation.
    if (!replace_user_bits(user_defined_bits, text))
        return true;
    // A new period changes every USER distribution; the kept data lengths stay.
    const uint64 period = user_defined_bits.size();
    // Only the records whose payload uses USER are redistributed.
    if (ll_data_pdu.payload.payload_data == k_le_user)
        update_payload_distribution(ll_data_pdu.payload, ll_data_pdu.header.length, k_data_length_given, period);
    if (test_pdu.payload.payload_data == k_le_user) {
        update_payload_distribution(test_pdu.payload, test_pdu.header.length, k_data_length_given, period);
        test_pdu.payload.number_of_padding_packets = 0;
    }
    get_packet_airtime();
    notify_changed();
    return true;
}

bool bluetooth_le_packet_parameters::set_acdc_user_defined_bits(const std::string& text)
{
    if (!accept_user_bit_text(text, "set_acdc_user_defined_bits"))
        return false;
    // ACAD bits do not change any length, so only the notification follows.
    if (replace_user_bits(acdc_user_defined_bits, text))
        notify_changed();
    return true;
}

void bluetooth_le_packet_parameters::apply_channel_access_address()
{
    if (channel_type.value == k_le_advertising)
        access_address.set_clamped(k_advertising_access_address);
    else if (channel_type.value == k_le_test)
        access_address.set_clamped(k_test_access_address);
}

unsigned bluetooth_le_packet_parameters::get_pdu_length() const
{
    if (channel_type.value == k_le_advertising)
        return visit_adv_pdu(*this, advertising_packet_type.value,
                             [](const auto& pdu) { return pdu.header.length + 2u; });
    // Header plus length, plus one CTEInfo byte when CP is set. Example: length 27 with CP gives
    // 30 bytes.
    const auto data_length = [](const auto& pdu) { return pdu.header.length + 2u + (le_header_cp(pdu.header) ? 1u : 0u); };
    if (channel_type.value == k_le_data)
        return visit_data_pdu(*this, data_packet_type.value, data_length);
    return data_length(test_pdu);
}

int32 bluetooth_le_packet_parameters::get_cte_duration() const
{
    // le_cte_time counts 8 microsecond units. Example: 2 units give 16 microseconds.
    const auto data_cte = [](const auto& pdu) {
        return le_header_cp(pdu.header) ? int32(8 * le_cte_time(pdu.header.cte_info)) : 0;
    };
    if (channel_type.value == k_le_data)
        return visit_data_pdu(*this, data_packet_type.value, data_cte);
    if (channel_type.value == k_le_test)
        return data_cte(test_pdu);
    return visit_adv_pdu(*this, advertising_packet_type.value, [](const auto& pdu) {
        // Only extended records carry a CTE here. Both branches return int32 because
        // visit_adv_pdu's decltype(auto) needs one type from every case.
        if constexpr (std::is_same_v<std::decay_t<decltype(pdu)>, bluetooth_le_extended_pdu_t>)
            return extended_pdu_has_cte(pdu) ? int32(8 * le_cte_time(pdu.cte_info)) : 0;
        else
            return int32(0);
    });
}

std::int64_t bluetooth_le_packet_parameters::airtime_for(uint64 pdu_bytes, int32 cte_microseconds) const
{
    const std::int64_t n = std::int64_t(pdu_bytes);
    switch (packet_format.value) {
    // The overheads match the bytes build_uncoded_packet_bits writes. 2M has 9 bytes of preamble,
    // address and CRC at 4 microseconds each; 1M has 8 bytes at 8 microseconds each. Example: 10
    // PDU bytes on 1M give 80 + 64 = 144.
    case k_le_2m: return 4 * n + 36 + cte_microseconds;
    // 376 is the 80 preamble bits plus block 1's 37 S=8 bytes of 8 chips, at 1 microsecond each.
    // Block 2 codes 8n + 27 bits (PDU, CRC and three flush bits) at 2 microseconds each with S=2,
    // or 8 with S=8. The CTE is not counted.
    case k_le_coded: return (coding_indicator ? 16 * n + 54 : 64 * n + 216) + 376;
    default: return 8 * n + cte_microseconds + 64;
    }
}

void bluetooth_le_packet_parameters::get_packet_airtime()
{
    // A PDU holds at most 258 bytes: its airtime fits easily.
    packet_length = int32(airtime_for(get_pdu_length(), get_cte_duration()));
    // Rounds the packet plus the minimum idle time up to whole slots. Example: 376 gives
    // (376+249+624)/625 = 1 slot and 249 idle. A packet of 400 gives 2 slots and 1250 - 400 = 850
    // idle.
    const int32 slots = (packet_length + k_min_idle_microseconds + k_slot_microseconds - 1) / k_slot_microseconds;
    idle_interval.set_clamped(slots * k_slot_microseconds - packet_length);
    recalculate();
}

void bluetooth_le_packet_parameters::set_payload_length_override(bool active, int32 length)
{
    // Read by the next append_payload_bytes; neither the airtime nor a notification follows here.
    payload_length_override_active = active;
    payload_length_override = length;
}

} // namespace dsq
