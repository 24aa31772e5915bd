#pragma once
// A recorded fingerprint of a waveform's samples, so that a rewrite of a generator can be held to
// the samples it made before: the MD5 of the exact doubles, and, for methods that may round
// differently, the sample count, nine probe samples spread over the waveform and three weighted
// means (pseudo-random +1/-1 weights, a ramp, the power). Every one of those moves by at most e
// when every sample moves by at most e, so a tolerance on them is implied by a per-sample one.
#include "md5_digest.h"

#include "signal_lib/lib_types.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fingerprint_test {

constexpr std::size_t k_probes = 9;

struct sample_fingerprint_t {
    std::size_t count = 0;
    std::string md5;
    std::array<double, 2 * k_probes> probes{};
    std::array<double, 5> means{}; // +1/-1 weighted (re, im), ramp weighted (re, im), power
};

// The MD5 of the exact doubles, in hex.
inline std::string sample_md5(const dsq::lib_iq_data_arr_t& iq)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(iq.data());
    return dsq::md5_digest_t::to_hex(dsq::md5_digest_t::digest(bytes, iq.size() * sizeof(iq[0])));
}

inline sample_fingerprint_t fingerprint_of(const dsq::lib_iq_data_arr_t& iq)
{
    sample_fingerprint_t f;
    f.count = iq.size();
    f.md5 = sample_md5(iq);
    if (iq.empty())
        return f;
    for (std::size_t k = 0; k < k_probes; ++k) {
        const std::complex<double> x = iq[k * (iq.size() - 1) / (k_probes - 1)];
        f.probes[2 * k] = x.real();
        f.probes[2 * k + 1] = x.imag();
    }
    std::uint32_t state = 12345u;
    const double n = double(iq.size());
    for (std::size_t i = 0; i < iq.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double sign = (state >> 31) ? 1.0 : -1.0;
        const double ramp = double(i) / n;
        f.means[0] += sign * iq[i].real() / n;
        f.means[1] += sign * iq[i].imag() / n;
        f.means[2] += ramp * iq[i].real() / n;
        f.means[3] += ramp * iq[i].imag() / n;
        f.means[4] += std::norm(iq[i]) / n;
    }
    return f;
}

// The initializer of a fingerprint, to record it in a table.
inline std::string to_initializer(const sample_fingerprint_t& f)
{
    std::string text = "{" + std::to_string(f.count) + ", \"" + f.md5 + "\", {";
    char number[40];
    for (std::size_t k = 0; k < f.probes.size(); ++k) {
        std::snprintf(number, sizeof number, "%s%.17g", k ? ", " : "", f.probes[k]);
        text += number;
    }
    text += "}, {";
    for (std::size_t k = 0; k < f.means.size(); ++k) {
        std::snprintf(number, sizeof number, "%s%.17g", k ? ", " : "", f.means[k]);
        text += number;
    }
    return text + "}}";
}

// Bit-exact when tolerance is 0; otherwise the count exact and every probe and mean within it.
inline void expect_fingerprint(const dsq::lib_iq_data_arr_t& iq, const sample_fingerprint_t& recorded,
                               double tolerance, const std::string& name)
{
    const sample_fingerprint_t now = fingerprint_of(iq);
    SCOPED_TRACE(name + " now: " + to_initializer(now));
    ASSERT_EQ(now.count, recorded.count);
    if (tolerance == 0.0) {
        EXPECT_EQ(now.md5, recorded.md5);
        return;
    }
    for (std::size_t k = 0; k < now.probes.size(); ++k)
        EXPECT_NEAR(now.probes[k], recorded.probes[k], tolerance) << "probe " << k;
    for (std::size_t k = 0; k < now.means.size(); ++k)
        EXPECT_NEAR(now.means[k], recorded.means[k], tolerance) << "mean " << k;
}

// The FSK modulators multiply tabled unit phasors instead of taking a sine and cosine of every
// sample's phase, and add the phase up per symbol rather than per sample: their samples differ
// from the recorded ones by a few roundings of the accumulated phase (below 1e-12 in these
// tables), far below the 16-bit resolution (3e-5) of a waveform file or an instrument's DAC.
// 1e-9 still catches any real change.
constexpr double k_phasor_tolerance = 1e-9;

// One row of a table: a generator set up by configure, its samples held to recorded.
template <typename gen_t>
struct fingerprint_case_t {
    const char* name;
    std::function<void(gen_t&)> configure;
    double tolerance; // 0: bit-exact
    sample_fingerprint_t recorded;
};

template <typename gen_t>
void check_cases(const std::vector<fingerprint_case_t<gen_t>>& cases)
{
    for (const auto& c : cases) {
        gen_t g;
        c.configure(g);
        dsq::lib_iq_data_arr_t iq;
        ASSERT_TRUE(g.get_iq_data(iq)) << c.name;
        expect_fingerprint(iq, c.recorded, c.tolerance, c.name);
    }
}

} // namespace fingerprint_test
