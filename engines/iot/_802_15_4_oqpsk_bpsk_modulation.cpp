// The O-QPSK/BPSK frames: PPDU octets to chips, chips to shaped samples, impairments, idle interval
// and normalisation, and the run of frames of one waveform.
#include "signal_lib/lib_common_signal_process.h"
#include "_802_15_4_oqpsk_bpsk_modulation_parameters.h"

#include "iot_generation_common.h"
#include "lib_filter.h"
#include "lib_normalization.h"
#include "lib_polyphase_interpolator.h"
#include "lib_report.h"

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

using common_lib::lib_filter_t;

// Class name that write_frame's failure report carries; generate also passes it to run_iot_frames
// as the first of its run texts.
constexpr const char* k_class = "_802_15_4_oqpsk_bpsk_modulation_parameters_t";
// The block writer's fast path must give these pulses' values to the bit.
constexpr uint32 k_span_symbols = oqpsk_bpsk_block_writer_t::k_raised_cosine_span;
// Roll-off used only for O-QPSK at 780 MHz; the other O-QPSK bands use half-sine pulses.
constexpr fp64 k_roll_off_780 = 0.8;
constexpr fp64 k_roll_off_bpsk = oqpsk_bpsk_block_writer_t::k_bpsk_roll_off;

// The chips of a word, c0 (bit width - 1) first.
void append_chips(uint32 word, unsigned width, std::vector<bool>& chips)
{
    // Counts b down from width - 1 to 0 so the top bit, c0, is pushed first: with width 16, word
    // 0x8000 gives one true chip, then fifteen false.
    for (unsigned b = width; b-- > 0;)
        chips.push_back(((word >> b) & 1u) != 0);
}

// Q delayed by delay samples: wrapped round within the frame, or with delay zeros in front and the
// frame one delay longer.
void delay_quadrature(lib_iq_data_arr_t& frame, std::size_t delay, bool circular)
{
    // Only imaginary parts move; real parts stay in place. Circular mode needs delay no larger
    // than the frame, because it saves the last delay Q values before they are overwritten. For
    // example, delay 1 over Q = q0 q1 q2 q3 gives q3 q0 q1 q2 when circular; otherwise the frame
    // grows to five samples with Q = 0 q0 q1 q2 q3.
    const std::size_t length = frame.size();
    if (delay == 0 || length == 0)
        return;
    std::vector<fp64> wrapped;
    if (circular) {
        wrapped.reserve(delay);
        for (std::size_t i = length - delay; i < length; ++i)
            wrapped.push_back(frame[i].imag());
    } else {
        frame.resize(length + delay);
    }
    // Walks downward so each source sample n - delay is read before the loop reaches and
    // overwrites it.
    for (std::size_t n = frame.size(); n-- > delay;)
        frame[n] = {frame[n].real(), frame[n - delay].imag()};
    for (std::size_t i = 0; i < delay; ++i)
        frame[i] = {frame[i].real(), circular ? wrapped[i] : 0.0};
}

} // namespace

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::shape_half_sine(const lib_iq_data_arr_t& points,
                                                                   uint32 samples_per_point, lib_iq_data_arr_t& out)
{
    // The S taps of the arch do not overlap at a stride of S: the convolution is point x tap.
    lib_iq_data_arr_t taps;
    // Only the taps' real parts scale each point, and out holds exactly S samples per point: 3
    // points at S = 4 give 12 samples.
    lib_filter_t::_half_sine_filter(samples_per_point, taps, false);
    out.resize(points.size() * samples_per_point);
    std::size_t n = 0;
    for (const std::complex<fp64>& point : points)
        for (const std::complex<fp64>& tap : taps)
            out[n++] = point * tap.real();
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::shape_raised_cosine(const lib_iq_data_arr_t& points,
                                                                       uint32 samples_per_point, fp64 roll_off,
                                                                       lib_iq_data_arr_t& out)
{
    lib_iq_data_arr_t taps;
    lib_filter_t::_raised_consine_filter(roll_off, k_span_symbols, samples_per_point, taps, false);
    // A tap set that could not be built fails the shaping before out is touched.
    if (taps.empty())
        return false;
    // Four zero points behind the frame carry the convolution to the end of the last pulse's
    // centre half; the first four points' worth of samples is the filter's delay.
    const std::size_t delay_points = k_span_symbols / 2;
    lib_iq_data_arr_t extended;
    extended.reserve(points.size() + delay_points);
    extended.assign(points.begin(), points.end());
    extended.resize(points.size() + delay_points);
    if (!common_lib::lib_polyphase_interpolator_t::deal_interpolation(extended, samples_per_point, taps, out, false))
        return false;
    // Dropping delay_points x S leading samples centres each pulse on its own point; at S = 4 that
    // is 16 samples.
    out.erase(out.begin(), out.begin() + std::ptrdiff_t(delay_points * samples_per_point));
    return true;
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::modulate_oqpsk(const std::vector<std::uint8_t>& ppdu, int32 band,
                                                                  uint32 ratio, bool circular, lib_iq_data_arr_t& out)
{
    const uint32 samples_per_point = 2 * ratio;
    // S is 2R because each QPSK point carries a chip pair; a zero ratio is refused before any chip
    // is built.
    if (samples_per_point == 0 || samples_per_point % 2 != 0) {
        report_line("oversampling ratio = ", samples_per_point);
        report_line("error:oversampling ratio must be positive");
        return false;
    }
    // Only 2450 MHz spreads a 4-bit symbol over 32 chips; the other bands use 16.
    const bool long_chips = band == k_band_2450;
    const unsigned width = long_chips ? 32 : 16;
    std::vector<bool> chips;
    chips.reserve(ppdu.size() * 2 * width);
    // Each octet sends its low nibble first: 0xA7 gives symbol 7, then symbol 10, which is 64
    // chips at 2450 MHz and 32 elsewhere.
    for (const std::uint8_t octet : ppdu)
        for (const unsigned symbol : {octet & 0x0Fu, unsigned(octet >> 4)})
            append_chips(long_chips ? k_chips_32[symbol] : k_chips_16[symbol], width, chips);
    lib_iq_data_arr_t points;
    map_qpsk(chips, points);
    if (band == k_band_780) {
        if (!shape_raised_cosine(points, samples_per_point, k_roll_off_780, out))
            return false;
    } else {
        shape_half_sine(points, samples_per_point, out);
    }
    // Delaying Q by R samples, one chip period, offsets it from I; the circular wrap keeps the
    // frame length when there is no idle interval.
    delay_quadrature(out, ratio, circular);
    return true;
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::differential_encode(std::vector<std::uint8_t>& octets)
{
    // previous carries over between octets, so the encoding runs across the whole PPDU: 0x01 then
    // 0x03 become 0xFF then 0xFE.
    unsigned previous = 0;
    for (std::uint8_t& octet : octets) {
        unsigned encoded = 0;
        for (unsigned b = 0; b < 8; ++b) {
            previous ^= (octet >> b) & 1u;
            encoded |= previous << b;
        }
        octet = std::uint8_t(encoded);
    }
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::modulate_bpsk(const std::vector<std::uint8_t>& ppdu, uint32 ratio,
                                                                 lib_iq_data_arr_t& out)
{
    if (ratio == 0) {
        report_line("error:oversampling ratio must be positive");
        return false;
    }
    // Encodes a copy so the caller's PPDU is left plain; write_frame instead encodes ppdu_buffer
    // in place.
    std::vector<std::uint8_t> encoded = ppdu;
    differential_encode(encoded);
    std::vector<bool> chips;
    chips.reserve(encoded.size() * 8 * 15);
    // Each encoded bit, least significant first, becomes 15 chips, so one octet is 120 chips, or
    // 120 x R samples.
    for (const std::uint8_t octet : encoded)
        for (unsigned b = 0; b < 8; ++b)
            append_chips(k_bpsk_chips[(octet >> b) & 1u], 15, chips);
    lib_iq_data_arr_t points;
    map_bpsk(chips, points);
    // Each chip is its own point, so the pulse stride is R rather than 2R, and no Q delay follows.
    return shape_raised_cosine(points, ratio, k_roll_off_bpsk, out);
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::generate_frame(lib_iq_data_arr_t& out)
{
    // Rebuilt every frame, because write_frame encodes the buffer in place and the payload may
    // differ from frame to frame.
    ppdu_buffer.clear();
    build_ppdu(ppdu_buffer);
    const uint32 ratio = get_oversampling_ratio();
    const uint32 idle_chips = get_idle_interval_chips();
    const bool bpsk = phy_scheme.value == k_phy_bpsk;
    // The offset is truncated to whole hertz, so an offset under 1 Hz in magnitude counts as none.
    const bool unimpaired = int32(frequency_offset.value) == 0 && symbol_timing_error.value == 0;
    // Reports 1 when there is no idle interval, the case where the O-QPSK quadrature delay wraps
    // within the frame.
    if (!bpsk)
        report_line("is_offset = ", idle_chips == 0 ? 1 : 0);
    // The quadrature tail of O-QPSK already lengthened the frame by one chip.
    const uint32 idle_tail = !bpsk && idle_chips > 0 ? idle_chips - 1 : idle_chips;
    // Only unimpaired half-sine O-QPSK and BPSK frames take the block writer's path straight into
    // out; 780 MHz O-QPSK and every impaired frame are built in frame_buffer.
    if (unimpaired && (bpsk || frequency_band.value != k_band_780))
        return write_frame(ratio, idle_chips, std::size_t(idle_tail) * ratio, out);
    // The frame is impaired and normalised on its own before it joins the waveform.
    lib_iq_data_arr_t& frame = frame_buffer;
    frame.clear();
    if (bpsk) {
        if (!modulate_bpsk(ppdu_buffer, ratio, frame))
            return false;
    } else if (!modulate_oqpsk(ppdu_buffer, frequency_band.value, ratio, idle_chips == 0, frame)) {
        return false;
    }
    // A failed impairment step drops the frame before anything has been appended to out.
    if (!apply_iot_impairments(frame, frequency_offset.value, symbol_timing_error.value, sample_rate))
        return false;
    report_line("m_sample_rate = ", sample_rate);
    report_line("IdleIntervalPoints = ", idle_chips);
    // The idle zeros join before normalisation; out grows only when padding, normalising and the
    // append all succeed.
    if (!lib_common_signal_process_t::append_zeros_unless_stopped(frame, std::size_t(idle_tail) * ratio) ||
        !common_lib::lib_normalization_t::max_normalize_range(frame.data(), frame.size()))
        return false;
    return lib_common_signal_process_t::append_unless_stopped(out, frame.data(), frame.size());
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::write_frame(uint32 ratio, uint32 idle_chips,
                                                               std::size_t idle_samples, lib_iq_data_arr_t& out)
{
    bool ok = false;
    if (phy_scheme.value == k_phy_bpsk) {
        differential_encode(ppdu_buffer);
        // Encodes in place here and hands the writer the two chip words for encoded bits 0 and 1.
        const std::uint32_t words[2] = {k_bpsk_chips[0], k_bpsk_chips[1]};
        ok = block_writer.write_bpsk(ppdu_buffer, words, ratio, idle_samples, out);
    } else {
        const bool long_chips = frequency_band.value == k_band_2450;
        // The 16-bit words are widened into one 32-bit array so both chip widths pass as one type;
        // the width argument tells the writer how many bits of each word to use.
        std::uint32_t words[16];
        for (unsigned i = 0; i < 16; ++i)
            words[i] = long_chips ? k_chips_32[i] : k_chips_16[i];
        ok = block_writer.write_oqpsk(ppdu_buffer, words, long_chips ? 32 : 16, ratio, idle_chips == 0, idle_samples,
                                      out);
    }
    if (!ok) {
        report(k_class, "generate_frame", "The frame could not be modulated!");
        return false;
    }
    report_line("m_sample_rate = ", sample_rate);
    report_line("IdleIntervalPoints = ", idle_chips);
    return true;
}

bool _802_15_4_oqpsk_bpsk_modulation_parameters_t::generate(lib_iq_data_arr_t& out)
{
    static const iot_run_texts_t texts = {k_class, "Zigbee Save Waveform Data To File  bad_alloc ", nullptr,
                                          k_oqpsk_bpsk_peak_bytes_per_sample};
    // Makes the first frame of each generation start at PN bit 0, whatever earlier generations
    // used; the predicted frame size goes to run_iot_frames with the frame count.
    request_pn_restart();
    return run_iot_frames(out, texts, get_frame_sample_points(), get_number_of_frames(), continuous_mode,
                          [this](lib_iq_data_arr_t& frame) { return generate_frame(frame); });
}

} // namespace dsq
