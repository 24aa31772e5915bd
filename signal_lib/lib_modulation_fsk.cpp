#include "lib_modulation_fsk.h"

#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <cmath>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_modulation_fsk_t";
constexpr fp64 k_two_pi = 6.283185307179586476925286766559;
} // namespace

lib_modulation_fsk_t::lib_modulation_fsk_t() : lib_modulation_base_t(k_modulator_fsk)
{
    _sync_filter_type(fsk_);
    lib_modulation_fsk_t::_set_constellation_inst();
    symbol_data_.set_bits_per_symbol(constellation_->get_bits_per_symbol());
}

bool lib_modulation_fsk_t::set_gray_code_enable(bool on)
{
    if (on)
        return false;
    return lib_modulation_base_t::set_gray_code_enable(on);
}

bool lib_modulation_fsk_t::set_filter_type(int32 type)
{
    if (type == lib_filter_t::k_filter_half_sine) {
        report(k_class, "set_filter_type", "FSK and MSK DON'T support half-sine filter!");
        return false;
    }
    return lib_modulation_base_t::set_filter_type(type);
}

bool lib_modulation_fsk_t::deal_modulation()
{
    return _run_chain(k_class, [this] {
        if (symbol_rate_ == 0) {
            report(k_class, "deal_modulation", "Symbol rate must be positive!");
            return false;
        }
        if (!_deal_symbols_to_samples())
            return false;
        // Shaped into frequency values in the output, then turned into the phase signal in place.
        return _deal_shaping_stage(k_class) && _deal_fsk_modulation(output_, output_)
               && _deal_output_normalization();
    });
}

bool lib_modulation_fsk_t::is_msk() const
{
    return constellation_ != nullptr && constellation_->get_constellation_type() == int32(k_const_msk);
}

bool lib_modulation_fsk_t::_deal_fsk_modulation(const lib_iq_data_arr_t& freq, lib_iq_data_arr_t& out) const
{
    const std::size_t n = freq.size();
    if (n == 0) {
        out.clear();
        return true;
    }
    // MSK: a quarter of the symbol rate, so that every symbol turns the phase by +-pi/2.
    const fp64 deviation = is_msk() ? fp64(symbol_rate_) / 4.0 : fsk_deviation_;
    const fp64 step = k_two_pi * deviation / fp64(symbol_rate_);
    fp64 total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (stop_requested_at(k))
            return false;
        total += freq[k].real() * step;
    }
    // Reduced first so that wrapping a long waveform's phase costs no long loop.
    const fp64 net = plib_t::wrap_radian(std::remainder(total, k_two_pi));
    // A single sample has no later sample to take the correction.
    const fp64 correction = n > 1 ? net / fp64(n - 1) : 0.0;
    if (&out != &freq)
        out.resize(n);
    fp64 theta = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (stop_requested_at(k))
            return false;
        theta = plib_t::wrap_radian(theta + freq[k].real() * step - correction);
        out[k] = {std::cos(theta), std::sin(theta)};
    }
    return true;
}

void lib_modulation_fsk_t::_set_constellation_inst()
{
    constellation_ = &fsk_;
}

bool lib_modulation_fsk_t::_shaping_taps(lib_iq_data_arr_t& taps) const
{
    if (!lib_modulation_base_t::_shaping_taps(taps))
        return false;
    lib_filter_t::dc_gain_normalize(taps);
    return true;
}

} // namespace common_lib
} // namespace dsq
