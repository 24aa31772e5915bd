// Preparing the previews of a waveform, as a page's job does, stopped at any of its looks gives
// nothing: no curve, no spectrum, no report.
#include "signal_lib/lib_fourier_transform.h"
#include "stop_test_support.h"
#include "test_support.h"
#include "ui_fft_spectrum_view.h"
#include "ui_iq_waveform_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>

namespace {

dsq::lib_iq_data_arr_t waveform(std::size_t count)
{
    dsq::lib_iq_data_arr_t iq(count);
    for (std::size_t n = 0; n < count; ++n)
        iq[n] = {0.7 * std::cos(0.3 * double(n)), std::sin(0.011 * double(n * n % 9973))};
    return iq;
}

// Whether two curves hold the same samples, bit for bit, over the same axis and bounds.
bool same_curve(const std::shared_ptr<const vchart_curve_data_t>& a, const std::shared_ptr<const vchart_curve_data_t>& b)
{
    if (!a || !b || a->size() != b->size() || a->axis().scale != b->axis().scale ||
        a->axis().divisor != b->axis().divisor || a->axis().offset != b->axis().offset)
        return false;
    return std::memcmp(a->data(), b->data(), a->size() * sizeof(double)) == 0 && a->y_bounds() == b->y_bounds();
}

// Both previews, in the order the page's job prepares them.
struct previews_t {
    ui_fft_spectrum_view_t::prepared_t spectrum;
    ui_iq_waveform_view_t::prepared_t iq;

    bool empty() const { return !spectrum.levels && !iq.i && !iq.q; }
    bool whole() const { return spectrum.levels && iq.i && iq.q; }
};

previews_t prepare(const dsq::lib_iq_data_arr_t& iq, ui_fft_spectrum_view_t::prepared_t recycled = {})
{
    previews_t previews;
    previews.spectrum =
        ui_fft_spectrum_view_t::prepare_fft_wave(iq, 1e-3, dsq::uint32(iq.size()), std::move(recycled));
    previews.iq = ui_iq_waveform_view_t::prepare_iq_wave(iq);
    return previews;
}

// While one lives, spectra from that length on are transformed in four steps.
class four_step_length_t {
public:
    explicit four_step_length_t(dsq::uint32 n) { dsq::common_lib::lib_fourier_transform_t::set_four_step_length(n); }
    ~four_step_length_t() { dsq::common_lib::lib_fourier_transform_t::set_four_step_length(0); }
    four_step_length_t(const four_step_length_t&) = delete;
    four_step_length_t& operator=(const four_step_length_t&) = delete;
};

// Stopped before its start a preparation gives nothing; stopped at its first look, at looks spread
// over it or at its last, it never gives all of its previews, and each that it gives is whole (the
// job drops them all). It says nothing, and the next one is a fresh one.
TEST(PreviewStop, StoppedPreparationGivesNothingAndTheNextIsAFreshOne)
{
    // Sizes below and above the ones that the passes spread over threads; the largest in four
    // steps, which stop between their batches as the passes do.
    const std::size_t large = (std::size_t(1) << 19) + 1;
    const four_step_length_t four_steps{dsq::uint32(1) << 20};
    for (const std::size_t count : {std::size_t(1000), std::size_t(300000), large}) {
        SCOPED_TRACE(count);
        const dsq::lib_iq_data_arr_t iq = waveform(count);
        previews_t earlier;
        previews_t stopped;
        const auto work = [&] {
            // The earlier spectrum's array is handed over, as the page recycles it.
            stopped = prepare(iq, std::move(earlier.spectrum));
            return stopped.whole();
        };
        const previews_t fresh = prepare(iq);
        earlier = prepare(iq);
        const stopped_run_t full = run_counting_looks(work);
        ASSERT_TRUE(full.result);
        // A look at least every block of samples of each curve and of the spectrum.
        EXPECT_GE(full.looks, 3 * (count >> 16));
        for (const std::uint64_t look : stop_looks(full.looks, 5)) {
            SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
            earlier = prepare(iq);
            ASSERT_TRUE(earlier.spectrum.levels);
            const stopped_run_t run = run_with_stop_at_look(work, look);
            EXPECT_TRUE(stopped_quietly(run));
            if (look == 0) {
                EXPECT_TRUE(stopped.empty());
            }

            const previews_t again = prepare(iq);
            EXPECT_TRUE(!stopped.spectrum.levels || same_curve(stopped.spectrum.levels, fresh.spectrum.levels));
            EXPECT_TRUE(!stopped.iq.i || same_curve(stopped.iq.i, fresh.iq.i));
            EXPECT_TRUE(!stopped.iq.q || same_curve(stopped.iq.q, fresh.iq.q));
            EXPECT_TRUE(same_curve(again.spectrum.levels, fresh.spectrum.levels));
            EXPECT_TRUE(same_curve(again.iq.i, fresh.iq.i));
            EXPECT_TRUE(same_curve(again.iq.q, fresh.iq.q));
        }
    }
}

} // namespace
