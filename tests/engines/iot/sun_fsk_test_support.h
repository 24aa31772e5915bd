#pragma once
// A SUN FSK PHY level with an oversampling ratio (the waveform level's slot) that counts its
// notifications, and bit-text helpers ("0110" lists bit 0 first).
#include "_802_15_4_sun_fsk_modulation_parameters.h"

#include <string>
#include <vector>

namespace iot_test {

class sun_fsk_probe_t : public dsq::_802_15_4_sun_fsk_modulation_parameters_t {
public:
    sun_fsk_probe_t() { update_sample_rate(); }

    void notify_changed() override { ++notifications; }
    dsq::uint32 get_oversampling_ratio() const override { return 8; }
    dsq::uint32 get_number_of_frames() const override { return 1; }

    using _802_15_4_sun_fsk_modulation_parameters_t::preamble_length;

    int notifications = 0;
};

inline std::string bits_text(const std::vector<bool>& bits)
{
    std::string text;
    for (const bool bit : bits)
        text += bit ? '1' : '0';
    return text;
}

inline std::vector<bool> bits_of(const std::string& text)
{
    std::vector<bool> bits;
    for (const char c : text)
        bits.push_back(c == '1');
    return bits;
}

} // namespace iot_test
