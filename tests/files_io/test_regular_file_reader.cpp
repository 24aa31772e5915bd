// The regular-file reader as the stream buffer of a std::istream: after buffered reads the
// position it tells is the next byte the stream hands out, and seeking from there, from the
// start or from the end reads the right bytes, across its 64 KiB buffer; long reads that skip the
// buffer keep the position.
#include "regular_file_reader.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace {

// Byte i of the file: a pattern that does not repeat within a buffer.
char byte_at(std::size_t i)
{
    return static_cast<char>((i * 131 + i / 251) & 0xFF);
}

std::string pattern_file(const brimvale_test::temp_dir_t& folder, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = byte_at(i);
    const std::string path = folder.file("pattern.bin");
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// Reads count bytes and checks they are those at position at.
::testing::AssertionResult reads_at(std::istream& in, std::size_t at, std::size_t count)
{
    std::vector<char> got(count);
    in.read(got.data(), std::streamsize(count));
    if (std::size_t(in.gcount()) != count)
        return ::testing::AssertionFailure() << "read " << in.gcount() << " of " << count << " bytes";
    for (std::size_t i = 0; i < count; ++i)
        if (got[i] != byte_at(at + i))
            return ::testing::AssertionFailure() << "byte " << at + i << " differs";
    return ::testing::AssertionSuccess();
}

TEST(RegularFileReader, TellAndSeekAfterBufferedReads)
{
    constexpr std::size_t k_size = 200000; // three buffers and a part
    brimvale_test::temp_dir_t folder;
    dsq::regular_file_reader_t file;
    ASSERT_TRUE(file.open(pattern_file(folder, k_size)));
    EXPECT_EQ(file.size(), k_size);
    std::istream in(&file);

    ASSERT_TRUE(reads_at(in, 0, 10));
    EXPECT_EQ(in.tellg(), std::streampos(10)) << "the buffer holds more than was read";
    ASSERT_TRUE(reads_at(in, 10, 70000)); // across the first buffer's end
    EXPECT_EQ(in.tellg(), std::streampos(70010));

    const struct {
        const char* what;
        std::streamoff offset;
        std::ios_base::seekdir from;
        std::size_t lands;
    } seeks[] = {
        {"back within the buffer", -5000, std::ios_base::cur, 65010},
        {"forward past the buffer", 100000, std::ios_base::cur, 165026},
        {"from the start", 3, std::ios_base::beg, 3},
        {"from the end", -16, std::ios_base::end, k_size - 16},
        {"back across a buffer", -70000, std::ios_base::cur, k_size - 70000},
    };
    std::size_t at = 70010;
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.what);
        in.seekg(s.offset, s.from);
        ASSERT_TRUE(in.good());
        EXPECT_EQ(in.tellg(), std::streampos(std::streamoff(s.lands)));
        ASSERT_TRUE(reads_at(in, s.lands, 16));
        EXPECT_EQ(in.tellg(), std::streampos(std::streamoff(s.lands + 16)));
        at = s.lands + 16;
    }
    in.seekg(std::streamoff(k_size - at), std::ios_base::cur);
    EXPECT_EQ(in.tellg(), std::streampos(std::streamoff(k_size)));
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << "nothing after the end";
}

TEST(RegularFileReader, LongReadsGoStraightFromTheFile)
{
    constexpr std::size_t k_size = 200000;
    brimvale_test::temp_dir_t folder;
    dsq::regular_file_reader_t file;
    ASSERT_TRUE(file.open(pattern_file(folder, k_size)));
    std::istream in(&file);

    ASSERT_TRUE(reads_at(in, 0, 10));
    ASSERT_TRUE(reads_at(in, 10, 150000)); // the buffered rest, then more than a buffer from the file
    EXPECT_EQ(in.tellg(), std::streampos(150010));
    ASSERT_TRUE(reads_at(in, 150010, 16)); // buffered again after the long read
    in.seekg(70000);
    ASSERT_TRUE(reads_at(in, 70000, 70000));
    EXPECT_EQ(in.tellg(), std::streampos(140000));

    std::vector<char> rest(100000);
    in.read(rest.data(), std::streamsize(rest.size()));
    EXPECT_EQ(std::size_t(in.gcount()), k_size - 140000) << "a long read stops at the end";
    EXPECT_TRUE(in.eof());
}

} // namespace
