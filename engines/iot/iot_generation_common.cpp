#include "iot_generation_common.h"

#include "signal_lib/lib_common_signal_process.h"
#include "lib_impairments.h"
#include "lib_iot_prbs_code.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

namespace dsq {

using common_lib::lib_common_signal_process_t;

bool apply_iot_impairments(lib_iq_data_arr_t& frame, fp64 frequency_offset, int32 timing_error_ppm, fp64 sample_rate)
{
    // Each impairment passes over the whole frame: none starts once the work was asked to stop.
    // The setters bound the offset to +-200 kHz, so the truncated value always fits.
    if (stop_requested() || !common_lib::add_frequency_offset(frame, int32(frequency_offset), sample_rate))
        return false;
    return timing_error_ppm == 0 ||
           (!stop_requested() && common_lib::add_symbol_timing_error(frame, sample_rate, timing_error_ppm));
}

bool normalize_iot_frame(std::complex<fp64>* frame, std::size_t count, const fp64* known_top)
{
    using common_lib::lib_normalization_t;
    if (stop_requested())
        return false;
    const fp64 top = known_top ? *known_top : lib_normalization_t::get_max_component(frame, count);
    return lib_normalization_t::max_normalize_range(frame, count, top) || count == 0;
}

void append_pn_payload_octets(const common_lib::lib_iot_prbs_code_t& source, int32 pn_type, uint32 count,
                              bool continuous, bool msb_first, bool& restart_pending, uint32& position,
                              std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> sequence;
    if (pn_type == common_lib::lib_iot_prbs_code_t::k_iot_user)
        source.get_user_defined_bit_arr(sequence);
    else
        common_lib::generate_iot_prbs_sequence(sequence, pn_type, uint32(source.get_pn_seed() & 0xFFFFu));
    if (!continuous || restart_pending) {
        restart_pending = false;
        position = 0;
    }
    if (sequence.empty()) {
        out.insert(out.end(), count, std::uint8_t(0));
        return;
    }
    out.reserve(out.size() + count);
    std::size_t next = position;
    for (uint32 n = 0; n < count; ++n) {
        std::uint8_t octet = 0;
        for (unsigned k = 0; k < 8; ++k) {
            if (next >= sequence.size())
                next = 0;
            const unsigned bit = sequence[next++] & 1u;
            octet = std::uint8_t(octet | (bit << (msb_first ? 7 - k : k)));
        }
        out.push_back(octet);
    }
    position = uint32(next);
}

namespace {

bool append_frames(lib_iq_data_arr_t& out, std::uint64_t total, uint32 frames, bool continuous,
                   const std::function<bool(lib_iq_data_arr_t&)>& build_frame)
{
    out.reserve(std::size_t(total));
    if (!continuous && frames > 1) {
        // Truncated: the first frame, then copies of it appended in one pass each (a resize
        // would write every sample twice).
        if (!build_frame(out) || stop_requested())
            return false;
        lib_iq_data_arr_t first;
        first.reserve(out.size());
        if (!lib_common_signal_process_t::append_unless_stopped(first, out.data(), out.size()))
            return false;
        for (uint32 i = 1; i < frames; ++i)
            if (!lib_common_signal_process_t::append_unless_stopped(out, first.data(), first.size()))
                return false;
        return true;
    }
    // A step of a frame that met the request may have ended early and still said yes: the
    // frame is not kept.
    for (uint32 i = 0; i < frames; ++i)
        if (!build_frame(out) || stop_requested())
            return false;
    return true;
}

} // namespace

bool run_iot_frames(lib_iq_data_arr_t& out, const iot_run_texts_t& texts, std::uint64_t frame_samples, uint32 frames,
                    bool continuous, const std::function<bool(lib_iq_data_arr_t&)>& build_frame)
{
    out.clear();
    if (stop_requested())
        return false;
    const bool overflows = frames != 0 && frame_samples > std::numeric_limits<std::uint64_t>::max() / frames;
    if (overflows || !is_within_sample_limit(frame_samples * frames)) {
        report(texts.class_name, "generate", "The waveform is too large to generate. please reduce the Sampling Rate.");
        return false;
    }
    // The last waveform's storage is used again when it is large enough (no fresh pages to fault
    // in at every Update) and then counts as free; a larger waveform lets it go first.
    if (out.capacity() < frame_samples * frames)
        out.shrink_to_fit();
    const std::uint64_t held = std::uint64_t(out.capacity()) * sizeof(lib_iq_data_arr_t::value_type);
    if (!check_generation_memory(frame_samples * frames, texts.peak_bytes_per_sample, texts.class_name, "generate",
                                 held))
        return false;
    bool ok = false;
    try {
        ok = append_frames(out, frame_samples * frames, frames, continuous, build_frame);
    } catch (const std::bad_alloc&) {
        report_line(texts.bad_alloc_line);
        note_failure_reason("Out of memory!");
    } catch (const std::out_of_range& e) {
        if (texts.out_of_range_line)
            report_line(texts.out_of_range_line);
        else
            report(texts.class_name, "generate", "Generation stopped: ", e.what());
    } catch (const std::exception& e) {
        report(texts.class_name, "generate", "Generation stopped: ", e.what());
    } catch (...) {
        report(texts.class_name, "generate", "Generation stopped by an unknown error!");
    }
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
}

} // namespace dsq
