// Byte-for-byte stability of saved waveforms: ".ARB" files written for a table of modulation,
// filter, oversampling and frame settings must keep the SHA-256 digests recorded when the
// generation and the file writer were last changed on purpose. A faster filter, a fused pass or a
// different sample conversion that moves a single sample byte fails here.
//
// One header value is compared by its number instead: "RMS" prints 15 significant digits of a
// double computed from the unrounded waveform, and two filters that agree to the last bit or two
// may print a different 15th digit. The digest covers the unscrambled stream with that value cut
// out (the check code, every other header byte and every sample byte).
#include "custom_iq.h"

#include "files_io/arb_file_writer.h"
#include "files_io/arb_scrambler.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

using dsq::custom_iq_t;

namespace {

struct arb_digest_case_t {
    const char* name;
    dsq::int32 family;   // custom_iq_t::k_mode_*
    dsq::int32 code;     // constellation code of the family
    dsq::int32 filter;   // custom_iq_t::k_filter_*
    dsq::uint32 oversampling;
    dsq::uint32 symbols;
    dsq::uint32 frames;
    dsq::uint32 filter_length;
    double alpha;
    dsq::int32 source;   // PN7, PN9, ...
    std::size_t samples; // expected sample count
    const char* rms;     // the header's "RMS" value
    const char* sha256;  // of the unscrambled stream without the RMS value
};

// The digests were taken from files written by the FFT-convolution generator and the
// per-sample writer, before either was made faster.
const arb_digest_case_t k_cases[] = {
    {"qpsk_rrc_8", custom_iq_t::k_mode_apsk_qam, 3, custom_iq_t::k_filter_root_cosine, 8, 1000, 1, 8, 0.35, 1, 8000,
     
     "0.817730365673649",
     "2fe48494175ca8b338ce90cbbaec9a4ba75a1095c41647732f6271a43b57e2de"},
    {"qam64_rrc_8_long", custom_iq_t::k_mode_apsk_qam, 19, custom_iq_t::k_filter_root_cosine, 8, 20000, 2, 8, 0.35,
     4, 320000, "0.550866337574492",
     "bffdb1b2fd9d27b275a07b29360a1702c5a8f58cb0f9cf75c1b944626f9d1f76"},
    {"qpsk_rrc_4_frames", custom_iq_t::k_mode_apsk_qam, 3, custom_iq_t::k_filter_root_cosine, 4, 300, 3, 16, 0.22, 2,
     3600, 
     "0.68306264622329",
     "039551979896584412241d50de8f491d9f0a9531afd2e319e02e8afd53f03bfd"},
    {"qam64_rc_5", custom_iq_t::k_mode_apsk_qam, 19, custom_iq_t::k_filter_raised_cosine, 5, 777, 1, 10, 0.5, 3,
     3885, 
     "0.566717446219717",
     "7fb618af3d10a7a7fc87705a7e7992f285c68e2a45541bbad85d587df86be372"},
    {"psk8_gauss_3", custom_iq_t::k_mode_apsk_qam, 5, custom_iq_t::k_filter_gaussian, 3, 512, 2, 4, 0.5, 0, 3072, 
     "0.763610359655074",
     "b9c1dc867d1b3e8a41a577e41102cce66aad9127aa71025ac9fcc4fae8929cb5"},
    {"psk8_none_2", custom_iq_t::k_mode_apsk_qam, 5, custom_iq_t::k_filter_none, 2, 400, 1, 8, 0.35, 1, 800, 
     "0.636370208044168",
     "2cb2788c5f9c43a14b955da3e25620bcda87f8cc8d4e467c3adca367d85f97a9"},
    {"oqpsk_half_sine_8", custom_iq_t::k_mode_apsk_qam, 4, custom_iq_t::k_filter_half_sine, 8, 600, 1, 8, 0.35, 1,
     4800, 
     "0.89996337890625",
     "f7acb21ad859dfbc574e0e6172093bcd6eb232c3a87171b608d9565de0fba219"},
    {"oqpsk_rrc_6", custom_iq_t::k_mode_apsk_qam, 4, custom_iq_t::k_filter_root_cosine, 6, 500, 2, 12, 0.3, 2,
     6000, 
     "0.761751608440622",
     "3c9d49df92951c964e098ea6abfd8d88e20e5872fae8c0361c34ad0c2f688138"},
    {"fsk2_rrc_8", custom_iq_t::k_mode_mfsk, 26, custom_iq_t::k_filter_root_cosine, 8, 700, 1, 8, 0.35, 1, 5600, 
     "0.899963381103597",
     "f1997c8538492bd4b1f9359dc0a7ee114844a4c8efcbf54c85e9681eb52c4e55"},
    {"fsk2_gauss_4", custom_iq_t::k_mode_mfsk, 26, custom_iq_t::k_filter_gaussian, 4, 350, 2, 6, 0.5, 0, 2800, 
     "0.899963429797494",
     "2d0c213f4ca4fa171c3898795edd30b298d2f073c09de89ed730bfd41fd9258d"},
    {"msk_gauss_8", custom_iq_t::k_mode_mfsk, 27, custom_iq_t::k_filter_gaussian, 8, 640, 1, 4, 0.3, 1, 5120, 
     "0.899963383855164",
     "da05b8997a63e960125d62ce5fbe894a8d39faad70f52e9f295f769bb4e259b0"},
    {"custom_map_rrc_7", custom_iq_t::k_mode_custom, 32, custom_iq_t::k_filter_root_cosine, 7, 333, 3, 8, 0.25, 2,
     6993, 
     "0.543738088683003",
     "32106f81f1693bb45d3c6d52079437009fb7d2131feaaf08ba9624f7e7471c8c"},
    {"custom_map_rc_16", custom_iq_t::k_mode_custom, 32, custom_iq_t::k_filter_raised_cosine, 16, 257, 1, 32, 0.4,
     1, 4112, 
     "0.571404476072948",
     "3c6e0fe0fb1e52ea9f1ae9ba48959250eb6a3297f7e7d766ce68cc741b015a7b"},
};

// An asymmetric map of four points, so that a mix-up of I, Q or symbols shows.
dsq::lib_constellation_map_t custom_map()
{
    return {{0, {0.9, 0.1}}, {1, {-0.3, 0.8}}, {2, {-0.7, -0.6}}, {3, {0.2, -0.95}}};
}

void configure(custom_iq_t& model, const arb_digest_case_t& c)
{
    model.set_modulation_type(c.family);
    if (c.family == custom_iq_t::k_mode_apsk_qam)
        model.set_apsk_qam_modulation(c.code);
    else if (c.family == custom_iq_t::k_mode_mfsk)
        model.set_mfsk_modulation(c.code);
    else
        model.set_custom_constellation_data(custom_map());
    model.set_data_source_type(c.source);
    model.set_symbol_length(c.symbols);
    model.set_waveform_frame_number(c.frames);
    model.set_filter_type(c.filter);
    model.set_filter_length(c.filter_length);
    model.set_filter_alpha(c.alpha);
    model.set_oversampling(c.oversampling);
    model.set_waveform_name(c.name);
}

struct saved_file_t {
    std::string rms;
    std::string sha256;
};

saved_file_t read_saved(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dsq::scramble_arb_bytes(reinterpret_cast<std::uint8_t*>(&bytes[0]), 0, std::uint32_t(bytes.size()));
    saved_file_t saved;
    const std::size_t begin = bytes.find(",RMS,") + 5;
    const std::size_t end = bytes.find(',', begin);
    if (begin < 5 || end == std::string::npos)
        return saved;
    saved.rms = bytes.substr(begin, end - begin);
    bytes.erase(begin, end - begin);
    saved.sha256 = QCryptographicHash::hash(QByteArray(bytes.data(), int(bytes.size())), QCryptographicHash::Sha256)
                       .toHex()
                       .toStdString();
    return saved;
}

} // namespace

TEST(CustomIqArbDigests, SavedFilesKeepTheirBytes)
{
    brimvale_test::temp_dir_t dir;
    for (const auto& c : k_cases) {
        SCOPED_TRACE(c.name);
        custom_iq_t model;
        brimvale_test::capture_stdout([&] {
            model.preset();
            configure(model, c);
            model.generate_waveform();
        });
        ASSERT_EQ(model.get_iq_data().size(), c.samples);
        const std::string path = dir.file(std::string(c.name) + ".ARB");
        bool saved = false;
        brimvale_test::capture_stdout([&] { saved = dsq::save_arb_file(model.build_arb_file_header(), model.get_iq_data(), path); });
        ASSERT_TRUE(saved);
        const saved_file_t file = read_saved(path);
        EXPECT_EQ(file.sha256, c.sha256);
        ASSERT_FALSE(file.rms.empty());
        EXPECT_NEAR(std::stod(file.rms), std::stod(c.rms), 2e-15 * std::stod(c.rms)) << file.rms;
    }
}
