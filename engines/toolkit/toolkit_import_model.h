#pragma once
// The model behind the waveform-import toolkit: the settings of one import (source file and how to
// read it, sample rate, oversampling ratio, name, mirroring), what was learned from the source file,
// and the IQ waveform built from it on request.
#include "engines/bluetooth/bounded_value.h"
#include "signal_lib/lib_types.h"
#include "toolkit_mat_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dsq {

// What reading a chosen source file learned: made on any thread from the model's settings
// (read_source_file), then taken by the model on its own thread (adopt_source_read), so that a
// large file is read beside whoever shows the model.
struct toolkit_source_read_t {
    int32 source_type = 0;  // which reader ran (toolkit_import_model_t::k_source_mat or _ascii)
    std::string path;
    bool ok = false;
    // The thread's stop request ended the reading: adopting it changes nothing.
    bool stopped = false;
    // A MAT file's variables; once adopted, the variables it replaced (theirs to free).
    std::vector<toolkit_mat_variable_t> mat_variables;
    // A text file's samples kept, and the lines it dropped; or the variables of a MAT file that
    // were skipped or cut short.
    uint32 ascii_sample_count = 0;
    std::string warning;
    // Why the file gives nothing, in plain words, or "".
    std::string error;
};

class toolkit_import_model_t {
public:
    using update_callback_t = std::function<void(bool)>;
    using progress_callback_t = std::function<void(int)>;

    static constexpr int32 k_source_mat = 0;
    static constexpr int32 k_source_ascii = 1;

    toolkit_import_model_t();

    // The most memory a build holds at once per output sample (measured with
    // bench_generation_memory: 69, a text source at ratio 1 with its columns, the larger of heap
    // and resident-set peak; a quarter more): a build beyond the memory available is refused
    // before it allocates.
    static constexpr std::uint64_t k_peak_bytes_per_sample = 88;

    fp64 get_waveform_length() const { return waveform_length; }
    uint32 get_number_of_points() const { return number_of_points; }
    uint32 get_total_sample_points() const { return total_sample_points; }
    std::string get_mat_file_path() const { return mat_file_path; }
    std::string get_ascii_file_path() const { return ascii_file_path; }
    std::string get_q_source_file_path() const { return q_source_file_path; }
    int32 get_source_file_type() const { return source_file_type.value; }
    fp64 get_sample_rate() const { return sample_rate.value; }
    uint32 get_i_data_index() const { return i_data_index; }
    uint32 get_q_data_index() const { return q_data_index; }
    bool get_separate_q_file_enable() const { return separate_q_file_enable; }
    bool get_hexadecimal_enable() const { return hexadecimal_enable; }
    bool get_little_endian_enable() const { return little_endian_enable; }
    bool get_unsigned_number_enable() const { return unsigned_number_enable; }
    bool get_swap_iq_enable() const { return swap_iq_enable; }
    std::string get_waveform_name() const { return waveform_name; }
    bool get_mirror_spectrum_enable() const { return mirror_spectrum_enable; }
    uint32 get_oversampling_ratio() const { return oversampling_ratio.value; }

    // Variables of the MAT file last loaded; an index not below the count gives "", 0 or {}.
    uint32 get_mat_variable_count() const;
    std::string get_mat_variable_name(uint32 i) const;
    fp64 get_mat_variable_size(uint32 i) const;
    std::vector<int32> get_mat_variable_dimensions(uint32 i) const;

    void set_source_file_type(int32 type);
    void set_sample_rate(fp64 rate);
    void set_oversampling_ratio(uint32 ratio);
    void set_i_data_index(uint32 index);
    void set_q_data_index(uint32 index);
    void set_separate_q_file_enable(bool enable);
    void set_hexadecimal_enable(bool enable);
    void set_little_endian_enable(bool enable);
    void set_unsigned_number_enable(bool enable);
    void set_swap_iq_enable(bool enable);
    void set_mirror_spectrum_enable(bool enable);
    // A path of its own drops the refusal kept for the one before.
    void set_mat_file_path(const std::string& path)
    {
        if (path != mat_file_path)
            mat_refusal.clear();
        mat_file_path = path;
    }
    // Why the MAT file the settings name gave no variables when its load was refused with nothing
    // imported before (a recalled state whose file is now damaged): the reader's refusal, naming
    // the file (with its damaged elements' lines); "" otherwise.
    const std::string& get_mat_refusal() const { return mat_refusal; }
    void set_ascii_file_path(const std::string& path) { ascii_file_path = path; }
    void store_q_source_file_path(const std::string& path) { q_source_file_path = path; }
    void set_waveform_name(const std::string& name) { waveform_name = name; }
    // Stores the path and notifies when the separate Q file is in use; always true.
    bool set_q_source_file_path(const std::string& path);
    void set_update_callback(update_callback_t callback) { update_callback = std::move(callback); }
    void set_progress_callback(progress_callback_t callback) { progress_callback = std::move(callback); }

    // Reads every variable of a MAT-5 file; I then selects the first variable and Q the second
    // (the first when there is one). False, with the reader's line, when it cannot be opened, is
    // not one or no variable holds values; the earlier import then stays as it was. Elements that
    // were skipped or cut short give get_import_warning, kept with the variables for every build.
    bool load_mat_file(const std::string& path);
    // Reads a text file as the current settings say (I alone when Q comes from its own file) and
    // counts the samples kept (its values are read again at every build). False, with the reason
    // in get_import_error, when it yields no sample; the earlier path and count then stay. Lines
    // dropped after the samples kept give get_import_warning.
    bool load_ascii_file(const std::string& path);
    // The reading of load_mat_file or load_ascii_file (by the current source type) without taking
    // its result: it only reads the settings, so it may run on another thread while they stay as
    // they are. It ends soon when the thread's stop request is raised (then `stopped`).
    toolkit_source_read_t read_source_file(const std::string& path) const;
    toolkit_source_read_t read_mat_file(const std::string& path) const;
    toolkit_source_read_t read_ascii_file(const std::string& path) const;
    // Takes what a reading learned as the load would have (read.ok), or keeps the earlier import
    // with the reading's messages; a stopped reading changes nothing. Read is left holding what
    // was replaced, for the caller to free where it likes.
    bool adopt_source_read(toolkit_source_read_t& read);
    void update_number_of_points();
    // Pairs I and Q, mirrors, interpolates by the ratio and normalises the peak to 1. On any
    // failure the waveform stays empty (see get_iq_data) and one line says why. A text file whose
    // reading stopped at a bad line builds from the samples before it, with a warning. When the
    // thread's stop request is raised meanwhile, the build ends soon, reports nothing and leaves
    // everything as it was before (the earlier samples, counts and messages).
    void build_iq_data();
    // The warning of the last load or build ("<file>, line <n>: <reason>; <k> samples kept.", or a
    // line "<file>, variable <n> "<name>": <what happened>." per damaged MAT element), or "".
    const std::string& get_import_warning() const { return import_warning; }
    // Why the last load or build gave no sample, in plain words, or "".
    const std::string& get_import_error() const { return import_error; }
    // A copy of the last built waveform; false, iq untouched, when there is none.
    bool get_iq_data(lib_iq_data_arr_t& iq) const;
    // The last built waveform without a copy (empty when there is none).
    const lib_iq_data_arr_t& get_iq_data_ref() const { return iq_data; }
    // The ".ARB" header of the built waveform (custom IQ protocol texts).
    std::string get_arb_file_header() const;
    void preset();
    void notify_update() const;

private:
    using column_t = std::vector<fp64>;
    void _get_mat_iq_columns(const column_t*& i_column, const column_t*& q_column) const;
    void _get_ascii_iq_columns(column_t& i_column, column_t& q_column);
    // The first n columns of a text file as the settings say, cut to the whole samples before a
    // bad line (with a line added to warning). False when the file could not be read at all.
    bool _read_ascii_columns(const std::string& path, int n, std::vector<column_t>& columns,
                             std::string& warning) const;
    bool _adopt_mat_read(toolkit_source_read_t& read);
    bool _adopt_ascii_read(toolkit_source_read_t& read);
    bool _check_columns(const column_t& i_column, const column_t& q_column);
    bool _resample_iq_data(const lib_iq_data_arr_t& samples);
    // Keeps "The waveform could not be generated: " and the reason as the import error; false.
    bool _fail_build(const std::string& reason);
    // What a build replaces, kept aside while it runs.
    struct earlier_build_t {
        lib_iq_data_arr_t samples;
        std::string warning;
        std::string error;
    };
    // The steps of build_iq_data from the source's columns to the normalised samples; false on a
    // failure (reported) or a stop.
    bool _build_from_source();
    // The limits checked, I and Q paired (swapped and mirrored as set) into samples.
    bool _pair_columns(const column_t& i_column, const column_t& q_column, lib_iq_data_arr_t& samples);
    void _set_flag(bool& flag, bool enable);

    bounded_value_t<int32> source_file_type{k_source_mat, k_source_ascii, k_source_mat, k_source_mat};
    bounded_value_t<fp64> sample_rate{100.0, 2e8, 1e8, 1e8};
    fp64 waveform_length = 0;
    uint32 ascii_sample_count = 0;
    uint32 number_of_points = 0;
    uint32 total_sample_points = 0;
    lib_iq_data_arr_t iq_data;
    std::string mat_file_path;
    std::vector<toolkit_mat_variable_t> mat_variables;
    // What the MAT file of mat_variables skipped or cut short, said at every build from them.
    std::string mat_warning;
    std::string mat_refusal;
    uint32 i_data_index = 0;
    uint32 q_data_index = 0;
    std::string ascii_file_path;
    bool separate_q_file_enable = false;
    std::string q_source_file_path;
    bool hexadecimal_enable = false;
    bool little_endian_enable = false;
    bool unsigned_number_enable = false;
    bool swap_iq_enable = false;
    std::string waveform_name = "tmp";
    bool mirror_spectrum_enable = false;
    bounded_value_t<uint32> oversampling_ratio{1, 10, 1, 1};
    std::string import_warning;
    std::string import_error;
    update_callback_t update_callback;
    progress_callback_t progress_callback;
};

} // namespace dsq
