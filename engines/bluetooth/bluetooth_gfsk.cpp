#include "bluetooth_gfsk.h"

#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace dsq {

namespace {

constexpr const char* k_module = "bluetooth_gfsk";
constexpr fp64 k_pi = 3.14159265358979323846;
// The shaping filter spans 8 symbols; one output sample sees 9 neighbouring held symbols.
constexpr int k_span_symbols = 8;
constexpr std::size_t k_window_symbols = 9;
constexpr std::size_t k_half_window = 4;
constexpr std::size_t k_patterns = std::size_t(1) << k_window_symbols;
// Below this many symbols the per-pattern phase table costs more than it saves.
constexpr std::size_t k_min_table_symbols = 1024;

bool positive_finite(fp64 value)
{
    return std::isfinite(value) && value > 0.0;
}

// The span times ovs must stay an int for the filter design.
bool usable_ovs(unsigned ovs)
{
    return ovs > 0 && ovs <= unsigned(std::numeric_limits<int>::max() / k_span_symbols);
}

bool all_bipolar(const std::vector<std::int8_t>& symbols)
{
    for (const std::int8_t s : symbols)
        if (s != 1 && s != -1)
            return false;
    return true;
}

} // namespace

// The held, optionally rotated symbol train filtered by the Gaussian taps, without building the
// held train. A held sample belongs to one symbol, so away from the ends every output sample is
// a sum over the 9 symbols its window covers, each weighted by the taps lying on that symbol:
// 9 multiply-adds instead of 8 * ovs + 1. The ends, where the window reaches past the train or
// into its rotated part, take the direct sum. The taps and weights depend only on ovs, BT and
// the shift (the kernel); the shaper applies a kernel to one symbol train.
struct gaussian_kernel_t {
    gaussian_kernel_t(unsigned ovs_, fp64 bt, bool shift_)
        : ovs(ovs_), shift(shift_ ? ovs_ / 2 : 0), weights(std::size_t(ovs_) * k_window_symbols, 0.0)
    {
        design_gaussian_filter(bt, k_span_symbols, int(ovs), taps);
        // Tap j of output phase q lies on symbol k0 - 4 + (q + 8 * ovs - j) / ovs.
        for (std::size_t q = 0; q < ovs; ++q)
            for (std::size_t j = 0; j < taps.size(); ++j)
                weights[q * k_window_symbols + (q + k_span_symbols * ovs - j) / ovs] += taps[j];
    }

    // The middle value of phase q for a +1/-1 pattern (bit d set: symbol k0 - 4 + d is +1).
    fp64 pattern_value(std::size_t p, std::size_t q) const
    {
        const fp64* w = &weights[q * k_window_symbols];
        fp64 sum = 0.0;
        for (std::size_t d = 0; d < k_window_symbols; ++d)
            sum += w[d] * ((p >> d) & 1u ? 1.0 : -1.0);
        return sum;
    }

    std::size_t ovs;
    std::size_t shift;
    std::vector<fp64> taps;
    std::vector<fp64> weights;
};

namespace {

class gaussian_shaper_t {
public:
    gaussian_shaper_t(const std::vector<std::int8_t>& symbols, const gaussian_kernel_t& kernel)
        : symbols_(symbols), kernel_(kernel), ovs_(kernel.ovs), shift_(kernel.shift)
    {
    }

    std::size_t size() const { return symbols_.size() * ovs_; }
    // Symbols k0 whose whole window lies on unrotated held symbols: [5, N - 4).
    std::size_t middle_begin() const { return k_half_window + 1; }
    std::size_t middle_end() const
    {
        return symbols_.size() >= 2 * k_half_window + 2 ? symbols_.size() - k_half_window : middle_begin();
    }
    // Output index of phase 0 of symbol k0.
    std::size_t first_output(std::size_t k0) const { return k0 * ovs_ - shift_; }
    std::size_t head_end() const { return first_output(middle_begin()); }
    std::size_t tail_begin() const { return middle_end() > middle_begin() ? first_output(middle_end()) : head_end(); }

    fp64 direct(std::size_t n) const
    {
        const std::vector<fp64>& taps = kernel_.taps;
        const std::size_t centre = n + k_half_window * ovs_; // held index under tap 0
        const std::size_t last_held = size() - 1;
        const std::size_t j_first = centre > last_held ? centre - last_held : 0;
        const std::size_t j_last = std::min(taps.size() - 1, centre);
        fp64 sum = 0.0;
        for (std::size_t j = j_first; j <= j_last; ++j)
            sum += taps[j] * held(centre - j);
        return sum;
    }

    fp64 middle(std::size_t k0, std::size_t q) const
    {
        const fp64* w = &kernel_.weights[q * k_window_symbols];
        const std::int8_t* s = &symbols_[k0 - k_half_window];
        fp64 sum = 0.0;
        for (std::size_t d = 0; d < k_window_symbols; ++d)
            sum += w[d] * fp64(s[d]);
        return sum;
    }

    // Bit d set when symbol k0 - 4 + d is +1.
    std::size_t pattern(std::size_t k0) const
    {
        std::size_t p = 0;
        for (std::size_t d = 0; d < k_window_symbols; ++d)
            p |= std::size_t(symbols_[k0 - k_half_window + d] > 0) << d;
        return p;
    }
    std::size_t next_pattern(std::size_t p, std::size_t k0) const
    {
        return (p >> 1) | (std::size_t(symbols_[k0 + k_half_window + 1] > 0) << (k_window_symbols - 1));
    }

    std::size_t ovs() const { return ovs_; }

private:
    // Held sample i after the rotation: symbol (i + shift) / ovs, the first symbol again past the end.
    fp64 held(std::size_t i) const
    {
        const std::size_t k = (i + shift_) / ovs_;
        return fp64(symbols_[k == symbols_.size() ? 0 : k]);
    }

    const std::vector<std::int8_t>& symbols_;
    const gaussian_kernel_t& kernel_;
    const std::size_t ovs_;
    const std::size_t shift_;
};

void shape(const gaussian_shaper_t& shaper, fp64* out)
{
    for (std::size_t n = 0; n < shaper.head_end() && n < shaper.size(); ++n)
        out[n] = shaper.direct(n);
    for (std::size_t k0 = shaper.middle_begin(); k0 < shaper.middle_end(); ++k0) {
        fp64* row = out + shaper.first_output(k0);
        for (std::size_t q = 0; q < shaper.ovs(); ++q)
            row[q] = shaper.middle(k0, q);
    }
    for (std::size_t n = shaper.tail_begin(); n < shaper.size(); ++n)
        out[n] = shaper.direct(n);
}

// Running phase over the given outputs, appended in order: sum += f(n), sample =
// (cos K sum, sin K sum).
template <typename value_of_t>
void modulate_direct(std::size_t first, std::size_t last, fp64 k, fp64& sum, lib_iq_data_arr_t& out,
                     value_of_t value_of)
{
    for (std::size_t n = first; n < last; ++n) {
        sum += value_of(n);
        out.emplace_back(std::cos(k * sum), std::sin(k * sum));
    }
}

// +1/-1 symbols: the middle phase advance inside a symbol depends only on the 9-symbol pattern,
// so its unit phasors are tabled once per pattern and phase; each symbol then costs one
// sine/cosine pair for its starting phase and one complex product per sample.
void modulate_by_table(const gaussian_shaper_t& shaper, const gfsk_phase_table_t& table, fp64 k,
                       lib_iq_data_arr_t& out)
{
    const std::size_t ovs = shaper.ovs();
    fp64 sum = 0.0;
    modulate_direct(0, shaper.head_end(), k, sum, out, [&](std::size_t n) { return shaper.direct(n); });
    std::size_t p = shaper.pattern(shaper.middle_begin());
    for (std::size_t k0 = shaper.middle_begin(); k0 < shaper.middle_end(); ++k0) {
        const fp64 c = std::cos(k * sum);
        const fp64 s = std::sin(k * sum);
        const std::complex<fp64>* r = &table.rotation[p * ovs];
        for (std::size_t q = 0; q < ovs; ++q)
            out.emplace_back(c * r[q].real() - s * r[q].imag(), c * r[q].imag() + s * r[q].real());
        sum += table.advance[p];
        if (k0 + 1 < shaper.middle_end())
            p = shaper.next_pattern(p, k0);
    }
    modulate_direct(shaper.tail_begin(), shaper.size(), k, sum, out, [&](std::size_t n) { return shaper.direct(n); });
}

} // namespace

bool design_gaussian_filter(fp64 bt, int span, int ovs, std::vector<fp64>& taps)
{
    if (ovs <= 0 || !positive_finite(bt)) {
        report(k_module, "design_gaussian_filter", "Illegal oversampling ratio or BT!");
        return false;
    }
    const long long length = static_cast<long long>(span) * ovs;
    if (length % 2 != 0) {
        report_line("error filter len(", span, ") or oversimple(", ovs, ")");
        return false;
    }
    taps.clear();
    if (length < 0)
        return true;
    taps.reserve(std::size_t(length) + 1);
    const fp64 a = 0.5887050112577373 / bt; // sqrt(ln 2 / 2) / BT
    for (long long i = 0; i <= length; ++i) {
        const fp64 t = fp64(i) / ovs - span * 0.5;
        const fp64 x = k_pi * t / a;
        taps.push_back(1.7724538509055159 / a * std::exp(-x * x) / ovs); // sqrt(pi) / a
    }
    return true;
}

void bits_to_nrz(const std::vector<bool>& bits, std::vector<std::int8_t>& symbols)
{
    if (symbols.capacity() - symbols.size() < bits.size())
        symbols.reserve(symbols.size() + bits.size());
    for (const bool bit : bits)
        symbols.push_back(bit ? 1 : -1);
}

void repeat_samples(const std::vector<std::int8_t>& symbols, std::vector<fp64>& samples, unsigned count)
{
    samples.reserve(samples.size() + symbols.size() * std::size_t(count));
    for (const std::int8_t s : symbols)
        samples.insert(samples.end(), count, fp64(s));
}

bool gaussian_shape_nrz(const std::vector<std::int8_t>& symbols, std::vector<fp64>& shaped, unsigned ovs, fp64 bt,
                        bool half_symbol_shift)
{
    if (!usable_ovs(ovs) || !positive_finite(bt)) {
        report(k_module, "gaussian_shape_nrz", "Illegal oversampling ratio or BT!");
        return false;
    }
    const gaussian_kernel_t kernel(ovs, bt, half_symbol_shift);
    const gaussian_shaper_t shaper(symbols, kernel);
    shaped.assign(shaper.size(), 0.0);
    shape(shaper, shaped.data());
    return true;
}

gfsk_modulator_t::gfsk_modulator_t() = default;
gfsk_modulator_t::~gfsk_modulator_t() = default;

bool gfsk_modulator_t::configure(fp64 h, unsigned ovs, fp64 bt, bool half_symbol_shift)
{
    if (!usable_ovs(ovs) || !positive_finite(bt) || !positive_finite(h)) {
        report(k_module, "gfsk_modulate", "Illegal oversampling ratio, BT or modulation index!");
        return false;
    }
    if (!kernel_ || ovs != ovs_ || bt != bt_ || half_symbol_shift != shift_) {
        kernel_ = std::make_unique<gaussian_kernel_t>(ovs, bt, half_symbol_shift);
        ovs_ = ovs;
        bt_ = bt;
        shift_ = half_symbol_shift;
        table_.reset();
    }
    if (h != h_)
        table_.reset();
    h_ = h;
    return true;
}

const gfsk_phase_table_t& gfsk_modulator_t::phase_table(fp64 k)
{
    if (!table_) {
        auto table = std::make_unique<gfsk_phase_table_t>();
        const std::size_t ovs = kernel_->ovs;
        table->rotation.resize(k_patterns * ovs);
        table->advance.resize(k_patterns);
        for (std::size_t p = 0; p < k_patterns; ++p) {
            fp64 partial = 0.0;
            for (std::size_t q = 0; q < ovs; ++q) {
                partial += kernel_->pattern_value(p, q);
                table->rotation[p * ovs + q] = {std::cos(k * partial), std::sin(k * partial)};
            }
            table->advance[p] = partial;
        }
        table_ = std::move(table);
    }
    return *table_;
}

bool gfsk_modulator_t::modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& iq)
{
    if (!kernel_) {
        report(k_module, "gfsk_modulate", "Illegal oversampling ratio, BT or modulation index!");
        return false;
    }
    if (symbols.empty())
        return true;
    const gaussian_shaper_t shaper(symbols, *kernel_);
    const fp64 k = h_ * 0.5 * 2.0 * k_pi / fp64(ovs_);
    iq.reserve(iq.size() + shaper.size());
    if (symbols.size() >= k_min_table_symbols && all_bipolar(symbols)) {
        modulate_by_table(shaper, phase_table(k), k, iq);
        return true;
    }
    std::vector<fp64> shaped(shaper.size());
    shape(shaper, shaped.data());
    fp64 sum = 0.0;
    modulate_direct(0, shaped.size(), k, sum, iq, [&](std::size_t n) { return shaped[n]; });
    return true;
}

bool gfsk_modulate(const std::vector<std::int8_t>& symbols, fp64 h, unsigned ovs, fp64 bt, lib_iq_data_arr_t& iq,
                   bool half_symbol_shift)
{
    gfsk_modulator_t modulator;
    return modulator.configure(h, ovs, bt, half_symbol_shift) && modulator.modulate(symbols, iq);
}

bool apply_sine_ramp(lib_iq_data_arr_t& iq, fp64 n)
{
    return apply_sine_ramp(iq.data(), iq.size(), n);
}

bool apply_sine_ramp(std::complex<fp64>* iq, std::size_t size, fp64 n)
{
    std::vector<fp64> ramp_up;
    if (positive_finite(n)) {
        // The ramp has about n values: refuse before building one that cannot fit.
        if (n > fp64(size) + 1.0) {
            report(k_module, "apply_sine_ramp", "Ramp length ", n, " exceeds the ", size, " samples!");
            return false;
        }
        const fp64 step = k_pi / n;
        const fp64 limit = k_pi / 2 + step;
        for (fp64 angle = step - k_pi / 2; limit > angle; angle += step)
            ramp_up.push_back((std::sin(angle) + 1.0) * 0.5);
        if (ramp_up.size() > size) {
            report(k_module, "apply_sine_ramp", "Ramp length ", n, " exceeds the ", size, " samples!");
            return false;
        }
    }
    report_line("sin_wave_up.size() = ", ramp_up.size());
    const std::size_t len = ramp_up.size();
    for (std::size_t k = 0; k < len; ++k)
        iq[k] *= ramp_up[k];
    for (std::size_t k = 0; k < len; ++k)
        iq[size - len + k] *= ramp_up[len - 1 - k];
    return true;
}

} // namespace dsq
