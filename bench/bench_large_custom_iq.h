#pragma once
// For the window benchmarks that time the window during a large Custom IQ generation: the page set
// up for about a given number of samples.
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <algorithm>

// 16QAM frames at oversampling 3 with a root raised cosine filter, about samples samples.
inline void make_large(ui_custom_iq_page_t& page, double samples)
{
    dsq::custom_iq_t& engine = *page.get_custom_iq_cfg()->get_engine();
    const double oversampling = 3;
    const double frames = std::min(300.0, std::max(1.0, samples / (100000 * oversampling)));
    engine.set_symbol_length(dsq::uint32(samples / (frames * oversampling)));
    engine.set_waveform_frame_number(dsq::uint32(frames));
    engine.set_filter_type(dsq::custom_iq_t::k_filter_root_cosine);
    engine.set_oversampling(dsq::uint32(oversampling));
}
