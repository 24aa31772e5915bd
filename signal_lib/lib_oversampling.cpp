/*
 * Raises the sample rate by an integer ratio in one of three fill styles, chosen by
 * deal_oversampling's type code. Each style empties the output first, reports and returns on a
 * ratio it refuses, and looks for a stop request at every input index. On a stop it empties the
 * output again. The zero-insert and offset styles size the output once and then write only the
 * samples that carry data. The hold style grows the output by appending.
 */
#include "lib_oversampling.h"

#include "lib_common_signal_process.h"
#include "lib_report.h"
#include "lib_stop_request.h"

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_oversampling_t";
} // namespace

void lib_oversampling_t::deal_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                           lib_iq_data_arr_t& output, int type)
{
    switch (type) {
    case k_oversampling_insert_zero:
        _deal_insert_zero_oversampling(input, ratio, output);
        break;
    case k_oversampling_sample_hold:
        _deal_holder_oversampling(input, ratio, output);
        break;
    case k_oversampling_offset:
        deal_offset_oversampling(input, ratio, output);
        break;
    // An unknown type reports nothing and leaves output as it was, not even cleared.
    default:
        break;
    }
}

void lib_oversampling_t::_deal_insert_zero_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                                        lib_iq_data_arr_t& output)
{
    output.clear();
    if (ratio == 0) {
        report(k_class, "_deal_insert_zero_oversampling", "Oversample Rate must be positive!");
        return;
    }
    // output was emptied first, so every sample the loop does not write is one that this sizing
    // added.
    if (!lib_common_signal_process_t::resize_unless_stopped(output, input.size() * std::size_t(ratio)))
        return;
    for (std::size_t n = 0; n < input.size(); ++n) {
        if (stop_requested_at(n)) {
            output.clear();
            return;
        }
        // With ratio 3, input sample 2 goes to output 6; outputs 7 and 8 are not written.
        output[n * ratio] = input[n];
    }
}

void lib_oversampling_t::_deal_holder_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                                   lib_iq_data_arr_t& output)
{
    output.clear();
    if (ratio == 0) {
        report(k_class, "_deal_holder_oversampling", "Oversample Rate must be positive!");
        return;
    }
    output.reserve(input.size() * std::size_t(ratio));
    for (std::size_t n = 0; n < input.size(); ++n) {
        if (stop_requested_at(n)) {
            output.clear();
            return;
        }
        // With ratio 3, input [a, b] becomes a a a b b b; the reserve keeps the appends from
        // reallocating.
        output.insert(output.end(), ratio, input[n]);
    }
}

void lib_oversampling_t::deal_offset_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                                  lib_iq_data_arr_t& output)
{
    output.clear();
    // Q goes ratio / 2 samples after I, which is a whole sample only for an even ratio; ratio 4
    // puts it 2 samples later.
    if (ratio == 0 || ratio % 2 != 0) {
        report(k_class, "deal_offset_oversampling",
               "Oversampling Ratio must be positive and even! But current value = ", ratio);
        return;
    }
    if (!lib_common_signal_process_t::resize_unless_stopped(output, input.size() * std::size_t(ratio)))
        return;
    const std::size_t half = ratio / 2;
    for (std::size_t n = 0; n < input.size(); ++n) {
        if (stop_requested_at(n)) {
            output.clear();
            return;
        }
        // With ratio 4, input sample 1 gives (I, 0) at output 4 and (0, Q) at output 6; outputs 5
        // and 7 are not written.
        output[n * ratio] = {input[n].real(), 0.0};
        output[n * ratio + half] = {0.0, input[n].imag()};
    }
}

} // namespace common_lib
} // namespace dsq
