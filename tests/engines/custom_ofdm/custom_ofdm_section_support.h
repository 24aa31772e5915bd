/*
 * Helpers here build a configuration's saved section and reload one quietly. section_document
 * writes save_state under a ProtocolConfiguration child of a new document, and section_of finds
 * that child again. document_text serialises a document as tab-indented UTF-8 so that saved
 * sections can be compared as strings. setup_cases pairs each case name with a function that the
 * caller applies to a configuration before saving it.
 */
#pragma once
// What the custom OFDM section tests share: a configuration's section as a document or as text,
// and the three configurations the round trips run over (the default, the LTE setup, and one with
// a value away from its default in every element).
#include "cfg_custom_ofdm.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace custom_ofdm_section {

using dsq::fp64;
using dsq::int32;
using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
namespace ofdm = dsq::custom_ofdm_mod;

// The configuration's section, saved into a fresh document.
inline std::unique_ptr<pugi::xml_document> section_document(cfg_custom_ofdm_t& cfg)
{
    // The document is heap-owned and returned as a unique_ptr; nodes taken from it, such as the
    // one save_state fills, are pugixml handles into it and stay valid only while the returned
    // pointer lives.
    auto document = std::make_unique<pugi::xml_document>();
    cfg.save_state(document->append_child("ProtocolConfiguration"));
    return document;
}

inline pugi::xml_node section_of(const pugi::xml_document& document)
{
    // When the document has no such child, pugixml returns an empty node handle rather than
    // failing, so a missing section shows up only when the node is used.
    return document.child("ProtocolConfiguration");
}

inline std::string document_text(const pugi::xml_document& document)
{
    std::ostringstream text;
    // Fixing the indent string, the format flags and the encoding makes the text depend only on
    // the document's content, so equal documents give equal strings.
    document.save(text, "\t", pugi::format_indent, pugi::encoding_utf8);
    return text.str();
}

inline std::string section_text(cfg_custom_ofdm_t& cfg)
{
    // The temporary document lives until the end of the full expression, so the text is produced
    // before the document is destroyed.
    return document_text(*section_document(cfg));
}

// Loads section into a fresh configuration, quietly; the result of load_state.
inline bool load_quietly(cfg_custom_ofdm_t& cfg, pugi::xml_node section, std::string* output = nullptr)
{
    bool ok = false;
    // Whatever load_state prints goes into the capture instead of the test log; the caller sees it
    // only by passing output.
    const std::string out = brimvale_test::capture_stdout([&] { ok = cfg.load_state(section); });
    // A null output simply discards the captured text.
    if (output)
        *output = out;
    return ok;
}

inline ofdm::custom_ofdm_setting_t& setting_of(cfg_custom_ofdm_t& cfg)
{
    return cfg.files.get_setting();
}

// A value away from its default in every element: user filter, prefix and suffix entries, every
// enumeration off 0, UserDefined, PN15 and IqValue blocks, DFT spreading, CFR, multicarrier with
// random phase off, a name with "&<>", markers.
inline void set_every_element(cfg_custom_ofdm_t& cfg)
{
    // s holds the frame-level settings and b the basic settings inside it; both are references, so
    // every setter below edits cfg in place.
    ofdm::custom_ofdm_setting_t& s = setting_of(cfg);
    ofdm::custom_ofdm_basic_setting_t& b = s.get_basic_setting();
    cfg.files.set_waveform_name("R&D <ofdm> \"1\"");
    cfg.files.set_waveform_comment("comment & <more>");
    // Markers 1 to 4 get sources 3 to 6, so each marker carries a distinct value.
    for (int32 marker = 1; marker <= 4; ++marker)
        cfg.files.set_marker_source(marker, static_cast<dsq::uint32>(marker + 2));
    s.set_waveform_frame_number(3);
    s.set_mirror_spectrum_enable(true);

    b.set_frame_idle_interval(2e-6);
    s.set_system_sample_frequency(15.36e6);
    s.set_oversampling_ratio(2);
    b.set_initial_phase(30.5);
    b.half_subcarrier_shift_enable = true;
    b.set_half_subcarrier_shift_value(3);
    s.set_fft_length(128);
    s.set_guard_lower_subcarrier(10);
    s.set_guard_upper_subcarrier(9);
    s.set_frame_symbol_number(20);
    s.set_power_reference_type(ofdm::custom_ofdm_setting_t::k_power_reference_all_burst_symbol);
    b.set_window_beta(0.1);
    b.window_method = ofdm::custom_ofdm_basic_setting_t::k_window_start_at_boundary;
    b.set_cyclic_prefix_default_length(0.125);
    ofdm::custom_ofdm_cyclic_length_t prefix(0.3);
    // The count of 20 passed with each index list matches the 20 frame symbols set above.
    prefix.set_symbol_index_list(20, "0:2:10");
    b.set_cyclic_prefix_length_config({prefix});
    b.set_cyclic_suffix_default_length(0.0625);
    ofdm::custom_ofdm_cyclic_length_t suffix(0.03125);
    suffix.set_symbol_index_list(20, "1,3");
    b.set_cyclic_suffix_length_config({suffix});
    b.baseband_filter_enable = true;
    // The filter type is set to Blackman before the user taps are stored and is only switched to
    // user-defined afterwards, so the section carries both the taps and the user-defined type.
    b.baseband_filter_type = ofdm::custom_ofdm_basic_setting_t::k_filter_blackman;
    b.set_baseband_filter_user_data({{0.1, 0.0}, {0.25, -0.01}, {0.3, 0.0}, {0.25, 0.01}, {0.1, 0.0}});
    b.baseband_filter_type = ofdm::custom_ofdm_basic_setting_t::k_filter_user_defined;
    b.set_baseband_filter_cutoff_frequency(6e6);

    s.set_cfr_enable(true);
    s.set_cfr_target(9.5);
    s.set_cfr_iteration_max(4);
    s.set_cfr_cancel_percent(80.25);
    s.set_cfr_block_size(700);
    s.set_cfr_filter_mask({{-9e6, -90.0}, {-7.5e6, -0.5}, {0.0, 0.0}, {7.5e6, -0.5}, {9e6, -90.0}});
    dsq::common_lib::lib_multicarrier_t& multicarrier = s.get_multicarrier();
    multicarrier.set_multicarrier_enable(true);
    multicarrier.set_phase_random_enable(false);
    multicarrier.set_frequency_offset_arr({-4e6, 1.25e6, 3.5e6});
    multicarrier.set_power_offset_arr({-3.0, 0.0, -1.123456789});

    ofdm::custom_ofdm_resource_manager_t& resources = s.get_resource_manager();
    // Clearing first means the section holds only the three blocks inserted below.
    resources.clear_resource_blocks();
    ofdm::custom_ofdm_resource_block_t pilot(ofdm::k_block_pilot);
    pilot.name = "pilot & <iq>";
    pilot.set_payload_type(ofdm::k_payload_iq_value);
    pilot.set_bit_pattern_type(ofdm::k_pattern_pn23);
    pilot.set_modulation_type(3);
    pilot.set_boost_level(2.5);
    pilot.set_rotation_phase(45.0);
    pilot.set_mapping_order(ofdm::k_resource_order);
    pilot.set_symbol_index_list_string(20, "{1|0:4:16},{2|2:4:18}");
    pilot.set_subcarrier_index_list_string(128, "{1|-40:20:40},{2|-30:20:30}");
    pilot.set_payload_iq_data({{0.7071, -0.7071}, {-0.5, 0.25}, {1.0 / 3.0, 0.0}});
    // All three blocks are inserted at position 0.
    resources.insert_resource_block(pilot, 0);
    ofdm::custom_ofdm_resource_block_t data(ofdm::k_block_data);
    data.set_bit_pattern_type(ofdm::k_pattern_pn15);
    data.set_modulation_type(5);
    data.dft_spread_enable = true;
    data.set_symbol_index_list_string(20, "0:19");
    data.set_subcarrier_index_list_string(128, "-50:-1,1:50");
    resources.insert_resource_block(data, 0);
    ofdm::custom_ofdm_resource_block_t user(ofdm::k_block_data);
    // This block is disabled but still carries user bits, so its payload has to survive a round
    // trip even while it is off.
    user.enable = false;
    user.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    user.set_modulation_type(1);
    user.set_symbol_index_list_string(20, "5");
    user.set_subcarrier_index_list_string(128, "2:9");
    user.set_payload_bit_data({1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1});
    resources.insert_resource_block(user, 0);
}

struct setup_case_t {
    const char* name;
    std::function<void(cfg_custom_ofdm_t&)> setup;
};

inline std::vector<setup_case_t> setup_cases()
{
    return {
        {"default", [](cfg_custom_ofdm_t&) {}},
        {"LTE downlink",
         [](cfg_custom_ofdm_t& cfg) {
             // Random multicarrier phase is turned off, as in the every-element case, so this
             // setup holds no random setting.
             cfg.update.setup_lte_downlink();
             cfg.baseband.set_multicarrier_phase_random(false);
         }},
        {"every element", set_every_element},
    };
}

} // namespace custom_ofdm_section
