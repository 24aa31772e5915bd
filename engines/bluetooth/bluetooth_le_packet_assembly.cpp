// Bit-exact assembly of one LE packet on the air: preamble, access address, PDU, CRC-24,
// whitening, Constant Tone Extension, and the LE Coded forward error correction and pattern
// mapping.
#include "bluetooth_le_packet_parameters.h"

#include "arb_packet_helpers.h"
#include "lib_report.h"

#include <algorithm>

namespace dsq {

namespace {

// Taps XORed into the right-shifting register each time the bit leaving bit 0 is 1, so bytes can
// enter at the low end, LSB first.
constexpr uint32 k_crc_polynomial_reflected = 0xDA6000;
// Taps for the 7-bit whitening register, folded in whenever the bit leaving bit 0 is 1; that same
// bit is also the whitening bit.
constexpr std::uint8_t k_whitening_feedback = 0x44;
constexpr std::uint8_t k_coded_preamble_byte = 0x3C;
// Ten copies of k_coded_preamble_byte make the 80 uncoded bits that open an LE Coded packet.
constexpr unsigned k_coded_preamble_bytes = 10;
// S=8 bytes of a coded bit pair a0 (low nibble) and a1 (high nibble): 0 -> chips 0011, 1 -> 1100.
constexpr std::uint8_t k_s8_chips[2][2] = {{0xCC, 0x3C}, {0xC3, 0x33}};

void report_payload_type_error()
{
    report_line(" Payload Type Error");
}

void append_zero_bytes(std::vector<std::uint8_t>& bytes, int32 count)
{
    if (count > 0)
        bytes.insert(bytes.end(), std::size_t(count), 0);
}

// count bytes of 8 source bits each, first bit in bit 0, wrapping at the end of the source. The
// position may come from a longer source: it is taken modulo this one's length.
int32 append_source_bytes(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& source, int32 position,
                          int32 count)
{
    // The source must not be empty, because the modulo below would divide by zero. Both callers
    // return first on an empty source.
    const std::size_t size = source.size();
    // Example: position 20 on an 8-entry pattern starts at entry 4. A negative position starts at
    // 0.
    std::size_t at = std::size_t(std::max(position, 0)) % size;
    bytes.reserve(bytes.size() + std::size_t(std::max(count, 0)));
    for (int32 i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            // Only bit 0 of each entry counts. Example: entries 1,1,1,1,0,0,0,0 pack into 0x0F.
            byte = std::uint8_t(byte | ((source[at] & 1u) << bit));
            if (++at == size)
                at = 0;
        }
        bytes.push_back(byte);
    }
    // The next read position, so a continuous payload can resume in the next packet.
    return int32(at);
}

} // namespace

uint32 bluetooth_le_packet_parameters::calc_crc24(const std::vector<std::uint8_t>& bytes, uint32 preload)
{
    // The preload is bit-reversed into the reflected register; bits above 24 are ignored.
    uint32 reg = reverse_bits_24(preload & 0xFFFFFF);
    for (const std::uint8_t byte : bytes) {
        reg ^= byte;
        for (unsigned i = 0; i < 8; ++i) {
            const bool out = reg & 1u;
            reg >>= 1;
            if (out)
                reg ^= k_crc_polynomial_reflected;
        }
    }
    return reg & 0xFFFFFF;
}

// Bit 6 of the seed, which append_pdu_and_crc sets, keeps the register from starting at zero,
// which would give an all-zero mask.
void bluetooth_le_packet_parameters::whiten(std::vector<std::uint8_t>& bytes, std::uint8_t seed)
{
    std::uint8_t reg = seed & 0x7F;
    for (std::uint8_t& byte : bytes) {
        std::uint8_t mask = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const std::uint8_t out = reg & 1u;
            reg >>= 1;
            if (out)
                reg ^= k_whitening_feedback;
            // The mask fills from bit 0, so the first whitening bit meets bit 0 of the byte.
            mask = std::uint8_t(mask | (out << bit));
        }
        byte ^= mask;
    }
}

// Input bits are taken from bit 0 up in each byte. The output holds 8 bytes per input byte with
// S=8, and 2 with S=2.
std::vector<std::uint8_t> bluetooth_le_packet_parameters::fec_encode(const std::vector<std::uint8_t>& input,
                                                                      std::uint8_t state, bool s8)
{
    std::vector<std::uint8_t> output;
    output.reserve(2 * input.size());
    std::uint8_t s2_byte = 0;
    unsigned s2_fill = 0;
    for (const std::uint8_t byte : input) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            const unsigned b = (byte >> bit) & 1u;
            const unsigned s1 = state & 1u, s2 = (state >> 1) & 1u, s3 = (state >> 2) & 1u;
            // Example: state 001 and input 1 give a0 = 1^1^0^0 = 0 and a1 = 1^0^0 = 1, and the new
            // state is 011.
            const unsigned a0 = b ^ s1 ^ s2 ^ s3;
            const unsigned a1 = b ^ s2 ^ s3;
            state = std::uint8_t(((state << 1) | b) & 7u);
            if (s8) {
                output.push_back(k_s8_chips[a0][a1]);
                continue;
            }
            // S=2 puts a0 below a1 in adjacent bits, four pairs per byte.
            s2_byte = std::uint8_t(s2_byte | (a0 << s2_fill) | (a1 << (s2_fill + 1)));
            s2_fill += 2;
            if (s2_fill == 8) {
                output.push_back(s2_byte);
                s2_byte = 0;
                s2_fill = 0;
            }
        }
    }
    return output;
}

// One read position serves every payload type. It restarts at 0 for a non-continuous payload or
// after restart_payload_sequence. Otherwise it continues where the last payload stopped, wrapping
// at the end of the source.
void bluetooth_le_packet_parameters::append_payload_bytes(std::vector<std::uint8_t>& bytes, int32 payload_type,
                                                          int32 count, bool continuous)
{
    // Only the byte count changes; a length already written to the header stays.
    if (payload_length_override_active)
        count = payload_length_override;
    const std::vector<std::uint8_t>* source = payload_source(payload_type);
    if (!source) {
        // The field keeps its length so that the header stays true.
        report_payload_type_error();
        append_zero_bytes(bytes, count);
        return;
    }
    // Clearing the flag here makes one restart request reset exactly the next read.
    if (!continuous || payload_restart_pending) {
        payload_read_position = 0;
        payload_restart_pending = false;
    }
    if (source->empty()) {
        append_zero_bytes(bytes, count);
        return;
    }
    payload_read_position = append_source_bytes(bytes, *source, payload_read_position, count);
}

// ACAD keeps no read position and always starts at entry 0. Only PN9, PN15 and USER select a
// source. Any other type, including the PRBS names, reports an error and gives zeros.
void bluetooth_le_packet_parameters::append_acad_bytes(std::vector<std::uint8_t>& bytes, int32 payload_type,
                                                       int32 count) const
{
    const std::vector<std::uint8_t>* source = payload_type == k_le_pn9    ? &pn9_source
                                              : payload_type == k_le_pn15 ? &pn15_source
                                              : payload_type == k_le_user ? &acdc_user_defined_bits
                                                                          : nullptr;
    if (!source)
        report_payload_type_error();
    if (!source || source->empty()) {
        append_zero_bytes(bytes, count);
        return;
    }
    append_source_bytes(bytes, *source, 0, count);
}

// The PRBS and PN names of one length share a period. Types 1, 2, 4, 5, 6 and 7 select
// pattern_sources 0 to 5 in that order. Null means a type with no source.
const std::vector<std::uint8_t>* bluetooth_le_packet_parameters::payload_source(int32 payload_type) const
{
    switch (payload_type) {
    case k_le_prbs9:
    case k_le_pn9: return &pn9_source;
    case k_le_prbs15:
    case k_le_pn15: return &pn15_source;
    case 1: return &pattern_sources[0];
    case 2: return &pattern_sources[1];
    case 4: return &pattern_sources[2];
    case 5: return &pattern_sources[3];
    case 6: return &pattern_sources[4];
    case 7: return &pattern_sources[5];
    case k_le_user: return &user_defined_bits;
    default: return nullptr;
    }
}

// Sets cte_present and cte_info, which build_uncoded_packet_bits reads after the PDU is built to
// append the tone.
void bluetooth_le_packet_parameters::write_data_header(std::vector<std::uint8_t>& bytes,
                                                       const bluetooth_le_data_pdu_header_t& header)
{
    bytes.push_back(header.header);
    bytes.push_back(header.length);
    cte_present = le_header_cp(header);
    // Zeroed when CP is clear, so an earlier header's value does not reach the packet.
    cte_info = cte_present ? header.cte_info : 0;
    if (cte_present)
        bytes.push_back(header.cte_info);
}

void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_data_pdu_t& pdu)
{
    append_adv_data_fields(bytes, pdu);
    // Set so that get_last_payload_continuous reports the flag of the latest payload-carrying PDU.
    last_payload_continuous = pdu.adv_data.data_continues_mode;
    append_payload_bytes(bytes, pdu.adv_data.data_payload_type, pdu.adv_data.data_payload_length,
                         pdu.adv_data.data_continues_mode);
}

void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes,
                                               const bluetooth_le_two_address_pdu_t& pdu)
{
    append_two_address_pdu(bytes, pdu);
}

void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_connect_pdu_t& pdu)
{
    append_connect_pdu(bytes, pdu);
}

void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_extended_pdu_t& pdu)
{
    append_extended_pdu_fields(bytes, pdu);
    // An extended PDU's CTE comes from its own fields, not from a data header.
    cte_present = extended_pdu_has_cte(pdu);
    cte_info = cte_present ? pdu.cte_info : 0;
    // ACAD sits between the extended header fields and AdvData.
    if (pdu.extended_header_length != 0)
        append_acad_bytes(bytes, pdu.acad.data_payload_type, pdu.acad.data_payload_length);
    last_payload_continuous = pdu.adv_data.data_continues_mode;
    append_payload_bytes(bytes, pdu.adv_data.data_payload_type, pdu.adv_data.data_payload_length,
                         pdu.adv_data.data_continues_mode);
}

void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_data_pdu_t& pdu)
{
    write_data_header(bytes, pdu.header);
    last_payload_continuous = pdu.payload.data_continuous;
    // header.length counts payload bytes only. The CTEInfo byte is extra, and get_pdu_length
    // counts it as well.
    append_payload_bytes(bytes, pdu.payload.payload_data, pdu.header.length, pdu.payload.data_continuous);
}

template <typename control_t>
void bluetooth_le_packet_parameters::serialise(std::vector<std::uint8_t>& bytes, const control_t& pdu)
{
    write_data_header(bytes, pdu.header);
    append_ll_control_fields(bytes, pdu);
}

void bluetooth_le_packet_parameters::build_advertising_pdu(std::vector<std::uint8_t>& bytes)
{
    // The generic lambda picks the serialise overload that matches the record type the visitor
    // hands it.
    visit_adv_pdu(*this, advertising_packet_type.value, [&](const auto& pdu) { serialise(bytes, pdu); });
}

void bluetooth_le_packet_parameters::build_data_pdu(std::vector<std::uint8_t>& bytes)
{
    visit_data_pdu(*this, data_packet_type.value, [&](const auto& pdu) { serialise(bytes, pdu); });
}

void bluetooth_le_packet_parameters::build_test_pdu(std::vector<std::uint8_t>& bytes)
{
    write_data_header(bytes, test_pdu.header);
    last_payload_continuous = test_pdu.payload.data_continuous;
    append_payload_bytes(bytes, test_pdu.payload.payload_data, test_pdu.header.length,
                         test_pdu.payload.data_continuous);
}

void bluetooth_le_packet_parameters::build_pdu(std::vector<std::uint8_t>& bytes)
{
    // Reset so that a PDU without a CTE carries none over from the previous packet.
    cte_present = false;
    cte_info = 0;
    if (channel_type.value == k_le_advertising)
        build_advertising_pdu(bytes);
    else if (channel_type.value == k_le_data)
        build_data_pdu(bytes);
    else
        build_test_pdu(bytes);
}

void bluetooth_le_packet_parameters::append_pdu_and_crc(std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> pdu;
    build_pdu(pdu);
    // The CRC covers the unwhitened PDU. Whitening then covers the PDU and CRC, never the preamble
    // or access address.
    const uint32 crc = calc_crc24(pdu, crc_preload.value);
    append_le_bytes(pdu, crc, 3);
    if (data_whitening)
        whiten(pdu, std::uint8_t(0x40 | (channel_index.value & 0x3F)));
    bytes.insert(bytes.end(), pdu.begin(), pdu.end());
}

void bluetooth_le_packet_parameters::build_uncoded_packet_bits(std::vector<bool>& bits)
{
    const bool two_m = packet_format.value == k_le_2m;
    std::vector<std::uint8_t> bytes;
    // The preamble's bit 0 matches the address's bit 0, so, read from bit 0, the last preamble bit
    // differs from the first address bit. Example: address bit 0 = 1 gives 0x55.
    const std::uint8_t preamble = (access_address.value & 1u) ? 0x55 : 0xAA;
    // LE 2M gets a two-byte preamble; any other format gets one byte.
    bytes.assign(two_m ? 2 : 1, preamble);
    append_le_bytes(bytes, access_address.value, 4);
    append_pdu_and_crc(bytes);
    // The tone follows the whitened CRC as all-ones bytes: one per le_cte_time unit on 1M and two
    // on 2M. That is the same 8 microseconds per unit that get_cte_duration counts.
    if (cte_present)
        bytes.insert(bytes.end(), std::size_t(le_cte_time(cte_info)) * (two_m ? 2 : 1), 0xFF);
    byte_arr_to_bit_arr(bytes, bits);
}

// Layout: preamble, then block 1 (access address and coding indicator) always at S=8, then block 2
// (PDU, CRC and a zero flush byte). Block 2 uses S=2 when coding_indicator is set and S=8
// otherwise. Each block starts the encoder at state 0.
void bluetooth_le_packet_parameters::build_coded_packet_bits(std::vector<bool>& bits)
{
    std::vector<std::uint8_t> bytes(k_coded_preamble_bytes, k_coded_preamble_byte);

    std::vector<std::uint8_t> block1;
    append_le_bytes(block1, access_address.value, 4);
    // The indicator is bit 0 of a zero byte. The 40 input bits give 40 S=8 bytes, of which the
    // first 37 are kept.
    block1.push_back(coding_indicator ? 1 : 0);
    std::vector<std::uint8_t> coded1 = fec_encode(block1, 0, true);
    coded1.resize(coded1.size() - 3); // the last three input bits carry no information
    bytes.insert(bytes.end(), coded1.begin(), coded1.end());

    std::vector<std::uint8_t> block2;
    append_pdu_and_crc(block2);
    block2.push_back(0x00);
    std::vector<std::uint8_t> coded2 = fec_encode(block2, 0, !coding_indicator);
    std::size_t drop_bits = 0;
    if (!coding_indicator) {
        coded2.resize(coded2.size() - 5); // TERM2 keeps three of the last byte's bits
    } else {
        // With S=2 the flush byte codes to two bytes. Dropping one leaves four input bits, the
        // mask clears the top pair, and drop_bits trims two bits off the end of the stream. That
        // leaves three input bits, as with S=8.
        coded2.pop_back();
        coded2.back() &= 0x3F;
        drop_bits = 2;
    }
    bytes.insert(bytes.end(), coded2.begin(), coded2.end());
    byte_arr_to_bit_arr(bytes, bits);
    bits.resize(bits.size() - drop_bits);
}

void bluetooth_le_packet_parameters::build_packet_bits(std::vector<bool>& bits)
{
    cte_present = false;
    // Every format other than LE Coded takes the uncoded path.
    if (packet_format.value == k_le_coded)
        build_coded_packet_bits(bits);
    else
        build_uncoded_packet_bits(bits);
}

} // namespace dsq
