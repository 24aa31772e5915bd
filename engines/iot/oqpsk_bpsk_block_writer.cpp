#include "oqpsk_bpsk_block_writer.h"

#include "signal_lib/lib_common_signal_process.h"
#include "iot_generation_common.h"
#include "lib_filter.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

using common_lib::lib_filter_t;

// The BPSK pulse spans 8 chips: a sample sums the taps over the 9 chips its phase 0 reaches.
constexpr std::size_t k_bpsk_span = oqpsk_bpsk_block_writer_t::k_raised_cosine_span;
constexpr std::size_t k_bpsk_window = k_bpsk_span + 1;
constexpr std::size_t k_bpsk_patterns = std::size_t(1) << k_bpsk_window;
// The first samples kept: the pulse's delay of half its span is dropped.
constexpr std::size_t k_bpsk_delay = k_bpsk_span / 2;

fp64 qpsk_level(unsigned chip)
{
    return chip ? k_qpsk_level : -k_qpsk_level;
}

// Appends the chips of word (c0 the top one of width) as 0 and 1.
void append_chips(std::uint32_t word, unsigned width, std::vector<std::int8_t>& chips)
{
    for (unsigned b = width; b-- > 0;)
        chips.push_back(std::int8_t((word >> b) & 1u));
}

} // namespace

bool oqpsk_bpsk_block_writer_t::write_oqpsk(const std::vector<std::uint8_t>& ppdu, const std::uint32_t* words,
                                            unsigned width, uint32 ratio, bool circular, std::size_t idle_samples,
                                            lib_iq_data_arr_t& out)
{
    if (ratio == 0 || ppdu.empty())
        return false;
    chips_.clear();
    chips_.reserve(ppdu.size() * 2 * width);
    for (const std::uint8_t octet : ppdu) {
        append_chips(words[octet & 0x0Fu], width, chips_);
        append_chips(words[octet >> 4], width, chips_);
    }
    const std::size_t s = 2 * std::size_t(ratio);
    const std::size_t r = ratio;
    if (ratio != blocks_ratio_ && !build_oqpsk_blocks(ratio))
        return false;
    const std::vector<std::complex<fp64>>& blocks = blocks_;
    const std::size_t points = chips_.size() / 2;
    const std::size_t start = out.size();
    out.resize(start + points * s + (circular ? 0 : r));
    std::complex<fp64>* dst = out.data() + start;
    unsigned previous_q = chips_[2 * points - 1];
    for (std::size_t m = 0; m < points; ++m) {
        const unsigned b = unsigned(chips_[2 * m]) | unsigned(chips_[2 * m + 1]) << 1 | previous_q << 2;
        std::memcpy(static_cast<void*>(dst + m * s), &blocks[b * s], s * sizeof(blocks[0]));
        previous_q = chips_[2 * m + 1];
    }
    const fp64 d = blocks_peak_;
    if (!circular) {
        // Zeros lead Q; the last Q chip's tail follows the frame with I at zero.
        for (std::size_t j = 0; j < r; ++j) {
            dst[j] = {dst[j].real(), 0.0 / d};
            dst[points * s + j] = {0.0 / d, qpsk_level(previous_q) * arch_[j + r] / d};
        }
    }
    return lib_common_signal_process_t::append_zeros_unless_stopped(out, idle_samples);
}

bool oqpsk_bpsk_block_writer_t::build_oqpsk_blocks(uint32 ratio)
{
    const std::size_t s = 2 * std::size_t(ratio);
    const std::size_t r = ratio;
    lib_iq_data_arr_t arch;
    lib_filter_t::_half_sine_filter(uint32(s), arch, false);
    if (stop_requested()) // the pulse may be cut short: nothing is kept
        return false;
    arch_.clear();
    fp64 peak_tap = 0.0;
    for (const auto& tap : arch) {
        arch_.push_back(tap.real());
        peak_tap = std::max(peak_tap, tap.real());
    }
    // Every chip carries every tap, so the frame's largest |I| or |Q| is the level times the top tap.
    const fp64 d = k_qpsk_level * peak_tap;
    // Block b: I chip bit 0, Q chip bit 1, the previous Q chip bit 2.
    blocks_.resize(8 * s);
    for (unsigned b = 0; b < 8; ++b)
        for (std::size_t j = 0; j < s; ++j) {
            const fp64 i = qpsk_level(b & 1u) * arch_[j] / d;
            const fp64 q = j >= r ? qpsk_level((b >> 1) & 1u) * arch_[j - r] / d
                                  : qpsk_level((b >> 2) & 1u) * arch_[j + r] / d;
            blocks_[b * s + j] = {i, q};
        }
    blocks_peak_ = d;
    blocks_ratio_ = ratio;
    return true;
}

bool oqpsk_bpsk_block_writer_t::build_bpsk_table(uint32 ratio)
{
    lib_iq_data_arr_t taps;
    lib_filter_t::_raised_consine_filter(k_bpsk_roll_off, k_bpsk_span, ratio, taps, false);
    if (stop_requested()) // the pulse may be cut short: nothing is kept
        return false;
    taps_.clear();
    for (const auto& tap : taps)
        taps_.push_back(tap.real());
    table_.assign(k_bpsk_patterns * ratio, 0.0);
    pattern_peak_.assign(k_bpsk_patterns, 0.0);
    for (std::size_t p = 0; p < k_bpsk_patterns; ++p)
        for (std::size_t r = 0; r < ratio; ++r) {
            // The interpolator's sum: tap r + l R on chip m - l, l from 0.
            fp64 sum = 0.0;
            for (std::size_t l = 0; r + l * ratio < taps_.size(); ++l)
                sum += taps_[r + l * ratio] * ((p >> l) & 1u ? 1.0 : -1.0);
            table_[p * ratio + r] = sum;
            pattern_peak_[p] = std::max(pattern_peak_[p], std::fabs(sum));
        }
    table_ratio_ = ratio;
    scaled_peak_ = 0.0;
    return true;
}

// Sample r of chip m by the interpolator's sum, chips outside the frame zero.
fp64 oqpsk_bpsk_block_writer_t::bpsk_sum(std::ptrdiff_t m, std::size_t r) const
{
    const std::size_t ratio = table_ratio_;
    const std::ptrdiff_t n = std::ptrdiff_t(chips_.size());
    fp64 sum = 0.0;
    for (std::size_t l = 0; r + l * ratio < taps_.size(); ++l) {
        const std::ptrdiff_t k = m - std::ptrdiff_t(l);
        sum += taps_[r + l * ratio] * (k >= 0 && k < n ? fp64(chips_[std::size_t(k)]) : 0.0);
    }
    return sum;
}

template <typename visit_t>
void oqpsk_bpsk_block_writer_t::visit_bpsk_edges(visit_t visit) const
{
    // The samples kept are those of chips 4 .. n + 3; where the pulse reaches past the frame the
    // sum is taken directly.
    const std::size_t n = chips_.size();
    const std::size_t ratio = table_ratio_;
    for (std::size_t m = k_bpsk_delay; m < std::min(n, k_bpsk_span); ++m)
        for (std::size_t r = 0; r < ratio; ++r)
            visit(m, r, bpsk_sum(std::ptrdiff_t(m), r));
    for (std::size_t m = std::max(n, k_bpsk_delay); m < n + k_bpsk_delay; ++m)
        for (std::size_t r = 0; r < ratio; ++r)
            visit(m, r, bpsk_sum(std::ptrdiff_t(m), r));
}

template <typename visit_t>
void oqpsk_bpsk_block_writer_t::visit_bpsk_patterns(visit_t visit) const
{
    // Chips 8 .. n - 1: their 9-chip window lies in the frame, bit l the chip l before.
    const std::size_t n = chips_.size();
    if (n <= k_bpsk_span)
        return;
    std::size_t p = 0;
    for (std::size_t l = 0; l < k_bpsk_window; ++l)
        p |= std::size_t(chips_[k_bpsk_span - l] > 0) << l;
    for (std::size_t m = k_bpsk_span; m < n; ++m) {
        if (m > k_bpsk_span)
            p = ((p << 1) | std::size_t(chips_[m] > 0)) & (k_bpsk_patterns - 1);
        visit(m, p);
    }
}

bool oqpsk_bpsk_block_writer_t::write_bpsk(const std::vector<std::uint8_t>& encoded, const std::uint32_t* words,
                                           uint32 ratio, std::size_t idle_samples, lib_iq_data_arr_t& out)
{
    if (ratio == 0 || encoded.empty())
        return false;
    if (ratio != table_ratio_ && !build_bpsk_table(ratio))
        return false;
    chips_.clear();
    chips_.reserve(encoded.size() * 8 * 15);
    for (const std::uint8_t octet : encoded)
        for (unsigned b = 0; b < 8; ++b)
            append_chips(words[(octet >> b) & 1u], 15, chips_);
    for (std::int8_t& chip : chips_)
        chip = chip ? 1 : -1;
    // The frame's largest |I| first, then every value divided by it.
    fp64 top = 0.0;
    visit_bpsk_edges([&](std::size_t, std::size_t, fp64 v) { top = std::max(top, std::fabs(v)); });
    visit_bpsk_patterns([&](std::size_t, std::size_t p) { top = std::max(top, pattern_peak_[p]); });
    if (!(top >= k_zero_floor))
        return false;
    if (top != scaled_peak_) {
        scaled_.resize(table_.size());
        for (std::size_t i = 0; i < table_.size(); ++i)
            scaled_[i] = table_[i] / top;
        scaled_peak_ = top;
    }
    const std::size_t start = out.size();
    out.resize(start + chips_.size() * ratio);
    std::complex<fp64>* dst = out.data() + start - k_bpsk_delay * ratio;
    visit_bpsk_edges([&](std::size_t m, std::size_t r, fp64 v) { dst[m * ratio + r] = {v / top, 0.0}; });
    visit_bpsk_patterns([&](std::size_t m, std::size_t p) {
        const fp64* row = &scaled_[p * ratio];
        for (std::size_t r = 0; r < ratio; ++r)
            dst[m * ratio + r] = {row[r], 0.0};
    });
    return lib_common_signal_process_t::append_zeros_unless_stopped(out, idle_samples);
}

} // namespace dsq
