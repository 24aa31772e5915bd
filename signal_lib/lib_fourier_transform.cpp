#include "lib_fourier_transform.h"

#include "lib_common_signal_process.h"
#include "lib_fft_plan_manager.h"
#include "lib_fftw_plan_multi_thread.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_window_function.h"
#include "plib.h"

#include <algorithm>
#include <limits>

namespace dsq {
namespace common_lib {

namespace {
constexpr uint32 k_spectrum_min_length = 4;
} // namespace

uint32 lib_fourier_transform_t::_transform_length(std::size_t input_length, uint32 requested)
{
    // An input beyond 32 bits maps to the largest length, which the engine then refuses as
    // shorter than its input.
    const uint32 input = static_cast<uint32>(
        std::min<std::size_t>(input_length, std::numeric_limits<uint32>::max()));
    return requested < input ? input : requested;
}

bool lib_fourier_transform_t::deal_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length)
{
    return lib_fft_plan_manager_t::get_instance().deal_transform(_transform_length(input.size(), length),
                                                                 input, output, false);
}

bool lib_fourier_transform_t::deal_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length)
{
    return lib_fft_plan_manager_t::get_instance().deal_transform(_transform_length(input.size(), length),
                                                                 input, output, true);
}

bool lib_fourier_transform_t::deal_multi_thread_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                    int thread_count, uint32 length)
{
    if (thread_count <= 0) {
        report_line("lib_fourier_transform_t::deal_multi_thread_fft Report : Illegal Thread Number!");
        return false;
    }
    return _deal_multi_thread(input, output, thread_count, length, false);
}

bool lib_fourier_transform_t::deal_multi_thread_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                     int thread_count, uint32 length)
{
    if (thread_count <= 0) {
        report_line("lib_fourier_transform_t::deal_multi_thread_ifft Report : Illegal Thread Number!");
        return false;
    }
    return _deal_multi_thread(input, output, thread_count, length, true);
}

bool lib_fourier_transform_t::_deal_multi_thread(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                 int thread_count, uint32 length, bool backward)
{
    lib_fftw_plan_multi_thread_t& engine = lib_fftw_plan_multi_thread_t::get_instance();
    engine.set_thread_number(thread_count);
    const bool done = engine.deal_transform(_transform_length(input.size(), length), input, output, backward);
    engine.reset_thread_number();
    return done;
}

void lib_fourier_transform_t::fft_shift(lib_iq_data_arr_t& data)
{
    const std::size_t half = (data.size() + 1) / 2;
    std::rotate(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(half), data.end());
}

void lib_fourier_transform_t::get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                           bool normalize, int window_type)
{
    lib_iq_data_arr_t padded;
    get_spectrum(input, output, normalize, window_type, padded);
}

bool lib_fourier_transform_t::get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                           bool normalize, int window_type, lib_iq_data_arr_t& padded)
{
    const uint32 length = plib_t::get_pow2_multiple(static_cast<uint32>(input.size()), k_spectrum_min_length);
    // Room for the padding up front: the copy is made once, not again when it grows.
    padded.reserve(std::max<std::size_t>(length, input.size()));
    padded.assign(input.begin(), input.end());
    lib_window_function_t::apply_window_functon(padded, window_type);
    lib_common_signal_process_t::pad_array_zero(padded, static_cast<int>(length));
    if (!deal_fft(padded, output, length)) {
        return false; // the engine has reported; the output stays as it was
    }
    fft_shift(output);
    if (normalize) {
        lib_normalization_t::amplitude_max_normalize(output);
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
