#include "cfg_toolkit.h"

#include "files_io/arb_download.h"
#include "files_io/arb_file_writer.h"
#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "signal_lib/lib_report.h"
#include "toolkit_ascii_reader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace dsq {

using namespace state_xml; // the section's element texts

// These names are what SourceFileType holds on save and what load maps back, so renaming one stops
// files saved with the old name from loading their type.
const std::map<int, std::string> toolkit_source_file_type_names = {
    {toolkit_import_model_t::k_source_mat, "Mat-File 5"},
    {toolkit_import_model_t::k_source_ascii, "ASCII/CSV/DAT"},
};

namespace {

const char* const k_section_name = "ProtocolConfiguration";

// A number read from the start of the text; no number (or NaN, infinity, out of range) reads as 0.
fp64 number_from_text(const std::string& text)
{
    fp64 value = 0;
    // The value is used only when the conversion succeeds. For example, "abc" gives 0.0.
    return toolkit_ascii_reader_convert_decimal(text, value) ? value : 0.0;
}

// Indices outside the 32-bit unsigned range become the largest value, which every index check
// refuses.
uint32 index_from_text(pugi::xml_node parent, const char* name)
{
    // pugixml's as_llong gives 0 for a missing element, so an absent index reads as 0. A text of
    // "-1" gives 4294967295.
    const long long value = parent.child(name).text().as_llong();
    return value < 0 || value > std::numeric_limits<uint32>::max() ? std::numeric_limits<uint32>::max()
                                                                   : uint32(value);
}

} // namespace

// Every member function dereferences model without a check, so it must stay non-null until the
// destructor runs.
cfg_toolkit_t::cfg_toolkit_t() : model(new toolkit_import_model_t) {}

cfg_toolkit_t::~cfg_toolkit_t()
{
    model.reset(); // the model first, then the kept callback
}

void cfg_toolkit_t::set_callback(change_callback_t callback)
{
    // The model must get its copy first, because callback is moved away on the next line. In the
    // other order the model would receive a moved-from callback.
    model->set_update_callback(callback);
    update_callback = std::move(callback);
}

void cfg_toolkit_t::set_progress_callback(toolkit_import_model_t::progress_callback_t callback)
{
    model->set_progress_callback(std::move(callback));
}

bool cfg_toolkit_t::generate_iq_data(lib_iq_data_arr_t& iq)
{
    return model->get_iq_data(iq);
}

bool cfg_toolkit_t::save_waveform_file(const std::string& path)
{
    const lib_iq_data_arr_t& iq = model->get_iq_data_ref();
    // With no IQ data the call returns false and save_arb_file is never called.
    if (iq.empty())
        return false;
    return save_arb_file(model->get_arb_file_header(), iq, path);
}

bool cfg_toolkit_t::download_waveform_to_instrument()
{
    const std::string header = model->get_arb_file_header();
    const lib_iq_data_arr_t& iq = model->get_iq_data_ref();
    if (iq.empty())
        return false;
    const bool ok = download_arb_waveform(header, iq);
    // Only a failed download is reported; empty IQ data returns false with no message.
    if (!ok)
        report_line("cfg_toolkit_t::download_wavefrom_to_instrument Report : Download Waveform Failed!");
    return ok;
}

void cfg_toolkit_t::preset()
{
    model->preset();
}

uint32 cfg_toolkit_t::ratio_from_state_text(const std::string& text)
{
    const fp64 value = number_from_text(text);
    // Through a 64-bit integer: a negative ratio (as -1 from an older file) wraps to a huge
    // unsigned value in 32 bits; saturating keeps that outcome without undefined conversions.
    if (value <= -1.0 || value >= 4294967295.0)
        return std::numeric_limits<uint32>::max();
    // The value is truncated toward zero. For example, 2.7 gives 2, and -0.5, being above -1,
    // gives 0.
    return uint32(std::int64_t(value));
}

bool cfg_toolkit_t::save_state(pugi::xml_node element)
{
    // Any other element is left untouched and the call returns false.
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // load_state checks this attribute and refuses an element saved by another protocol.
    element.append_attribute("ProtocolType").set_value(get_protocol_type_name(protocol_type::toolkit).c_str());
    _save_import_section(element.append_child("WaveformImport"));
    pugi::xml_node download = element.append_child("WaveformDownload");
    add_text(download, "WaveformName", model->get_waveform_name());
    // The key texts written here must match the ones load_state reads, or the value is lost on
    // reload.
    add_bool(download, "IsMirrorSpectrumEable", model->get_mirror_spectrum_enable());
    add_text(download, "OversamplingRatio", std::to_string(model->get_oversampling_ratio()));
    return true;
}

void cfg_toolkit_t::_save_import_section(pugi::xml_node section) const
{
    std::string type_text;
    common_lib::lib_xml_common_t::get_enum_text(toolkit_source_file_type_names, int(model->get_source_file_type()),
                                                type_text);
    add_text(section, "SourceFileType", type_text);
    add_text(section, "MatFilePath", model->get_mat_file_path());
    add_text(section, "AsciiFilePath", model->get_ascii_file_path());
    add_text(section, "IDataIndex", std::to_string(model->get_i_data_index()));
    add_text(section, "QDataIndex", std::to_string(model->get_q_data_index()));
    add_bool(section, "IsSeparateQFileEnable", model->get_separate_q_file_enable());
    add_text(section, "QSourceFilePath", model->get_q_source_file_path());
    add_bool(section, "IsHexadecimalEnable", model->get_hexadecimal_enable());
    add_bool(section, "IsLittleEndianEnable", model->get_little_endian_enable());
    add_bool(section, "IsUnsignedNumberEnable", model->get_unsigned_number_enable());
    add_bool(section, "IsSwapIQEnable", model->get_swap_iq_enable());
    add_text(section, "NumberOfPoints", std::to_string(model->get_number_of_points()));
    // This value is read back through number_from_text, so text that cannot be read comes back as
    // 0.
    add_double(section, "SampleRate", model->get_sample_rate());
}

bool cfg_toolkit_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    int code = protocol_type::empty;
    // A name that does not resolve and another protocol's name are both refused before any model
    // setter runs, so the model is left unchanged.
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &code) ||
        code != protocol_type::toolkit)
        return false;
    _load_import_section(element.child("WaveformImport"));
    const pugi::xml_node download = element.child("WaveformDownload");
    model->set_waveform_name(child_text(download, "WaveformName"));
    model->set_mirror_spectrum_enable(child_bool(download, "IsMirrorSpectrumEable"));
    // Passed through ratio_from_state_text, so a negative ratio saturates instead of wrapping by
    // conversion.
    model->set_oversampling_ratio(ratio_from_state_text(child_text(download, "OversamplingRatio")));
    return true;
}

void cfg_toolkit_t::_load_import_section(pugi::xml_node section)
{
    // If SourceFileType is missing or unknown, the model's type is not changed, but the local type
    // stays MAT. The ASCII branch is then skipped and the MAT file is loaded.
    int type = toolkit_import_model_t::k_source_mat;
    if (common_lib::lib_xml_common_t::get_enum_value(toolkit_source_file_type_names,
                                                     child_text(section, "SourceFileType"), type))
        model->set_source_file_type(type);
    const std::string ascii_path = child_text(section, "AsciiFilePath");
    model->set_mat_file_path(child_text(section, "MatFilePath"));
    model->set_ascii_file_path(ascii_path);
    if (type == toolkit_import_model_t::k_source_ascii) {
        const bool separate = child_bool(section, "IsSeparateQFileEnable");
        model->set_separate_q_file_enable(separate);
        const std::string q_path = child_text(section, "QSourceFilePath");
        // The Q path is stored whether or not the separate file is on, so it survives a later
        // toggle. It is applied through set_q_source_file_path only when the separate file is
        // enabled.
        model->store_q_source_file_path(q_path);
        if (separate)
            set_q_source_file_path(q_path);
        model->set_hexadecimal_enable(child_bool(section, "IsHexadecimalEnable"));
        model->set_little_endian_enable(child_bool(section, "IsLittleEndianEnable"));
        model->set_unsigned_number_enable(child_bool(section, "IsUnsignedNumberEnable"));
        model->set_swap_iq_enable(child_bool(section, "IsSwapIQEnable"));
        // After the settings: the samples are counted as they will be read.
        load_ascii_file(ascii_path);
    }
    // A text import keeps the MAT choice it was saved with, for a switch back to MAT.
    if (type != toolkit_import_model_t::k_source_ascii || !model->get_mat_file_path().empty()) {
        load_mat_file(model->get_mat_file_path());
        model->set_i_data_index(index_from_text(section, "IDataIndex"));
        model->set_q_data_index(index_from_text(section, "QDataIndex"));
    }
    // The sample rate is set last for every source type; text that cannot be read sets 0.
    model->set_sample_rate(number_from_text(child_text(section, "SampleRate")));
}

} // namespace dsq
