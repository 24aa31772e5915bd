#pragma once
// The file side of the custom OFDM configuration: waveform name, comment and marker sources,
// the ".ARB" header, the waveform file, and the state-file section.
#include "cfg_custom_ofdm_facet.h"

#include "files_io/cfg_protocol_base.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_file_process_t : public cfg_custom_ofdm_facet_t {
public:
    cfg_custom_ofdm_file_process_t(custom_ofdm_baseband_signal_process_t* engine_, cfg_change_function_t change_);

    // Name and comment emptied, four zero marker sources.
    void reset();
    void set_waveform_name(const std::string& name) { waveform_name = name; }
    const std::string& get_waveform_name() const { return waveform_name; }
    void set_waveform_comment(const std::string& comment) { waveform_comment = comment; }
    const std::string& get_waveform_comment() const { return waveform_comment; }
    // Markers 1 to 4; false (nothing stored) for any other number, which reads as 0.
    bool set_marker_source(int32 marker, uint32 value);
    uint32 get_marker_source(int32 marker) const;
    // Calls the change function with true (the state-file reader uses it).
    using cfg_custom_ofdm_facet_t::notify;

    custom_ofdm_setting_t& get_setting() const { return setting(); }
    custom_ofdm_resource_manager_t& get_resource_manager() const { return setting().get_resource_manager(); }

    // "FileType,IQ,...,ProtocolVersion,Undefined,SampleRate,<rate>,RMS,<rms>,IQData,"
    std::string get_arb_file_header() const;
    // Generates afresh and writes the repeated waveform; false when either fails.
    bool save_waveform_file(const std::string& path);
    // The "ProtocolConfiguration" section of a state file: false, nothing written, for another
    // element name.
    bool save_state(pugi::xml_node element);
    // Reads the whole section into a fresh setting and takes it over at the end, with one change
    // report. False, with the configuration as it was, for another element name or protocol, or
    // (with one report) a section beyond the reader's caps.
    bool load_state(pugi::xml_node element);
    // The resource elements load_state would build from element, worked out from the stored
    // numerology and group texts; above k_max_resource_elements for a section it would refuse.
    static std::uint64_t get_state_element_bound(pugi::xml_node element);

    static constexpr int32 k_marker_count = 4;
    // Caps of a section read from outside.
    static constexpr std::size_t k_max_cyclic_entries = 2000;
    static constexpr std::size_t k_max_resource_blocks = 1024;
    static constexpr std::size_t k_max_mask_points = 1024;
    static constexpr std::uint64_t k_max_resource_elements = cfg_protocol_base_t::k_max_state_resource_elements;

private:

    std::string waveform_name;
    std::string waveform_comment;
    std::vector<uint32> marker_sources;
};

} // namespace custom_ofdm_mod
} // namespace dsq
