// Bit-exact assembly of one BR/EDR packet on the air: access code, packet header with HEC,
// payload header, payload data, CRC-16, whitening and forward error correction.
#include "bluetooth_br_edr_packet_parameters.h"

#include "lib_report.h"

namespace dsq {

namespace {

using info_t = br_edr_packet_type_info_t;

// Table rows the builders tell apart.
constexpr std::size_t k_row_id = 0;
constexpr std::size_t k_row_fhs = 3;
constexpr std::size_t k_row_dv = 20;
// An ID packet is only the 4-bit preamble plus the 64-bit sync word. build_transport_packet
// therefore cuts the 72-bit access code to this length, which drops the trailer.
constexpr std::size_t k_id_access_code_bits = 68;
// Length of the DV voice field. It is read from its own source and sent without FEC. The 206 in
// payload_bytes_to_symbols is 126 plus these 80.
constexpr std::size_t k_dv_voice_bits = 80;

// Sync word construction: BCH(64,30) generator and PN overlay.
constexpr uint64 k_sync_generator = 0x585713DA9ull;
// Overlay XORed over the finished 64-bit sync word. compute_sync_word also XORs its top 30 bits
// onto the information bits before taking the remainder.
constexpr uint64 k_sync_overlay = 0x83848D96BBCC54FCull;
constexpr uint32 k_sync_overlay_top = 0x20E12365; // overlay bits 34-63
// Six-bit extensions placed just above the 24 LAP bits. compute_sync_word picks one of them from
// LAP bit 23.
constexpr uint64 k_barker_bit23_clear = 0x2C;
constexpr uint64 k_barker_bit23_set = 0x13;

constexpr std::uint8_t k_hec_polynomial = 0xA7;    // D^8 + D^7 + D^5 + D^2 + D + 1
constexpr std::uint16_t k_crc_polynomial = 0x1021; // x^16 + x^12 + x^5 + 1
constexpr std::uint8_t k_fec_2_3_polynomial = 0x15; // D^5 + D^4 + D^2 + 1 without D^5

// LSB-first appends bits 0 to count-1 of value. MSB-first starts at bit width-1 and walks down, so
// it takes the top count bits of the type, not the low ones. A short MSB-first field must first be
// shifted to the top, as encode_fec_2_3 does. A count of 0 or above the type width appends
// nothing.
template <typename value_t>
void append_bits_of(std::vector<bool>& bits, value_t value, std::uint8_t count, bool lsb_first)
{
    constexpr unsigned width = sizeof(value_t) * 8;
    if (count == 0 || count > width)
        return;
    for (unsigned i = 0; i < count; ++i)
        bits.push_back(((value >> (lsb_first ? i : width - 1 - i)) & 1u) != 0);
}

// Index of the most significant set bit. __builtin_clzll is undefined for 0, so every caller has
// to rule out a zero argument first.
int highest_bit(uint64 value)
{
    return 63 - __builtin_clzll(value);
}

void append_all(std::vector<bool>& to, const std::vector<bool>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// The overloads differ only in value type, which fixes where MSB-first reading starts. An 8-bit
// value with count 8 is read from bit 7, a 32-bit value with count 32 from bit 31.
void bluetooth_br_edr_packet_parameters_t::append_bits(std::vector<bool>& bits, std::uint8_t value, std::uint8_t count,
                                                       bool lsb_first)
{
    append_bits_of(bits, value, count, lsb_first);
}

void bluetooth_br_edr_packet_parameters_t::append_bits(std::vector<bool>& bits, std::uint16_t value,
                                                       std::uint8_t count, bool lsb_first)
{
    append_bits_of(bits, value, count, lsb_first);
}

void bluetooth_br_edr_packet_parameters_t::append_bits(std::vector<bool>& bits, uint32 value, std::uint8_t count,
                                                       bool lsb_first)
{
    append_bits_of(bits, value, count, lsb_first);
}

// Polynomial long division over GF(2), with bits as coefficients. Each set bit from the top down
// to the divisor's degree is cleared by XORing in the divisor shifted under it. What is left has
// lower degree than the divisor.
uint64 bluetooth_br_edr_packet_parameters_t::compute_gf2_remainder(uint64 dividend, uint64 divisor)
{
    // The zero checks come first so that highest_bit never sees 0. A dividend of lower degree than
    // the divisor is reported and gives 0, not the dividend itself.
    if (dividend == 0 || divisor == 0 || highest_bit(dividend) < highest_bit(divisor)) {
        report_line("input error");
        return 0;
    }
    const int divisor_degree = highest_bit(divisor);
    for (int bit = highest_bit(dividend); bit >= divisor_degree; --bit)
        if ((dividend >> bit) & 1u)
            dividend ^= divisor << (bit - divisor_degree);
    return dividend;
}

// The 24-bit LAP plus a 6-bit extension at bits 24-29 forms 30 information bits. These are XORed
// with the top of the overlay and moved to bits 34-63. Their GF(2) remainder by the generator
// fills bits 0-33, and the whole word is then XORed with the full overlay.
uint64 bluetooth_br_edr_packet_parameters_t::compute_sync_word() const
{
    const uint64 address = lap.value & 0xFFFFFF;
    const uint64 barker = (address >> 23) & 1u ? k_barker_bit23_set : k_barker_bit23_clear;
    const uint64 information = ((address | (barker << 24)) ^ k_sync_overlay_top) << 34;
    return (information | compute_gf2_remainder(information, k_sync_generator)) ^ k_sync_overlay;
}

// Emits 72 bits in air order: a 4-bit preamble, the sync word LSB first as two 32-bit halves, and
// a 4-bit trailer. Preamble and trailer are chosen so the 0/1 alternation runs on into sync bit 0
// and out of sync bit 63.
void bluetooth_br_edr_packet_parameters_t::build_access_code(std::vector<bool>& bits) const
{
    const uint64 sync = compute_sync_word();
    const bool first = sync & 1u;
    for (int i = 0; i < 4; ++i)
        bits.push_back(first == (i % 2 == 0)); // 1010 after a 1, 0101 after a 0
    append_bits(bits, uint32(sync), 32, true);
    append_bits(bits, uint32(sync >> 32), 32, true);
    const bool last = (sync >> 63) & 1u;
    for (int i = 0; i < 4; ++i)
        bits.push_back(last == (i % 2 == 1)); // 0101 after a 1, 1010 after a 0
}

// Builds the 18 header bits before FEC. First come 10 field bits LSB first: lt_addr 3, type 4,
// then flow, areq, seqn. Then comes the 8-bit HEC, appended MSB first. The HEC register starts
// from the UAP and takes in each of the 10 bits.
void bluetooth_br_edr_packet_parameters_t::build_packet_header(std::vector<bool>& bits) const
{
    // The HEC loop covers everything in bits, so the vector must start empty.
    bits.clear();
    append_bits(bits, lt_addr.value, 3, true);
    append_bits(bits, std::uint8_t(get_current_packet_type() & 0xF), 4, true);
    bits.push_back(flow);
    bits.push_back(areq);
    bits.push_back(seqn);
    std::uint8_t hec = uap.value;
    for (const bool bit : bits) {
        const bool feedback = bit != (((hec >> 7) & 1u) != 0);
        hec = std::uint8_t(hec << 1);
        if (feedback)
            hec ^= k_hec_polynomial;
    }
    append_bits(bits, hec, 8, false);
}

// Packs llid into bits 0-1, payload_flow into bit 2 and the data length in whole bytes from bit 3.
// Example: 216 data bits are 27 bytes, so llid 2 with flow set gives 2 + 4 + 216 = 222. With a
// 1-byte header the uint8 cast keeps only 5 length bits. A row with 0 header bytes appends
// nothing.
void bluetooth_br_edr_packet_parameters_t::build_payload_header(std::vector<bool>& bits, uint32 data_bits) const
{
    const uint32 value = (llid.value % 4u) + 4u * payload_flow + 8u * ((uint64(data_bits) + 7) / 8);
    if (packet_type_info.payload_header_bytes == 1)
        append_bits(bits, std::uint8_t(value), 8, true);
    else if (packet_type_info.payload_header_bytes == 2)
        append_bits(bits, std::uint16_t(value), 16, true);
}

// Copies count bits from PN9, PN15 or, for any other source value, the user bits, one bool per
// stored byte. Reading starts at offset modulo the source length and wraps to the start as often
// as needed. Example: a 10-entry source with offset 28 and count 5 gives entries 8, 9, 0, 1, 2. An
// empty source appends nothing.
void bluetooth_br_edr_packet_parameters_t::append_source_bits(std::vector<bool>& bits, int source, uint64 offset,
                                                              uint64 count) const
{
    const std::vector<std::uint8_t>& data =
        source == k_pn9 ? pn9_source : source == k_pn15 ? pn15_source : user_defined_bits;
    if (data.empty())
        return;
    bits.reserve(bits.size() + count);
    std::size_t at = std::size_t(offset % data.size());
    while (count > 0) {
        const std::size_t run = std::size_t(std::min<uint64>(count, data.size() - at));
        for (std::size_t i = 0; i < run; ++i)
            bits.push_back(data[at + i] != 0);
        count -= run;
        at = 0;
    }
}

// Bitwise CRC-16 register with MSB-first feedback, starting from initial. Callers pass the UAP for
// standard and DV payloads and 0 for FHS. They append the result MSB first after the bits it
// covers.
std::uint16_t bluetooth_br_edr_packet_parameters_t::compute_crc16(const std::vector<bool>& bits, std::uint16_t initial)
{
    std::uint16_t r = initial;
    for (const bool bit : bits) {
        const bool feedback = bit != (((r >> 15) & 1u) != 0);
        r = std::uint16_t(r << 1);
        if (feedback)
            r ^= k_crc_polynomial;
    }
    return r;
}

void bluetooth_br_edr_packet_parameters_t::build_standard_payload(std::vector<bool>& bits,
                                                                  const br_edr_payload_segment_t& segment) const
{
    bits.clear();
    const int32 code = get_current_packet_type();
    if (code == 0 || code == 1) // NULL and POLL carry no payload
        return;
    // The header is built into bits first, so the CRC below covers header and data together.
    build_payload_header(bits, segment.count);
    append_source_bits(bits, payload_setting.payload_data_type, segment.offset, segment.count);
    if (packet_type_info.crc)
        append_bits(bits, compute_crc16(bits, uap.value), 16, false);
}

// Emits 144 field bits and a 16-bit CRC, 160 in total. Rate-2/3 FEC later makes that 240, and 126
// + 240 = 366, the FHS row's length. The parity field is the low 34 bits of the same sync word the
// access code uses.
void bluetooth_br_edr_packet_parameters_t::build_fhs_payload(std::vector<bool>& bits) const
{
    bits.clear();
    const uint64 sync = compute_sync_word();
    append_bits(bits, uint32(sync), 32, true); // parity: sync word bits 0-33
    append_bits(bits, std::uint8_t((sync >> 32) & 3u), 2, true);
    append_bits(bits, lap.value, 24, true);
    bits.push_back(fhs_eir);
    bits.push_back(false); // undefined
    append_bits(bits, fhs_sr.value, 2, true);
    append_bits(bits, std::uint8_t(2), 2, true); // SP
    append_bits(bits, uap.value, 8, true);
    append_bits(bits, nap.value, 16, true);
    append_bits(bits, fhs_class_of_device.value, 24, true);
    append_bits(bits, lt_addr.value, 3, true);
    append_bits(bits, fhs_clk.value, 26, true);
    append_bits(bits, fhs_page_scan_mode.value, 3, true);
    // This CRC starts from 0 rather than the UAP.
    append_bits(bits, compute_crc16(bits, 0), 16, false);
}

// Returns the 80 voice bits followed by the data field: payload header, data and CRC. The data
// field gets a CRC here whatever the row's crc flag says. build_transport_packet splits the vector
// again at bit 80 so it can code only the data field.
void bluetooth_br_edr_packet_parameters_t::build_dv_payload(std::vector<bool>& bits,
                                                            const br_edr_payload_segment_t& segment) const
{
    bits.clear();
    // Every DV packet carries the same voice bits, from the start of their source.
    append_source_bits(bits, voice_payload_data.value, 0, k_dv_voice_bits);
    std::vector<bool> data;
    build_payload_header(data, segment.count);
    append_source_bits(data, payload_setting.payload_data_type, segment.offset, segment.count);
    append_bits(data, compute_crc16(data, uap.value), 16, false);
    append_all(bits, data);
}

// Scrambles bits in place with an LFSR whose output is state bit 6. A set output inverts the bit,
// and after the shift the register is XORed with 0x11. The state is passed by reference so the
// next call continues the same sequence. Bit 7 left by the shift is never tested and leaves on the
// next shift.
void bluetooth_br_edr_packet_parameters_t::whiten_bits(std::vector<bool>& bits, std::uint8_t& state)
{
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if ((state >> 6) & 1u) {
            bits[i] = !bits[i];
            state = std::uint8_t((state << 1) ^ 0x11);
        } else {
            state = std::uint8_t(state << 1);
        }
    }
}

// Repeats each bit three times. The 18-bit header, for example, becomes 54 bits.
void bluetooth_br_edr_packet_parameters_t::encode_fec_1_3(const std::vector<bool>& bits, std::vector<bool>& coded)
{
    coded.clear();
    coded.reserve(3 * bits.size());
    for (const bool bit : bits)
        coded.insert(coded.end(), 3, bit);
}

// Each 10-bit block is sent as is, followed by 5 parity bits from a 5-bit LFSR. A short last block
// is padded with zeros, and the padding is sent too. Example: 25 input bits make 3 blocks and 45
// output bits.
void bluetooth_br_edr_packet_parameters_t::encode_fec_2_3(const std::vector<bool>& bits, std::vector<bool>& coded)
{
    coded.clear();
    coded.reserve((bits.size() + 9) / 10 * 15);
    for (std::size_t block = 0; block < bits.size(); block += 10) {
        std::uint8_t parity = 0;
        for (std::size_t i = block; i < block + 10; ++i) {
            const bool bit = i < bits.size() && bits[i];
            coded.push_back(bit);
            const bool feedback = bit != (((parity >> 4) & 1u) != 0);
            parity = std::uint8_t((parity << 1) & 0x1F);
            if (feedback)
                parity ^= k_fec_2_3_polynomial;
        }
        // MSB-first reading of an 8-bit value starts at bit 7. The shift by 3 puts the 5 parity
        // bits at bits 7-3 so they are the ones read.
        append_bits(coded, std::uint8_t(parity << 3), 5, false); // bits 4 down to 0
    }
}

// Shared body of the five builders. It builds the access code, then, except for ID, the header and
// payload unencoded; these are whitened with one running state and then FEC-coded. Access is 72
// bits and the coded header 54, which gives the 126 bits ahead of the payload used in the length
// formulas.
void bluetooth_br_edr_packet_parameters_t::build_transport_packet(int pair, int32 selection,
                                                                  const char* unknown_message,
                                                                  std::vector<bool>& access, std::vector<bool>& header,
                                                                  std::vector<bool>& payload,
                                                                  const br_edr_payload_segment_t& segment) const
{
    access.clear();
    header.clear();
    payload.clear();
    build_access_code(access);
    if (selection == k_id_packet) {
        access.resize(k_id_access_code_bits);
        return;
    }
    std::vector<bool> h;
    build_packet_header(h);
    std::vector<bool> p;
    // No lookup list maps a code to row 0, so row 0 here means the code was not found. That case
    // is reported with unknown_message and leaves the payload empty.
    const std::size_t row = lookup_packet_type_row(pair, selection);
    if (row == k_row_fhs)
        build_fhs_payload(p);
    else if (row == k_row_dv)
        build_dv_payload(p, segment);
    else if (row == k_row_id)
        report_line(unknown_message);
    else
        build_standard_payload(p, segment);
    // The seed is cut to 7 bits. The header is whitened first and the payload continues the same
    // sequence.
    if (data_whitening) {
        std::uint8_t state = whitening_seed.value % 128;
        whiten_bits(h, state);
        whiten_bits(p, state);
    }
    // The header always takes rate-1/3 FEC, whatever the row says.
    encode_fec_1_3(h, header);
    if (row == k_row_dv) {
        // The voice field goes uncoded; the data field after it takes the rate-2/3 code.
        const std::size_t voice = std::min(p.size(), k_dv_voice_bits);
        payload.assign(p.begin(), p.begin() + voice);
        std::vector<bool> coded;
        encode_fec_2_3(std::vector<bool>(p.begin() + voice, p.end()), coded);
        append_all(payload, coded);
    } else if (packet_type_info.fec == info_t::k_fec_1_3) {
        encode_fec_1_3(p, payload);
    } else if (packet_type_info.fec == info_t::k_fec_2_3) {
        encode_fec_2_3(p, payload);
    } else {
        payload = std::move(p);
    }
}

// Each wrapper passes its pair, its current type code and its own error text to
// build_transport_packet.
void bluetooth_br_edr_packet_parameters_t::build_br_sco_packet(std::vector<bool>& access, std::vector<bool>& header,
                                                               std::vector<bool>& payload,
                                                               const br_edr_payload_segment_t& segment) const
{
    build_transport_packet(k_pair_br_sco, br_sco_packet_type.value, "unknow BR SCO Packet Type", access, header,
                           payload, segment);
}

void bluetooth_br_edr_packet_parameters_t::build_br_esco_packet(std::vector<bool>& access, std::vector<bool>& header,
                                                                std::vector<bool>& payload,
                                                                const br_edr_payload_segment_t& segment) const
{
    build_transport_packet(k_pair_br_esco, br_esco_packet_type.value, "unknow BR eSCO Packet Type", access, header,
                           payload, segment);
}

void bluetooth_br_edr_packet_parameters_t::build_br_acl_packet(std::vector<bool>& access, std::vector<bool>& header,
                                                               std::vector<bool>& payload,
                                                               const br_edr_payload_segment_t& segment) const
{
    build_transport_packet(k_pair_br_acl, br_acl_packet_type.value, "unknow BR ACL Packet Type", access, header,
                           payload, segment);
}

void bluetooth_br_edr_packet_parameters_t::build_edr_esco_packet(std::vector<bool>& access, std::vector<bool>& header,
                                                                 std::vector<bool>& payload,
                                                                 const br_edr_payload_segment_t& segment) const
{
    build_transport_packet(k_pair_edr_esco, edr_esco_packet_type.value, "unknow EDR eSCO Packet Type", access,
                           header, payload, segment);
}

void bluetooth_br_edr_packet_parameters_t::build_edr_acl_packet(std::vector<bool>& access, std::vector<bool>& header,
                                                                std::vector<bool>& payload,
                                                                const br_edr_payload_segment_t& segment) const
{
    build_transport_packet(k_pair_edr_acl, edr_acl_packet_type.value, "unknow EDR ACL Packet Type", access, header,
                           payload, segment);
}

// Appends to bits without clearing it. In all-data mode it appends gfsk_bit_count raw source bits
// with no packet structure. Otherwise it appends access, header and payload in that order. Any
// transport other than SCO or eSCO builds ACL.
void bluetooth_br_edr_packet_parameters_t::build_br_packet_bits(std::vector<bool>& bits,
                                                                const br_edr_payload_segment_t& segment) const
{
    if (packet_data_type.value == k_all_data) {
        append_source_bits(bits, payload_setting.payload_data_type, segment.offset, gfsk_bit_count);
        return;
    }
    std::vector<bool> access, header, payload;
    if (transport_mode.value == k_sco)
        build_br_sco_packet(access, header, payload, segment);
    else if (transport_mode.value == k_esco)
        build_br_esco_packet(access, header, payload, segment);
    else
        build_br_acl_packet(access, header, payload, segment);
    bits.reserve(bits.size() + access.size() + header.size() + payload.size());
    append_all(bits, access);
    append_all(bits, header);
    append_all(bits, payload);
}

// Access code and header go to gfsk, and the payload replaces psk. In all-data mode psk picks up
// the source right after the gfsk bits, so the two streams read one unbroken run; a GFSK row
// leaves psk alone. Any transport other than eSCO or ACL is reported and leaves both vectors
// unchanged.
void bluetooth_br_edr_packet_parameters_t::build_edr_packet_bits(std::vector<bool>& gfsk, std::vector<bool>& psk,
                                                                 const br_edr_payload_segment_t& segment) const
{
    if (packet_data_type.value == k_all_data) {
        const int source = payload_setting.payload_data_type;
        append_source_bits(gfsk, source, segment.offset, gfsk_bit_count);
        if (packet_type_info.modulation != info_t::k_gfsk)
            append_source_bits(psk, source, uint64(segment.offset) + gfsk_bit_count, psk_bit_count);
        return;
    }
    std::vector<bool> access, header, payload;
    if (transport_mode.value == k_esco) {
        build_edr_esco_packet(access, header, payload, segment);
    } else if (transport_mode.value == k_acl) {
        build_edr_acl_packet(access, header, payload, segment);
    } else {
        report_line("unknow EDR transport mode");
        return;
    }
    append_all(gfsk, access);
    append_all(gfsk, header);
    psk = std::move(payload);
}

} // namespace dsq
