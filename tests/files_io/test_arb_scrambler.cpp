/*
 * Tests the waveform scrambler and the key store behind it. Scrambling zeros exposes the key bytes
 * in use, so key_stream lets each test compare the stream directly with a built-in or loaded key.
 * The scrambler works on a stream position given by the offset, repeats its key every 267 bytes
 * and undoes itself when applied twice at the same offset. The key store holds process-wide
 * values, so the fixture restores the built-in ones after each test. A refused key file is
 * reported with its reason and leaves the key in use as it was.
 */
#include "arb_check_code.h"
#include "arb_key_store.h"
#include "arb_scrambler.h"
#include "arb_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

using namespace dsq;
using brimvale_test::capture_stdout;
using brimvale_test::temp_dir_t;

namespace {

// The key length, which is 267 in every test that spells out the number.
constexpr std::size_t k_key = arb_key_store_t::k_key_length;

// The key bytes in use, as scrambling zeros reveals them.
std::vector<std::uint8_t> key_stream(std::int32_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count, 0);
    scramble_arb_bytes(bytes.data(), offset, static_cast<std::uint32_t>(count));
    return bytes;
}

std::vector<std::uint8_t> pattern(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // Values wrap to 8 bits, so i = 7 gives 270, stored as 14. The bytes vary enough that one
    // scramble pass must change the buffer.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

// A key of our test: printable, no blanks, 267 bytes.
std::string test_key()
{
    std::string key;
    // (i * 7) % 94 stays within 0..93, so every character lies from '!' (0x21) to '~' (0x7e). For
    // example, i = 14 gives 98 % 94 = 4, which is '%'.
    for (std::size_t i = 0; i < k_key; ++i) key.push_back(static_cast<char>('!' + (i * 7) % 94));
    return key;
}

// Thirty-six distinct characters, lower-case letters and digits, as a valid map must hold.
const char k_test_map[] = "zyxwvutsrqponmlkjihgfedcba9876543210";

void write_text(const std::string& path, const std::string& text)
{
    // Binary mode keeps the "\r\n" of valid_key_file_text exactly as written, so the loader must
    // accept a line that ends with a carriage return.
    std::ofstream(path, std::ios::binary) << text;
}

std::string valid_key_file_text()
{
    // Besides the three entries, the text holds a comment line, a blank line and a key line ended
    // by a carriage return, all of which the loader must skip or strip.
    return "# test key\n\nkey=" + test_key() + "\r\nstart=0BADC0DE\nmap=" + k_test_map + "\n";
}

// Every test leaves the built-in values in place.
class ArbKeyStore : public ::testing::Test {
protected:
    // Loading changes process-wide values, so without this reset a later test would scramble with
    // the test key.
    void TearDown() override { arb_key_store_t::use_built_in_values(); }
    temp_dir_t dir_;
};

} // namespace

TEST(ArbScrambler, TwiceRestoresTheBytes)
{
    const auto plain = pattern(1000);
    auto bytes = plain;
    // The second pass at the same offset and length undoes the first.
    scramble_arb_bytes(bytes.data(), 0, 1000);
    EXPECT_NE(bytes, plain);
    scramble_arb_bytes(bytes.data(), 0, 1000);
    EXPECT_EQ(bytes, plain);

    auto shifted = plain;
    // A nonzero offset also restores the bytes when it is used for both passes.
    scramble_arb_bytes(shifted.data(), 12345, 1000);
    scramble_arb_bytes(shifted.data(), 12345, 1000);
    EXPECT_EQ(shifted, plain);

    scramble_arb_bytes(bytes.data(), 0, 0);
    EXPECT_EQ(bytes, plain) << "zero bytes change nothing";
}

TEST(ArbScrambler, SplitCallsEqualOneCallOverTheStream)
{
    auto whole = pattern(1000);
    auto split = whole;
    scramble_arb_bytes(whole.data(), 0, 1000);
    scramble_arb_bytes(split.data(), 0, 100);
    // The second call passes offset 100 because the offset is the stream position of the first
    // byte given, not a position in the buffer.
    scramble_arb_bytes(split.data() + 100, 100, 900);
    EXPECT_EQ(split, whole);
}

// A negative offset is a stream index near 2^32: the key index is that index mod 267 up to the
// wrap, and starts again at 0 where the index wraps to 0.
TEST(ArbScrambler, NegativeOffsetsRestartTheKeyAtTheWrap)
{
    // One whole key run, so key[i] is the key byte at index i.
    const auto key = key_stream(0, k_key);
    for (const std::int32_t offset : {-1, -10, -300, -5000}) { // -5000: the wrap after a whole run
        SCOPED_TRACE(offset);
        const std::uint32_t first = static_cast<std::uint32_t>(offset);
        // The number of bytes before the 32-bit stream index wraps to 0; for -300 it is 300.
        const std::size_t before_wrap = std::size_t(-std::int64_t{offset});
        const auto keys = key_stream(offset, before_wrap + 600);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Taking -300 as the example, byte i below 300 uses key index (2^32 - 300 + i) mod
            // 267. Byte 300 uses key index 0 because the stream index has wrapped to 0.
            const std::size_t index = i < before_wrap ? std::size_t((std::uint64_t(first) + i) % k_key)
                                                      : (i - before_wrap) % k_key;
            ASSERT_EQ(keys[i], key[index]) << "byte " << i;
        }
    }
}

TEST(ArbScrambler, KeyRepeatsEvery267Bytes)
{
    const auto keys = key_stream(0, 3 * k_key);
    for (std::size_t i = 0; i < k_key; ++i) {
        ASSERT_EQ(keys[i], keys[i + k_key]);
        ASSERT_EQ(keys[i], keys[i + 2 * k_key]);
        ASSERT_GE(keys[i], 0x21) << "printable, no blank";
        ASSERT_LE(keys[i], 0x7e);
    }
    EXPECT_EQ(key_stream(267, 1), key_stream(0, 1));
    // 300 mod 267 is 33.
    EXPECT_EQ(key_stream(300, 5), key_stream(33, 5)) << "samples after a 300-byte header start at key index 33";
    // More than 40 distinct values over three runs guards against a key made of a few repeated
    // bytes.
    EXPECT_GT(std::set<std::uint8_t>(keys.begin(), keys.end()).size(), 40u);

    std::uint8_t byte = key_stream(5, 1)[0];
    // The same offset, 5, that the key byte was read at.
    scramble_arb_bytes(&byte, 5, 1);
    EXPECT_EQ(byte, 0) << "a byte equal to its key byte becomes 0";
}

TEST_F(ArbKeyStore, KeyFileReplacesKeyStartWordAndMap)
{
    const auto built_in_keys = key_stream(0, k_key);
    const std::string message = "FileName";
    const auto* data = reinterpret_cast<const std::uint8_t*>(message.data());
    // The built-in check code of the 8 bytes of "FileName", kept to show that it comes back once
    // the built-in values are restored.
    const std::string built_in_code = calc_check_digest(data, 8);

    const std::string path = dir_.file("site.key");
    write_text(path, valid_key_file_text());
    std::string out = capture_stdout([&] { EXPECT_TRUE(arb_key_store_t::load_key_file(path)); });
    // A successful load prints nothing.
    EXPECT_EQ(out, "");

    const auto keys = key_stream(0, k_key);
    EXPECT_EQ(std::string(keys.begin(), keys.end()), test_key());
    EXPECT_EQ(arb_key_store_t::check_start_word(), 0x0BADC0DEu);
    // The digest bytes are recomputed here with the loaded start word, and each byte becomes
    // map[byte % 36]. The result must equal the code that calc_check_digest gives with the loaded
    // map.
    const auto digest = calc_check_digest_bytes(data, 8, 0x0BADC0DEu);
    std::string expected;
    for (std::uint8_t b : digest) expected.push_back(k_test_map[b % 36]);
    EXPECT_EQ(calc_check_digest(data, 8), expected);

    arb_key_store_t::use_built_in_values();
    // Restoring brings back both the key stream and the check code.
    EXPECT_EQ(key_stream(0, k_key), built_in_keys);
    EXPECT_EQ(calc_check_digest(data, 8), built_in_code);
}

TEST_F(ArbKeyStore, BuiltInValuesAreValidAndNotTheStandardWord)
{
    // The built-in start word must differ from this word, which the malformed-file test shows the
    // loader also refuses.
    EXPECT_NE(arb_key_store_t::check_start_word(), 0x67452301u);
    const std::string map = arb_key_store_t::check_char_map();
    // A map counts as valid only with 36 distinct characters, the same rule the loader applies to
    // map= entries.
    EXPECT_EQ(std::set<char>(map.begin(), map.end()).size(), 36u);
    EXPECT_EQ(arb_key_store_t::assemble_waveform_key().size(), k_key);
}

TEST_F(ArbKeyStore, MalformedKeyFilesAreRefusedAndTheKeyStays)
{
    const std::string key = test_key();
    const std::string map = k_test_map;
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"no map", "key=" + key + "\nstart=0BADC0DE\n", "it must hold the entries key=, start= and map="},
        {"short key", "key=" + key.substr(1) + "\nstart=0BADC0DE\nmap=" + map, "line 1: the key must hold"},
        {"blank in key", "key=" + key.substr(1) + " \nstart=0BADC0DE\nmap=" + map, "line 1: the key must hold"},
        {"standard word", "key=" + key + "\nstart=67452301\nmap=" + map, "line 2: the start word must be"},
        {"short word", "key=" + key + "\nstart=12345\nmap=" + map, "line 2: the start word must be"},
        {"repeated map char", "key=" + key + "\nstart=0BADC0DE\nmap=" + map.substr(1) + "y", "line 3: the map must"},
        {"upper-case map", "key=" + key + "\nstart=0BADC0DE\nmap=" + std::string(36, 'A'), "line 3: the map must"},
        {"unknown entry", "key=" + key + "\nsalt=1\n", "line 2: unknown entry"},
        {"entry twice", "key=" + key + "\nkey=" + key + "\n", "line 2: the entry \"key\" is given twice"},
        {"too large", "#" + std::string(5000, 'x') + "\n", "it is larger than 4096 bytes"},
    };
    // The key stream before the bad loads; every refused file must leave it exactly as it was.
    const auto before = key_stream(0, k_key);
    for (const auto& c : cases) {
        const std::string path = dir_.file("bad.key");
        write_text(path, c.text);
        bool result = true;
        const std::string out = capture_stdout([&] { result = arb_key_store_t::load_key_file(path); });
        EXPECT_FALSE(result) << c.name;
        // rfind with position 0 matches only at the start, so this checks that the report begins
        // with the fixed prefix.
        EXPECT_EQ(out.rfind("arb_key_store_t::load_key_file Report: The key file \"" + path + "\" is refused: ", 0), 0u)
            << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find("The waveform key in use stays."), std::string::npos);
        // The first 20 characters of the test key must not appear in the output, even for files
        // that held the whole key.
        EXPECT_EQ(out.find(key.substr(0, 20)), std::string::npos) << "the key is never printed";
        EXPECT_EQ(key_stream(0, k_key), before) << c.name;
    }
    // A path that does not exist is refused as unopenable.
    const std::string out = capture_stdout([&] { EXPECT_FALSE(arb_key_store_t::load_key_file(dir_.file("none.key"))); });
    EXPECT_NE(out.find("it cannot be opened"), std::string::npos);
    // A pipe named as the key file is refused at once instead of stalling the start.
    brimvale_test::fifo_t fifo(dir_.file("pipe.key"));
    const std::string piped = capture_stdout([&] { EXPECT_FALSE(arb_key_store_t::load_key_file(fifo.path())); });
    EXPECT_NE(piped.find("it is not a regular file"), std::string::npos) << piped;
    EXPECT_FALSE(fifo.had_to_release());
    EXPECT_EQ(key_stream(0, k_key), before);
}

TEST_F(ArbKeyStore, EnvironmentVariableNamesTheKeyFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // a fresh process reads the variable anew
    const std::string path = dir_.file("env.key");
    write_text(path, valid_key_file_text());
    // The child exits with 0 only when the key stream, read after the variable is set, equals the
    // test key. The variable must therefore be honoured no later than the first scramble in that
    // process.
    EXPECT_EXIT(
        {
            setenv(arb_key_store_t::k_key_file_variable, path.c_str(), 1);
            const auto keys = key_stream(0, k_key);
            std::filesystem::remove_all(dir_.path());   // exit skips the fixture's clean-up
            std::exit(std::string(keys.begin(), keys.end()) == test_key() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
