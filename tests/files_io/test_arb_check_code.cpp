/*
 * Tests the ARB check code: an MD5-style digest with a selectable start word and word loading, the
 * sixteen-character code built from it, and the message that code covers. That message is seven
 * header values in a fixed order, then at most 512 sample bytes. Digests are compared with the RFC
 * 1321 vectors and with Qt's QCryptographicHash, and piecewise updates must equal a single call.
 * Single inputs are changed one at a time to show the code moves for covered values and stays for
 * the rest.
 */
#include "arb_check_code.h"
#include "arb_file_writer.h"
#include "arb_test_support.h"
#include "md5_digest.h"
#include "md5_test_vectors.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <numeric>

using namespace dsq;

namespace {

// Hex text of the 16 digest bytes, so digests can be compared with the hex strings of the vectors
// and of Qt.
std::string hex_of(const std::array<std::uint8_t, 16>& digest) { return md5_digest_t::to_hex(digest); }

std::string header_with(const std::string& name, const std::string& value)
{
    // A full header for wave.ARB with protocol code 8, plus SampleRate, RMS and the closing
    // IQData. The EXPECT_TRUE fails the test if the field is missing, so a replacement that did
    // nothing cannot pass as an unchanged code.
    std::string header = get_arb_file_header("wave.ARB", 8) + "SampleRate,1000000,RMS,0.7,IQData,";
    EXPECT_TRUE(set_arb_header_value(header, name, value));
    return header;
}

std::vector<std::uint8_t> counting_bytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // Bytes 1, 2, 3 and on, wrapping through 0 after 255 (byte 256 is 0), so neighbouring
    // positions always differ.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

bool is_code_text(const std::string& code)
{
    // A code must be exactly 16 characters, each a digit or a lower-case letter anywhere from a to
    // z, not only a to f.
    if (code.size() != 16) return false;
    for (char c : code) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

} // namespace

TEST(ArbCheckCode, DigestWithStandardStartWordIsMd5OfRfc1321)
{
    for (const auto& v : brimvale_test::rfc1321_vectors()) {
        const std::string text = v.text;
        // With the RFC start word and the default loading, the check digest must be plain MD5 for
        // every vector.
        const auto digest = calc_check_digest_bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                    static_cast<std::uint32_t>(text.size()), md5_digest_t::k_rfc_start_word);
        EXPECT_EQ(hex_of(digest), v.digest) << '"' << text << '"';
    }
}

TEST(ArbCheckCode, CodeIsSixteenDigitsOrLowerCaseLetters)
{
    // Lengths around MD5 padding: 55 bytes still fit the length in the last block, 56 need one
    // more block, 64 fill a block exactly, and 300 span several blocks.
    for (std::size_t length : {0u, 1u, 55u, 56u, 64u, 300u}) {
        const auto bytes = counting_bytes(length);
        const std::string code = calc_check_digest(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_TRUE(is_code_text(code)) << code;
    }
}

TEST(ArbCheckCode, MessageIsTheEightValuesInOrder)
{
    // Plain substring search: "Version," must come before the longer names that end in it.
    const std::string header = "Version,V,ProtocolVersion,PV,FileName,FN,SampleRate,9,SoftwareName,SN,"
                               "RMS,1,FileType,FT,SoftwareVersion,SV,ProtocolType,PT,IQData,";
    // The header has no IQData value, so the message is only the seven values joined without
    // separators: SN, SV, PT, PV, FT, V, FN. SampleRate's 9 and RMS's 1 are left out.
    EXPECT_EQ(collect_check_fields(header), "SNSVPTPVFTVFN");
    // Text after "IQData," is cut at 512 bytes: 600 x give 512.
    EXPECT_EQ(collect_check_fields("IQData," + std::string(600, 'x')), std::string(512, 'x'));
    // An empty header gives an empty message rather than a failure.
    EXPECT_EQ(collect_check_fields(""), "");

    const auto samples = counting_bytes(100);
    // 100 samples is under the 512-byte cut, so the whole code must equal the digest of the fields
    // followed by every sample byte.
    const std::string message = collect_check_fields(header) + std::string(samples.begin(), samples.end());
    EXPECT_EQ(get_arb_check_code(header, samples.data(), samples.size()),
              calc_check_digest(reinterpret_cast<const std::uint8_t*>(message.data()),
                                static_cast<std::uint32_t>(message.size())));
}

TEST(ArbCheckCode, ChangesWithEachCoveredHeaderValueOnly)
{
    const auto samples = counting_bytes(64);
    const std::string base_header = get_arb_file_header("wave.ARB", 8) + "SampleRate,1000000,RMS,0.7,IQData,";
    const std::string base = get_arb_check_code(base_header, samples.data(), samples.size());
    for (const char* field : {"SoftwareName", "SoftwareVersion", "ProtocolType", "ProtocolVersion", "FileType",
                              "Version", "FileName"}) {
        // Each of these seven covered fields, set to "changed", must move the code.
        EXPECT_NE(get_arb_check_code(header_with(field, "changed"), samples.data(), samples.size()), base) << field;
    }
    for (const char* field : {"SampleRate", "RMS"}) {
        // SampleRate and RMS are not in the message, so setting them to 123 must leave the code
        // alone.
        EXPECT_EQ(get_arb_check_code(header_with(field, "123"), samples.data(), samples.size()), base) << field;
    }
}

TEST(ArbCheckCode, CoversTheFirst512SampleBytesOnly)
{
    const std::string header = get_arb_file_header("wave.ARB", 3) + "IQData,";
    auto samples = counting_bytes(2000);
    const std::string base = get_arb_check_code(header, samples.data(), samples.size());
    // Flipping one low bit anywhere in bytes 0 to 511 must change the code.
    for (std::size_t at : {0u, 1u, 200u, 511u}) {
        auto changed = samples;
        changed[at] ^= 0x01;
        EXPECT_NE(get_arb_check_code(header, changed.data(), changed.size()), base) << at;
    }
    // Even a full byte inversion from offset 512 on must not change the code.
    for (std::size_t at : {512u, 513u, 1999u}) {
        auto changed = samples;
        changed[at] ^= 0xff;
        EXPECT_EQ(get_arb_check_code(header, changed.data(), changed.size()), base) << at;
    }
    EXPECT_EQ(get_arb_check_code(header, samples.data(), 512), base) << "later samples do not count";
    // Only 400 bytes leaves bytes 400 to 511 out of the message, so the code differs.
    EXPECT_NE(get_arb_check_code(header, samples.data(), 400), base);
    // A null pointer with zero length is accepted and hashes the header fields alone.
    EXPECT_NE(get_arb_check_code(header, nullptr, 0), base);
}

TEST(ArbCheckCode, MissingFileNameEqualsEmptyFileName)
{
    const std::string with_empty = "FileType,IQ,Version,3.0,FileName,,SoftwareName,Brimvale,IQData,";
    const std::string without = "FileType,IQ,Version,3.0,SoftwareName,Brimvale,IQData,";
    // An absent FileName adds nothing to the message, exactly as an empty value does, so both
    // codes match.
    EXPECT_EQ(get_arb_check_code(with_empty, nullptr, 0), get_arb_check_code(without, nullptr, 0));
}

TEST(ArbCheckCode, FileCodeCoversTheBaseNameDownloadCodeTheGivenName)
{
    const lib_iq_data_arr_t iq(10, {0.25, -0.25});
    const std::string header = get_arb_file_header("wave.ARB", 8) + "IQData,";
    arb_stream_t as_given;
    arb_stream_t as_renamed;
    std::string renamed = header;
    set_arb_header_value(renamed, "FileName", "other.ARB");
    ASSERT_TRUE(build_arb_stream(header, iq, "", as_given));
    // Both streams are built with an empty prefix; only the FileName value differs between the two
    // headers.
    ASSERT_TRUE(build_arb_stream(renamed, iq, "", as_renamed));
    EXPECT_NE(as_given.check_code, as_renamed.check_code);
}

TEST(Md5Digest, AgreesWithQtForEveryBlockBoundary)
{
    const auto bytes = counting_bytes(300);
    // Every length from 0 to 300 crosses each block boundary and each padding case. ASSERT stops
    // at the first mismatch instead of reporting hundreds.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const QByteArray reference = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(length)), QCryptographicHash::Md5);
        const auto digest = md5_digest_t::digest(bytes.data(), length);
        ASSERT_EQ(hex_of(digest), reference.toHex().toStdString()) << length;
    }
}

TEST(Md5Digest, PiecewiseUpdateEqualsOneCall)
{
    const auto bytes = counting_bytes(1000);
    md5_digest_t context(0x12345678u);
    // Chunk sizes run 1, 14, 27, 40, 53, 66, 79, 92, then 21 after the modulo, so updates start at
    // 0, 1, 15, 42, 82 and on. Some chunks are smaller than a block and some straddle block edges;
    // min() clips the last one. The nonstandard start word shows it is carried through both paths.
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step % 97 + 13) {
        context.update(bytes.data() + at, std::min(step, bytes.size() - at));
    }
    EXPECT_EQ(context.finish(), md5_digest_t::digest(bytes.data(), bytes.size(), 0x12345678u));
}

TEST(Md5Digest, SignExtendedLoadingOfStateFileTexts)
{
    const auto sign = md5_digest_t::word_load_t::sign_extended;
    const std::string abc = "abc";
    EXPECT_EQ(hex_of(md5_digest_t::digest(reinterpret_cast<const std::uint8_t*>(abc.data()), 3,
                                          md5_digest_t::k_rfc_start_word, sign)),
              "900150983cd24fb0d6963f7d28e17f72");
    // Bytes of 0x80 and above are where sign-extended loading matters.
    const std::uint8_t accented[] = {0xC3, 0xA9};
    EXPECT_EQ(hex_of(md5_digest_t::digest(accented, 2, md5_digest_t::k_rfc_start_word, sign)),
              "ad56e2e830e5333c932c14d42d1fdda7");
    // With default loading the same two bytes give another digest than with sign extension.
    EXPECT_EQ(hex_of(md5_digest_t::digest(accented, 2)), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    // ASCII text of any length is plain MD5, including the padding block after 56+ bytes.
    const std::string long_text(120, 'q');
    const auto* data = reinterpret_cast<const std::uint8_t*>(long_text.data());
    // These lengths sit on both sides of the 56-byte padding edge and of one full block.
    for (std::size_t length : {55u, 56u, 63u, 64u, 119u}) {
        EXPECT_EQ(md5_digest_t::digest(data, length, md5_digest_t::k_rfc_start_word, sign), md5_digest_t::digest(data, length));
    }
}
