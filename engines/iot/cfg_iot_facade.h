#pragma once
// The plumbing shared by the IEEE 802.15.4 and G.9959 configurations: the generator plumbing of
// the Bluetooth configurations plus the PN setup node over the generator's PN source. The node is
// destroyed before the generator it points into; preset and adoption replace both together. The
// 802.15.4 sections write and read their "PsduSetupNode" group here.
#include "cfg_802154_base.h"
#include "cfg_bluetooth_facade.h"
#include "cfg_pn_setup_facet.h"
#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace dsq {

template <typename waveform_t, typename base_t = cfg_802154_base_t>
class cfg_iot_facade_t : public cfg_bluetooth_facade_t<waveform_t, base_t> {
public:
    // A new generator and node at their defaults, given the kept callback (not called).
    void preset() override
    {
        auto generator = std::make_unique<waveform_t>();
        auto node = std::make_unique<cfg_pn_setup_facet_t>(generator.get());
        pn_setup.reset();
        this->generator_ = std::move(generator);
        pn_setup = std::move(node);
        set_callback(this->callback_);
    }

    // The page's change callback: a copy to the generator, one to the node, the original kept.
    void set_callback(change_callback_t callback)
    {
        this->generator_->set_callback(callback);
        pn_setup->set_callback(callback);
        this->callback_ = std::move(callback);
    }

    // Waveform forwarders.
    void set_waveform_name(const std::string& name) { this->generator_->set_waveform_name(name); }
    std::string get_waveform_name() const { return this->generator_->get_waveform_name(); }
    void set_number_of_frames(uint32 frames) { this->generator_->set_number_of_frames(frames); }
    uint32 get_number_of_frames() const { return this->generator_->get_number_of_frames(); }
    void set_oversampling_ratio(uint32 ratio) { this->generator_->set_oversampling_ratio(ratio); }
    uint32 get_oversampling_ratio() const { return this->generator_->get_oversampling_ratio(); }
    std::uint64_t get_total_sample_points() const { return this->generator_->get_total_sample_points(); }
    fp64 get_waveform_length() const { return this->generator_->get_waveform_length(); }
    void set_marker_one_source(int32 source) { this->generator_->set_marker_one_source(source); }
    int32 get_marker_one_source() const { return this->generator_->get_marker_one_source(); }
    void set_marker_two_source(int32 source) { this->generator_->set_marker_two_source(source); }
    int32 get_marker_two_source() const { return this->generator_->get_marker_two_source(); }

    // MAC forwarders of the 802.15.4 generators.
    void set_mac_header_state(bool on) { this->generator_->set_mac_header_state(on); }
    bool get_mac_header_state() const { return this->generator_->get_mac_header_state(); }
    void set_mpdu_frame_type(int32 frame_type) { this->generator_->set_mpdu_frame_type(frame_type); }
    int32 get_mpdu_frame_type() const { return this->generator_->get_mpdu_frame_type(); }
    void set_continuous_mode(bool on) { this->generator_->set_continuous_mode(on); }
    bool get_continuous_mode() const { return this->generator_->get_continuous_mode(); }
    void set_fcs_state(bool on) { this->generator_->set_fcs_state(on); }
    bool get_fcs_state() const { return this->generator_->get_fcs_state(); }
    bool set_general_mac_frame(const mac_general_frame_t& frame) { return this->generator_->set_general_mac_frame(frame); }
    mac_general_frame_t get_general_mac_frame() const { return record(&mac_t::get_general_mac_frame); }
    bool set_mac_command_frame(const mac_command_frame_t& frame) { return this->generator_->set_mac_command_frame(frame); }
    mac_command_frame_t get_mac_command_frame() const { return record(&mac_t::get_mac_command_frame); }
    bool set_data_frame(const mac_data_frame_t& frame) { return this->generator_->set_data_frame(frame); }
    mac_data_frame_t get_data_frame() const { return record(&mac_t::get_data_frame); }
    bool set_ack_frame(const mac_ack_frame_t& frame) { return this->generator_->set_ack_frame(frame); }
    mac_ack_frame_t get_ack_frame() const { return record(&mac_t::get_ack_frame); }
    bool set_beacon_frame(const mac_beacon_frame_t& frame) { return this->generator_->set_beacon_frame(frame); }
    mac_beacon_frame_t get_beacon_frame() const { return record(&mac_t::get_beacon_frame); }

    // Impairment forwarders (the O-QPSK/BPSK generator has the first two only).
    void set_symbol_timing_error(int32 ppm) { this->generator_->set_symbol_timing_error(ppm); }
    int32 get_symbol_timing_error() const { return this->generator_->get_symbol_timing_error(); }
    void set_frequency_offset(fp64 hz) { this->generator_->set_frequency_offset(hz); }
    fp64 get_frequency_offset() const { return this->generator_->get_frequency_offset(); }
    void set_frequency_deviation_scaling(fp64 factor) { this->generator_->set_frequency_deviation_scaling(factor); }
    fp64 get_frequency_deviation_scaling() const { return this->generator_->get_frequency_deviation_scaling(); }
    void set_gaussian_bt(fp64 bt) { this->generator_->set_gaussian_bt(bt); }
    fp64 get_gaussian_bt() const { return this->generator_->get_gaussian_bt(); }

    // The PN setup node; the page edits the PN type, seed and user bits through it.
    std::unique_ptr<cfg_pn_setup_facet_t> pn_setup;

protected:
    cfg_iot_facade_t() : pn_setup(std::make_unique<cfg_pn_setup_facet_t>(this->generator_.get())) {}
    ~cfg_iot_facade_t() override = default;

    // Adoption of a recalled configuration: this one takes the other's generator, node and
    // callback; the other is left a fresh default generator and node with its own callback.
    cfg_iot_facade_t& operator=(cfg_iot_facade_t&& other)
    {
        if (this == &other)
            return *this;
        // The fresh pair is made first, so running out of memory changes neither configuration.
        auto generator = std::make_unique<waveform_t>();
        auto node = std::make_unique<cfg_pn_setup_facet_t>(generator.get());
        pn_setup.reset();
        this->generator_ = std::move(other.generator_);
        pn_setup = std::move(other.pn_setup);
        this->callback_ = other.callback_;
        other.generator_ = std::move(generator);
        other.pn_setup = std::move(node);
        other.set_callback(other.callback_);
        return *this;
    }

    using mac_t = _802_15_4_mac_frame_formats_t;

    // Calls apply with the value of the element's word in table; a missing or unknown word (exact,
    // case-sensitive comparison) calls nothing.
    template <typename apply_t>
    static void apply_word(pugi::xml_node parent, const char* name, const iot_word_table_t& table, apply_t apply)
    {
        int32 value = 0;
        if (common_lib::lib_xml_common_t::get_enum_value(table, state_xml::child_text(parent, name), value))
            apply(value);
    }

    // A copy of one of the generator's MAC frame records.
    template <typename record_t>
    record_t record(void (mac_t::*get)(record_t&) const) const
    {
        record_t frame;
        (this->generator_.get()->*get)(frame);
        return frame;
    }

    // Appends "WaveformSetupNode" with its "BasicSetupNode": name, frames, ratio and the derived
    // sample count and length (written only). Returns "WaveformSetupNode" for what a section adds.
    pugi::xml_node save_basic_setup_node(pugi::xml_node element) const
    {
        pugi::xml_node waveform = element.append_child("WaveformSetupNode");
        pugi::xml_node basic = waveform.append_child("BasicSetupNode");
        state_xml::add_text(basic, "WaveformName", get_waveform_name());
        state_xml::add_integer(basic, "NumberOfFrames", get_number_of_frames());
        state_xml::add_integer(basic, "OversamplingRatio", get_oversampling_ratio());
        state_xml::add_integer(basic, "TotalSamplePoints", get_total_sample_points());
        state_xml::add_double(basic, "WaveformLength", get_waveform_length());
        return waveform;
    }

    // Applies the name, frames and ratio of the "BasicSetupNode" under waveform.
    void load_basic_setup_node(pugi::xml_node waveform)
    {
        const pugi::xml_node basic = waveform.child("BasicSetupNode");
        set_waveform_name(state_xml::child_text(basic, "WaveformName"));
        set_number_of_frames(state_xml::child_number<uint32>(basic, "NumberOfFrames"));
        set_oversampling_ratio(state_xml::child_number<uint32>(basic, "OversamplingRatio"));
    }

    // Appends "PsduSetupNode": MAC header state, MAC frame nodes, payload length, data mode, FCS
    // state and "PnSetupNode".
    void save_psdu_setup_node(pugi::xml_node parent) const
    {
        const waveform_t& w = *this->generator_;
        pugi::xml_node psdu = parent.append_child("PsduSetupNode");
        state_xml::add_bool(psdu, "MacHeaderState", w.get_mac_header_state());
        this->save_mac_frame_nodes(psdu, w);
        state_xml::add_integer(psdu, "DataLength", uint32(w.get_data_length()));
        state_xml::add_bool(psdu, "ContinuousMode", w.get_continuous_mode());
        state_xml::add_bool(psdu, "FcsState", w.get_fcs_state());
        pn_setup->save_pn_setup_node(psdu);
    }

    // False when a value of the group would be refused by its setter (the user bits over the
    // node's cap): the section is then refused before anything changes.
    static bool psdu_setup_node_acceptable(pugi::xml_node psdu)
    {
        const pugi::xml_node bits = psdu.child("PnSetupNode").child("UserDefinedBits");
        return std::char_traits<char>::length(bits.text().get()) <= cfg_pn_setup_facet_t::k_max_user_bits;
    }

    // Applies a "PsduSetupNode" group; the payload length goes last, so that it is bounded by the
    // header, frame kind and FCS state it was saved with.
    void load_psdu_setup_node(pugi::xml_node psdu)
    {
        waveform_t& w = *this->generator_;
        w.set_mac_header_state(state_xml::child_bool(psdu, "MacHeaderState"));
        this->load_mac_frame_nodes(psdu, w);
        w.set_continuous_mode(state_xml::child_bool(psdu, "ContinuousMode"));
        w.set_fcs_state(state_xml::child_bool(psdu, "FcsState"));
        pn_setup->load_pn_setup_node(psdu);
        w.set_data_length(state_xml::child_number<std::uint16_t>(psdu, "DataLength"));
    }
};

} // namespace dsq
