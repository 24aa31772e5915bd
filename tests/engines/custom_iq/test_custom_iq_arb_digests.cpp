// Byte-for-byte stability of saved waveforms: ".ARB" files written for a table of modulation,
// filter, oversampling and frame settings must keep the SHA-256 digests recorded when the
// generation and the file writer were last changed on purpose. A faster filter, a fused pass or a
// different sample conversion that moves a single byte fails here.
#include "custom_iq.h"

#include "files_io/arb_file_writer.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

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
    const char* sha256;
};

// The digests were taken from files written by the FFT-convolution generator and the
// per-sample writer, before either was made faster.
const arb_digest_case_t k_cases[] = {
    {"qpsk_rrc_8", custom_iq_t::k_mode_apsk_qam, 3, custom_iq_t::k_filter_root_cosine, 8, 1000, 1, 8, 0.35, 1, 8000,
     
     "7b9f71f5bb704a7cdcab6d9b3798f153ec9002aaa4721fa24be8bbf84e8ec7c9"},
    {"qam64_rrc_8_long", custom_iq_t::k_mode_apsk_qam, 19, custom_iq_t::k_filter_root_cosine, 8, 20000, 2, 8, 0.35,
     4, 320000, "f943fd84ed8623f53034da16e706006cc0863d77042078179fd42b4a16a57b1a"},
    {"qpsk_rrc_4_frames", custom_iq_t::k_mode_apsk_qam, 3, custom_iq_t::k_filter_root_cosine, 4, 300, 3, 16, 0.22, 2,
     3600, 
     "ecf5f56d56e17a370d5a9b592a76051534c5e0d3521faf4ad697731ec5881f9c"},
    {"qam64_rc_5", custom_iq_t::k_mode_apsk_qam, 19, custom_iq_t::k_filter_raised_cosine, 5, 777, 1, 10, 0.5, 3,
     3885, 
     "b35554cf69e70bda14d29ce5db2024fb4c835d2f46a2df66b8d5d87588e1c8ee"},
    {"psk8_gauss_3", custom_iq_t::k_mode_apsk_qam, 5, custom_iq_t::k_filter_gaussian, 3, 512, 2, 4, 0.5, 0, 3072, 
     "18327b1b8b4af687f87f3e120785b8c5dd481bdc2bcb8813b59e63981700cf41"},
    {"psk8_none_2", custom_iq_t::k_mode_apsk_qam, 5, custom_iq_t::k_filter_none, 2, 400, 1, 8, 0.35, 1, 800, 
     "87ce4f6fb06bb280f34fac4281317ebcc89ed4a5b0fd2343d9cde332496327ef"},
    {"oqpsk_half_sine_8", custom_iq_t::k_mode_apsk_qam, 4, custom_iq_t::k_filter_half_sine, 8, 600, 1, 8, 0.35, 1,
     4800, 
     "e7819e63084f5030d71b23523878172f683e14c0d2f5d76edd661bd1e29acc24"},
    {"oqpsk_rrc_6", custom_iq_t::k_mode_apsk_qam, 4, custom_iq_t::k_filter_root_cosine, 6, 500, 2, 12, 0.3, 2,
     6000, 
     "7c9b510278cb9f9c03f28b6d3ac3d7c47afdcf09e9c38dca37eae0755139d6b8"},
    {"fsk2_rrc_8", custom_iq_t::k_mode_mfsk, 26, custom_iq_t::k_filter_root_cosine, 8, 700, 1, 8, 0.35, 1, 5600, 
     "dd29fd9162c9beeda995e069fa85a0b596d4324cc8b546e99848ae1326cc1724"},
    {"fsk2_gauss_4", custom_iq_t::k_mode_mfsk, 26, custom_iq_t::k_filter_gaussian, 4, 350, 2, 6, 0.5, 0, 2800, 
     "b5e593696b8b30f2b13f149b0f042348ece279795cf579012364c443b0cb393c"},
    {"msk_gauss_8", custom_iq_t::k_mode_mfsk, 27, custom_iq_t::k_filter_gaussian, 8, 640, 1, 4, 0.3, 1, 5120, 
     "92e84ae4a3ef528c7ef54c342ad7ed5ec83dd9c2242d3f2b82be694dff44e331"},
    {"custom_map_rrc_7", custom_iq_t::k_mode_custom, 32, custom_iq_t::k_filter_root_cosine, 7, 333, 3, 8, 0.25, 2,
     6993, 
     "d6f04031927cbc9d2a457aaee683ca23a5b67e20d1b91e0adc47f07d4ea6f0a2"},
    {"custom_map_rc_16", custom_iq_t::k_mode_custom, 32, custom_iq_t::k_filter_raised_cosine, 16, 257, 1, 32, 0.4,
     1, 4112, 
     "d7882a692054a8c3bd5c92c1222520dbfddb617cb001d4f916a4f6a9e1f17b8d"},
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

std::string file_sha256(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QCryptographicHash::hash(QByteArray(bytes.data(), int(bytes.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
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
        EXPECT_EQ(file_sha256(path), c.sha256);
    }
}
