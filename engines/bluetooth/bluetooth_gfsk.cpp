#include "bluetooth_gfsk.h"

#include "signal_lib/lib_common_signal_process.h"
#include "bluetooth_generation_common.h"
#include "lib_report.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

constexpr const char* k_module = "bluetooth_gfsk";
constexpr fp64 k_pi = 3.14159265358979323846;
// The shaping filter spans 8 symbols; one output sample sees 9 neighbouring held symbols.
constexpr int k_span_symbols = 8;
constexpr std::size_t k_window_symbols = 9;
constexpr std::size_t k_half_window = 4;
// Below this many symbols the per-pattern phase table costs more than it saves.
constexpr std::size_t k_min_table_symbols = 1024;
// Symbol loops look at the stop request once per this many symbols (at most ovs 100: about 64k
// samples).
constexpr std::size_t k_stop_symbols = 512;

bool positive_finite(fp64 value)
{
    return std::isfinite(value) && value > 0.0;
}

// The span times ovs must stay an int for the filter design.
bool usable_ovs(unsigned ovs)
{
    return ovs > 0 && ovs <= unsigned(std::numeric_limits<int>::max() / k_span_symbols);
}

} // namespace

// The frequency pulse: the held, optionally rotated symbol train filtered by the Gaussian taps
// (or held only, for plain FSK). A held sample belongs to one symbol, so away from the ends every
// output sample is a sum over the window symbols around it, each weighted by the taps lying on
// that symbol: 9 multiply-adds instead of 8 * ovs + 1. The ends, where the window reaches past the
// train or into its rotated part, take the direct sum. The taps and weights depend only on ovs,
// BT and the shift; the shaper applies a pulse to one symbol train.
struct gfsk_pulse_t {
    gfsk_pulse_t(unsigned ovs_, fp64 bt, bool shift_)
        : ovs(ovs_), shift(shift_ ? ovs_ / 2 : 0), window(k_window_symbols), half(k_half_window),
          weights(std::size_t(ovs_) * k_window_symbols, 0.0)
    {
        design_gaussian_filter(bt, k_span_symbols, int(ovs), taps);
        // Tap j of output phase q lies on symbol k0 - 4 + (q + 8 * ovs - j) / ovs.
        for (std::size_t q = 0; q < ovs; ++q)
            for (std::size_t j = 0; j < taps.size(); ++j)
                weights[q * k_window_symbols + (q + k_span_symbols * ovs - j) / ovs] += taps[j];
    }
    // Held only: every output sample is its own symbol's level.
    explicit gfsk_pulse_t(unsigned ovs_) : ovs(ovs_), shift(0), window(1), half(0), weights(ovs_, 1.0) {}

    std::size_t ovs;
    std::size_t shift;
    std::size_t window; // symbols one output sample sees
    std::size_t half;   // of them before its own
    std::vector<fp64> taps;
    std::vector<fp64> weights; // phase q's weight of window symbol d at q * window + d
};

namespace {

class gaussian_shaper_t {
public:
    gaussian_shaper_t(const std::int8_t* symbols, std::size_t count, const gfsk_pulse_t& pulse)
        : symbols_(symbols), count_(count), pulse_(pulse), ovs_(pulse.ovs), shift_(pulse.shift), half_(pulse.half)
    {
    }

    std::size_t size() const { return count_ * ovs_; }
    std::size_t symbols() const { return count_; }
    const std::int8_t* symbol_data() const { return symbols_; }
    // Symbols k0 whose whole window lies on unrotated held symbols: [5, N - 4) with the Gaussian
    // pulse, every symbol when held only.
    std::size_t middle_begin() const { return pulse_.window > 1 ? half_ + 1 : 0; }
    std::size_t middle_end() const
    {
        return count_ >= middle_begin() + half_ + 1 ? count_ - half_ : middle_begin();
    }
    // Output index of phase 0 of symbol k0.
    std::size_t first_output(std::size_t k0) const { return k0 * ovs_ - shift_; }
    std::size_t head_end() const { return std::min(first_output(middle_begin()), size()); }
    std::size_t tail_begin() const { return middle_end() > middle_begin() ? first_output(middle_end()) : head_end(); }

    fp64 direct(std::size_t n) const
    {
        const std::vector<fp64>& taps = pulse_.taps;
        const std::size_t centre = n + half_ * ovs_; // held index under tap 0
        const std::size_t last_held = size() - 1;
        const std::size_t j_first = centre > last_held ? centre - last_held : 0;
        const std::size_t j_last = std::min(taps.size() - 1, centre);
        // Held index centre - j, walked down without a division per tap.
        std::size_t k = (centre - j_first + shift_) / ovs_;
        std::size_t within = (centre - j_first + shift_) % ovs_;
        fp64 sum = 0.0;
        for (std::size_t j = j_first; j <= j_last; ++j) {
            sum += taps[j] * fp64(symbols_[k == count_ ? 0 : k]);
            if (within == 0) {
                within = ovs_ - 1;
                --k;
            } else {
                --within;
            }
        }
        return sum;
    }

    fp64 middle(std::size_t k0, std::size_t q) const
    {
        const std::size_t window = pulse_.window;
        const fp64* w = &pulse_.weights[q * window];
        const std::int8_t* s = &symbols_[k0 - half_];
        fp64 sum = 0.0;
        for (std::size_t d = 0; d < window; ++d)
            sum += w[d] * fp64(s[d]);
        return sum;
    }

    std::size_t ovs() const { return ovs_; }
    const gfsk_pulse_t& pulse() const { return pulse_; }

private:
    const std::int8_t* symbols_;
    const std::size_t count_;
    const gfsk_pulse_t& pulse_;
    const std::size_t ovs_;
    const std::size_t shift_;
    const std::size_t half_;
};

// False when the work was asked to stop (out then holds only part of the train).
bool shape(const gaussian_shaper_t& shaper, fp64* out)
{
    for (std::size_t n = 0; n < shaper.head_end(); ++n)
        out[n] = shaper.direct(n);
    for (std::size_t k0 = shaper.middle_begin(); k0 < shaper.middle_end(); ++k0) {
        if (stop_requested_at(k0, k_stop_symbols))
            return false;
        fp64* row = out + shaper.first_output(k0);
        for (std::size_t q = 0; q < shaper.ovs(); ++q)
            row[q] = shaper.middle(k0, q);
    }
    for (std::size_t n = shaper.tail_begin(); n < shaper.size(); ++n)
        out[n] = shaper.direct(n);
    return !stop_requested();
}

// The levels a table covers: +1/-1, the four 4FSK levels, or up to four levels found in a train.
bool table_alphabet(const std::int8_t* symbols, std::size_t count, std::vector<std::int8_t>& alphabet)
{
    bool seen[256] = {};
    for (std::size_t i = 0; i < count; ++i)
        seen[std::uint8_t(symbols[i])] = true;
    alphabet.clear();
    for (int level = -128; level < 128; ++level)
        if (seen[std::uint8_t(level)])
            alphabet.push_back(std::int8_t(level));
    if (alphabet.size() > 4)
        return false;
    const auto only = [&](std::initializer_list<int> levels) {
        for (const std::int8_t a : alphabet)
            if (std::find(levels.begin(), levels.end(), a) == levels.end())
                return false;
        return true;
    };
    if (only({-1, 1}))
        alphabet = {-1, 1};
    else if (only({-3, -1, 1, 3}))
        alphabet = {-3, -1, 1, 3};
    return true;
}

} // namespace

// Unit phasors of the phase advance inside a symbol for every window pattern and output phase.
// A pattern holds one digit (the level's index in the alphabet) per window symbol, the earliest
// lowest. Windows of more than 10 pattern bits are split in two parts tabled apart, whose
// phasors multiply (the phase is linear in the levels).
struct gfsk_phase_table_t {
    gfsk_phase_table_t(const gfsk_pulse_t& pulse, fp64 k, const std::vector<std::int8_t>& levels)
        : alphabet(levels), digit_bits(levels.size() > 2 ? 2 : 1)
    {
        split = digit_bits * pulse.window <= 10 ? pulse.window : (pulse.window + 1) / 2;
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            digit[std::uint8_t(alphabet[i])] = std::uint8_t(i);
        build(pulse, k, 0, split, first, first_advance);
        if (split < pulse.window)
            build(pulse, k, split, pulse.window, second, second_advance);
    }

    bool dual() const { return !second.empty(); }

    std::vector<std::int8_t> alphabet;
    unsigned digit_bits;
    std::size_t split = 0;
    std::uint8_t digit[256] = {};
    std::vector<std::complex<fp64>> first, second; // pattern p, phase q at p * ovs + q
    std::vector<fp64> first_advance, second_advance; // shaped sum over the symbol

private:
    void build(const gfsk_pulse_t& pulse, fp64 k, std::size_t d0, std::size_t d1, std::vector<std::complex<fp64>>& rotation,
               std::vector<fp64>& advance) const
    {
        const std::size_t patterns = std::size_t(1) << (digit_bits * (d1 - d0));
        const std::size_t mask = (std::size_t(1) << digit_bits) - 1;
        rotation.resize(patterns * pulse.ovs);
        advance.resize(patterns);
        for (std::size_t p = 0; p < patterns; ++p) {
            fp64 partial = 0.0;
            for (std::size_t q = 0; q < pulse.ovs; ++q) {
                const fp64* w = &pulse.weights[q * pulse.window];
                fp64 value = 0.0;
                for (std::size_t d = d0; d < d1; ++d)
                    value += w[d] * fp64(alphabet[(p >> (digit_bits * (d - d0))) & mask]);
                partial += value;
                rotation[p * pulse.ovs + q] = {std::cos(k * partial), std::sin(k * partial)};
            }
            advance[p] = partial;
        }
    }
};

namespace {

// The window pattern of one symbol, moved on one symbol at a time.
class pattern_cursor_t {
public:
    pattern_cursor_t(const gaussian_shaper_t& shaper, const gfsk_phase_table_t& table)
        : table_(table), symbols_(shaper.symbol_data()), window_(shaper.pulse().window), half_(shaper.pulse().half),
          bits_(table.digit_bits), top_shift_(bits_ * (window_ - 1)), split_shift_(bits_ * table.split),
          mask_((std::size_t(1) << split_shift_) - 1)
    {
        const std::size_t k0 = shaper.middle_begin();
        if (k0 < shaper.middle_end())
            for (std::size_t d = 0; d < window_; ++d)
                p_ |= digit(k0 - half_ + d) << (bits_ * d);
    }

    // From symbol k0 to k0 + 1 (whose window must lie inside the train).
    void next(std::size_t k0) { p_ = (p_ >> bits_) | (digit(k0 + window_ - half_) << top_shift_); }
    std::size_t first() const { return p_ & mask_; }
    std::size_t second() const { return p_ >> split_shift_; }
    fp64 advance() const
    {
        return table_.first_advance[first()] + (table_.dual() ? table_.second_advance[second()] : 0.0);
    }

private:
    std::size_t digit(std::size_t k) const { return table_.digit[std::uint8_t(symbols_[k])]; }

    const gfsk_phase_table_t& table_;
    const std::int8_t* symbols_;
    const std::size_t window_;
    const std::size_t half_;
    const unsigned bits_;
    const std::size_t top_shift_;
    const std::size_t split_shift_;
    const std::size_t mask_;
    std::size_t p_ = 0;
};

// Symbols between re-anchoring the running phasor on the accumulated phase: the products drift
// by about one rounding each, so the phasor stays within 1e-14 of unit length and of its phase.
constexpr std::size_t k_anchor_symbols = 32;

// Writes the samples of one train. The phase of sample i is k times the running sum of the shaped
// train plus slope * max(i, bend); top collects the largest |I| or |Q| written.
class phase_writer_t {
public:
    // ramp_step: scratch kept by the caller across trains.
    phase_writer_t(const gaussian_shaper_t& shaper, fp64 k, fp64 slope, std::size_t bend, std::complex<fp64>* out,
                   std::vector<std::complex<fp64>>& ramp_step)
        : shaper_(shaper), k_(k), slope_(slope), bend_(bend), out_(out), ramp_step_(ramp_step)
    {
    }

    // Both writers leave the rest unwritten when the work is asked to stop (see stopped()); each
    // loop looks at its first item, so a writer entered after a stop writes nothing.
    void direct(std::size_t first, std::size_t last, const fp64* shaped)
    {
        for (std::size_t n = first; n < last; ++n) {
            if (stop_requested_at(n - first)) {
                stopped_ = true;
                return;
            }
            sum_ += shaped ? shaped[n] : shaper_.direct(n);
            put(n, std::cos(phase(n)), std::sin(phase(n)));
        }
    }

    void by_table(const gfsk_phase_table_t& table)
    {
        direct(0, shaper_.head_end(), nullptr);
        const std::size_t begin = shaper_.middle_begin();
        const std::size_t end = shaper_.middle_end();
        const std::size_t ovs = shaper_.ovs();
        ramp_step_.resize(ovs);
        for (std::size_t q = 0; q < ovs; ++q)
            ramp_step_[q] = {std::cos(slope_ * fp64(q)), std::sin(slope_ * fp64(q))};
        const std::complex<fp64> ramp_symbol(std::cos(slope_ * fp64(ovs)), std::sin(slope_ * fp64(ovs)));
        pattern_cursor_t cursor(shaper_, table);
        int region = -1;
        std::size_t since_anchor = 0;
        std::complex<fp64> z;
        for (std::size_t k0 = begin; k0 < end; ++k0) {
            if (stop_requested_at(k0 - begin, k_stop_symbols)) {
                stopped_ = true;
                return;
            }
            const std::size_t i0 = shaper_.first_output(k0);
            // 0: before the bend, 1: after it, 2: across it (sample by sample).
            const int now = slope_ == 0.0 || i0 + ovs <= bend_ + 1 ? 0 : (i0 >= bend_ ? 1 : 2);
            if (now == 2) {
                for (std::size_t q = 0; q < ovs; ++q) {
                    sum_ += shaper_.middle(k0, q);
                    put(i0 + q, std::cos(phase(i0 + q)), std::sin(phase(i0 + q)));
                }
            } else {
                if (now != region || since_anchor == k_anchor_symbols) {
                    z = anchor(i0);
                    since_anchor = 0;
                }
                const std::complex<fp64>* r1 = &table.first[cursor.first() * ovs];
                if (table.dual()) {
                    const std::complex<fp64>* r2 = &table.second[cursor.second() * ovs];
                    z = now == 1 ? write_symbol<true, true>(z, i0, r1, r2) : write_symbol<true, false>(z, i0, r1, r2);
                } else {
                    z = now == 1 ? write_symbol<false, true>(z, i0, r1, r1)
                                 : write_symbol<false, false>(z, i0, r1, r1);
                }
                if (now == 1)
                    z *= ramp_symbol;
                sum_ += cursor.advance();
                ++since_anchor;
            }
            region = now;
            if (k0 + 1 < end)
                cursor.next(k0);
        }
        direct(shaper_.tail_begin(), shaper_.size(), nullptr);
    }

    fp64 top() const { return std::max(top_re_, top_im_); }
    bool stopped() const { return stopped_; }

private:
    fp64 phase(std::size_t n) const { return k_ * sum_ + slope_ * fp64(std::max(n, bend_)); }

    // The phasor of the phase just before sample i0 with i0's ramp: k * sum + ramp(i0).
    std::complex<fp64> anchor(std::size_t i0) const
    {
        const fp64 a = k_ * sum_ + slope_ * fp64(std::max(i0, bend_));
        return {std::cos(a), std::sin(a)};
    }

    void put(std::size_t n, fp64 re, fp64 im)
    {
        out_[n] = {re, im};
        top_re_ = std::max(top_re_, std::fabs(re));
        top_im_ = std::max(top_im_, std::fabs(im));
    }

    // One symbol: z times its pattern's phasors (and the ramp's); returns the phasor after it.
    template <bool dual, bool ramped>
    std::complex<fp64> write_symbol(std::complex<fp64> z, std::size_t i0, const std::complex<fp64>* r1,
                                    const std::complex<fp64>* r2)
    {
        const std::size_t ovs = shaper_.ovs();
        const fp64 zr = z.real();
        const fp64 zi = z.imag();
        fp64 lr = 0.0;
        fp64 li = 0.0;
        for (std::size_t q = 0; q < ovs; ++q) {
            fp64 tr = r1[q].real();
            fp64 ti = r1[q].imag();
            if (dual) {
                const fp64 ur = tr * r2[q].real() - ti * r2[q].imag();
                ti = tr * r2[q].imag() + ti * r2[q].real();
                tr = ur;
            }
            lr = tr;
            li = ti;
            if (ramped) {
                const fp64 ur = tr * ramp_step_[q].real() - ti * ramp_step_[q].imag();
                ti = tr * ramp_step_[q].imag() + ti * ramp_step_[q].real();
                tr = ur;
            }
            put(i0 + q, zr * tr - zi * ti, zr * ti + zi * tr);
        }
        // The advance of the whole symbol is its last phase's phasor (before the ramp).
        return {zr * lr - zi * li, zr * li + zi * lr};
    }

    const gaussian_shaper_t& shaper_;
    const fp64 k_;
    const fp64 slope_;
    const std::size_t bend_;
    std::complex<fp64>* out_;
    std::vector<std::complex<fp64>>& ramp_step_;
    fp64 sum_ = 0.0;
    fp64 top_re_ = 0.0;
    fp64 top_im_ = 0.0;
    bool stopped_ = false;
};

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
    const gfsk_pulse_t pulse(ovs, bt, half_symbol_shift);
    const gaussian_shaper_t shaper(symbols.data(), symbols.size(), pulse);
    shaped.assign(shaper.size(), 0.0);
    if (!shape(shaper, shaped.data())) {
        shaped.clear();
        return false;
    }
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
    set_pulse(ovs, bt, true, half_symbol_shift);
    set_phase_step(h * 0.5 * 2.0 * k_pi / fp64(ovs));
    return true;
}

bool gfsk_modulator_t::configure_pulse(unsigned ovs, fp64 bt, bool gaussian)
{
    if (!usable_ovs(ovs) || (gaussian && !positive_finite(bt))) {
        report(k_module, "configure_pulse", "Illegal oversampling ratio or BT!");
        return false;
    }
    set_pulse(ovs, gaussian ? bt : 0.0, gaussian, false);
    return true;
}

void gfsk_modulator_t::set_pulse(unsigned ovs, fp64 bt, bool gaussian, bool shift)
{
    if (pulse_ && ovs == ovs_ && bt == bt_ && gaussian == gaussian_ && shift == shift_)
        return;
    pulse_ = gaussian ? std::make_unique<gfsk_pulse_t>(ovs, bt, shift) : std::make_unique<gfsk_pulse_t>(ovs);
    ovs_ = ovs;
    bt_ = bt;
    gaussian_ = gaussian;
    shift_ = shift;
    table_.reset();
}

void gfsk_modulator_t::set_phase_step(fp64 k)
{
    if (k != k_)
        table_.reset();
    k_ = k;
}

std::size_t gfsk_modulator_t::samples(std::size_t symbols) const
{
    return symbols * ovs_;
}

const gfsk_phase_table_t* gfsk_modulator_t::table_for(const std::vector<std::int8_t>& symbols, std::size_t min_symbols)
{
    if (!table_alphabet(symbols.data(), symbols.size(), alphabet_))
        return nullptr;
    if (table_ && table_->alphabet == alphabet_)
        return table_.get();
    if (symbols.size() < min_symbols)
        return nullptr;
    table_ = std::make_unique<gfsk_phase_table_t>(*pulse_, k_, alphabet_);
    return table_.get();
}

bool gfsk_modulator_t::shaped_sum(const std::vector<std::int8_t>& symbols, fp64& sum)
{
    if (!pulse_) {
        report(k_module, "shaped_sum", "The modulator is not configured!");
        return false;
    }
    const gaussian_shaper_t shaper(symbols.data(), symbols.size(), *pulse_);
    sum = 0.0;
    for (std::size_t n = 0; n < shaper.head_end(); ++n)
        sum += shaper.direct(n);
    if (const gfsk_phase_table_t* table = table_for(symbols, 0)) {
        pattern_cursor_t cursor(shaper, *table);
        for (std::size_t k0 = shaper.middle_begin(); k0 < shaper.middle_end(); ++k0) {
            if (stop_requested_at(k0, k_stop_symbols))
                return false;
            sum += cursor.advance();
            if (k0 + 1 < shaper.middle_end())
                cursor.next(k0);
        }
    } else {
        for (std::size_t k0 = shaper.middle_begin(); k0 < shaper.middle_end(); ++k0) {
            if (stop_requested_at(k0, k_stop_symbols))
                return false;
            for (std::size_t q = 0; q < shaper.ovs(); ++q)
                sum += shaper.middle(k0, q);
        }
    }
    for (std::size_t n = shaper.tail_begin(); n < shaper.size(); ++n)
        sum += shaper.direct(n);
    return true;
}

bool gfsk_modulator_t::write(const std::vector<std::int8_t>& symbols, fp64 slope, std::size_t bend,
                             std::complex<fp64>* out, fp64& top, std::size_t min_table_symbols)
{
    const gaussian_shaper_t shaper(symbols.data(), symbols.size(), *pulse_);
    phase_writer_t writer(shaper, k_, slope, bend, out, ramp_step_);
    if (const gfsk_phase_table_t* table = table_for(symbols, min_table_symbols)) {
        writer.by_table(*table);
    } else {
        shaped_.resize(shaper.size());
        if (!shape(shaper, shaped_.data()))
            return false;
        writer.direct(0, shaper.size(), shaped_.data());
    }
    top = writer.top();
    return !writer.stopped();
}

bool gfsk_modulator_t::modulate_into(const std::vector<std::int8_t>& symbols, fp64 slope, std::size_t bend,
                                     std::complex<fp64>* out, fp64& top)
{
    if (!pulse_) {
        report(k_module, "modulate_into", "The modulator is not configured!");
        return false;
    }
    return write(symbols, slope, bend, out, top, 0);
}

bool gfsk_modulator_t::modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& iq)
{
    if (!pulse_) {
        report(k_module, "gfsk_modulate", "Illegal oversampling ratio, BT or modulation index!");
        return false;
    }
    if (symbols.empty())
        return true;
    const std::size_t start = iq.size();
    fp64 top = 0.0;
    if (!lib_common_signal_process_t::append_zeros_unless_stopped(iq, samples(symbols.size())) ||
        !write(symbols, 0.0, 0, iq.data() + start, top, k_min_table_symbols)) {
        iq.resize(start);
        return false;
    }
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
