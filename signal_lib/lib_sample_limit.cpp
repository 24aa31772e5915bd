#include "lib_sample_limit.h"

#include <algorithm>
#include <unistd.h>

namespace dsq {

std::uint64_t max_waveform_samples()
{
    static const std::uint64_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page_size = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || page_size <= 0)
            return k_arb_max_samples;
        const std::uint64_t memory = std::uint64_t(pages) * std::uint64_t(page_size);
        return std::min(k_arb_max_samples, memory / k_generation_bytes_per_sample);
    }();
    return limit;
}

bool is_within_sample_limit(std::uint64_t count)
{
    return count <= max_waveform_samples();
}

} // namespace dsq
