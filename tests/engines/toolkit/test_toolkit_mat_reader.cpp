/*
 * Tests the MAT-file reader by building MAT byte images with the fixture builders, writing them to
 * a temporary file and reading them back while recording stdout and stderr. Each test checks the
 * returned flag, the records and their fields, the damage list, and the exact lines printed, since
 * those lines are part of the reader's observable behaviour. Cases cover header refusal, the file
 * size cap, numeric conversion, complex and compressed arrays, inflation bounds, malformed and
 * truncated elements, sparse arrays and the low-level tag helpers. The last test feeds damaged
 * files through the import model and checks the warning it builds from the damage list.
 */
#include "toolkit_mat_reader.h"

#include "mat_file_builder.h"
#include "toolkit_import_model.h"
#include "signal_lib/lib_sample_limit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace mat_fixture;
using dsq::toolkit_mat_variable_t;

namespace {

// Everything one read call yields: the returned flag, the records, the damage list, and the text
// written to stdout and stderr while it ran, so tests can compare all of them after the fact.
struct mat_read_t {
    bool ok = false;
    std::vector<toolkit_mat_variable_t> records;
    std::vector<dsq::toolkit_mat_damage_t> damage;
    std::string out;
    std::string err;
};

// Stderr is captured with gtest's internal hook around the stdout capture, so the two streams land
// in separate strings; this calls the three-argument overload, the only one that fills the damage
// list.
mat_read_t read_mat_file(const std::string& path)
{
    mat_read_t result;
    testing::internal::CaptureStderr();
    result.out = brimvale_test::capture_stdout(
        [&] { result.ok = dsq::toolkit_mat_reader_read(path, result.records, result.damage); });
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

// The file lives in a temporary directory owned by this call, and it is read before that directory
// goes out of scope.
mat_read_t read_mat(const bytes_t& bytes)
{
    brimvale_test::temp_dir_t dir;
    const std::string path = dir.file("input.mat");
    write(path, bytes);
    return read_mat_file(path);
}

// The shape every skipped or damaged element takes in the record list: not even the name survives,
// so one failed element still occupies exactly one slot.
void expect_empty_record(const toolkit_mat_variable_t& r)
{
    EXPECT_EQ(r.is_complex, 0);
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(r.dims.empty());
    EXPECT_EQ(r.count, 0.0);
    EXPECT_TRUE(r.real_data.empty());
    EXPECT_TRUE(r.complex_data.empty());
}

// Count is compared as a double because the reader stores it that way, and a real record must
// leave complex_data empty.
void expect_real(const toolkit_mat_variable_t& r, const std::string& name, const std::vector<std::int32_t>& dims,
                 const std::vector<double>& values)
{
    EXPECT_EQ(r.name, name);
    EXPECT_EQ(r.dims, dims);
    EXPECT_EQ(r.is_complex, 0);
    EXPECT_EQ(r.count, double(values.size()));
    EXPECT_EQ(r.real_data, values);
    EXPECT_TRUE(r.complex_data.empty());
}

} // namespace

// Each header failure returns false, prints exactly one line on stdout and nothing on stderr, and
// leaves a record that was already in the vector untouched, so the reader neither clears nor
// appends before the header passes.
TEST(ToolkitMatReader, HeaderFailuresLeaveTheListAloneAndSayWhy)
{
    // A valid header cut to 100 bytes, below the 128 bytes a header takes.
    bytes_t short_file = header();
    short_file.resize(100);
    struct case_t {
        const char* what;
        bytes_t bytes;
        const char* line;
    } cases[] = {
        {"version 7.3", file({}, header("MATLAB 7.3 MAT-file, Platform: test")),
         "Error: MAT-file v7.3 (HDF5) is not supported; save it with -v7 or older"},
        {"another format", file({}, header("Some other file format")),
         "Error: Failed to read .mat file: it does not begin with \"MATLAB 5.0 MAT-file\"."},
        {"shorter than a header", short_file,
         "Error: Failed to read .mat file: it is shorter than the 128-byte MAT-file header."},
        {"big-endian", file({real_double("x", {1.0})}, header("MATLAB 5.0 MAT-file", "MI")),
         "Error: Big-endian .mat files are not supported; save the file little-endian."},
    };
    // SCOPED_TRACE names the failing case, since all four share the same assertions.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        brimvale_test::temp_dir_t dir;
        write(dir.file("a.mat"), c.bytes);
        // The list starts with one named record so any clearing or appending by the reader would
        // show up in the size or name checks.
        std::vector<toolkit_mat_variable_t> records(1);
        records[0].name = "kept";
        bool ok = true;
        testing::internal::CaptureStderr();
        const std::string out = brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read(dir.file("a.mat"), records); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, "kept");
        EXPECT_EQ(err, "");
        EXPECT_EQ(out, std::string(c.line) + "\n");
    }
}

// Both entry points print the same open error for a missing path; file_size reports failure as 0.
TEST(ToolkitMatReader, MissingFileAndFileSize)
{
    std::vector<toolkit_mat_variable_t> records;
    bool ok = true;
    std::string out = brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read("/nonexistent/x.mat", records); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "Error: Failed to open .mat file.\n");

    // Starting at 1 makes the returned 0 observable rather than the initial value.
    dsq::uint32 size = 1;
    out = brimvale_test::capture_stdout([&] { size = dsq::toolkit_mat_reader_file_size("/nonexistent/x.mat"); });
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(out, "Error: Failed to open .mat file.\n");

    brimvale_test::temp_dir_t dir;
    write(dir.file("a.mat"), file({real_double("x", {1, 2})}));
    // Expected size: 128 header, 8 array tag, 16 flags element, 16 dims element, 8 for the small
    // name "x", 8 real-part tag and 16 for two doubles, which is 200 bytes.
    EXPECT_EQ(dsq::toolkit_mat_reader_file_size(dir.file("a.mat")), 128u + 8 + 16 + 16 + 8 + 8 + 16);
}

// The cap is judged from the file size alone: a file one byte over the limit is refused with one
// line and no records.
TEST(ToolkitMatReader, FileAboveTheSizeCapIsRefusedBeforeReading)
{
    brimvale_test::temp_dir_t dir;
    const std::string path = dir.file("huge.mat");
    write(path, header());
    // Sparse: no disk space is used and nothing may be read from it.
    std::filesystem::resize_file(path, dsq::toolkit_mat_reader_max_file_bytes() + 1);
    std::vector<toolkit_mat_variable_t> records;
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read(path, records); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(out, "Error: The .mat file is too large to import.\n");
}

// A file that is only a valid header is a success with zero records and no output.
TEST(ToolkitMatReader, HeaderOnlyGivesNoRecords)
{
    const mat_read_t r = read_mat(header());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.out, "");
}

// The 1e300 value checks that doubles pass through unconverted across their full range.
TEST(ToolkitMatReader, RealDoubleRowWithSmallName)
{
    const bytes_t array = real_double("x", {1.5, -2.0, 3.25, 1e300});
    // The one-letter name sits in the small form: type miINT8, byte count 1.
    EXPECT_EQ(array[8 + 16 + 16], 1);
    // Offset +2 in the small tag is the low byte of its byte count, just after the two type bytes.
    EXPECT_EQ(array[8 + 16 + 16 + 2], 1);
    const mat_read_t r = read_mat(file({array}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 1u);
    expect_real(r.records[0], "x", {1, 4}, {1.5, -2.0, 3.25, 1e300});
    EXPECT_EQ(r.out, "");
}

// The class stays double in every case; the storage type of the values part alone decides how each
// value is converted to double.
TEST(ToolkitMatReader, EveryNumericStorageTypeConverts)
{
    struct case_t {
        const char* what;
        part_t part;
        std::vector<double> expected;
    } cases[] = {
        {"int8", {mi_int8, raw<std::int8_t>({-128, 0, 127})}, {-128, 0, 127}},
        {"utf8 read as int8", {mi_utf8, raw<std::uint8_t>({0x41, 0xC3})}, {65, -61}},
        {"uint8 in a small element", {mi_uint8, raw<std::uint8_t>({200, 7})}, {200, 7}},
        {"single int16 in a small element", {mi_int16, raw<std::int16_t>({-300})}, {-300}},
        {"uint16", {mi_uint16, raw<std::uint16_t>({65535, 1, 2})}, {65535, 1, 2}},
        {"int32", {mi_int32, raw<std::int32_t>({-2147483647 - 1, 5})}, {-2147483648.0, 5}},
        {"uint32", {mi_uint32, raw<std::uint32_t>({4294967295u, 6})}, {4294967295.0, 6}},
        {"single", {mi_single, raw<float>({0.1f, -2.5f})}, {double(0.1f), -2.5}},
        {"int64", {mi_int64, raw<std::int64_t>({-(std::int64_t{1} << 62), 3})}, {-4611686018427387904.0, 3}},
        {"uint64 2^63", {mi_uint64, raw<std::uint64_t>({std::uint64_t{1} << 63})}, {9223372036854775808.0}},
        {"odd byte count: remainder ignored", {mi_int16, bytes_t{1, 0, 2, 0, 9}}, {1, 2}},
    };
    // For the utf8 case, 0xC3 is 195, which read as a signed byte is 195 - 256 = -61; for the
    // odd-count case, five int16 bytes give two values and the fifth byte is dropped.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Dims are 1 x n with n taken from the expected values so the dimensions match the data
        // exactly.
        const std::int32_t n = std::int32_t(c.expected.size());
        const mat_read_t r = read_mat(file({matrix("v", {1, n}, class_double, c.part)}));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.records.size(), 1u);
        expect_real(r.records[0], "v", {1, n}, c.expected);
    }
}

// A complex array with matching parts fills complex_data and leaves real_data empty; one whose
// imaginary part is shorter keeps its name and complex flag but gets count 0 and no data, while
// the file still reads as a success.
TEST(ToolkitMatReader, ComplexArrays)
{
    const part_t re{mi_double, raw<double>({1, 2, 3})};
    const part_t im{mi_double, raw<double>({-1, -2, -3})};
    const part_t short_im{mi_double, raw<double>({-1, -2})};
    // z has three real and three imaginary values; w reuses the same real part with only two
    // imaginary ones.
    const mat_read_t r = read_mat(file({matrix("z", {1, 3}, class_double, re, &im),
                                        matrix("w", {1, 3}, class_double, re, &short_im)}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 2u);
    const toolkit_mat_variable_t& z = r.records[0];
    EXPECT_EQ(z.is_complex, 1);
    EXPECT_EQ(z.count, 3.0);
    EXPECT_TRUE(z.real_data.empty());
    ASSERT_EQ(z.complex_data.size(), 3u);
    EXPECT_EQ(z.complex_data[2], std::complex<double>(3, -3));
    const toolkit_mat_variable_t& w = r.records[1];
    EXPECT_EQ(w.name, "w");
    EXPECT_EQ(w.is_complex, 1);
    EXPECT_EQ(w.count, 0.0);
    EXPECT_TRUE(w.complex_data.empty());
}

// Compressed and plain elements can be mixed, and records come out in file order; the expected 2 x
// 1 dims of "bb" show the shape its builder call produced.
TEST(ToolkitMatReader, CompressedAndUncompressedInFileOrder)
{
    const mat_read_t r = read_mat(file({real_double("a", {1, 2, 3}), compressed(real_double("bb", {4, 5}, false))}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 2u);
    expect_real(r.records[0], "a", {1, 3}, {1, 2, 3});
    expect_real(r.records[1], "bb", {2, 1}, {4, 5});
    EXPECT_EQ(r.out, "");
}

TEST(ToolkitMatReader, CompressedElementsInflateUpToWhatTheyDeclare)
{
    // Long runs of zeros (a real waveform with Q = 0) deflate to far less than 1/30 of their size.
    const std::vector<double> zeros(100000, 0.0);
    const bytes_t quiet = compressed(real_double("q", zeros));
    // 100000 zeros are 800000 bytes; the assertion requires the compressed element to be under
    // 8000 bytes, a ratio beyond 100, so the reader must not cap inflation by a fixed ratio.
    ASSERT_LT(quiet.size() * 100, zeros.size() * sizeof(double));
    mat_read_t r = read_mat(file({quiet, real_double("after", {7})}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 2u);
    expect_real(r.records[0], "q", {1, 100000}, zeros);
    expect_real(r.records[1], "after", {1, 1}, {7});
    EXPECT_EQ(r.err, "");

    // A stream that yields more than its element declares is a bomb: refused, reading goes on.
    bytes_t lying = real_double("x", {1, 2, 3, 4});
    // Appending 1 MiB (1 << 20 bytes) of zeros after a complete element makes the inflated stream
    // far longer than the inner element's own tag declares.
    lying.insert(lying.end(), 1 << 20, 0);
    r = read_mat(file({compressed(lying), real_double("after", {7})}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 2u);
    // The refused element still takes one empty record, the failure goes to stderr, and the
    // following element is read normally.
    expect_empty_record(r.records[0]);
    expect_real(r.records[1], "after", {1, 1}, {7});
    EXPECT_EQ(r.err, "Error uncompressing data\n");

    // What an element declares is bounded too.
    const bytes_t packed = deflate(real_double("x", {1, 2, 3, 4}));
    dsq::toolkit_mat_buffer_t buffer(packed);
    testing::internal::CaptureStderr();
    // A limit of 16 bytes is smaller than the element inflates to, so uncompress fails and prints
    // the same stderr line.
    EXPECT_FALSE(dsq::toolkit_mat_reader_uncompress(buffer, 16));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error uncompressing data\n");
    dsq::toolkit_mat_buffer_t again(packed);
    // A limit equal to the exact inflated size succeeds, so the bound is inclusive, and afterwards
    // the buffer holds exactly the inflated bytes.
    EXPECT_TRUE(dsq::toolkit_mat_reader_uncompress(again, real_double("x", {1, 2, 3, 4}).size()));
    EXPECT_EQ(again.remaining(), real_double("x", {1, 2, 3, 4}).size());
}

// Three bad streams: the first half of a valid one, a valid one with its middle byte XORed with
// 0x5A, and 40 bytes of 0xAB. Each gives one empty record and one stderr line, and the file read
// still succeeds.
TEST(ToolkitMatReader, CorruptOrTruncatedStreamIsAFailedElement)
{
    bytes_t packed = deflate(real_double("x", {1, 2, 3, 4, 5, 6}));
    bytes_t cut(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2));
    bytes_t flipped = packed;
    flipped[flipped.size() / 2] ^= 0x5A;
    bytes_t garbage(40, 0xAB);
    for (const bytes_t* stream : {&cut, &flipped, &garbage}) {
        // element with mi_compressed wraps the raw stream in a compressed tag; a valid element
        // follows to show reading resumes after it.
        const mat_read_t r = read_mat(file({element(mi_compressed, *stream, false), real_double("ok", {1})}));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.records.size(), 2u);
        expect_empty_record(r.records[0]);
        EXPECT_EQ(r.records[1].name, "ok");
        EXPECT_EQ(r.err, "Error uncompressing data\n");
    }
}

// Elements that are not arrays still yield one empty record each: a top-level type 99 prints its
// type, and a compressed element holding a plain miDOUBLE element prints the inner type 9 under a
// different label.
TEST(ToolkitMatReader, ElementsThatHoldNoArray)
{
    const mat_read_t r = read_mat(file({element(99, bytes_t(12, 1), false),
                                        compressed(element(mi_double, raw<double>({1}))),
                                        real_double("last", {2})}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 3u);
    expect_empty_record(r.records[0]);
    expect_empty_record(r.records[1]);
    EXPECT_EQ(r.records[2].name, "last");
    EXPECT_EQ(r.out, "ERR:data_type =  99\nERR:var_data_type =  9\n");
}

// A values part of type mi_matrix (14) is not a numeric type: the reader prints its type and keeps
// only the name and dimensions, with count 0.
TEST(ToolkitMatReader, UnknownNumericTypeKeepsNameAndDimensions)
{
    // A cell array: its first cell is itself an array element.
    const bytes_t cell = element(mi_matrix, array_body("c1", {1, 1}, class_double, {mi_double, raw<double>({1})}), false);
    // The cell's own 8-byte tag is dropped because the part supplies its own mi_matrix tag around
    // these bytes.
    const mat_read_t r = read_mat(file({matrix("cells", {1, 1}, 1, {mi_matrix, bytes_t(cell.begin() + 8, cell.end())})}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].name, "cells");
    EXPECT_EQ(r.records[0].dims, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(r.records[0].count, 0.0);
    EXPECT_EQ(r.out, "default type = 14\n");
}

// A 0 x 0 array whose real part is a normal tag with byte count 0 reads as a valid empty record,
// yet reaching the end of its buffer prints "vec err" exactly once.
TEST(ToolkitMatReader, EmptyArrayEndingItsBufferPrintsVecErrOnce)
{
    bytes_t body = array_body("e", {0, 0}, class_double, {mi_double, {1}});
    body.resize(body.size() - 8); // the real part: a normal tag with byte count 0 and no data
    // The body ends with a bare 8-byte tag: type miDOUBLE and byte count 0.
    put_u32(body, mi_double);
    put_u32(body, 0);
    const mat_read_t r = read_mat(file({element(mi_matrix, body, false)}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 1u);
    expect_real(r.records[0], "e", {0, 0}, {});
    EXPECT_EQ(r.out, "vec err\n");
}

// Every malformed element gives one empty record, and the element after it is read normally.
TEST(ToolkitMatReader, MalformedElementsGiveOneEmptyRecordEach)
{
    const part_t one{mi_double, raw<double>({1})};
    bytes_t flags_wrong_type = array_body("a", {1, 1}, class_double, one);
    // Byte 0 of the body is the type byte of the flags tag.
    flags_wrong_type[0] = mi_int32;
    bytes_t dims_wrong_type = array_body("a", {1, 1}, class_double, one);
    // Byte 16 is the type byte of the dims tag, right after the 16-byte flags element.
    dims_wrong_type[16] = mi_uint32;
    bytes_t real_size_beyond = array_body("a", {1, 1}, class_double, one);
    // The last 16 bytes are the real part's 8-byte tag and 8 bytes of data, so size - 12 is the
    // low byte of its byte count; 0xF0 claims 240 bytes, far beyond the body.
    real_size_beyond[real_size_beyond.size() - 12] = 0xF0; // byte count of the real part
    bytes_t small_too_big = array_body("a", {1, 1}, class_double, one);
    // Offset 32 is the name's small tag, after the 16-byte flags and 16-byte dims elements; a
    // small element holds at most 4 bytes, so 9 is impossible.
    small_too_big[32 + 2] = 9; // small name tag claiming 9 bytes
    bytes_t complex_without_imag = array_body("a", {1, 1}, class_double, one);
    // Byte 9 is the second byte of the flags word, which starts at body offset 8; 0x08 there sets
    // the complex bit with no imaginary part following.
    complex_without_imag[9] = 0x08;
    bytes_t flags_too_short;
    // A flags element with zero data bytes, followed by dims.
    append(flags_too_short, element(mi_uint32, {}));
    append(flags_too_short, element(mi_int32, raw<std::int32_t>({1, 1})));
    bytes_t no_real_part;
    bytes_t full = array_body("a", {1, 1}, class_double, one);
    // Dropping the last 16 bytes removes the real part's tag and data entirely.
    no_real_part.assign(full.begin(), full.end() - 16);

    // In the compressed case, bytes 4 and 5 set to 0xFF give a declared length of 65535 while only
    // 8 data bytes follow; the product of three dimensions of 2147483647 cannot fit in 32 bits.
    const struct case_t {
        const char* what;
        bytes_t element_bytes;
    } cases[] = {
        {"flags not uint32", element(mi_matrix, flags_wrong_type, false)},
        {"dimensions not int32", element(mi_matrix, dims_wrong_type, false)},
        {"real part beyond the element", element(mi_matrix, real_size_beyond, false)},
        {"small tag longer than 4 bytes", element(mi_matrix, small_too_big, false)},
        {"complex flag without imaginary part", element(mi_matrix, complex_without_imag, false)},
        {"flags without a word", element(mi_matrix, flags_too_short, false)},
        {"no real part", element(mi_matrix, no_real_part, false)},
        {"negative dimension", matrix("a", {1, -1}, class_double, one)},
        {"dimension product overflows", matrix("a", {2147483647, 2147483647, 2147483647}, class_double, one)},
        {"dimensions larger than the data", matrix("a", {1, 1000000}, class_double, one)},
        {"array tag only", element(mi_matrix, {}, false)},
        {"small-form array at top level", small_element(mi_matrix, {1, 2, 3, 4})},
        {"compressed array beyond its inflated bytes",
         compressed(bytes_t{mi_matrix, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"compressed tag cut short", compressed(bytes_t{mi_matrix, 0, 0})},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Each malformed element is followed by a valid one to prove the reader resynchronises
        // after it.
        const mat_read_t r = read_mat(file({c.element_bytes, real_double("next", {5, 6})}));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.records.size(), 2u);
        expect_empty_record(r.records[0]);
        expect_real(r.records[1], "next", {1, 2}, {5, 6});
        EXPECT_EQ(r.out, "Error: Malformed .mat file element skipped.\n");
    }
}

// Cutting a valid file anywhere: the reader stays true, each complete element is read exactly, the
// cut one yields an empty record, and a huge announced byte count allocates nothing beyond the file.
TEST(ToolkitMatReader, TruncatedFilesAtEveryLength)
{
    const bytes_t first = real_double("first", {1, 2, 3});
    const bytes_t whole = file({first, compressed(real_double("second", {4, 5}))});
    // Lengths start at 128 because anything shorter fails the header check.
    for (std::size_t length = 128; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        const mat_read_t r = read_mat(bytes_t(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
        ASSERT_TRUE(r.ok);
        const std::size_t first_end = 128 + first.size();
        // Length 128 gives no records; 129 up to first_end gives one; anything longer gives two,
        // since the second element has begun.
        const std::size_t expected = length == 128 ? 0 : length <= first_end ? 1 : 2;
        ASSERT_EQ(r.records.size(), expected);
        // Only when the cut falls at or past first_end is the first element complete and read
        // exactly.
        if (expected >= 1 && length >= first_end)
            expect_real(r.records[0], "first", {1, 3}, {1, 2, 3});
        else if (expected >= 1)
            expect_empty_record(r.records[0]);
        if (expected == 2 && length < whole.size())
            expect_empty_record(r.records[1]);
        if (length == whole.size())
            expect_real(r.records[1], "second", {1, 2}, {4, 5});
    }

    bytes_t huge = file({});
    put_u32(huge, mi_matrix);
    // The array tag claims 0xFFFFFFF8 bytes, a multiple of 8 just under 4 GiB, while only 24 zero
    // bytes follow.
    put_u32(huge, 0xFFFFFFF8u);
    append(huge, bytes_t(24, 0));
    const mat_read_t r = read_mat(huge);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 1u);
    expect_empty_record(r.records[0]);
}

// take_tag needs all 8 tag bytes and consumes nothing when it fails, as the unchanged remaining
// count of 3 shows.
TEST(ToolkitMatReader, SubElementHelpersRefuseToReadPastTheBuffer)
{
    dsq::toolkit_mat_tag_t tag;
    dsq::toolkit_mat_buffer_t three(bytes_t{1, 2, 3});
    EXPECT_FALSE(dsq::toolkit_mat_reader_take_tag(three, tag));
    EXPECT_EQ(three.remaining(), 3u);
    dsq::toolkit_mat_buffer_t six(bytes_t{9, 0, 0, 0, 8, 0});
    // Six bytes, whose first word has a zero high half, so this is the normal 8-byte form and it
    // is two bytes short.
    EXPECT_FALSE(dsq::toolkit_mat_reader_take_tag(six, tag));

    // A small miUINT8 element (type 2) with 2 bytes: skipping its data consumes the whole 4-byte
    // slot, leaving the buffer empty.
    dsq::toolkit_mat_buffer_t small(small_element(mi_uint8, {7, 8}));
    ASSERT_TRUE(dsq::toolkit_mat_reader_take_tag(small, tag));
    EXPECT_TRUE(tag.small);
    EXPECT_EQ(tag.type, 2);
    EXPECT_EQ(tag.size, 2u);
    EXPECT_TRUE(dsq::toolkit_mat_reader_skip_data(small, tag));
    EXPECT_TRUE(small.empty());
    // Skipping again on the empty buffer fails and prints "vec err".
    std::string out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(dsq::toolkit_mat_reader_skip_data(small, tag)); });
    EXPECT_EQ(out, "vec err\n");

    // Data beyond the buffer: nothing read, nothing dropped. Missing padding at the end is fine.
    dsq::toolkit_mat_buffer_t cut(bytes_t{9, 0, 0, 0, 16, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(dsq::toolkit_mat_reader_take_tag(cut, tag));
    std::vector<double> values;
    EXPECT_FALSE(dsq::toolkit_mat_reader_read_numeric(cut, tag, values));
    // The failed read leaves the 8 data bytes in the buffer and appends nothing to values.
    EXPECT_EQ(cut.remaining(), 8u);
    EXPECT_TRUE(values.empty());
    // Three miUINT8 bytes with no padding after them; the read succeeds and consumes exactly those
    // bytes.
    dsq::toolkit_mat_buffer_t unpadded(element(mi_uint8, {1, 2, 3}, false));
    ASSERT_TRUE(dsq::toolkit_mat_reader_take_tag(unpadded, tag));
    EXPECT_TRUE(dsq::toolkit_mat_reader_read_numeric(unpadded, tag, values));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(unpadded.empty());
}

// For the sparse class the dimensions may describe far more than the data; the reader keeps the
// int32 part as the record's values.
TEST(ToolkitMatReader, SparseArrayLargerThanTheFileYieldsItsRowIndices)
{
    // A 100000 x 100000 sparse matrix with three non-zero entries: its dimensions describe far
    // more values than the file holds, which is fine for the sparse class (5).
    const std::vector<std::int32_t> rows = {7, 42, 99999};
    const bytes_t array = matrix("s", {100000, 100000}, 5, {mi_int32, raw(rows)});
    const mat_read_t r = read_mat(file({array}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.size(), 1u);
    expect_real(r.records[0], "s", {100000, 100000}, {7, 42, 99999});

    // The same dimensions on a dense array cannot be true: one empty record.
    const mat_read_t dense = read_mat(file({matrix("d", {100000, 100000}, 6, {mi_int32, raw(rows)})}));
    ASSERT_EQ(dense.records.size(), 1u);
    // Only the data is checked here: the dense array with impossible dimensions gets no values.
    EXPECT_TRUE(dense.records[0].real_data.empty());
}

TEST(ToolkitMatReader, CompressedArraysReadAsTheirUncompressedForm)
{
    // Long parts cross the chunks compressed arrays are inflated in; the odd shapes are read by
    // the whole-element reader after the chunked one has given up, from the same file position.
    std::vector<std::int16_t> re16(50001);
    std::vector<float> im32(re16.size());
    for (std::size_t k = 0; k < re16.size(); ++k) {
        // k * 7919 is narrowed to int16, so the values wrap and cover both signs; the imaginary
        // part is -k / 4 as float.
        re16[k] = std::int16_t(k * 7919);
        im32[k] = float(k) * -0.25f;
    }
    // n is 50001, long enough for each part to span several inflation chunks.
    const std::int32_t n = std::int32_t(re16.size());
    const part_t imag{mi_single, raw(im32)};
    const part_t short_imag{mi_single, raw(std::vector<float>{1, 2})};
    const struct {
        const char* what;
        bytes_t array;
    } cases[] = {
        {"long complex of mixed types", matrix("iq", {n, 1}, class_int16, {mi_int16, raw(re16)}, &imag)},
        {"long real", matrix("i", {1, n}, class_single, imag)},
        {"parts of unequal length", matrix("u", {1, 2}, class_single, {mi_int16, raw(re16)}, &short_imag)},
        {"values in a small element", real_double("v", {})},
        {"small values part", matrix("s", {1, 2}, class_int8, {mi_int8, bytes_t{1, 2}})},
        {"sparse", matrix("sp", {100000, 100000}, 5, {mi_int32, raw(std::vector<std::int32_t>{7, 42})})},
        {"dimensions beyond the data", matrix("d", {1000, 1000}, class_double, {mi_double, raw(std::vector<double>{1})})},
        {"unknown values type", matrix("x", {1, 1}, class_double, {99, bytes_t(8, 1)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each array is read once plain and once compressed, each followed by a valid element, so
        // both paths must agree and both must resume afterwards.
        const mat_read_t plain = read_mat(file({c.array, real_double("after", {7})}));
        const mat_read_t packed = read_mat(file({compressed(c.array), real_double("after", {7})}));
        ASSERT_TRUE(plain.ok);
        ASSERT_TRUE(packed.ok);
        ASSERT_EQ(packed.records.size(), 2u);
        const toolkit_mat_variable_t& a = plain.records[0];
        const toolkit_mat_variable_t& b = packed.records[0];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.dims, a.dims);
        EXPECT_EQ(b.is_complex, a.is_complex);
        EXPECT_EQ(b.count, a.count);
        EXPECT_EQ(b.real_data, a.real_data);
        EXPECT_EQ(b.complex_data, a.complex_data);
        // The printed lines must match too, so the compressed path reports the same conditions as
        // the plain one.
        EXPECT_EQ(packed.out, plain.out);
        expect_real(packed.records[1], "after", {1, 1}, {7});
    }
}

namespace {

// Turns a damage kind into text so a mismatch in damage_text reads clearly; values outside the
// enum give "?".
std::string damage_kind_name(dsq::toolkit_mat_damage_kind_t kind)
{
    switch (kind) {
    case dsq::toolkit_mat_damage_kind_t::cut_short:
        return "cut_short";
    case dsq::toolkit_mat_damage_kind_t::malformed:
        return "malformed";
    case dsq::toolkit_mat_damage_kind_t::not_inflated:
        return "not_inflated";
    case dsq::toolkit_mat_damage_kind_t::not_a_variable:
        return "not_a_variable";
    }
    return "?";
}

// "2 "q" cut_short; ..." for readable failures.
std::string damage_text(const std::vector<dsq::toolkit_mat_damage_t>& damage)
{
    std::string text;
    for (const dsq::toolkit_mat_damage_t& d : damage)
        text += std::to_string(d.position) + " \"" + d.name + "\" " + damage_kind_name(d.kind) + "; ";
    return text;
}

} // namespace

// A damaged element keeps its one empty record and its lines, and is also listed: its number, its
// name when it was read before the damage, and what happened. The import model words the list as a
// warning, a line each.
TEST(ToolkitMatReader, DamagedElementsAreListedAndWarnedOf)
{
    using kind_t = dsq::toolkit_mat_damage_kind_t;
    // 1000 samples of a scaled sine, barely compressible, so a compressed copy stays large enough
    // to cut meaningfully.
    std::vector<double> values(1000);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = 1000.0 * std::sin(0.37 * double(k)); // barely compressible
    const bytes_t i = real_double("i", values);
    const bytes_t q = real_double("q", values);
    const bytes_t plain = file({i, q});
    // 100 bytes into q's values: fewer than its dimensions count, judged only after its name is read.
    const std::size_t q_values_at = 128 + i.size() + 8 + 16 + 16 + 8 + 8;
    const bytes_t plain_cut(plain.begin(), plain.begin() + std::ptrdiff_t(q_values_at + 100));
    const bytes_t packed = file({compressed(i), compressed(q)});
    // Drops the last quarter of compressed q, so i survives and q's stream ends early.
    const bytes_t packed_cut(packed.begin(), packed.end() - std::ptrdiff_t(compressed(q).size() / 4));
    // Dimensions count 100000 values but the data holds one, so this array is malformed.
    const bytes_t lying = matrix("big", {1, 100000}, class_double, {mi_double, raw<double>({1})});
    // Type 99 is not an array, so it is listed as not a variable.
    const bytes_t other = element(99, bytes_t(12, 1), false);
    // 40 bytes of 0xAB under a compressed tag do not inflate.
    const bytes_t garbage = element(mi_compressed, bytes_t(40, 0xAB), false);
    const char* const malformed_line = "Error: Malformed .mat file element skipped.\n";
    const char* const inflate_line = "Error uncompressing data\n";
    // The same warning is expected for both cut cases, plain and compressed, since both are
    // reported as cut_short at position 2.
    const std::string cut_warning = "<path>, variable 2 \"q\": the file ends inside it; its values are missing.";
    const struct case_t {
        const char* what;
        bytes_t bytes;
        std::size_t records;
        std::vector<dsq::toolkit_mat_damage_t> damage;
        std::string out; // what the reader has always said
        std::string err;
        std::string warning; // <path> stands for the file
    } cases[] = {
        {"whole", plain, 2, {}, "", "", ""},
        {"cut inside the second variable's values", plain_cut, 2, {{2, "q", kind_t::cut_short}}, malformed_line, "",
         cut_warning},
        {"cut inside the second compressed variable", packed_cut, 2, {{2, "q", kind_t::cut_short}}, "", inflate_line,
         cut_warning},
        {"another type and a malformed array in the middle", file({i, other, lying, q}), 4,
         {{2, "", kind_t::not_a_variable}, {3, "big", kind_t::malformed}},
         std::string("ERR:data_type =  99\n") + malformed_line, "",
         "<path>, variable 2: holds other data, not a variable; skipped.\n"
         "<path>, variable 3 \"big\": malformed; skipped."},
        {"a stream that does not inflate", file({i, garbage, q}), 3, {{2, "", kind_t::not_inflated}}, "", inflate_line,
         "<path>, variable 2: its compressed data cannot be unpacked; skipped."},
    };
    // Every case starts with an intact i, so record 0 is always checked as a full real record.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        brimvale_test::temp_dir_t dir;
        const std::string path = dir.file("damaged.mat");
        write(path, c.bytes);
        const mat_read_t r = read_mat_file(path);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.records.size(), c.records);
        expect_real(r.records[0], "i", {1, 1000}, values);
        // Damage positions are 1-based, so position - 1 indexes the record list.
        for (const dsq::toolkit_mat_damage_t& d : c.damage)
            expect_empty_record(r.records.at(d.position - 1));
        EXPECT_EQ(damage_text(r.damage), damage_text(c.damage));
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);

        std::string warning = c.warning;
        // "<path>" is six characters and is replaced everywhere with the real file path.
        for (std::size_t at; (at = warning.find("<path>")) != std::string::npos;)
            warning.replace(at, 6, path);
        dsq::toolkit_source_read_t read;
        testing::internal::CaptureStderr();
        // The import model reads the same file again; its stderr is captured only to keep it out
        // of the test output.
        const std::string out =
            brimvale_test::capture_stdout([&] { read = dsq::toolkit_import_model_t().read_mat_file(path); });
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.warning, warning);
        // The model's stdout is the reader's own lines followed by one "Warning: " line per
        // warning line.
        std::string said = c.out;
        for (const std::string& line : brimvale_test::split_lines(warning))
            said += "Warning: " + line + "\n";
        EXPECT_EQ(out, said);
    }
}
