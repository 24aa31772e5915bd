#pragma once
// Setting up BR/EDR generators the way a user would, for the generation suites.
#include "bluetooth_br_edr_waveform.h"
#include "br_edr_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace br_edr_test {

using waveform_t = dsq::bluetooth_br_edr_waveform_t;
using plan_t = dsq::br_edr_payload_setting_t;

// Distribution first (a switch to multiple packets restores the largest payload), then source
// and continuity, then the stream length when one is given.
// On a generator or on a configuration, which has the same setters.
template <typename params_t>
void set_plan(params_t& w, int distribution, int source, bool continuous, long long length = -1)
{
    plan_t request = w.get_payload_setting();
    request.payload_distribution = distribution;
    w.set_payload_setting(request);
    request = w.get_payload_setting();
    request.payload_data_type = source;
    request.payload_continuous = continuous;
    w.set_payload_setting(request);
    if (length >= 0) {
        request = w.get_payload_setting();
        request.payload_length = dsq::uint32(length);
        w.set_payload_setting(request);
    }
}

// Only the listed dirty-transmitter sets enabled.
inline void enable_dirty_sets(waveform_t& w, const std::vector<int>& enabled)
{
    auto sets = w.get_dirty_transmitter_params();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        sets[i].state = false;
        for (const int e : enabled)
            if (std::size_t(e) == i)
                sets[i].state = true;
    }
    w.set_dirty_transmitter_params(sets);
    w.set_dirty_transmitter_state(true);
}

inline dsq::br_edr_payload_segment_t first_cursor(const waveform_t& w)
{
    return {0, std::uint16_t(w.get_user_payload_length() * 8u)};
}

inline dsq::lib_iq_data_arr_t generate(waveform_t& w)
{
    dsq::lib_iq_data_arr_t iq;
    EXPECT_TRUE(w.get_iq_data(iq));
    return iq;
}

} // namespace br_edr_test
