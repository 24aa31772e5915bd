#include "arb_check_code.h"
#include "arb_file_writer.h"
#include "arb_test_support.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

using namespace dsq;
using brimvale_test::capture_stdout;
using brimvale_test::temp_dir_t;

namespace {

// The header text expected after the code when example_header() is saved as test.ARB: FileName
// becomes the saved file's base name instead of CurrentSettings.
const std::string k_example_tail =
    "FileType,IQ,Version,3.0,FileName,test.ARB,SoftwareName,Brimvale,SoftwareVersion,2.0.0.1.2,"
    "ProtocolType,BluetoothBrEdr,ProtocolVersion,V5.2,SampleRate,2000000,IQData,";

std::string example_header()
{
    // Protocol code 2 with a SampleRate formatted by double_to_string, then the closing IQData
    // field.
    return get_arb_file_header("CurrentSettings", 2) + "SampleRate," + double_to_string(2000000) + ",IQData,";
}

lib_iq_data_arr_t ramp_waveform(std::size_t count)
{
    lib_iq_data_arr_t iq(count);
    for (std::size_t n = 0; n < count; ++n) {
        iq[n] = {std::sin(0.01 * double(n)), std::cos(0.013 * double(n)) * 0.9};
    }
    return iq;
}

std::vector<std::uint8_t> encode_le(const lib_iq_data_arr_t& iq)
{
    std::vector<std::int16_t> values;
    iq_to_int16_samples(iq, values);
    std::vector<std::uint8_t> bytes;
    for (std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xff));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

} // namespace

TEST(ArbFileWriter, WorkedExampleHeaderAndSamplesReadBack)
{
    temp_dir_t dir;
    const lib_iq_data_arr_t iq = ramp_waveform(300);
    const std::string path = dir.file("test.ARB");
    const std::string header = example_header();
    ASSERT_TRUE(save_arb_file(header, iq, path));

    const auto plain = arb_test::unscramble(arb_test::read_file_bytes(path));
    const std::vector<std::uint8_t> samples = encode_le(iq);
    // 10 bytes for "CheckCode,", 16 for the code and 1 for its comma come before the tail. 300
    // samples then add 1200 bytes.
    const std::size_t header_size = 10 + 16 + 1 + k_example_tail.size();
    ASSERT_EQ(plain.size(), header_size + samples.size());

    const std::string text(plain.begin(), plain.begin() + static_cast<long>(header_size));
    EXPECT_EQ(text.substr(0, 10), "CheckCode,");
    EXPECT_EQ(text.substr(26, 1), ",");
    EXPECT_EQ(text.substr(27), k_example_tail);
    std::string file_header = header;
    // The code covers the header with FileName set to the saved name, so the expected code is
    // computed from the same replacement.
    ASSERT_TRUE(set_arb_header_value(file_header, "FileName", "test.ARB"));
    EXPECT_EQ(text.substr(10, 16), get_arb_check_code(file_header, samples.data(), samples.size()));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), plain.begin() + static_cast<long>(header_size)));
    EXPECT_EQ(header, example_header()) << "the caller's header is not changed";
}

TEST(ArbFileWriter, FileIsScrambledAndEqualsTheDownloadStream)
{
    temp_dir_t dir;
    const lib_iq_data_arr_t iq = ramp_waveform(50);
    const std::string path = dir.file("wave.ARB");
    const std::string header = get_arb_file_header("wave.ARB", 8) + "SampleRate,1000000,RMS,0.5,IQData,";
    ASSERT_TRUE(save_arb_file(header, iq, path));
    const auto file = arb_test::read_file_bytes(path);
    // Bytes on disk are scrambled, so the plain "CheckCode," text must not appear at the start.
    EXPECT_NE(std::string(file.begin(), file.begin() + 10), "CheckCode,");

    arb_stream_t stream;
    // The prefix "IQDA " is placed in front unscrambled; prefix_size records its 5 bytes.
    ASSERT_TRUE(build_arb_stream(header, iq, "IQDA ", stream));
    EXPECT_EQ(std::string(stream.bytes.begin(), stream.bytes.begin() + 5), "IQDA ");
    EXPECT_EQ(stream.prefix_size, 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(stream.bytes.begin() + 5, stream.bytes.end()), file);
    // header_size covers the whole unscrambled header; each sample adds two int16 values, 4 bytes.
    EXPECT_EQ(stream.header_size + 4 * iq.size(), file.size());
}

TEST(ArbFileWriter, EmptyWaveformWritesTheHeaderAlone)
{
    temp_dir_t dir;
    const std::string path = dir.file("test.ARB");
    ASSERT_TRUE(save_arb_file(example_header(), {}, path));
    const auto plain = arb_test::unscramble(arb_test::read_file_bytes(path));
    const std::string text(plain.begin(), plain.end());
    // With no samples the file is only the 27 bytes of code and separators plus the header tail.
    ASSERT_EQ(text.size(), 27 + k_example_tail.size());
    EXPECT_EQ(text.substr(27), k_example_tail);
    std::string file_header = example_header();
    set_arb_header_value(file_header, "FileName", "test.ARB");
    EXPECT_EQ(text.substr(10, 16), get_arb_check_code(file_header, nullptr, 0));
}

TEST(ArbFileWriter, HeaderForEveryProtocolCode)
{
    const struct {
        int code;
        const char* type;
        const char* version;
    } cases[] = {{1, "BluetoothLowEnergy", "V5.2"},       {2, "BluetoothBrEdr", "V5.2"},
                 {3, "CustomOFDM", "Undefined"},          {4, "Iot802154OqpskBpsk", "802.15.4-2020"},
                 {5, "Iot802154SunFsk", "802.15.4-2020"}, {6, "Iot802154SunOFDM", "802.15.4-2020"},
                 {7, "IotItuTG9959", "ITU-2015"},         {8, "CustomIq", "Undefined"}};
    for (const auto& c : cases) {
        EXPECT_EQ(get_arb_file_header("n.ARB", c.code),
                  std::string("FileType,IQ,Version,3.0,FileName,n.ARB,SoftwareName,Brimvale,SoftwareVersion,2.0.0.1.2,"
                              "ProtocolType,") + c.type + ",ProtocolVersion," + c.version + ",");
    }
    // Codes 0, 9 and -1 fall outside 1 to 8. The call prints "error" yet still returns a header,
    // with ProtocolType and ProtocolVersion empty.
    for (int code : {0, 9, -1}) {
        std::string header;
        const std::string out = capture_stdout([&] { header = get_arb_file_header("x", code); });
        EXPECT_EQ(out, "error\n");
        EXPECT_NE(header.find(",ProtocolType,,ProtocolVersion,,"), std::string::npos);
    }
}

TEST(ArbFileWriter, DoubleToStringUsesFifteenSignificantDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{1000000, "1000000"}, {61440000, "61440000"}, {2.5e9, "2500000000"}, {1.0 / 3, "0.333333333333333"},
                 {1e15, "1e+15"},      {1e-5, "1e-05"},        {0.5, "0.5"},         {-12.25, "-12.25"}};
    for (const auto& c : cases) {
        EXPECT_EQ(double_to_string(c.value), c.text) << c.value;
    }
}

TEST(ArbFileWriter, SampleEncodingRoundsAndSaturates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        std::int16_t value;
    } cases[] = {{1.0, 32767},   {-1.0, -32767},  {0.5, 16384},     {-0.5, -16384}, {0.70710678, 23170},
                 {0.0, 0},       {1.5, 32767},    {-3.0, -32767},   {nan, 0},       {inf, 32767},
                 {-inf, -32767}, {1.0000001, 32767}, {-1.0000001, -32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(iq_component_to_int16(c.x), c.value) << c.x;
    }

    // The 7 already in the vector stays first, so the encoder appends rather than clearing its
    // output.
    std::vector<std::int16_t> values{7};
    iq_to_int16_samples({{1.0, -1.0}, {0.5, -0.5}}, values);
    EXPECT_EQ(values, (std::vector<std::int16_t>{7, 32767, -32767, 16384, -16384})) << "appends I then Q";
    // 32767 is 0x7FFF, giving FF 7F, and -32767 is 0x8001, giving 01 80.
    EXPECT_EQ(encode_le({{1.0, -1.0}}), (std::vector<std::uint8_t>{0xFF, 0x7F, 0x01, 0x80}));
}

TEST(ArbFileWriter, StoredSamplesAreLittleEndian)
{
    temp_dir_t dir;
    const std::string path = dir.file("s.ARB");
    const std::string header = get_arb_file_header("x", 8) + "IQData,";
    ASSERT_TRUE(save_arb_file(header, {{1.0, -1.0}, {0.5, std::nan("")}}, path));
    const auto plain = arb_test::unscramble(arb_test::read_file_bytes(path));
    ASSERT_GE(plain.size(), 8u);
    // The last two samples, (1, -1) and (0.5, NaN), give FF 7F 01 80 then 00 40 00 00: 0.5 encodes
    // as 0x4000 and NaN as zero.
    EXPECT_EQ(std::vector<std::uint8_t>(plain.end() - 8, plain.end()),
              (std::vector<std::uint8_t>{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x40, 0x00, 0x00}));
}

TEST(ArbFileWriter, BaseNameRule)
{
    const struct {
        const char* path;
        const char* base;
    } cases[] = {{"test.ARB", "test.ARB"},         {"C:\\w\\a.ARB", "a.ARB"},  {"dir\\sub/x.ARB", "sub/x.ARB"},
                 {"/tmp/d/y.ARB", "y.ARB"},         {"a/b\\c.ARB", "c.ARB"},    {"dir/", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        std::string base = "old";
        EXPECT_TRUE(get_file_base_name(c.path, base));
        EXPECT_EQ(base, c.base) << c.path;
    }
}

TEST(ArbFileWriter, FileNameLosesCommasAndControlCharacters)
{
    // Commas, CR, LF, tab, 0x01 and 0x7f are dropped. The literal is split so that "d" is not read
    // as part of the \x7f escape.
    EXPECT_EQ(clean_arb_header_value("a,b\r\nc\t\x01\x7f" "d.ARB"), "abcd.ARB");
    // Bytes of 0x80 and above, such as UTF-8 text, pass through unchanged.
    EXPECT_EQ(clean_arb_header_value("Wave \xc3\xa9.ARB"), "Wave \xc3\xa9.ARB") << "non-ASCII bytes stay";
    EXPECT_NE(get_arb_file_header("x,y\n.ARB", 8).find("FileName,xy.ARB,SoftwareName,"), std::string::npos);

    temp_dir_t dir;
    // The comma in the saved file's name must not reach the header, where it would split FileName
    // into two fields.
    const std::string path = dir.file("my,wave.ARB");
    ASSERT_TRUE(save_arb_file(get_arb_file_header("n", 8) + "IQData,", ramp_waveform(3), path));
    const auto plain = arb_test::unscramble(arb_test::read_file_bytes(path));
    const std::string text(plain.begin(), plain.end());
    EXPECT_NE(text.find(",FileName,mywave.ARB,SoftwareName,"), std::string::npos);
}

TEST(ArbFileWriter, HeaderValueLookupAndReplacement)
{
    std::string header = get_arb_file_header("w.ARB", 8) + "IQData,";
    std::string value = "pre:";
    // Lookup appends to what the output already holds ("pre:" stays), and a length of 0 takes the
    // whole value.
    EXPECT_TRUE(get_arb_header_value(value, header, "Version", 0));
    EXPECT_EQ(value, "pre:3.0") << "the first Version, is the Version field";
    value.clear();
    // A length of 3 takes only the first three characters of the value.
    EXPECT_TRUE(get_arb_header_value(value, header, "SoftwareName", 3));
    EXPECT_EQ(value, "Bri");
    value = "keep";
    // A missing field returns false and leaves the output untouched.
    EXPECT_FALSE(get_arb_header_value(value, header, "RMS", 0));
    EXPECT_EQ(value, "keep");

    EXPECT_TRUE(set_arb_header_value(header, "FileName", "other.ARB"));
    EXPECT_NE(header.find(",FileName,other.ARB,SoftwareName,"), std::string::npos);
    const std::string before = header;
    // Replacing a missing field fails and leaves the header byte for byte the same.
    EXPECT_FALSE(set_arb_header_value(header, "RMS", "1"));
    EXPECT_EQ(header, before);

    std::string open_end = "A,1,B,tail";
    EXPECT_TRUE(set_arb_header_value(open_end, "B", "x"));
    EXPECT_EQ(open_end, "A,1,B,x") << "a value without a closing comma runs to the end";
}

TEST(ArbFileWriter, OpenFailureIsReported)
{
    temp_dir_t dir;
    // The directory "missing" does not exist, so opening fails with the system error text appended
    // to the message.
    const std::string path = dir.file("missing/x.ARB");
    bool result = true;
    const std::string out = capture_stdout([&] { result = save_arb_file(example_header(), ramp_waveform(4), path); });
    EXPECT_FALSE(result);
    EXPECT_EQ(out, "error can't open the file " + path + ": No such file or directory\n");
}

TEST(ArbFileWriter, DeviceTargetIsRefusedAndLeftAlone)
{
    // /dev/full is a character device that accepts opening but fails writes; machines without it
    // skip the test.
    if (!std::ifstream("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    bool result = true;
    const std::string out =
        capture_stdout([&] { result = save_arb_file(example_header(), ramp_waveform(20000), "/dev/full"); });
    EXPECT_FALSE(result);
    EXPECT_EQ(out, "error can't open the file /dev/full: not a regular file\n");
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    // After the refusal the path must still be a character device, not a regular file put in its
    // place.
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced by a file";
}

TEST(ArbFileWriter, StreamsReachingTwoGibAreRefused)
{
    const std::uint64_t limit = k_arb_stream_limit_bytes;
    // The limit plus 5 equals 2^31 - 1 bytes.
    EXPECT_EQ(limit + 5, (std::uint64_t{1} << 31) - 1) << "the download message stays below 2 GiB";
    const std::uint64_t header = 200;
    // The most samples that fit after a 200-byte header, at 4 bytes each; one more must be
    // refused.
    const std::uint64_t most = (limit - header) / 4;
    EXPECT_TRUE(is_arb_stream_within_limit(header, most));
    EXPECT_FALSE(is_arb_stream_within_limit(header, most + 1));
    EXPECT_FALSE(is_arb_stream_within_limit(limit + 1, 0));
    // A sample count whose 4-byte product would overflow 64 bits must still be refused, not wrap
    // into a small size.
    EXPECT_FALSE(is_arb_stream_within_limit(0, std::numeric_limits<std::uint64_t>::max()));
}

TEST(ArbFileWriter, IqTextFiles)
{
    temp_dir_t dir;
    ASSERT_TRUE(write_iq_text_files({{0.5, -0.25}, {1.0 / 3, 2.0}}, dir.file("i.txt"), dir.file("q.txt")));
    const auto i_text = arb_test::read_file_bytes(dir.file("i.txt"));
    const auto q_text = arb_test::read_file_bytes(dir.file("q.txt"));
    // One value per line with six significant digits: 1/3 prints as 0.333333 and 2.0 as 2.
    EXPECT_EQ(std::string(i_text.begin(), i_text.end()), "0.5\n0.333333\n");
    EXPECT_EQ(std::string(q_text.begin(), q_text.end()), "-0.25\n2\n");

    bool result = true;
    const std::string out = capture_stdout(
        [&] { result = write_iq_text_files({{1, 1}}, dir.file("i2.txt"), dir.file("none/q.txt")); });
    EXPECT_FALSE(result);
    EXPECT_EQ(out, "error can't open the file\n");
    EXPECT_TRUE(arb_test::read_file_bytes(dir.file("i2.txt")).empty());
}

TEST(ArbFileWriter, BlockEncodingKeepsTheRoundingOfEverySample)
{
    // Values on, just beside and between the rounding halves, at the saturation limits, beyond
    // them, not finite, and a long random run, in an order that puts each kind in the check-code
    // samples, in the vector body of a block and in its tail, and across a block boundary.
    std::vector<double> values;
    for (int k = -40; k <= 40; ++k) {
        const double half = (double(k) + 0.5) / 32767.0;
        // For each k from -40 to 40: the exact rounding half (k + 0.5)/32767, the doubles just
        // above and below it, and k/32767 itself.
        values.insert(values.end(), {half, std::nextafter(half, 2.0), std::nextafter(half, -2.0), double(k) / 32767.0});
    }
    const double inf = std::numeric_limits<double>::infinity();
    values.insert(values.end(), {1.0, -1.0, std::nextafter(1.0, 0.0), 1.0000001, -1.0000001, 3.0, -3.0, inf, -inf,
                                 std::nan(""), -0.0, 0.0, 1e-300, -1e-300, 32766.5 / 32767.0, -32766.5 / 32767.0,
                                 1e300, -1e300});
    std::uint32_t state = 12345;
    // 140,003 values give 70,001 samples, one block of 65,536 and a tail. The loop at 796 drops
    // the odd last value.
    while (values.size() < 2 * 70001 + 1) {
        // A 32-bit linear congruential step wraps modulo 2^32 through unsigned arithmetic, and the
        // fixed seed makes the run the same each time.
        state = state * 1664525u + 1013904223u;
        // Values fall in [-1.1, 1.1), so part of the random run saturates.
        values.push_back((double(state) / 4294967296.0 - 0.5) * 2.2);
    }
    lib_iq_data_arr_t iq;
    for (std::size_t k = 0; k + 1 < values.size(); k += 2)
        iq.emplace_back(values[k], values[k + 1]);
    // Independent rule: scale, NaN to 0, clamp at ±32767, then lround, which rounds halves away
    // from zero.
    const auto reference = [](double x) -> std::int16_t {
        const double scaled = x * 32767.0;
        if (std::isnan(scaled))
            return 0;
        if (scaled >= 32767.0)
            return 32767;
        if (scaled <= -32767.0)
            return -32767;
        return static_cast<std::int16_t>(std::lround(scaled));
    };
    arb_stream_t stream;
    ASSERT_TRUE(build_arb_stream(get_arb_file_header("r", 8) + "IQData,", iq, std::string(), stream));
    const std::vector<std::uint8_t> plain = arb_test::unscramble(stream.bytes);
    ASSERT_EQ(plain.size(), stream.header_size + 4 * iq.size());
    std::vector<std::int16_t> samples;
    iq_to_int16_samples(iq, samples);
    // Every value must agree along three paths: the stream bytes, the bulk encoder and the
    // per-value encoder. ASSERT stops at the first disagreement.
    for (std::size_t k = 0; k < 2 * iq.size(); ++k) {
        const double x = k % 2 == 0 ? iq[k / 2].real() : iq[k / 2].imag();
        const std::uint8_t* bytes = plain.data() + stream.header_size + 2 * k;
        const auto stored = static_cast<std::int16_t>(std::uint16_t(bytes[0] | (bytes[1] << 8)));
        ASSERT_EQ(stored, reference(x)) << "value " << k << " = " << x;
        ASSERT_EQ(samples[k], reference(x)) << k;
        ASSERT_EQ(iq_component_to_int16(x), reference(x)) << k;
    }
}

// The saved bytes of waveforms that end just before, on and after the writer's 65,536-sample
// blocks, and one of several blocks, must keep the SHA-256 digests taken from the writer that
// built the whole stream in memory before it wrote the file.
TEST(ArbFileWriter, SavedBytesKeepTheirDigestsAcrossBlockBoundaries)
{
    struct digest_case_t {
        std::size_t samples;
        const char* sha256;
    };
    // 200003 samples is three full 65,536 blocks plus 3,395 more.
    const digest_case_t cases[] = {
        {0, "3e167c5dc05d1098c87cf5837c9c8526bbdfd76027b6b7833e93d762a787ba31"},
        {1, "3ad5d1c0c6c212629478ab36155490bf701685c7cc491d71ddf565193cacc153"},
        {65535, "7ed52620bd8f372d0760e360d7f5edfa05800c304ba73b94b416ead40491e4e5"},
        {65536, "7150c131aabf3e37c197517a81ab19fa832db5d247f812634d60186669c5a85e"},
        {65537, "a72067673f7f4e60df671b658d779283752ce3f372adca9271626480737cbb71"},
        {200003, "903163f1e03d2fe093c570180c5a64aef4d2930c3edd04f914f4765c397d3d6a"},
    };
    temp_dir_t dir;
    const std::string header = get_arb_file_header("digest", 8) + "SampleRate,8000000,RMS,0.5,IQData,";
    for (const digest_case_t& c : cases) {
        // Every case saves to the same path, so each save overwrites the file from the previous
        // case.
        const std::string path = dir.file("digest.ARB");
        ASSERT_TRUE(save_arb_file(header, ramp_waveform(c.samples), path)) << c.samples;
        const auto file = arb_test::read_file_bytes(path);
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())),
            QCryptographicHash::Sha256);
        EXPECT_EQ(digest.toHex().toStdString(), c.sha256) << c.samples << " samples";
    }
}
