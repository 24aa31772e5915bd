/*
 * Saves and restores the custom IQ engine's settings as an XML section named
 * ProtocolConfiguration, and hands the engine's generated samples to callers, to files and to the
 * instrument. Each anonymous reader fills one group of a custom_iq_values_t from the section.
 * load_state runs all of them and only then gives the whole set to the engine, so a rejected
 * section leaves the engine as it was. save_state writes the same elements in Basic, DataSource,
 * Modulation and Filter groups, plus derived figures that loading ignores. Enumerated settings are
 * written as words from the library's name tables and come back as codes limited to a range.
 */
#include "cfg_custom_iq.h"

#include "files_io/arb_download.h"
#include "files_io/arb_file_writer.h"
#include "files_io/lib_xml_common.h"
#include "files_io/plib_func.h"
#include "files_io/state_xml.h"
#include "signal_lib/lib_report.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <locale>
#include <sstream>

namespace dsq {

using namespace state_xml; // the section's element texts

namespace {

using common_lib::lib_xml_common_t;
using common_lib::plib_func_t;

// Class name passed to report, so load-time messages name this class.
const char* const k_class = "cfg_custom_iq_t";
// save_state and load_state check the element's name against this first and return false without
// touching anything on a mismatch.
const char* const k_section_name = "ProtocolConfiguration";
// Families of the two constellation elements: APSK/QAM codes 0 to 25, MFSK codes 26 to 30.
constexpr int k_last_apsk_qam_code = 25;
constexpr int k_first_mfsk_code = 26;
constexpr int k_last_mfsk_code = 30;

// ---- Writing ------------------------------------------------------------------------------------

// The custom constellation (code 32) has no word: it is stored as an empty word, which no code of
// the table gives.
std::string apsk_qam_word(int code)
{
    return code == plib_func_t::k_custom_modulation_type ? std::string() : plib_func_t::get_modulation_type_name(code);
}

// ---- Reading ------------------------------------------------------------------------------------

// The code of a word of table, when it lies in [first, last]; fallback otherwise.
int child_code(pugi::xml_node parent, const char* name, const std::map<int, std::string>& table, int first,
               int last, int fallback)
{
    int code = fallback;
    // An unknown word and a known word outside the range are treated alike. For example, the MFSK
    // code 28 read with first 0 and last 25 returns the fallback 0, not 28.
    if (!lib_xml_common_t::get_enum_value(table, child_text(parent, name), code) || code < first || code > last)
        return fallback;
    return code;
}

// Accepts any code from 0 to the table's largest key, which is rbegin because std::map is sorted,
// and falls back to 0. With an empty table the range is [0, 0].
int child_code(pugi::xml_node parent, const char* name, const std::map<int, std::string>& table)
{
    return child_code(parent, name, table, 0, table.empty() ? 0 : table.rbegin()->first, 0);
}

// TotalSamplePoints and WaveformLength are written by save_state but are not read back here,
// because the engine derives them.
void read_basic(pugi::xml_node section, custom_iq_values_t& v)
{
    v.waveform_name = child_text(section, "WaveformName");
    v.frame_number = child_uint(section, "WaveformFrameNumber");
    v.mirror_spectrum = child_bool(section, "MirrorSpectrumEnable");
}

// symbolRate is read directly as unsigned long long through pugixml, which gives 0 for a missing
// element. bitsPerSymbol is written but never read.
void read_data_source(pugi::xml_node section, custom_iq_values_t& v)
{
    v.data_source_type = child_code(section, "DataSourceType", common_lib::prbs_type_names());
    v.symbol_length = child_uint(section, "symbolLength");
    v.symbol_rate = section.child("symbolRate").text().as_ullong();
    v.custom_bits = child_text(section, "customBits");
}

// These fields are read from the Modulation group, where save_state stores them next to the
// constellation and LFM settings.
void read_multitone(pugi::xml_node section, custom_iq_values_t& v)
{
    v.multitone_mode = child_bool(section, "multitoneMode");
    v.multitone_sample_rate = child_double(section, "multitoneSampleRate");
    v.multitone_freq_spacing = child_double(section, "multitoneFreqSpacing");
    v.multitone_start_freq = child_double(section, "multitoneStartFreq");
    v.multitone_stop_freq = child_double(section, "multitoneStopFreq");
    v.multitone_number = child_uint(section, "multitoneNumber");
    v.multitone_single_side = child_bool(section, "multitoneSingleSide");
    v.multitone_notch_enable = child_bool(section, "multitoneNotchEnable");
    v.multitone_notch_start_freq = child_double(section, "multitoneNotchStartFreq");
    v.multitone_notch_stop_freq = child_double(section, "multitoneNotchStopFreq");
}

// An empty word is the custom constellation; a missing element still falls back to code 0.
int read_apsk_qam_code(pugi::xml_node section)
{
    const pugi::xml_node element = section.child("ApskQamModulation");
    // pugixml returns an empty string, not null, for an element with no text, so the first
    // character separates an empty element from a filled one. The element test sends a missing
    // element to the fallback instead.
    if (element && *element.text().get() == '\0')
        return plib_func_t::k_custom_modulation_type;
    // MFSK words (codes 26 to 30) are outside this range, so they also fall back to 0.
    return child_code(section, "ApskQamModulation", common_lib::modulation_type_names(), 0, k_last_apsk_qam_code, 0);
}

// False, with a report, for a constellation text that is malformed or holds too many points.
bool read_constellation(pugi::xml_node section, custom_iq_values_t& v)
{
    // v is filled field by field. On a false return it is left partly filled, and load_state then
    // discards it.
    v.modulation_type = child_code(section, "modulationType", common_lib::modulation_mode_names());
    v.apsk_qam_modulation = read_apsk_qam_code(section);
    v.gray_enable = child_bool(section, "grayEnable");
    // A missing or out-of-family word gives 26, the first MFSK code, rather than 0.
    v.mfsk_modulation = child_code(section, "MfskModulation", common_lib::modulation_type_names(), k_first_mfsk_code,
                                   k_last_mfsk_code, k_first_mfsk_code);
    v.fsk_deviation = child_double(section, "fskDeviation");
    // Both a parse failure and too many points reject the whole section. In that case the
    // constellation name and the symbol flag are never read.
    if (!plib_func_t::string_to_constellation_map(child_text(section, "customConstellationData"),
                                                  v.custom_constellation) ||
        v.custom_constellation.size() > common_lib::lib_constellation_base_t::k_max_custom_points) {
        report(k_class, "load_state", "Malformed customConstellationData!");
        return false;
    }
    v.custom_constellation_name = child_text(section, "customConstellationName");
    v.show_constellation_symbol = child_bool(section, "showConstellationSymbol");
    return true;
}

// False, with a report, for a segment text that is malformed or holds more than 100 segments.
bool read_lfm(pugi::xml_node section, custom_iq_values_t& v)
{
    // lfmSegments is taken as stored and is not compared with the number of parsed segments.
    // lfmTotalTime is derived and is not read.
    v.lfm_mode = child_bool(section, "lfmMode");
    v.lfm_sample_rate = child_double(section, "lfmSampleRate");
    v.lfm_sweep_time = child_double(section, "lfmSweepTime");
    v.lfm_band_width = child_double(section, "lfmBandWidth");
    v.lfm_freq_offset = child_double(section, "lfmFreqOffset");
    v.lfm_sweep_type = child_code(section, "lfmSweepType", common_lib::lfm_sweep_type_names());
    v.lfm_segments = child_uint(section, "lfmSegments");
    const std::string segments = child_text(section, "lfmSweepData");
    // A missing or empty segment text is accepted. lfm_sweep_data then keeps whatever a fresh
    // custom_iq_values_t holds.
    if (segments.empty())
        return true;
    if (!plib_func_t::string_to_lfm_sweep_data(segments, v.lfm_sweep_data) ||
        v.lfm_sweep_data.size() > common_lib::lib_frequency_segment_generator_t::k_max_segments) {
        report(k_class, "load_state", "Malformed lfmSweepData!");
        return false;
    }
    return true;
}

void read_filter(pugi::xml_node section, custom_iq_values_t& v)
{
    v.filter_type = child_code(section, "filterType", common_lib::filter_type_names());
    v.filter_alpha = child_double(section, "filterAlpha");
    v.filter_length = child_uint(section, "filterLength");
    v.oversampling = child_uint(section, "oversampling");
}

} // namespace

// Because the engine is created here, the methods below use engine_ without a check. When no
// QCoreApplication exists yet, the engine stays on the thread that built it.
cfg_custom_iq_t::cfg_custom_iq_t() : engine_(new custom_iq_t)
{
    // A recall reads its file, and makes its configurations, on a worker; the engine's page lives
    // in the main thread, so the engine belongs there too, whichever thread made it.
    if (QCoreApplication* application = QCoreApplication::instance())
        if (engine_->thread() != application->thread())
            engine_->moveToThread(application->thread());
}

cfg_custom_iq_t::~cfg_custom_iq_t() = default;

// Copies the engine's current samples and does not generate new ones. Existing content of iq is
// replaced, and false means the engine held no samples.
bool cfg_custom_iq_t::generate_iq_data(lib_iq_data_arr_t& iq)
{
    const lib_iq_data_arr_t& samples = engine_->get_iq_data();
    iq.assign(samples.begin(), samples.end());
    return !iq.empty();
}

// Writes using the engine's stored header, whereas download_waveform_to_instrument builds a new
// header. With no samples, nothing is written.
bool cfg_custom_iq_t::save_waveform_file(const std::string& path)
{
    const lib_iq_data_arr_t& iq = engine_->get_iq_data();
    if (iq.empty()) {
        report(k_class, "save_waveform_file", "No waveform has been generated!");
        return false;
    }
    return save_arb_file(engine_->get_arb_file_header(), iq, path);
}

// The header is built and logged even when there are no samples. The && stops the download from
// being attempted in that case, and the same failure line is logged either way.
bool cfg_custom_iq_t::download_waveform_to_instrument()
{
    const std::string header = engine_->build_arb_file_header();
    report_line("cfg_custom_iq_t::download_waveform_to_instrument", "file_header = ", header);
    const lib_iq_data_arr_t& iq = engine_->get_iq_data();
    const bool sent = !iq.empty() && download_arb_waveform(header, iq);
    if (!sent)
        report_line("ui_custom_iq_page_t::download_wavefrom_to_instrument Report : Download Waveform Failed!");
    return sent;
}

void cfg_custom_iq_t::preset()
{
    engine_->preset();
}

// Appends to the given element without clearing it, so saving twice into one element duplicates
// the children and the ProtocolType attribute. Settings come from one snapshot of values, and
// derived figures come from the engine's getters.
bool cfg_custom_iq_t::save_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    const custom_iq_t& m = *engine_;
    const custom_iq_values_t v = m.get_values();
    // load_state rejects the section unless this attribute names custom_iq.
    element.append_attribute("ProtocolType").set_value(get_protocol_type_name(protocol_type::custom_iq).c_str());

    pugi::xml_node basic = element.append_child("Basic");
    add_text(basic, "WaveformName", v.waveform_name);
    add_integer(basic, "WaveformFrameNumber", v.frame_number);
    add_integer(basic, "TotalSamplePoints", m.get_total_sample_points());
    add_double(basic, "WaveformLength", m.get_waveform_length());
    add_bool(basic, "MirrorSpectrumEnable", v.mirror_spectrum);

    pugi::xml_node source = element.append_child("DataSource");
    add_text(source, "DataSourceType", plib_func_t::get_prbs_type_name(v.data_source_type));
    add_integer(source, "symbolLength", v.symbol_length);
    add_integer(source, "symbolRate", v.symbol_rate);
    add_text(source, "customBits", v.custom_bits);
    add_integer(source, "bitsPerSymbol", m.get_bits_per_symbol());

    pugi::xml_node modulation = element.append_child("Modulation");
    add_text(modulation, "modulationType", plib_func_t::get_modulation_mode_name(v.modulation_type));
    // Code 32 is written as empty text, which read_apsk_qam_code maps back to 32.
    add_text(modulation, "ApskQamModulation", apsk_qam_word(v.apsk_qam_modulation));
    add_bool(modulation, "grayEnable", v.gray_enable);
    add_text(modulation, "MfskModulation", plib_func_t::get_modulation_type_name(v.mfsk_modulation));
    add_double(modulation, "fskDeviation", v.fsk_deviation);
    add_bool(modulation, "multitoneMode", v.multitone_mode);
    add_double(modulation, "multitoneSampleRate", v.multitone_sample_rate);
    add_double(modulation, "multitoneFreqSpacing", v.multitone_freq_spacing);
    add_double(modulation, "multitoneStartFreq", v.multitone_start_freq);
    add_double(modulation, "multitoneStopFreq", v.multitone_stop_freq);
    add_integer(modulation, "multitoneNumber", v.multitone_number);
    add_bool(modulation, "multitoneSingleSide", v.multitone_single_side);
    add_bool(modulation, "multitoneNotchEnable", v.multitone_notch_enable);
    add_double(modulation, "multitoneNotchStartFreq", v.multitone_notch_start_freq);
    add_double(modulation, "multitoneNotchStopFreq", v.multitone_notch_stop_freq);
    add_text(modulation, "customConstellationData", plib_func_t::constellation_map_to_string(v.custom_constellation));
    add_text(modulation, "customConstellationName", v.custom_constellation_name);
    add_bool(modulation, "showConstellationSymbol", v.show_constellation_symbol);
    add_bool(modulation, "lfmMode", v.lfm_mode);
    add_double(modulation, "lfmSampleRate", v.lfm_sample_rate);
    add_double(modulation, "lfmSweepTime", v.lfm_sweep_time);
    add_double(modulation, "lfmBandWidth", v.lfm_band_width);
    add_double(modulation, "lfmFreqOffset", v.lfm_freq_offset);
    add_text(modulation, "lfmSweepType", plib_func_t::get_lfm_sweep_type_name(v.lfm_sweep_type));
    add_integer(modulation, "lfmSegments", v.lfm_segments);
    add_double(modulation, "lfmTotalTime", m.get_lfm_total_sweep_time());
    add_text(modulation, "lfmSweepData", plib_func_t::lfm_sweep_data_to_string(v.lfm_sweep_data));

    pugi::xml_node filter = element.append_child("Filter");
    add_text(filter, "filterType", plib_func_t::get_filter_type_name(v.filter_type));
    add_double(filter, "filterAlpha", v.filter_alpha);
    add_integer(filter, "filterLength", v.filter_length);
    add_integer(filter, "oversampling", v.oversampling);
    return true;
}

// Both the element name and the ProtocolType attribute must match. An unknown type name also
// returns false with nothing applied.
bool cfg_custom_iq_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    int type = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &type) ||
        type != protocol_type::custom_iq)
        return false;

    // Everything is read before anything is applied: a malformed section changes nothing.
    custom_iq_values_t values;
    // Looked up once, because the multitone, constellation and LFM readers all read from this
    // group.
    const pugi::xml_node modulation = element.child("Modulation");
    read_basic(element.child("Basic"), values);
    read_data_source(element.child("DataSource"), values);
    read_multitone(modulation, values);
    // The || short-circuits, so LFM data is parsed only after the constellation is accepted.
    // Either failure returns before restore_values.
    if (!read_constellation(modulation, values) || !read_lfm(modulation, values))
        return false;
    read_filter(element.child("Filter"), values);
    // The engine receives the full set in a single call, only after every reader has succeeded.
    engine_->restore_values(values);
    return true;
}

} // namespace dsq
