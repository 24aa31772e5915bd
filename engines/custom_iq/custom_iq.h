#pragma once
// The custom IQ model: every parameter of a custom IQ waveform (basic settings, data source,
// modulation in five families, filter), each numeric one kept inside bounds that depend on the
// others, the values derived from them, and the generation of the IQ samples. The page edits it
// through the setters and learns of every change through the signals and the change callback.
#include "custom_iq_config.h"
#include "custom_iq_param.h"
#include "custom_iq_values.h"
#include "lib_frequency_segment_generator.h"
#include "signal_lib/lib_iq_waveform.h"
#include "signal_lib/lib_multitone_generator.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace dsq {

class custom_iq_t : public QObject {
    Q_OBJECT

public:
    using update_callback_t = std::function<void(bool)>;
    using error_callback_t = std::function<void()>;

    // Why the last generation produced no samples.
    enum class failure_kind_t { none, too_large, other };
    struct failure_t {
        failure_kind_t kind = failure_kind_t::none;
        std::string text; // the reported message, empty when kind is none
    };

    // Modulation families ("modulationType").
    enum : int32 {
        k_mode_apsk_qam = 0,
        k_mode_mfsk = 1,
        k_mode_multitone = 2,
        k_mode_custom = 3,
        k_mode_lfm = 4,
    };
    // Filter types ("filterType").
    enum : int32 {
        k_filter_none = 0,
        k_filter_raised_cosine = 1,
        k_filter_root_cosine = 2,
        k_filter_gaussian = 3,
        k_filter_half_sine = 4,
    };
    // LFM sweep shapes ("lfmSweepType").
    enum : int32 { k_sweep_triangle = 0, k_sweep_up = 1, k_sweep_down = 2 };
    // Configuration constellation codes the rules single out.
    static constexpr int32 k_code_oqpsk = 4;
    static constexpr int32 k_code_msk = 27;
    static constexpr int32 k_code_custom = 32;
    // An LFM waveform of more samples is refused before it is generated.
    static constexpr fp64 k_lfm_max_samples = 3.2e7;
    // The most memory a generation holds at once per output sample, over the families (measured
    // with bench_generation_memory: 29 for 16QAM at ratio 2, the larger of heap and resident-set
    // peak; about a third more); a generation beyond the memory available is refused before it
    // allocates.
    static constexpr std::uint64_t k_peak_bytes_per_sample = 40;

    custom_iq_t();
    ~custom_iq_t() override;
    custom_iq_t(const custom_iq_t&) = delete;
    custom_iq_t& operator=(const custom_iq_t&) = delete;

    // Callbacks survive presets; an empty callback is skipped.
    void set_update_callback(update_callback_t callback);
    void set_error_callback(error_callback_t callback);
    void update_ui();

    // Every parameter to its default through the setters, then a generation.
    void preset();
    // Snapshot of the parameters, then update_waveform. Calls the change callback with false.
    void generate_waveform();
    // Generation by family. On a refusal or failure the samples stay empty, the error callback is
    // called and sig_update_waveform_data is not emitted. Asked to stop (the thread's stop
    // request), it ends soon with the samples empty, calls nothing back, emits nothing and records
    // no failure.
    void update_waveform(custom_iq_config_t record);
    void update_waveform_data();
    // Debug writer: "I,Q" lines into "../../iq_data".
    void dump_iq_data(const lib_iq_data_arr_t& iq) const;

    // Basic settings and data source.
    void set_waveform_name(const std::string& name);
    void set_waveform_frame_number(uint32 frames);
    void set_mirror_spectrum_enable(bool enable);
    void set_data_source_type(int32 type);
    void set_symbol_length(uint32 symbols);
    void set_symbol_rate(std::uint64_t rate);
    void set_custom_bits(const std::string& bits);

    // Modulation families, constellations and FSK.
    void set_modulation_type(int32 mode);
    void set_apsk_qam_modulation(int32 code);
    void set_gray_enable(bool enable);
    void set_mfsk_modulation(int32 code);
    void set_fsk_deviation(fp64 deviation);
    void set_custom_constellation_data(const lib_constellation_map_t& map);
    void set_custom_constellation_name(const std::string& name);
    void set_show_constellation_symbol(bool show);

    // Multitone.
    void set_multitone_mode(bool band);
    void set_multitone_sample_rate(fp64 rate);
    void set_multitone_freq_spacing(fp64 spacing);
    void set_multitone_start_freq(fp64 frequency);
    void set_multitone_stop_freq(fp64 frequency);
    void set_multitone_number(uint32 tones);
    void set_multitone_single_side(bool enable);
    void set_multitone_notch_enable(bool enable);
    void set_multitone_notch_start_freq(fp64 frequency);
    void set_multitone_notch_stop_freq(fp64 frequency);

    // LFM.
    void set_lfm_mode(bool segments);
    void set_lfm_sample_rate(fp64 rate);
    void set_lfm_sweep_time(fp64 seconds);
    void set_lfm_band_width(fp64 band_width);
    void set_lfm_freq_offset(fp64 offset);
    void set_lfm_sweep_type(int32 type);
    void set_lfm_segments(uint32 count);
    // which 0: the start frequency of segment index, any other value its stop frequency.
    void set_lfm_segment_frequency(uint32 index, fp64 frequency, int32 which);
    void set_lfm_segment_duration(uint32 index, fp64 duration);
    void set_lfm_sweep_data(const std::vector<lfm_sweep_segment_t>& segments);

    // Filter and oversampling.
    void set_filter_type(int32 type);
    void set_filter_alpha(fp64 alpha);
    void set_filter_length(uint32 symbols);
    void set_oversampling(uint32 ratio);

    // Getters: the current value, nothing changes.
    const lib_iq_data_arr_t& get_iq_data() const { return iq_data_; }
    // The outcome of the last generation: kind none after a success (or before any generation).
    const failure_t& get_last_failure() const { return last_failure_; }
    // Rate and RMS of the stored samples (0 while there are none).
    fp64 get_iq_sample_rate() const { return iq_sample_rate_; }
    fp64 get_iq_rms() const { return iq_rms_; }
    std::uint64_t get_total_sample_points() const;
    fp64 get_waveform_length() const { return waveform_length_; }
    std::string get_waveform_name() const { return waveform_name_; }
    uint32 get_waveform_frame_number() const { return frame_number_.value; }
    std::pair<uint32, uint32> get_waveform_frame_number_range() const { return range(frame_number_); }
    bool get_mirror_spectrum_enable() const { return mirror_spectrum_; }
    int32 get_data_source_type() const { return data_source_type_; }
    std::string get_custom_bits() const { return custom_bits_; }
    uint32 get_symbol_length() const { return symbol_length_.value; }
    std::pair<uint32, uint32> get_symbol_length_range() const { return range(symbol_length_); }
    std::uint64_t get_symbol_rate() const { return symbol_rate_.value; }
    std::pair<std::uint64_t, std::uint64_t> get_symbol_rate_range() const { return range(symbol_rate_); }
    uint32 get_bits_per_symbol() const { return uint32(bits_per_symbol_); }

    int32 get_modulation_type() const { return modulation_type_; }
    int32 get_apsk_qam_modulation() const { return apsk_qam_modulation_; }
    bool get_gray_enable() const { return gray_enable_; }
    int32 get_mfsk_modulation() const { return mfsk_modulation_; }
    fp64 get_fsk_deviation() const { return fsk_deviation_.value; }
    std::pair<fp64, fp64> get_fsk_deviation_range() const { return range(fsk_deviation_); }
    bool is_fsk_deviation_enabled() const { return fsk_deviation_.enabled; }
    const lib_constellation_map_t& get_fsk_deviation_map() const { return fsk_deviation_table_; }
    // The custom constellation in the Custom family, else the default map of the APSK/QAM code.
    const lib_constellation_map_t& get_constellation_data() const;
    const lib_constellation_map_t& get_custom_constellation() const { return custom_constellation_; }
    bool has_custom_constellation() const { return !custom_constellation_.empty(); }
    std::string get_custom_constellation_name() const { return custom_constellation_name_; }
    bool get_show_constellation_symbol() const { return show_constellation_symbol_; }
    std::string get_modulation_name() const;

    bool get_multitone_mode() const { return multitone_mode_; }
    fp64 get_multitone_sample_rate() const { return multitone_sample_rate_.value; }
    std::pair<fp64, fp64> get_multitone_sample_rate_range() const { return range(multitone_sample_rate_); }
    fp64 get_multitone_freq_spacing() const { return multitone_freq_spacing_.value; }
    std::pair<fp64, fp64> get_multitone_freq_spacing_range() const { return range(multitone_freq_spacing_); }
    fp64 get_multitone_start_freq() const { return multitone_start_freq_.value; }
    std::pair<fp64, fp64> get_multitone_start_freq_range() const { return range(multitone_start_freq_); }
    fp64 get_multitone_stop_freq() const { return multitone_stop_freq_.value; }
    std::pair<fp64, fp64> get_multitone_stop_freq_range() const { return range(multitone_stop_freq_); }
    uint32 get_multitone_number() const { return multitone_number_.value; }
    std::pair<uint32, uint32> get_multitone_number_range() const { return range(multitone_number_); }
    bool get_multitone_single_side() const { return multitone_single_side_; }
    bool get_multitone_notch_enable() const { return multitone_notch_enable_; }
    fp64 get_multitone_notch_start_freq() const { return notch_start_freq_.value; }
    std::pair<fp64, fp64> get_multitone_notch_start_freq_range() const { return range(notch_start_freq_); }
    fp64 get_multitone_notch_stop_freq() const { return notch_stop_freq_.value; }
    std::pair<fp64, fp64> get_multitone_notch_stop_freq_range() const { return range(notch_stop_freq_); }

    bool get_lfm_mode() const { return lfm_mode_; }
    fp64 get_lfm_sample_rate() const { return lfm_sample_rate_.value; }
    std::pair<fp64, fp64> get_lfm_sample_rate_range() const { return range(lfm_sample_rate_); }
    fp64 get_lfm_sweep_time() const { return lfm_sweep_time_.value; }
    std::pair<fp64, fp64> get_lfm_sweep_time_range() const { return range(lfm_sweep_time_); }
    fp64 get_lfm_band_width() const { return lfm_band_width_.value; }
    std::pair<fp64, fp64> get_lfm_band_width_range() const { return range(lfm_band_width_); }
    fp64 get_lfm_freq_offset() const { return lfm_freq_offset_.value; }
    std::pair<fp64, fp64> get_lfm_freq_offset_range() const { return range(lfm_freq_offset_); }
    int32 get_lfm_sweep_type() const { return lfm_sweep_type_; }
    uint32 get_lfm_segments() const { return lfm_segments_.value; }
    std::pair<uint32, uint32> get_lfm_segments_range() const { return range(lfm_segments_); }
    fp64 get_lfm_total_sweep_time() const { return lfm_total_time_.value; }
    const std::vector<lfm_sweep_segment_t>& get_lfm_segment_list() const { return lfm_sweep_data_; }
    // The segments a generation uses: the user's list in segment mode, else the derived sweep.
    std::vector<lfm_sweep_segment_t> get_lfm_sweep_data() const;

    int32 get_filter_type() const { return filter_type_; }
    fp64 get_filter_alpha() const { return filter_alpha_.value; }
    std::pair<fp64, fp64> get_filter_alpha_range() const { return range(filter_alpha_); }
    bool is_filter_alpha_enabled() const { return filter_alpha_.enabled; }
    uint32 get_filter_length() const { return filter_length_.value; }
    std::pair<uint32, uint32> get_filter_length_range() const { return range(filter_length_); }
    bool is_filter_length_enabled() const { return filter_length_.enabled; }
    uint32 get_oversampling() const { return oversampling_.value; }
    std::pair<uint32, uint32> get_oversampling_range() const { return range(oversampling_); }

    // Sample rate of the current parameters: multitone or LFM rate, else symbol rate x ratio.
    fp64 get_sample_rate() const;
    // The custom IQ part of the ".ARB" header, for the stored samples; also written to stdout.
    std::string get_arb_file_header() const;
    // The same text without the diagnostic line.
    std::string build_arb_file_header() const;

    // True when an LFM waveform of these settings may be generated: at most 3.2e7 samples and
    // within the shared sample limit.
    static bool is_lfm_sample_count_valid(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments);
    // Hands a rate and a segment list to the segment generator; false when it refuses them.
    bool set_lfm_generator_parameters(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments);

    // Every stored parameter, and their recall: the values that set bounds are applied first, so
    // each saved value comes back as it was; the derived values are recomputed.
    custom_iq_values_t get_values() const;
    void restore_values(const custom_iq_values_t& values);

signals:
    void sig_update_ui();
    void sig_update_constellation();
    void sig_update_waveform_data();
    void sig_update_fsk_dev_table_data();

private:
    template <typename value_t>
    static std::pair<value_t, value_t> range(const custom_iq_param_t<value_t>& param)
    {
        return {param.min, param.max};
    }
    // Steps 1 to 5 of the setter pattern; false when the requested value equals the stored one.
    template <typename value_t>
    bool _set_param(custom_iq_param_t<value_t>& param, value_t requested);
    template <typename value_t>
    bool _set_plain(value_t& stored, const value_t& requested);

    void _call_update_callback(bool changed);
    void _call_error_callback();
    bool _is_oqpsk() const;
    bool _is_msk() const;

    // Bound rules (custom_iq_rules.cpp).
    void _update_frame_number_bounds();
    void _update_waveform_length();
    uint32 _calc_multitone_fft_length() const;
    void _update_symbol_rate_bounds();
    void _update_fsk_deviation_bounds();
    void _update_fsk_dev_table();
    void _update_constellation_map();
    void _check_filter_type();
    void _update_bits_per_symbol();
    void _update_multitone_frequency_bounds();
    void _update_notch_start_bounds();
    void _update_notch_stop_bounds();
    void _update_lfm_band_width_bounds();
    void _update_lfm_total_time();
    void _resize_lfm_segments();
    void _reset_lfm_segments();
    void _update_filter_alpha_bounds();
    void _update_filter_length_bounds();
    void _update_oversampling_bounds();
    std::vector<lfm_sweep_segment_t> _generate_lfm_sweep_segments() const;
    static std::vector<fp64> _notched_tone_list(fp64 start, fp64 stop, uint32 tones, fp64 notch_start,
                                                fp64 notch_stop);

    // Recall helpers (custom_iq_rules.cpp).
    int32 _allowed_filter_type(int32 requested) const;
    void _restore_rates_and_filter(const custom_iq_values_t& values);
    void _restore_multitone_and_lfm(const custom_iq_values_t& values);

    // Generation (custom_iq_generation.cpp).
    custom_iq_config_t _build_generation_record() const;
    bool _generate_modulated_signal(const custom_iq_config_t& record);
    bool _set_multitone_config(const custom_iq_config_t& record);
    static common_lib::lib_multitone_generator_t _build_multitone_generator(const custom_iq_config_t& record);
    static std::uint64_t _expected_sample_count(const custom_iq_config_t& record);
    // Samples of a modulated waveform: the builder gives each symbol `oversampling` samples.
    static std::uint64_t _modulated_sample_count(std::uint64_t symbols, uint32 oversampling);
    // What the LFM segment generator gives for the current rate and segments.
    std::uint64_t _lfm_sample_count() const;
    bool _generate_by_family(const custom_iq_config_t& record, fp64& sample_rate);
    void _fail_generation(const char* message, failure_kind_t kind = failure_kind_t::other);
    // No samples, rate or RMS.
    void _clear_result();

    lib_iq_data_arr_t iq_data_;
    fp64 iq_sample_rate_ = 0.0;
    fp64 iq_rms_ = 0.0;
    common_lib::lib_iq_waveform_t iq_waveform_;
    common_lib::lib_multitone_generator_t multitone_generator_;
    common_lib::lib_frequency_segment_generator_t segment_generator_;

    std::string waveform_name_;
    custom_iq_param_t<uint32> frame_number_{1, 300, 1, true};
    bool mirror_spectrum_ = false;
    int32 data_source_type_ = 0;
    custom_iq_param_t<uint32> symbol_length_{100, 100000, 100, true};
    custom_iq_param_t<std::uint64_t> symbol_rate_{250, 4000000000ULL, 250, true};
    std::string custom_bits_;
    int32 bits_per_symbol_ = 1;
    fp64 waveform_length_ = 0.0;
    int32 modulation_type_ = k_mode_apsk_qam;
    int32 apsk_qam_modulation_ = 0;
    bool gray_enable_ = false;
    int32 mfsk_modulation_ = 26;
    custom_iq_param_t<fp64> fsk_deviation_{0.0, 400.0, 400.0, true};
    lib_constellation_map_t fsk_deviation_table_;
    bool multitone_mode_ = false;
    custom_iq_param_t<fp64> multitone_sample_rate_{500.0, 4e9, 1e7, true};
    custom_iq_param_t<fp64> multitone_freq_spacing_{0.0, 1e7 / 1.28, 5e6, true};
    custom_iq_param_t<fp64> multitone_start_freq_{0.0, 1e7 / 2.56, 2e6, true};
    custom_iq_param_t<fp64> multitone_stop_freq_{0.0, 1e7 / 2.56, 2e6, true};
    custom_iq_param_t<uint32> multitone_number_{1, 10000, 2, true};
    bool multitone_single_side_ = false;
    bool multitone_notch_enable_ = false;
    custom_iq_param_t<fp64> notch_start_freq_{0.0, 2e9, 0.0, true};
    custom_iq_param_t<fp64> notch_stop_freq_{0.0, 2e9, 0.0, true};
    lib_constellation_map_t constellation_map_;
    lib_constellation_map_t custom_constellation_;
    std::string custom_constellation_name_ = "NewCustom";
    bool show_constellation_symbol_ = false;
    bool lfm_mode_ = false;
    custom_iq_param_t<fp64> lfm_sample_rate_{500.0, 1.2e10, 1e8, true};
    custom_iq_param_t<fp64> lfm_sweep_time_{1e-8, 1.0, 0.001, true};
    custom_iq_param_t<fp64> lfm_band_width_{100.0, 1e8, 5e7, true};
    custom_iq_param_t<fp64> lfm_freq_offset_{-2.5e7, 2.5e7, 0.0, true};
    int32 lfm_sweep_type_ = k_sweep_triangle;
    custom_iq_param_t<uint32> lfm_segments_{1, 100, 3, true};
    custom_iq_param_t<fp64> lfm_total_time_{1e-8, 100.0, 1e-8, true};
    std::vector<lfm_sweep_segment_t> lfm_sweep_data_;
    int32 filter_type_ = k_filter_none;
    custom_iq_param_t<fp64> filter_alpha_{0.01, 1.0, 0.01, true};
    custom_iq_param_t<uint32> filter_length_{1, 2, 1, true};
    custom_iq_param_t<uint32> oversampling_{2, 32, 2, true};
    update_callback_t update_callback_;
    error_callback_t error_callback_;
    failure_t last_failure_;
    // The LFM sample count of the last rate and segments asked for: counting takes a pass over
    // the samples, and the count is shown after every edit. Asked from the page and its job.
    struct lfm_count_cache_t {
        fp64 sample_rate = 0.0;
        std::vector<lfm_sweep_segment_t> segments;
        std::uint64_t count = 0;
    };
    mutable std::mutex lfm_count_mutex_;
    mutable lfm_count_cache_t lfm_count_cache_;
};

} // namespace dsq
