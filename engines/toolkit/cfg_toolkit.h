#pragma once
// The protocol configuration of the waveform-import toolkit (protocol type code 9): forwards every
// page call to its import model, writes and reads the toolkit section of state files, and saves
// or downloads the samples of the last build.
#include "files_io/cfg_protocol_base.h"
#include "toolkit_import_model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dsq {

// Source file type words of the state section.
extern const std::map<int, std::string> toolkit_source_file_type_names;

class cfg_toolkit_t : public cfg_protocol_base_t {
public:
    cfg_toolkit_t();
    ~cfg_toolkit_t() override;

    // The samples of the last build (never builds).
    bool generate_iq_data(lib_iq_data_arr_t& iq) override;
    bool save_waveform_file(const std::string& path) override;
    bool download_waveform_to_instrument() override;
    // Resets the model in place: the installed callbacks stay.
    void preset() override;
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    void set_callback(change_callback_t callback);
    void set_progress_callback(toolkit_import_model_t::progress_callback_t callback);

    void build_iq_data() { model->build_iq_data(); }
    // The samples of the last build without a copy (empty when there are none).
    const lib_iq_data_arr_t& get_iq_data_ref() const { return model->get_iq_data_ref(); }
    const std::string& get_import_warning() const { return model->get_import_warning(); }
    const std::string& get_import_error() const { return model->get_import_error(); }
    fp64 get_waveform_length() const { return model->get_waveform_length(); }
    uint32 get_number_of_points() const { return model->get_number_of_points(); }
    uint32 get_total_sample_points() const { return model->get_total_sample_points(); }
    bool load_mat_file(const std::string& path) { return model->load_mat_file(path); }
    bool load_ascii_file(const std::string& path) { return model->load_ascii_file(path); }
    // The reading of a chosen source file, apart from taking its result (see the model).
    toolkit_source_read_t read_source_file(const std::string& path) const { return model->read_source_file(path); }
    bool adopt_source_read(toolkit_source_read_t& read) { return model->adopt_source_read(read); }
    std::string get_mat_file_path() const { return model->get_mat_file_path(); }
    const std::string& get_mat_refusal() const { return model->get_mat_refusal(); }
    std::string get_ascii_file_path() const { return model->get_ascii_file_path(); }
    uint32 get_mat_variable_count() const { return model->get_mat_variable_count(); }
    std::string get_mat_variable_name(uint32 i) const { return model->get_mat_variable_name(i); }
    fp64 get_mat_variable_size(uint32 i) const { return model->get_mat_variable_size(i); }
    std::vector<int32> get_mat_variable_dimensions(uint32 i) const { return model->get_mat_variable_dimensions(i); }
    void set_source_file_type(int32 type) { model->set_source_file_type(type); }
    int32 get_source_file_type() const { return model->get_source_file_type(); }
    void set_sample_rate(fp64 rate) { model->set_sample_rate(rate); }
    fp64 get_sample_rate() const { return model->get_sample_rate(); }
    void set_i_data_index(uint32 index) { model->set_i_data_index(index); }
    uint32 get_i_data_index() const { return model->get_i_data_index(); }
    void set_q_data_index(uint32 index) { model->set_q_data_index(index); }
    uint32 get_q_data_index() const { return model->get_q_data_index(); }
    void set_separate_q_file_enable(bool enable) { model->set_separate_q_file_enable(enable); }
    bool get_separate_q_file_enable() const { return model->get_separate_q_file_enable(); }
    bool set_q_source_file_path(const std::string& path) { return model->set_q_source_file_path(path); }
    std::string get_q_source_file_path() const { return model->get_q_source_file_path(); }
    void set_hexadecimal_enable(bool enable) { model->set_hexadecimal_enable(enable); }
    bool get_hexadecimal_enable() const { return model->get_hexadecimal_enable(); }
    void set_little_endian_enable(bool enable) { model->set_little_endian_enable(enable); }
    bool get_little_endian_enable() const { return model->get_little_endian_enable(); }
    void set_unsigned_number_enable(bool enable) { model->set_unsigned_number_enable(enable); }
    bool get_unsigned_number_enable() const { return model->get_unsigned_number_enable(); }
    void set_swap_iq_enable(bool enable) { model->set_swap_iq_enable(enable); }
    bool get_swap_iq_enable() const { return model->get_swap_iq_enable(); }
    void set_waveform_name(const std::string& name) { model->set_waveform_name(name); }
    std::string get_waveform_name() const { return model->get_waveform_name(); }
    void set_mirror_spectrum_enable(bool enable) { model->set_mirror_spectrum_enable(enable); }
    bool get_mirror_spectrum_enable() const { return model->get_mirror_spectrum_enable(); }
    void set_oversampling_ratio(uint32 ratio) { model->set_oversampling_ratio(ratio); }
    uint32 get_oversampling_ratio() const { return model->get_oversampling_ratio(); }

    // "OversamplingRatio" text of a state section as the ratio to set: the number truncated toward
    // zero, negative values as the largest unsigned value (so they clamp to the maximum).
    static uint32 ratio_from_state_text(const std::string& text);

private:
    void _save_import_section(pugi::xml_node section) const;
    void _load_import_section(pugi::xml_node section);

    std::unique_ptr<toolkit_import_model_t> model;
    change_callback_t update_callback;
};

} // namespace dsq
