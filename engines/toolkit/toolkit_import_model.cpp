#include "toolkit_import_model.h"

#include "files_io/arb_file_writer.h"
#include "signal_lib/lib_normalization.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_resample.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/plib.h"
#include "toolkit_ascii_reader.h"

#include <algorithm>
#include <new>

namespace dsq {

namespace {

// Protocol texts that toolkit ".ARB" headers carry (the common header has none for the toolkit).
constexpr int k_header_protocol_type = 8;
// Class name given to every report call of this file.
const char* const k_class = "toolkit_import_model_t";

// Why text columns give no waveform, or "" when they pair up.
std::string ascii_columns_problem(const std::string& path, std::size_t i_count, std::size_t q_count, bool separate_q)
{
    if (i_count == 0)
        return path + " holds no samples";
    if (q_count == i_count)
        return std::string();
    if (q_count == 0 && !separate_q)
        return path + " has no Q values (no second column)";
    return "I and Q differ in length (" + std::to_string(i_count) + " and " + std::to_string(q_count) + " samples)";
}

bool holds_values(const toolkit_mat_variable_t& variable)
{
    // A variable counts when either its real or its complex data is non-empty.
    return !variable.real_data.empty() || !variable.complex_data.empty();
}

// Damaged variables a warning names one by one; the rest are counted.
constexpr std::size_t k_max_damage_lines = 10;

const char* damage_text(toolkit_mat_damage_kind_t kind)
{
    switch (kind) {
    case toolkit_mat_damage_kind_t::cut_short:
        return "the file ends inside it; its values are missing";
    case toolkit_mat_damage_kind_t::malformed:
        return "malformed; skipped";
    case toolkit_mat_damage_kind_t::not_inflated:
        return "its compressed data cannot be unpacked; skipped";
    case toolkit_mat_damage_kind_t::not_a_variable:
        return "holds other data, not a variable; skipped";
    }
    // Reached only by a kind value outside the named cases.
    return "damaged; skipped";
}

// One line per damaged element, as a text file's bad line is said ("<file>, variable <n> "<name>":
// <what>."), each reported; "" when there is none.
std::string mat_damage_warning(const std::string& path, const std::vector<toolkit_mat_damage_t>& damage)
{
    std::string warning;
    auto add = [&warning](const std::string& line) {
        report_line("Warning: ", line);
        // Each line is reported as a warning when added and joined to the text with a line feed.
        warning += (warning.empty() ? "" : "\n") + line;
    };
    // At most ten lines name a damaged element: with 12, the last two become "... and 2 more
    // damaged variables."
    for (std::size_t k = 0; k < damage.size() && k < k_max_damage_lines; ++k) {
        const toolkit_mat_damage_t& d = damage[k];
        // The quoted name appears only when the element had one; the position identifies it either
        // way.
        add(path + ", variable " + std::to_string(d.position) + (d.name.empty() ? "" : " \"" + d.name + "\"") +
            ": " + damage_text(d.kind) + ".");
    }
    if (damage.size() > k_max_damage_lines) {
        const std::size_t more = damage.size() - k_max_damage_lines;
        add("... and " + std::to_string(more) + " more damaged variable" + (more == 1 ? "" : "s") + ".");
    }
    return warning;
}

// A refusal with the lines of the damaged elements under it.
std::string with_damage(const std::string& refusal, const std::string& damage)
{
    // An empty damage text leaves the refusal as it is.
    return damage.empty() ? refusal : refusal + "\n" + damage;
}

} // namespace

toolkit_import_model_t::toolkit_import_model_t() = default;

uint32 toolkit_import_model_t::get_mat_variable_count() const
{
    return uint32(mat_variables.size());
}

std::string toolkit_import_model_t::get_mat_variable_name(uint32 i) const
{
    // An index past the list gives an empty name here, and 0 or no dimensions in the two getters
    // below, so callers need not check the count first.
    return i < mat_variables.size() ? mat_variables[i].name : std::string();
}

fp64 toolkit_import_model_t::get_mat_variable_size(uint32 i) const
{
    return i < mat_variables.size() ? mat_variables[i].count : 0.0;
}

std::vector<int32> toolkit_import_model_t::get_mat_variable_dimensions(uint32 i) const
{
    return i < mat_variables.size() ? mat_variables[i].dims : std::vector<int32>();
}

void toolkit_import_model_t::set_source_file_type(int32 type)
{
    // A true answer from set_clamped ends the setter without recounting or notifying.
    if (source_file_type.set_clamped(type))
        return;
    // The point count comes from a different source for each type, so it is recounted before the
    // page is told.
    update_number_of_points();
    notify_update();
}

void toolkit_import_model_t::set_sample_rate(fp64 rate)
{
    if (sample_rate.set_clamped(rate))
        return;
    // The length is the last build's sample count over its rate: 1000 built samples at ratio 4 and
    // rate 1e8 give 1000 / 4e8 = 2.5e-6.
    waveform_length = fp64(total_sample_points) / (fp64(oversampling_ratio.value) * sample_rate.value);
    notify_update();
}

void toolkit_import_model_t::set_oversampling_ratio(uint32 ratio)
{
    if (oversampling_ratio.set_clamped(ratio))
        return;
    // Only notifies: total_sample_points and waveform_length stay those of the last build until
    // build_iq_data runs again.
    notify_update();
}

void toolkit_import_model_t::set_i_data_index(uint32 index)
{
    // An index must address a loaded variable; with none loaded every index is refused, with a
    // report only and the page not told.
    if (index >= mat_variables.size()) {
        report_line("m_idata_index err");
        return;
    }
    i_data_index = index;
    notify_update();
}

void toolkit_import_model_t::set_q_data_index(uint32 index)
{
    if (index >= mat_variables.size()) {
        report_line("m_qdata_index err");
        return;
    }
    q_data_index = index;
    notify_update();
}

void toolkit_import_model_t::_set_flag(bool& flag, bool enable)
{
    // Setting a flag to its current value notifies nobody.
    if (flag == enable)
        return;
    flag = enable;
    notify_update();
}

void toolkit_import_model_t::set_separate_q_file_enable(bool enable) { _set_flag(separate_q_file_enable, enable); }
void toolkit_import_model_t::set_hexadecimal_enable(bool enable) { _set_flag(hexadecimal_enable, enable); }
void toolkit_import_model_t::set_little_endian_enable(bool enable) { _set_flag(little_endian_enable, enable); }
void toolkit_import_model_t::set_unsigned_number_enable(bool enable) { _set_flag(unsigned_number_enable, enable); }
void toolkit_import_model_t::set_swap_iq_enable(bool enable) { _set_flag(swap_iq_enable, enable); }
void toolkit_import_model_t::set_mirror_spectrum_enable(bool enable) { _set_flag(mirror_spectrum_enable, enable); }

bool toolkit_import_model_t::set_q_source_file_path(const std::string& path)
{
    // The path is kept even while a separate Q file is off, but the page is told only when it is
    // used; the answer is always true.
    q_source_file_path = path;
    if (separate_q_file_enable)
        notify_update();
    return true;
}

bool toolkit_import_model_t::load_mat_file(const std::string& path)
{
    // Read and adoption happen together on the calling thread.
    toolkit_source_read_t read = read_mat_file(path);
    return adopt_source_read(read);
}

bool toolkit_import_model_t::load_ascii_file(const std::string& path)
{
    toolkit_source_read_t read = read_ascii_file(path);
    return adopt_source_read(read);
}

toolkit_source_read_t toolkit_import_model_t::read_source_file(const std::string& path) const
{
    // Any type other than the text type reads as a MAT file.
    return source_file_type.value == k_source_ascii ? read_ascii_file(path) : read_mat_file(path);
}

toolkit_source_read_t toolkit_import_model_t::read_mat_file(const std::string& path) const
{
    toolkit_source_read_t read;
    read.source_type = k_source_mat;
    read.path = path;
    bool ok = false;
    std::vector<toolkit_mat_damage_t> damage;
    try {
        ok = toolkit_mat_reader_read(path, read.mat_variables, damage);
    } catch (const std::bad_alloc&) {
        // ok stays false and read.error empty here; adoption then refuses with its own fallback
        // text.
        report(k_class, "load_mat_file", "Not enough memory to read the file.");
    }
    // The stop request is looked at first, so a stopped reading is marked stopped whatever it
    // read, and adopting it changes nothing.
    if (stop_requested()) {
        read.stopped = true;
    } else if (ok && read.mat_variables.empty()) {
        report_line("Error: The .mat file holds no variables: ", path);
        read.error = with_damage(path + " holds no variables", mat_damage_warning(path, damage));
    } else if (ok && std::none_of(read.mat_variables.begin(), read.mat_variables.end(), holds_values)) {
        // Lying dimensions or data that did not read leave names without values: nothing to import.
        // A variable cut short is the likely cause: the refusal names it.
        report_line("Error: No variable of the .mat file holds values: ", path);
        read.error = with_damage("no variable of " + path + " holds values", mat_damage_warning(path, damage));
    } else {
        // When the reader itself failed, ok stays false and error empty; _adopt_mat_read then
        // supplies its own refusal text.
        read.ok = ok;
        // A variable skipped or cut short must not pass unseen for one that holds nothing.
        if (ok)
            read.warning = mat_damage_warning(path, damage);
    }
    if (!read.ok) // what was read goes here, on the reading thread
        std::vector<toolkit_mat_variable_t>().swap(read.mat_variables);
    return read;
}

toolkit_source_read_t toolkit_import_model_t::read_ascii_file(const std::string& path) const
{
    toolkit_source_read_t read;
    read.source_type = k_source_ascii;
    read.path = path;
    std::vector<column_t> columns(2);
    try {
        const bool whole = _read_ascii_columns(path, separate_q_file_enable ? 1 : 2, columns, read.warning);
        if (stop_requested()) {
            read.stopped = true;
            return read;
        }
        // whole is false only when the file could not be read at all; a bad line becomes a warning
        // with the samples before it kept.
        if (!whole) {
            read.error = path + " cannot be read."; // the reader said why
            return read;
        }
    } catch (const std::bad_alloc&) {
        report(k_class, "load_ascii_file", "Not enough memory to read the file.");
        read.error = "not enough memory to read " + path;
        return read;
    }
    const std::string why =
        ascii_columns_problem(path, columns[0].size(), separate_q_file_enable ? columns[0].size() : columns[1].size(),
                              separate_q_file_enable);
    if (!why.empty()) {
        report(k_class, "load_ascii_file", "Nothing to import: ", why, ".");
        // The error keeps the warning lines above the reason.
        read.error = (read.warning.empty() ? "" : read.warning + "\n") + why + ".";
        return read;
    }
    // Only the count leaves this function: the columns are freed on return and the samples are
    // read again when the waveform is built.
    read.ascii_sample_count = uint32(std::min<std::size_t>(columns[0].size(), UINT32_MAX));
    read.ok = true;
    return read;
}

bool toolkit_import_model_t::adopt_source_read(toolkit_source_read_t& read)
{
    if (read.stopped) // not even the messages of the earlier import change
        return false;
    return read.source_type == k_source_ascii ? _adopt_ascii_read(read) : _adopt_mat_read(read);
}

bool toolkit_import_model_t::_adopt_mat_read(toolkit_source_read_t& read)
{
    // A refused file leaves the earlier import (path, variables, indices) whole. When it is the
    // file the settings name and nothing was imported before (a recalled state's), the refusal is
    // kept: it is why every build from those settings gives nothing.
    import_error = read.error;
    if (!read.ok) {
        // Example: a recalled state names a.mat and the file is now missing; with no variables
        // held, this refusal is kept as mat_refusal and _check_columns gives it at every build.
        if (!read.path.empty() && read.path == mat_file_path && mat_variables.empty())
            mat_refusal = read.error.empty() ? read.path + " cannot be imported as a MAT-5 file" : read.error;
        return false;
    }
    mat_refusal.clear();
    mat_file_path = read.path;
    // The earlier variables go to read and are freed with it.
    mat_variables.swap(read.mat_variables);
    mat_warning = read.warning;
    // A text source keeps its own warning (a recalled state also loads the MAT choice kept with it).
    if (source_file_type.value == k_source_mat)
        import_warning = mat_warning;
    set_i_data_index(0);
    set_q_data_index(mat_variables.size() >= 2 ? 1 : 0);
    update_number_of_points();
    return true;
}

bool toolkit_import_model_t::_adopt_ascii_read(toolkit_source_read_t& read)
{
    // A refused file leaves the earlier path and count.
    import_warning = read.warning;
    import_error = read.error;
    if (!read.ok)
        return false;
    ascii_file_path = read.path;
    ascii_sample_count = read.ascii_sample_count;
    update_number_of_points();
    // No setter ran, so the page is told here.
    notify_update();
    return true;
}

void toolkit_import_model_t::update_number_of_points()
{
    // A text source's count is the one kept at load or at the last build.
    if (source_file_type.value == k_source_ascii) {
        number_of_points = ascii_sample_count;
        return;
    }
    uint32 largest = 0;
    for (const toolkit_mat_variable_t& v : mat_variables) {
        // Only row vectors (1 × N) count, and the largest N wins: dims {1,500}, {1,800} and
        // {800,1} give 800.
        if (v.dims.size() >= 2 && v.dims[0] == 1)
            largest = std::max(largest, uint32(v.dims[1]));
    }
    number_of_points = largest;
}

void toolkit_import_model_t::_get_mat_iq_columns(const column_t*& i_column, const column_t*& q_column) const
{
    // Outside a MAT source the pointers keep their targets, the caller's text columns.
    if (source_file_type.value != k_source_mat || mat_variables.empty())
        return;
    // Indices always address a record while records are held; checked again all the same.
    if (i_data_index < mat_variables.size() && mat_variables[i_data_index].is_complex == 0)
        i_column = &mat_variables[i_data_index].real_data;
    if (q_data_index < mat_variables.size() && mat_variables[q_data_index].is_complex == 0)
        q_column = &mat_variables[q_data_index].real_data;
}

void toolkit_import_model_t::_get_ascii_iq_columns(column_t& i_column, column_t& q_column)
{
    if (source_file_type.value != k_source_ascii)
        return;
    // Reads the source files again with the current settings; warnings of this reading join
    // import_warning, which the build cleared.
    toolkit_ascii_columns_t columns(2);
    if (separate_q_file_enable) {
        _read_ascii_columns(ascii_file_path, 1, columns, import_warning);
        i_column = std::move(columns[0]);
        // The reader appends to the columns it is given, so the moved-from column is emptied
        // before the Q file is read into it.
        columns[0].clear();
        // A stop between the two files skips the Q file.
        if (stop_requested())
            return;
        _read_ascii_columns(q_source_file_path, 1, columns, import_warning);
        q_column = std::move(columns[0]);
    } else {
        _read_ascii_columns(ascii_file_path, 2, columns, import_warning);
        i_column = std::move(columns[0]);
        q_column = std::move(columns[1]);
    }
}

bool toolkit_import_model_t::_read_ascii_columns(const std::string& path, int n, std::vector<column_t>& columns,
                                                 std::string& warning) const
{
    // No column may hold more values than the ratio lets the built waveform have.
    const std::uint64_t max_values = max_waveform_samples() / oversampling_ratio.value;
    toolkit_ascii_stop_t stop;
    const bool whole =
        hexadecimal_enable
            ? toolkit_ascii_reader_read_hex(path, columns, n, little_endian_enable, unsigned_number_enable, max_values,
                                            &stop)
            : toolkit_ascii_reader_read_decimal(path, columns, n, max_values, &stop);
    // The reading stops at the first bad line and keeps the whole samples before it (not the
    // I value of a line whose Q failed): said so, once.
    if (stop.line == 0)
        return whole;
    for (int k = 0; k < n; ++k)
        columns[std::size_t(k)].resize(std::min<std::size_t>(columns[std::size_t(k)].size(), stop.kept));
    const std::string text = path + ", line " + std::to_string(stop.line) + ": " + stop.reason + "; " +
                             std::to_string(stop.kept) + " samples kept";
    report_line("Warning: ", text, ".");
    warning += (warning.empty() ? "" : "\n") + text + ".";
    // A bad line is a warning, not a failure: the kept samples are used.
    return true;
}

void toolkit_import_model_t::build_iq_data()
{
    // Progress goes to 33 at the start and to 100 only after a successful build.
    if (progress_callback)
        progress_callback(33);
    // Kept aside until the build ends: a stopped build puts them back, so that it changes nothing.
    // (The earlier samples were held through a build before as well, as the resampler's output.)
    earlier_build_t earlier;
    earlier.samples.swap(iq_data);
    earlier.warning.swap(import_warning);
    earlier.error.swap(import_error);
    bool built = false;
    try {
        built = _build_from_source();
    } catch (const std::bad_alloc&) {
        _fail_build("Not enough memory to build the waveform.");
    }
    if (stop_requested()) {
        iq_data.swap(earlier.samples);
        import_warning.swap(earlier.warning);
        import_error.swap(earlier.error);
        return;
    }
    if (!built) {
        // A failed build leaves no samples, whatever the interpolation wrote; the earlier ones are
        // freed with earlier.
        lib_iq_data_arr_t().swap(iq_data);
        return;
    }
    // Point count and length follow only a successful build.
    total_sample_points = uint32(iq_data.size());
    waveform_length = fp64(total_sample_points) / (fp64(oversampling_ratio.value) * sample_rate.value);
    if (progress_callback)
        progress_callback(100);
}

bool toolkit_import_model_t::_build_from_source()
{
    // Both pointers start at these empty locals; a MAT source repoints them at its variables' data
    // without copying, and a text source fills the locals.
    column_t ascii_i;
    column_t ascii_q;
    const column_t* i_column = &ascii_i;
    const column_t* q_column = &ascii_q;
    // The MAT lookup comes before the text reading; each does nothing for the other source type.
    _get_mat_iq_columns(i_column, q_column);
    // Said again at every build, as a text file's bad line is when it is read again.
    if (source_file_type.value == k_source_mat)
        import_warning = mat_warning;
    _get_ascii_iq_columns(ascii_i, ascii_q);
    if (stop_requested() || !_check_columns(*i_column, *q_column))
        return false;
    // The source length is taken before the text columns are freed, for the count kept below.
    const std::size_t count = i_column->size();
    lib_iq_data_arr_t samples;
    if (!_pair_columns(*i_column, *q_column, samples))
        return false;
    // The text's columns are not needed any more: their memory goes before the interpolation's.
    column_t().swap(ascii_i);
    column_t().swap(ascii_q);
    if (!_resample_iq_data(samples) || stop_requested())
        return false;
    // Normalized in place in iq_data, the resampler's output.
    common_lib::lib_normalization_t::max_normalize(iq_data);
    if (stop_requested())
        return false;
    if (source_file_type.value == k_source_ascii) {
        // The settings may have changed since the load: the count follows what was kept.
        ascii_sample_count = uint32(std::min<std::size_t>(count, UINT32_MAX));
        update_number_of_points();
    }
    return true;
}

bool toolkit_import_model_t::_check_columns(const column_t& i_column, const column_t& q_column)
{
    std::string why;
    const bool ascii = source_file_type.value == k_source_ascii;
    if (!i_column.empty() && i_column.size() == q_column.size())
        return true;
    if (ascii)
        why = ascii_columns_problem(ascii_file_path, i_column.size(), q_column.size(), separate_q_file_enable);
    else if (mat_variables.empty())
        why = mat_refusal.empty() ? "no .mat file is loaded" : mat_refusal;
    else if (mat_variables[i_data_index].is_complex || mat_variables[q_data_index].is_complex)
        why = "the I or the Q variable is complex; choose real variables";
    else if (i_column.empty())
        why = "the I variable \"" + mat_variables[i_data_index].name + "\" holds no samples";
    else
        why = "I and Q differ in length (" + std::to_string(i_column.size()) + " and " +
              std::to_string(q_column.size()) + " samples)";
    // A refusal kept may end in a damaged element's line, which has its full stop.
    const char* stop = !why.empty() && why.back() == '.' ? "" : ".";
    report(k_class, "build_iq_data", "Nothing to build: ", why, stop);
    import_error = (import_warning.empty() ? "" : import_warning + "\n") + why + stop;
    return false;
}

bool toolkit_import_model_t::_pair_columns(const column_t& i_column, const column_t& q_column,
                                           lib_iq_data_arr_t& samples)
{
    // count is the built size after resampling: 300,000 source samples at ratio 4 make 1,200,000,
    // checked first against the sample limit and then against the memory the build needs at its
    // peak.
    const std::uint64_t count = std::uint64_t(i_column.size()) * oversampling_ratio.value;
    if (!is_within_sample_limit(count)) {
        import_error = "The waveform is too large to build; reduce the oversampling ratio or the source length.";
        report(k_class, "build_iq_data", import_error);
        return false;
    }
    if (!is_within_memory(count, k_peak_bytes_per_sample))
        return _fail_build(memory_refusal_text(count));
    // Mirroring negates Q, which conjugates each sample and so mirrors the spectrum.
    const fp64 sign = mirror_spectrum_enable ? -1.0 : 1.0;
    const bool swap = source_file_type.value == k_source_ascii && swap_iq_enable;
    // The pairs hold the source length; the ratio applies in the resampling.
    samples.reserve(i_column.size());
    for (std::size_t n = 0; n < i_column.size(); ++n) {
        if (stop_requested_at(n))
            return false;
        if (swap)
            samples.emplace_back(q_column[n], sign * i_column[n]);
        else
            samples.emplace_back(i_column[n], sign * q_column[n]);
    }
    return true;
}

bool toolkit_import_model_t::_resample_iq_data(const lib_iq_data_arr_t& samples)
{
    // The capture collects what the resampler reports, so its reason becomes the failure text; an
    // empty output also counts as failure.
    const report_capture_t capture;
    if (common_lib::lib_resample_t::deal_resampling(samples, iq_data, oversampling_ratio.value, 1) && !iq_data.empty())
        return true;
    return _fail_build(capture.get_reason().empty() ? std::string("The interpolation failed.") : capture.get_reason());
}

bool toolkit_import_model_t::_fail_build(const std::string& reason)
{
    // Always false, so callers can return its result directly.
    import_error = "The waveform could not be generated: " + reason;
    report(k_class, "build_iq_data", import_error);
    return false;
}

bool toolkit_import_model_t::get_iq_data(lib_iq_data_arr_t& iq) const
{
    if (iq_data.empty())
        return false;
    // A copy of the held samples; false, with iq untouched, while none are held.
    iq = iq_data;
    return true;
}

std::string toolkit_import_model_t::get_arb_file_header() const
{
    // The name is "CurrentSettings" when the waveform has no name, otherwise the name with ".ARB"
    // added.
    const std::string file_name = waveform_name.empty() ? "CurrentSettings" : waveform_name + ".ARB";
    std::string header = dsq::get_arb_file_header(file_name, k_header_protocol_type);
    header += "SampleRate,";
    // The rate written is that of the built samples: ratio 4 and rate 1e8 give 4e8.
    header += double_to_string(fp64(oversampling_ratio.value) * sample_rate.value);
    header += ",RMS,";
    // Before any build there is nothing to measure (and nothing to report about it).
    header += double_to_string(iq_data.empty() ? 0.0 : common_lib::plib_t::get_complex_array_rms(iq_data));
    // The header ends at "IQData,"; the samples follow it in the file.
    header += ",IQData,";
    report_line("file_header = ", header);
    return header;
}

void toolkit_import_model_t::preset()
{
    // Settings with a setter go through it, and each may notify; the other fields are plain
    // assignments.
    set_source_file_type(k_source_mat);
    set_sample_rate(1e8);
    // Length and point count are zeroed after the setters above, which may recompute them from the
    // old state.
    waveform_length = 0;
    number_of_points = 0;
    total_sample_points = 0;
    lib_iq_data_arr_t().swap(iq_data);
    ascii_sample_count = 0;
    import_warning.clear();
    import_error.clear();
    mat_file_path.clear();
    std::vector<toolkit_mat_variable_t>().swap(mat_variables);
    mat_warning.clear();
    mat_refusal.clear();
    i_data_index = 0;
    q_data_index = 0;
    ascii_file_path.clear();
    set_separate_q_file_enable(false);
    q_source_file_path.clear();
    set_hexadecimal_enable(false);
    set_little_endian_enable(false);
    set_unsigned_number_enable(false);
    set_swap_iq_enable(false);
    waveform_name = "tmp";
    set_mirror_spectrum_enable(false);
    set_oversampling_ratio(1);
}

void toolkit_import_model_t::notify_update() const
{
    // Without an installed callback nothing is told.
    if (update_callback)
        update_callback(true);
}

} // namespace dsq
