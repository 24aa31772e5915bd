#pragma once
// Pseudo-random bit sequences from a linear feedback shift register: PN7 to PN31 or a user
// polynomial, one bit per output byte (0 or 1).
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_prbs_code_t {
public:
    // Sequence types, named by register length.
    enum : uint32 { k_pn7 = 0, k_pn9 = 1, k_pn11 = 2, k_pn15 = 3, k_pn23 = 4, k_pn31 = 5 };
    // Largest register length the 64-bit register can hold with its mask.
    static constexpr uint32 k_max_lfsr_length = 63;

    lib_prbs_code_t();

    // Type 0, default output, no inversion, register 0, built-in taps of PN7.
    void reset_prbs_code();
    // Stores the type and loads the all-ones seed.
    void set_prbs_type(uint32 type);
    void reset_prbs_seed();
    void set_prbs_seed(uint64 value);
    uint64 get_prbs_seed() const { return register_; }
    bool is_prbs_seed_valid(uint64 value);
    uint32 get_lfsr_length();
    // 0: output the register's top bit before each shift; otherwise output the feedback bit.
    void set_feedback_output(int32 selection) { output_selection_ = selection; }
    void set_output_inversion(bool on) { inversion_ = on; }
    // Turning the flag on drops the built-in taps: until the user's polynomial is set, the
    // generator refuses to generate.
    void set_user_polynomial_enable(bool on);
    // Exponents of the feedback polynomial, e.g. {9, 5} for x^9 + x^5 + 1; needs the user flag.
    bool set_prbs_primitive_polynomial(const std::vector<uint32>& taps);

    // Writes n bits starting from the stored seed (the register itself is not advanced). False,
    // with an empty output, when the generator has no usable polynomial or memory runs out, or,
    // when stoppable, the thread's stop request was raised. Shared tables built on first use
    // leave stoppable off: a stop must not leave them empty for good.
    bool generate_prbs_bits(uint64 n, std::vector<std::uint8_t>& out, bool stoppable = false);
    // One whole period: 2^L - 1 bits.
    bool generate_prbs_period(std::vector<std::uint8_t>& out);

private:
    uint32 _get_lfsr_length();
    void _update_primitive_polynomial();
    void _update_primitive_polynomial_if_needed();
    static bool _check_primitive_polynomial(const std::vector<uint32>& taps);
    static std::uint8_t _shift_lfsr(uint64& state, const std::vector<uint32>& taps, uint64 mask);
    static std::uint8_t _get_feedback_bit(uint64 state, const std::vector<uint32>& taps);
    static uint64 _all_ones(uint32 length);

    uint32 type_ = 0;
    uint64 register_ = 0;
    int32 output_selection_ = 0;
    bool inversion_ = false;
    bool user_polynomial_ = false;
    std::vector<uint32> taps_;
};

} // namespace common_lib
} // namespace dsq
