// The SUN OFDM PHY parameters: defaults, sample rates, the PHY header with its check sequence,
// the symbol arithmetic of PHR and PSDU, the payload limit and the setters' coupling rules.
#include "mac_test_support.h"
#include "sun_fsk_test_support.h"
#include "sun_ofdm_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using dsq::sun_ofdm_mcs_t;
using dsq::sun_ofdm_option_t;
using iot_test::bits_text;
using iot_test::sun_ofdm_probe_t;

// Bit k of the PHR word becomes position k of the text, so the word is read from its least
// significant bit up. The test below compares this with fields appended most significant bit
// first, so the word's bit 0 must hold the MCS field's top bit.
std::string phr_text(const sun_ofdm_probe_t& p)
{
    std::vector<bool> bits;
    // 36 bits cover the whole header: 5 + 1 + 11 + 2 + 2 + 1 = 22 field bits, then 8 HCS bits and
    // 6 tail bits.
    for (unsigned k = 0; k < 36; ++k)
        bits.push_back(((p.get_phr_word() >> k) & 1u) != 0);
    return bits_text(bits);
}

// Field value most significant bit first.
void append_field(std::vector<bool>& bits, unsigned value, unsigned width)
{
    // Bits above width are dropped. Example: value 6, width 3 gives k = 0 → bit 2 = 1, k = 1 → bit
    // 1 = 1, k = 2 → bit 0 = 0, appending 1, 1, 0.
    for (unsigned k = 0; k < width; ++k)
        bits.push_back(((value >> (width - 1 - k)) & 1u) != 0);
}

// The numbers follow from option 2's 48 data subcarriers. QPSK 1/2 carries 48 data bits per
// symbol, and 1028 octets give 8224 bits plus 6 tail bits, 8230 in all. So 172 symbols hold 8256
// bits, leaving 26 padding bits. The PHR at BPSK 1/2 with 4x repetition carries 6 bits per symbol,
// so its 36 bits take exactly 6 symbols. The frame count is 6 + 172 + 6 preamble symbols = 184.
TEST(SunOfdmParameters, DefaultsDescribeA1028OctetFrameAtOption2Mcs3)
{
    sun_ofdm_probe_t p;
    EXPECT_EQ(p.get_option(), dsq::k_ofdm_option_2);
    EXPECT_EQ(p.get_fft_size(), 64);
    EXPECT_EQ(p.get_mcs_level(), dsq::k_ofdm_mcs3);
    EXPECT_EQ(p.get_modulation_coding(), "QPSK 1/2 rate coded");
    const dsq::sun_ofdm_phr_info_t phr = p.get_phr_info();
    EXPECT_EQ(phr.phr_mcs_level, 0);
    EXPECT_EQ(phr.phr_modulation_coding, "BPSK 1/2 rate coded and 4x frequency repetition");
    EXPECT_EQ(phr.frame_length, 1028);
    EXPECT_EQ(phr.phr_number_of_ofdm_symbols, 6);
    EXPECT_EQ(phr.phr_padding_bits, 0);
    EXPECT_EQ(p.get_number_of_ofdm_symbols(), 172);
    EXPECT_EQ(p.get_padding_bits(), 26);
    EXPECT_EQ(p.get_frame_symbol_count(), 184u);
    EXPECT_FALSE(p.get_mac_header_state());
    EXPECT_EQ(p.get_fcs_length(), 4);
    EXPECT_EQ(p.get_data_length(), 1024);
    EXPECT_EQ(p.get_windowing_length(), 16u);
    EXPECT_EQ(p.windowing_length.minimum, 0u);
    EXPECT_EQ(p.windowing_length.maximum, 128u);
    // The rate is FFT size × ratio × 10416.67 Hz: 64 × 4 × 10416.67 = 2666666.67.
    EXPECT_DOUBLE_EQ(p.get_sample_rate(), 2666666.666667);
    EXPECT_EQ(p.get_filter_type(), dsq::k_ofdm_filter_none);
    EXPECT_EQ(p.get_filter_alpha(), 0.0);
    EXPECT_TRUE(p.get_stf_filter_state());
    EXPECT_EQ(p.get_idle_interval(), 1000u);
}

// The rate scales with the FFT size at a fixed ratio of 4. Option 1 is 128 × 4 and option 4 is 16
// × 4 of the same 10416.67 Hz spacing.
TEST(SunOfdmParameters, SampleRateOfEachOptionRoundedToTheMicrohertz)
{
    const struct {
        sun_ofdm_option_t option;
        unsigned fft;
        double rate;
        const char* line;
    } rows[] = {
        {dsq::k_ofdm_option_1, 128, 5333333.333333, " m_sample_rate = 5333333.3"},
        {dsq::k_ofdm_option_3, 32, 1333333.333333, " m_sample_rate = 1333333.3"},
        {dsq::k_ofdm_option_4, 16, 666666.666667, " m_sample_rate = 666666.67"},
        {dsq::k_ofdm_option_2, 64, 2666666.666667, " m_sample_rate = 2666666.7"},
    };
    sun_ofdm_probe_t p;
    p.set_option(dsq::k_ofdm_option_4); // so that option 2 below is a change
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        // Each change prints the new rate first, to eight significant digits, so 666666.666667
        // appears as 666666.67.
        const std::string out = brimvale_test::capture_stdout([&] { p.set_option(row.option); });
        EXPECT_EQ(p.get_fft_size(), row.fft);
        EXPECT_DOUBLE_EQ(p.get_sample_rate(), row.rate);
        EXPECT_EQ(brimvale_test::split_lines(out).at(0), row.line);
        // The windowing maximum is half the body length, ratio × FFT / 2. For option 2 at ratio 4
        // this is 4 × 64 / 2 = 128.
        EXPECT_EQ(p.windowing_length.maximum, 4 * row.fft / 2);
    }
    p.set_ratio(7);
    // With the ratio at 7, 64 × 7 × 10416.67 gives 4666666.67, and the windowing maximum becomes 7
    // × 64 / 2 = 224.
    EXPECT_DOUBLE_EQ(p.get_sample_rate(), 4666666.666667);
    EXPECT_EQ(p.windowing_length.maximum, 7u * 64 / 2);
}

TEST(SunOfdmParameters, DefaultPhrIsSentFieldByFieldWithHcsF6)
{
    sun_ofdm_probe_t p;
    EXPECT_EQ(p.get_phr_info().hcs, 0xF6);
    // Read field by field: MCS 00011, reserved 0, length 1028 as 10000000100, reserved 00, seed
    // 00, reserved 0, HCS 11110110 (0xF6), then six tail zeros.
    EXPECT_EQ(phr_text(p), "000110100000001000000011110110000000");
}

// These are the smallest and largest headers. Frame length 0 at MCS0, then the 11-bit maximum 2047
// at MCS6 with seed 3.
TEST(SunOfdmParameters, HcsOfExtremeHeaders)
{
    sun_ofdm_probe_t p;
    p.set_mcs_level(dsq::k_ofdm_mcs0);
    p.set_bare_frame_length(0);
    EXPECT_EQ(p.get_phr_info().frame_length, 0);
    EXPECT_EQ(p.get_phr_info().hcs, 0xB4);

    p.set_mcs_level(dsq::k_ofdm_mcs6);
    // The 4-octet FCS is still on, so the payload is held to 2043, as the payload-limit test
    // shows. The frame length then reaches 2043 + 4 = 2047.
    p.set_data_length(2047);
    p.set_scrambler(dsq::k_ofdm_seed_3);
    EXPECT_EQ(p.get_phr_info().frame_length, 2047);
    EXPECT_EQ(p.get_phr_info().hcs, 0x25);
}

// Over 200 random headers, the word must hold the fields most significant bit first, then an HCS
// that matches both calc_hcs and the reference long division. The fixed seed 57 makes every run
// draw the same headers.
TEST(SunOfdmParameters, PhrWordMatchesTheFieldsAndALongDivisionCrc8)
{
    std::mt19937 random(57);
    sun_ofdm_probe_t p;
    // With the FCS off, the data length is the frame length itself. Every drawn length from 0 to
    // 2047 then fits the 11-bit field unclamped.
    p.set_fcs_state(false);
    for (int n = 0; n < 200; ++n) {
        const auto mcs = sun_ofdm_mcs_t(random() % 7);
        const auto length = std::uint16_t(random() % 2048);
        const auto seed = dsq::sun_ofdm_scrambler_seed_t(random() % 4);
        p.set_mcs_level(mcs);
        p.set_data_length(length);
        p.set_scrambler(seed);
        std::vector<bool> bits;
        append_field(bits, unsigned(mcs), 5);
        append_field(bits, 0, 1);
        append_field(bits, length, 11);
        append_field(bits, 0, 2);
        append_field(bits, unsigned(seed), 2);
        append_field(bits, 0, 1);
        const unsigned hcs = iot_test::reference_hcs(bits);
        // calc_hcs takes the 22 field bits and a starting register of 0xFF. Only its low 8 bits
        // are the HCS.
        EXPECT_EQ(dsq::_802_15_4_sun_ofdm_modulation_parameters_t::calc_hcs(bits, 0xFF) & 0xFFu, hcs);
        append_field(bits, hcs, 8);
        append_field(bits, 0, 6);
        ASSERT_EQ(phr_text(p), bits_text(bits)) << int(mcs) << " " << length << " " << int(seed);
        ASSERT_EQ(p.get_phr_info().hcs, hcs);
    }
}

// Bits per symbol come from the data subcarriers: 96, 48, 24 and 12 for options 1 to 4. For
// example, option 3 at MCS3 carries 24 bits, and 8230 bits need 343 symbols (8232 bits), leaving 2
// padding bits. With interleaving, the PHR of options 1 and 2 grows to 4 and 8 symbols. At 12 and
// 6 bits per symbol, that is 48 bits, 12 of them padding.
TEST(SunOfdmParameters, SymbolArithmeticOfPhrAndPsdu)
{
    const struct {
        sun_ofdm_option_t option;
        sun_ofdm_mcs_t mcs;
        bool interleaving;
        int frame_length; // < 0: the default frame
        unsigned phr_symbols, phr_pad, psdu_symbols, psdu_pad;
    } rows[] = {
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs3, false, -1, 3, 0, 86, 26},
        {dsq::k_ofdm_option_2, dsq::k_ofdm_mcs3, false, -1, 6, 0, 172, 26},
        {dsq::k_ofdm_option_3, dsq::k_ofdm_mcs3, false, -1, 6, 0, 343, 2},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs3, false, -1, 6, 0, 686, 2},
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs3, true, -1, 4, 12, 86, 26},
        {dsq::k_ofdm_option_2, dsq::k_ofdm_mcs3, true, -1, 8, 12, 172, 26},
        {dsq::k_ofdm_option_3, dsq::k_ofdm_mcs3, true, -1, 6, 0, 343, 2},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs3, true, -1, 6, 0, 686, 2},
        // 1.5 data bits per symbol: an odd count would end in half a bit.
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs0, false, 2, 6, 0, 16, 2},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs0, false, 1, 6, 0, 10, 1},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs0, true, 2, 6, 0, 16, 2},
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs6, false, 1028, 3, 0, 29, 122},
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs6, false, 36, 3, 0, 2, 282},
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs0, true, 0, 4, 12, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.option) + " MCS" + std::to_string(row.mcs) + " " +
                     std::to_string(row.interleaving) + " " + std::to_string(row.frame_length));
        sun_ofdm_probe_t p;
        p.set_option(row.option);
        p.set_mcs_level(row.mcs);
        p.set_interleaving(row.interleaving);
        if (row.frame_length >= 0)
            p.set_bare_frame_length(std::uint16_t(row.frame_length));
        EXPECT_EQ(p.get_phr_info().phr_number_of_ofdm_symbols, row.phr_symbols);
        EXPECT_EQ(p.get_phr_info().phr_padding_bits, row.phr_pad);
        EXPECT_EQ(p.get_number_of_ofdm_symbols(), row.psdu_symbols);
        EXPECT_EQ(p.get_padding_bits(), row.psdu_pad);
        // The 6 extra symbols are the preamble.
        EXPECT_EQ(p.get_frame_symbol_count(), row.phr_symbols + row.psdu_symbols + 6);
    }
}

// The arguments are option and MCS. Option 1 MCS0 has 96 data subcarriers at 4x repetition, giving
// 24. Option 4 has 12 data subcarriers, giving 3. Option 3 MCS6 is 24 subcarriers × 4 bits, giving
// 96.
TEST(SunOfdmParameters, RateTableAndUnknownMcs)
{
    using params_t = dsq::_802_15_4_sun_ofdm_modulation_parameters_t;
    EXPECT_EQ(params_t::get_coded_bits_per_symbol(1, 0), 24);
    EXPECT_EQ(params_t::get_coded_bits_per_symbol(4, 0), 3);
    EXPECT_EQ(params_t::get_coded_bits_per_symbol(3, 6), 96);
    const dsq::sun_ofdm_mcs_params_t mcs4 = params_t::get_mcs_parameters(4);
    EXPECT_EQ(mcs4.bits_per_subcarrier, 2);
    EXPECT_TRUE(mcs4.is_rate_3_4());
    EXPECT_EQ(params_t::get_mcs_parameters(0).repetition, 4);

    dsq::sun_ofdm_mcs_params_t unknown;
    int32_t coded = -1;
    const std::string out = brimvale_test::capture_stdout([&] {
        unknown = params_t::get_mcs_parameters(7);
        coded = params_t::get_coded_bits_per_symbol(1, -1);
    });
    // Each of the two calls prints the same line for an unknown MCS. The unknown one then falls
    // back to 1 bit per subcarrier, rate 0/1 and no repetition, so 0 coded bits result.
    EXPECT_EQ(out, " unknow mcs_level \n unknow mcs_level \n");
    EXPECT_EQ(coded, 0);
    EXPECT_EQ(unknown.bits_per_subcarrier, 1);
    EXPECT_EQ(unknown.rate_numerator, 0);
    EXPECT_EQ(unknown.rate_denominator, 1);
    EXPECT_EQ(unknown.repetition, 1);
}

// An odd length is raised to the next even one, after clamping to ratio × FFT / 2. Changing the
// option moves only the bound and never raises a stored length.
TEST(SunOfdmParameters, WindowingLengthIsEvenAndBoundedByTheOption)
{
    sun_ofdm_probe_t p;
    p.set_windowing_length(15);
    EXPECT_EQ(p.get_windowing_length(), 16u);
    p.set_windowing_length(0xFFFFFFFFu); // clamped before it is raised: never wraps to 0
    EXPECT_EQ(p.get_windowing_length(), 128u);
    p.set_windowing_length(0);
    EXPECT_EQ(p.get_windowing_length(), 0u);

    p.set_option(dsq::k_ofdm_option_4);
    // Option 4 gives a bound of 4 × 16 / 2 = 32, so 40 is stored as 32.
    EXPECT_EQ(p.windowing_length.maximum, 32u);
    p.set_windowing_length(40);
    EXPECT_EQ(p.get_windowing_length(), 32u);
    p.set_option(dsq::k_ofdm_option_1);
    EXPECT_EQ(p.windowing_length.maximum, 256u);
    EXPECT_EQ(p.get_windowing_length(), 32u);
    // At ratio 1, option 1's bound is 1 × 128 / 2 = 64, and 63 is raised to 64.
    p.set_ratio(1);
    EXPECT_EQ(p.get_windowing_length_maximum(), 64u);
    p.set_windowing_length(63);
    EXPECT_EQ(p.get_windowing_length(), 64u);
}

// Each filter type keeps its own alpha. With no filter, a new alpha is dropped without a
// notification.
TEST(SunOfdmParameters, FilterAlphaGoesToTheCurrentTypeOnly)
{
    sun_ofdm_probe_t p;
    p.set_filter_alpha(0.05);
    EXPECT_EQ(p.notifications, 0);
    EXPECT_EQ(p.get_filter_alpha(), 0.0);

    p.set_filter_type(dsq::k_ofdm_filter_gaussian);
    p.notifications = 0;
    p.set_filter_alpha(0.05);
    // 0.05 comes back as 0.1. Setting 0.1 afterwards is then no change, so it notifies nobody.
    EXPECT_DOUBLE_EQ(p.get_filter_alpha(), 0.1);
    EXPECT_EQ(p.notifications, 1);
    p.set_filter_alpha(0.1);
    EXPECT_EQ(p.notifications, 1);

    p.set_filter_type(dsq::k_ofdm_filter_nyquist);
    // Nyquist starts at 0.5. Its later 0.25 is kept apart from root Nyquist's own 0.5 and comes
    // back when Nyquist is chosen again.
    EXPECT_DOUBLE_EQ(p.get_filter_alpha(), 0.5);
    p.set_filter_alpha(0.25);
    p.set_filter_type(dsq::k_ofdm_filter_root_nyquist);
    EXPECT_DOUBLE_EQ(p.get_filter_alpha(), 0.5);
    p.set_filter_type(dsq::k_ofdm_filter_nyquist);
    EXPECT_DOUBLE_EQ(p.get_filter_alpha(), 0.25);
    // A type past the enumeration is refused and leaves Nyquist selected.
    p.set_filter_type(dsq::sun_ofdm_filter_type_t(9));
    EXPECT_EQ(p.get_filter_type(), dsq::k_ofdm_filter_nyquist);
}

// Every setter here gets the value already in place, and MCS 9 leaves MCS6 standing. None of them
// notifies.
TEST(SunOfdmParameters, UnchangedOrClampedToTheSameValueNotifiesNobody)
{
    sun_ofdm_probe_t p;
    p.set_mcs_level(dsq::k_ofdm_mcs6);
    p.notifications = 0;
    p.set_mcs_level(sun_ofdm_mcs_t(9));
    p.set_mcs_level(dsq::k_ofdm_mcs6);
    p.set_option(sun_ofdm_option_t(2));
    p.set_interleaving(false);
    p.set_scrambler(dsq::k_ofdm_seed_0);
    p.set_fcs_type(dsq::k_ofdm_fcs_4_octets);
    p.set_idle_interval(1000);
    EXPECT_EQ(p.notifications, 0);
    EXPECT_EQ(p.get_mcs_level(), dsq::k_ofdm_mcs6);
    EXPECT_EQ(p.get_modulation_coding(), "16-QAM 3/4 rate coded");

    p.set_idle_interval(300000);
    // 300000 us is clamped to 200000 us. Since that differs from 1000, one notification follows.
    EXPECT_EQ(p.get_idle_interval(), 200000u);
    EXPECT_EQ(p.notifications, 1);
    p.set_stf_filter_state(true); // stored without comparison
    EXPECT_EQ(p.notifications, 2);
}

// A MAC header takes 23 octets, so the payload limit is 2047 − 23 − 4 = 2020 and the frame 23 +
// 1024 + 4 = 1051 octets.
TEST(SunOfdmParameters, PayloadLimitFollowsHeaderFcsAndFrameKind)
{
    sun_ofdm_probe_t p;
    p.set_mac_header_state(true);
    EXPECT_EQ(p.get_data_length_maximum(), 2020);
    std::vector<std::uint8_t> mhr;
    p.append_mhr_bytes(mhr);
    EXPECT_EQ(iot_test::spaced_hex(mhr), "CC 21 01 12 34 AB CD 48 00 00 00 00 01 43 21 AC DE 48 00 00 00 00 01");
    EXPECT_EQ(p.get_phr_info().frame_length, 23 + 1024 + 4);

    p.set_mac_header_state(false);
    p.set_fcs_state(false);
    EXPECT_EQ(p.get_data_length_maximum(), 2047);
    p.set_data_length(3000);
    EXPECT_EQ(p.get_data_length(), 2047);
    p.set_fcs_state(true); // lowers the payload silently
    EXPECT_EQ(p.get_data_length(), 2043);
    // A 2-octet FCS raises the limit to 2045 but leaves the stored 2043 as it is. The frame is
    // then 2043 + 2 octets.
    p.set_fcs_type(dsq::k_ofdm_fcs_2_octets);
    EXPECT_EQ(p.get_fcs_length(), 2);
    EXPECT_EQ(p.get_data_length_maximum(), 2045);
    EXPECT_EQ(p.get_phr_info().frame_length, 2043 + 2);

    // An acknowledgement carries no payload: the length drops to 0, later lengths are refused, and
    // the frame is just the 2-octet FCS.
    p.set_mpdu_frame_type(dsq::k_mpdu_ack);
    EXPECT_EQ(p.get_data_length(), 0);
    p.set_data_length(10);
    EXPECT_EQ(p.get_data_length(), 0);
    EXPECT_EQ(p.get_phr_info().frame_length, 2);
}

// The scrambler seed changes only the PHR's HCS, so no sample points are recounted. A new option
// changes the PHR's MCS and the symbol count, and both are recounted.
TEST(SunOfdmParameters, ChangesReachTheirDerivedValues)
{
    sun_ofdm_probe_t p;
    const std::uint8_t hcs = p.get_phr_info().hcs;
    p.sample_point_updates = 0;
    p.set_scrambler(dsq::k_ofdm_seed_2);
    EXPECT_NE(p.get_phr_info().hcs, hcs);
    EXPECT_EQ(p.sample_point_updates, 0);

    p.set_option(dsq::k_ofdm_option_4);
    EXPECT_EQ(p.get_phr_info().phr_mcs_level, 2);
    EXPECT_EQ(p.get_phr_info().phr_modulation_coding, "QPSK 1/2 rate coded and 2x frequency repetition");
    EXPECT_EQ(p.get_number_of_ofdm_symbols(), 686);
    EXPECT_GT(p.sample_point_updates, 0);

    p.set_option(dsq::k_ofdm_option_3);
    EXPECT_EQ(p.get_phr_info().phr_mcs_level, 1);
    p.sample_point_updates = 0;
    // 1027 octets are 8216 bits plus 6 tail bits, 8222 in all, at 24 bits per symbol on option 3.
    // 343 symbols hold 8232 bits, leaving 10 padding bits. With the count unchanged, no recount
    // follows.
    p.set_data_length(1023); // 8230 - 8 bits: still 343 symbols
    EXPECT_EQ(p.get_number_of_ofdm_symbols(), 343);
    EXPECT_EQ(p.get_padding_bits(), 10);
    EXPECT_EQ(p.sample_point_updates, 0);
    // The windowing length does not change the frame length, so no recount follows.
    p.set_windowing_length(20);
    EXPECT_EQ(p.sample_point_updates, 0);
}

} // namespace
