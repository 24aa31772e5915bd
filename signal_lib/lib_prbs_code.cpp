#include "lib_prbs_code.h"

#include "lib_common_container.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>

namespace dsq {
namespace common_lib {

namespace {

// Primitive polynomials (period 2^L - 1) keyed by register length.
const std::map<uint32, std::vector<uint32>>& builtin_polynomials()
{
    static const std::map<uint32, std::vector<uint32>> table = {
        {3, {3, 1}},   {5, {5, 2}},   {7, {7, 6}},         {9, {9, 5}},   {11, {11, 9}},
        {13, {13, 12, 2, 1}},         {15, {15, 14}},      {20, {20, 3}}, {23, {23, 18}},
        {31, {31, 28}},
    };
    return table;
}

// Bits one waveform sample can carry at most (4096QAM carries 12): longer requests cannot feed
// any waveform and are refused before allocating.
constexpr uint64 k_max_bits_per_sample = 16;

// Register length of each built-in sequence type.
constexpr uint32 k_type_lengths[] = {7, 9, 11, 15, 23, 31};

} // namespace

lib_prbs_code_t::lib_prbs_code_t()
{
    reset_prbs_code();
}

void lib_prbs_code_t::reset_prbs_code()
{
    type_ = k_pn7;
    output_selection_ = 0;
    inversion_ = false;
    register_ = 0;
    user_polynomial_ = false;
    taps_.clear();
    _update_primitive_polynomial();
}

void lib_prbs_code_t::set_prbs_type(uint32 type)
{
    type_ = type;
    register_ = _all_ones(_get_lfsr_length());
}

void lib_prbs_code_t::reset_prbs_seed()
{
    register_ = _all_ones(_get_lfsr_length());
}

void lib_prbs_code_t::set_prbs_seed(uint64 value)
{
    register_ = value;
    _get_lfsr_length(); // reports an unknown type at once
}

bool lib_prbs_code_t::is_prbs_seed_valid(uint64 value)
{
    return value != 0 && value <= _all_ones(_get_lfsr_length());
}

uint32 lib_prbs_code_t::get_lfsr_length()
{
    return _get_lfsr_length();
}

void lib_prbs_code_t::set_user_polynomial_enable(bool on)
{
    if (on && !user_polynomial_)
        taps_.clear();
    user_polynomial_ = on;
}

bool lib_prbs_code_t::set_prbs_primitive_polynomial(const std::vector<uint32>& taps)
{
    if (!user_polynomial_ || !_check_primitive_polynomial(taps))
        return false;
    taps_ = taps;
    register_ = _all_ones(*std::max_element(taps_.begin(), taps_.end()));
    return true;
}

bool lib_prbs_code_t::generate_prbs_bits(uint64 n, std::vector<std::uint8_t>& out, bool stoppable)
{
    out.clear();
    if (user_polynomial_ && taps_.empty()) {
        report("lib_prbs_code_t", "generate_prbs_bits", "User polynomial enabled without taps!");
        return false;
    }
    _update_primitive_polynomial_if_needed();
    const uint32 length = _get_lfsr_length();
    if (taps_.empty() || length == 0) {
        report("lib_prbs_code_t", "generate_prbs_bits", "No feedback polynomial to generate from!");
        return false;
    }
    if (n == 0)
        return true;
    if (n / k_max_bits_per_sample > max_waveform_samples()) {
        report("lib_prbs_code_t", "generate_prbs_bits", "Too many bits requested: ", n, "!");
        return false;
    }
    try {
        out.reserve(n);
    } catch (const std::exception&) { // bad_alloc or length_error for absurd lengths
        out.clear();
        out.shrink_to_fit();
        report("lib_prbs_code_t", "generate_prbs_bits", "Not enough memory for ", n, " bits!");
        return false;
    }

    const uint64 mask = _all_ones(length);
    uint64 state = register_;
    // An all-zero register would lock the sequence at 0: start it as the all-ones register.
    if ((state & mask) == 0)
        state = mask;
    const std::uint8_t flip = inversion_ ? 1 : 0;
    const uint32 top = length - 1;
    // The feedback is the parity of the tapped register bits: one mask (a tap given twice
    // cancels, as in the exclusive-or of the taps) instead of a walk over the taps per bit.
    uint64 tap_mask = 0;
    bool taps_in_register = true;
    for (const uint32 tap : taps_) {
        if (tap > 64)
            taps_in_register = false;
        else if (tap > 0)
            tap_mask ^= uint64{1} << (tap - 1);
    }
    const bool feedback_out = output_selection_ != 0;
    // Sized a block at a time, so that the first fill of a long stream (page faults) can stop.
    constexpr uint64 k_block = uint64(1) << 16;
    for (uint64 i = 0; i < n; ++i) {
        if (i % k_block == 0) {
            if (stoppable && stop_requested()) {
                out.clear();
                return false;
            }
            out.resize(std::size_t(std::min(n, i + k_block)));
        }
        const auto top_bit = static_cast<std::uint8_t>((state >> top) & 1u);
        std::uint8_t fb = 0;
        if (taps_in_register) {
            fb = static_cast<std::uint8_t>(__builtin_parityll(state & tap_mask));
            state = ((state << 1) & mask) | fb;
        } else {
            fb = _shift_lfsr(state, taps_, mask);
        }
        out[i] = static_cast<std::uint8_t>((feedback_out ? fb : top_bit) ^ flip);
    }
    return true;
}

bool lib_prbs_code_t::generate_prbs_period(std::vector<std::uint8_t>& out)
{
    // Without taps under the user flag L is 0; generate_prbs_bits then refuses with its report.
    return generate_prbs_bits(_all_ones(_get_lfsr_length()), out);
}

uint32 lib_prbs_code_t::_get_lfsr_length()
{
    if (user_polynomial_)
        return taps_.empty() ? 0 : *std::max_element(taps_.begin(), taps_.end());
    if (type_ > k_pn31) {
        report("lib_prbs_code_t", "_get_lfsr_length", "Error PRBS Type!");
        return 7;
    }
    return k_type_lengths[type_];
}

void lib_prbs_code_t::_update_primitive_polynomial()
{
    taps_.clear();
    const auto& table = builtin_polynomials();
    const auto entry = table.find(_get_lfsr_length());
    if (entry == table.end()) {
        report_line("lib_prbs_code_t::_update_primitive_polynomial Report : "
                    "No Available Primitive Polynomial For Input LFSR Length!");
        return;
    }
    taps_ = entry->second;
}

void lib_prbs_code_t::_update_primitive_polynomial_if_needed()
{
    if (!user_polynomial_ || taps_.empty())
        _update_primitive_polynomial();
}

bool lib_prbs_code_t::_check_primitive_polynomial(const std::vector<uint32>& taps)
{
    if (taps.empty() || lib_common_container_t::has_repeated_value(taps))
        return false;
    const uint32 largest = *std::max_element(taps.begin(), taps.end());
    if (largest > k_max_lfsr_length) {
        report_line("lib_prbs_code_t::set_prbs_primitive_polynomial Report : LFSR Register Out of Range!");
        return false;
    }
    // A register of length 0 holds no bit to output.
    return largest > 0;
}

std::uint8_t lib_prbs_code_t::_shift_lfsr(uint64& state, const std::vector<uint32>& taps, uint64 mask)
{
    const std::uint8_t fb = _get_feedback_bit(state, taps);
    state = ((state << 1) & mask) | fb;
    return fb;
}

std::uint8_t lib_prbs_code_t::_get_feedback_bit(uint64 state, const std::vector<uint32>& taps)
{
    uint64 fb = 0;
    for (const uint32 tap : taps)
        if (tap > 0) // exponent 0 is the polynomial's constant term: no register bit
            fb ^= state >> (tap - 1);
    return static_cast<std::uint8_t>(fb & 1u);
}

uint64 lib_prbs_code_t::_all_ones(uint32 length)
{
    return length >= 64 ? ~uint64{0} : (uint64{1} << length) - 1;
}

} // namespace common_lib
} // namespace dsq
