/*
 * Holds the file side of the custom OFDM configuration: the waveform name, the comment and the
 * four marker sources. reset sets their starting values, and the marker accessors map marker
 * numbers 1 to 4 onto the vector. The header is built from the name, the output sample rate and
 * the engine's frame RMS. save_waveform_file regenerates through the engine before it writes.
 */
#include "cfg_custom_ofdm_file_process.h"

#include "files_io/arb_file_writer.h"
#include "files_io/cfg_protocol_base.h"

#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

cfg_custom_ofdm_file_process_t::cfg_custom_ofdm_file_process_t(custom_ofdm_baseband_signal_process_t* engine_,
                                                               cfg_change_function_t change_)
    : cfg_custom_ofdm_facet_t(engine_, std::move(change_))
{
    // reset sizes marker_sources to k_marker_count. The 1-based accessors rely on that size and
    // index the vector after their range check alone.
    reset();
}

void cfg_custom_ofdm_file_process_t::reset()
{
    waveform_name.clear();
    waveform_comment.clear();
    marker_sources.assign(k_marker_count, 0u);
}

bool cfg_custom_ofdm_file_process_t::set_marker_source(int32 marker, uint32 value)
{
    if (marker < 1 || marker > k_marker_count)
        return false;
    // Marker 1 is stored at index 0 and marker 4 at index 3.
    marker_sources[static_cast<std::size_t>(marker - 1)] = value;
    return true;
}

uint32 cfg_custom_ofdm_file_process_t::get_marker_source(int32 marker) const
{
    if (marker < 1 || marker > k_marker_count)
        return 0;
    return marker_sources[static_cast<std::size_t>(marker - 1)];
}

std::string cfg_custom_ofdm_file_process_t::get_arb_file_header() const
{
    // An empty name gives "CurrentSettings" with no extension; the name "test" gives "test.ARB".
    const std::string file_name = waveform_name.empty() ? "CurrentSettings" : waveform_name + ".ARB";
    std::string header = dsq::get_arb_file_header(file_name, protocol_type::custom_ofdm);
    header += "SampleRate," + double_to_string(basic().get_output_sample_rate()) + ",";
    header += "RMS," + double_to_string(engine->get_frame_rms()) + ",";
    header += "IQData,";
    return header;
}

bool cfg_custom_ofdm_file_process_t::save_waveform_file(const std::string& path)
{
    // Generation runs before the header is built, so the RMS the header reads from the engine
    // belongs to the waveform being written.
    if (!engine->generate_baseband_signal())
        return false;
    return save_arb_file(get_arb_file_header(), engine->get_waveform(), path);
}

} // namespace custom_ofdm_mod
} // namespace dsq
