#pragma once
// While one lives, the FFT engine fails every transform of the chosen directions (as when its
// buffers cannot be allocated): the way a test makes a convolution, a filter or a spreading step
// fail inside a generation.
#include "signal_lib/lib_fft_plan_manager.h"

namespace brimvale_test {

class failing_transforms_t {
public:
    failing_transforms_t(bool forward, bool backward)
    {
        dsq::common_lib::lib_fft_plan_manager_t::set_failing_transforms(forward, backward);
    }
    ~failing_transforms_t() { dsq::common_lib::lib_fft_plan_manager_t::set_failing_transforms(false, false); }
    failing_transforms_t(const failing_transforms_t&) = delete;
    failing_transforms_t& operator=(const failing_transforms_t&) = delete;
};

} // namespace brimvale_test
