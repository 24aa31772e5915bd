// The O-QPSK/BPSK frames received by the test's own receivers (chip decisions at the pulse centres,
// correlation with the standard's chip strings written out, differential decoding for BPSK): every
// band at several ratios gives back exactly the PPDU octets; the PSDUs parse in scapy's Dot15d4FCS
// (Debian python3-scapy) with a valid FCS.
#include "mac_test_support.h"
#include "oqpsk_bpsk_test_support.h"

#include "../../files_io/visa_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dsq::lib_iq_data_arr_t;
using iot_test::generator_t;

struct band_case_t {
    dsq::int32 scheme;
    dsq::int32 band;
};

const band_case_t k_bands[] = {{dsq::k_phy_oqpsk, dsq::k_band_780},  {dsq::k_phy_oqpsk, dsq::k_band_868},
                               {dsq::k_phy_oqpsk, dsq::k_band_915},  {dsq::k_phy_oqpsk, dsq::k_band_2450},
                               {dsq::k_phy_bpsk, dsq::k_band_868},   {dsq::k_phy_bpsk, dsq::k_band_915}};

std::vector<std::uint8_t> receive(const lib_iq_data_arr_t& frame, const generator_t& g, std::size_t octets)
{
    const std::size_t ratio = g.get_oversampling_ratio();
    if (g.get_phy_scheme() == dsq::k_phy_bpsk)
        return iot_test::demodulate_bpsk(frame, octets, ratio);
    return iot_test::demodulate_oqpsk(frame, octets, g.get_frequency_band() == dsq::k_band_2450,
                                      g.get_frequency_band() == dsq::k_band_780, ratio);
}

TEST(OqpskBpskDemodulation, EveryBandAndRatioGivesBackThePpdu)
{
    for (const band_case_t& c : k_bands)
        for (const dsq::uint32 ratio : {2u, 3u, 8u, 64u})
            for (const double idle : {0.0, 0.0001}) {
                SCOPED_TRACE(std::to_string(c.scheme) + "/" + std::to_string(c.band) + " R" + std::to_string(ratio) +
                             " idle " + std::to_string(idle));
                generator_t g;
                g.set_phy_scheme(c.scheme);
                g.set_frequency_band(c.band);
                g.set_oversampling_ratio(ratio);
                g.set_idle_interval_time(idle);
                g.set_data_length(ratio == 64 ? 40 : 114);
                const std::vector<std::uint8_t> ppdu = iot_test::first_ppdu(g);
                ASSERT_EQ(6u + g.get_phr(), ppdu.size());
                lib_iq_data_arr_t iq;
                ASSERT_TRUE(iot_test::quiet_iq(g, iq));
                EXPECT_EQ(iot_test::spaced_hex(ppdu), iot_test::spaced_hex(receive(iq, g, ppdu.size())));
            }
}

// One line in: the PSDU in hex. One line out: "ok <frame type> <payload octets>" when scapy's FCS of
// the PSDU equals its last two octets, else "bad".
const char* const k_script = R"(
import sys
from scapy.config import conf
conf.dot15d4_protocol = 'sixlowpan'
from scapy.layers.dot15d4 import Dot15d4FCS
for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    p = Dot15d4FCS(data)
    good = Dot15d4FCS().compute_fcs(data[:-2]) == data[-2:]
    print(('ok %d %d' % (int(p.fcf_frametype), len(data))) if good else 'bad', flush=True)
)";

TEST(OqpskBpskDemodulation, ScapyReadsTheReceivedPsdusWithValidFcs)
{
    struct frame_t {
        std::vector<std::uint8_t> psdu;
        int frame_type;
    };
    std::vector<frame_t> frames;
    const int kinds[] = {dsq::k_mpdu_data, dsq::k_mpdu_mac_command, dsq::k_mpdu_beacon, dsq::k_mpdu_ack};
    const int frame_types[] = {1, 3, 0, 2};
    for (const band_case_t& c : k_bands)
        for (int k = 0; k < 4; ++k) {
            generator_t g;
            g.set_phy_scheme(c.scheme);
            g.set_frequency_band(c.band);
            g.set_mpdu_frame_type(kinds[k]);
            g.set_data_length(33);
            const std::vector<std::uint8_t> ppdu = iot_test::first_ppdu(g);
            lib_iq_data_arr_t iq;
            ASSERT_TRUE(iot_test::quiet_iq(g, iq));
            const std::vector<std::uint8_t> received = receive(iq, g, ppdu.size());
            ASSERT_EQ(ppdu, received);
            // The PHR gives the PSDU length.
            frames.push_back({{received.begin() + 6, received.begin() + 6 + received[5]}, frame_types[k]});
        }
    brimvale_test::child_process_t scapy({"/usr/bin/python3", "-c", k_script});
    ASSERT_TRUE(scapy.started());
    for (const frame_t& f : frames)
        ASSERT_TRUE(scapy.send_line(iot_test::compact_hex(f.psdu)));
    for (const frame_t& f : frames) {
        const std::optional<std::string> line = scapy.read_line(60000);
        ASSERT_TRUE(line.has_value()) << "scapy gave no answer (Debian package python3-scapy)";
        EXPECT_EQ("ok " + std::to_string(f.frame_type) + " " + std::to_string(f.psdu.size()), *line);
    }
    scapy.finish(5000);
}

} // namespace
