// Byte-for-byte stability of imports: what the MAT-5 reader and the ASCII import produce for a few
// files (every storage type, complex and I/Q pairs, compressed elements) must keep the SHA-256
// digests recorded before the value conversion was made faster.
#include "toolkit_import_model.h"
#include "toolkit_mat_reader.h"

#include "mat_file_builder.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

using namespace mat_fixture;
using dsq::toolkit_mat_variable_t;

namespace {

// Fills n values with offset + scale * sin(0.37k + 0.1(k mod 7)) and converts each to value_t, so
// integer types keep the truncated value. For k = 0 the sine is 0 and the value is exactly offset:
// series<std::int16_t>(n, 30000, 0) starts at 0. The k mod 7 term adds a phase pattern that
// repeats every seven samples.
template <typename value_t>
std::vector<value_t> series(std::size_t n, double scale, double offset)
{
    std::vector<value_t> values(n);
    for (std::size_t k = 0; k < n; ++k)
        values[k] = value_t(offset + scale * std::sin(0.37 * double(k) + 0.1 * double(k % 7)));
    return values;
}

// Wraps a double vector as an mi_double part, the form matrix() takes for its real part and,
// through a pointer, its imaginary part.
part_t doubles(const std::vector<double>& v) { return {mi_double, raw(v)}; }

// Values at the edges of their types, followed by a plain series.
bytes_t edge_types_file()
{
    // Signed zero, near-limit magnitudes, infinity and NaN. The digest hashes the bytes the reader
    // stores, so turning -0.0 into 0.0 or changing the NaN's bits would change it.
    std::vector<double> specials = {0.0, -0.0, 1e308, -1e-308, std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 3.141592653589793};
    const std::vector<std::int64_t> int64s = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                                              std::numeric_limits<std::int64_t>::max(), 123456789012345};
    const std::vector<std::uint64_t> uint64s = {0, 1, std::numeric_limits<std::uint64_t>::max(), 9007199254740993u};
    const std::vector<std::int8_t> int8s = {-128, -1, 0, 1, 127};
    const std::vector<std::uint16_t> uint16s = {0, 65535, 32768, 7};
    const std::vector<std::int32_t> int32s = {std::numeric_limits<std::int32_t>::min(), -7, 2147483647};
    const std::vector<std::uint32_t> uint32s = {0, 4294967295u, 2147483648u};
    const std::vector<float> singles = {1.5f, -0.1f, 3.4e38f, std::numeric_limits<float>::denorm_min()};
    // Each storage class is written with its matching mi_ element type, and every dims product
    // equals its value count (1x7 for seven doubles, 2x2 for four uint16 values). No variable
    // therefore depends on how the reader treats a size mismatch.
    return file({matrix("d", {1, 7}, class_double, doubles(specials)),
                 matrix("i64", {5, 1}, class_int64, {mi_int64, raw(int64s)}),
                 matrix("u64", {1, 4}, class_uint64, {mi_uint64, raw(uint64s)}),
                 matrix("i8", {1, 5}, class_int8, {mi_int8, raw(int8s)}),
                 matrix("u16", {2, 2}, class_uint16, {mi_uint16, raw(uint16s)}),
                 matrix("i32", {1, 3}, class_int32, {mi_int32, raw(int32s)}),
                 matrix("u32", {1, 3}, class_uint32, {mi_uint32, raw(uint32s)}),
                 matrix("f", {1, 4}, class_single, {mi_single, raw(singles)}),
                 matrix("u8", {1, 3}, class_uint8, {mi_uint8, raw(std::vector<std::uint8_t>{0, 128, 255})})});
}

// A complex double array, an I/Q pair stored as int16 (as writers narrow integral doubles), and
// a complex single array, each compressed.
bytes_t compressed_file()
{
    // Every array in this file has the odd length 3001.
    const std::size_t n = 3001;
    const part_t re = doubles(series<double>(n, 0.8, 0.01));
    const part_t im = doubles(series<double>(n, -0.6, 0.02));
    const part_t fre{mi_single, raw(series<float>(n, 2.5, 0.0))};
    const part_t fim{mi_single, raw(series<float>(n, -1.5, 0.5))};
    const std::int32_t count = std::int32_t(n);
    // "I" and "Q" hold int16 data inside class_double arrays, and the second test picks them by
    // index 1 and 2. "plain" stores the same complex pair uncompressed, so the compressed and
    // uncompressed paths read the same values into one digest.
    return file({compressed(matrix("iq", {count, 1}, class_double, re, &im)),
                 compressed(matrix("I", {1, count}, class_double, {mi_int16, raw(series<std::int16_t>(n, 30000, 0))})),
                 compressed(matrix("Q", {1, count}, class_double, {mi_int16, raw(series<std::int16_t>(n, -20000, 9))})),
                 compressed(matrix("s", {count, 1}, class_single, fre, &fim)),
                 matrix("plain", {count, 1}, class_double, re, &im)});
}

// Uncompressed arrays long enough to span many read chunks, at odd lengths: complex double,
// complex single, complex with parts of different types, an I/Q pair stored as int16, every
// storage type, an empty array and a complex array whose parts differ in length.
bytes_t uncompressed_file()
{
    const std::size_t n = 20011;
    const std::int32_t count = std::int32_t(n);
    const part_t re = doubles(series<double>(n, 0.8, 0.01));
    const part_t im = doubles(series<double>(n, -0.6, 0.02));
    const part_t fre{mi_single, raw(series<float>(n, 2.5, 0.0))};
    const part_t fim{mi_single, raw(series<float>(n, -1.5, 0.5))};
    // An int16 imaginary part under a double real part, for "mixed".
    const part_t sim{mi_int16, raw(series<std::int16_t>(n, 12000, 3))};
    // One value shorter than re, for "odd".
    const part_t short_im = doubles(series<double>(n - 1, 0.3, 0.0));
    const std::size_t m = 70001; // crosses chunk boundaries at every value width
    const std::int32_t mc = std::int32_t(m);
    // "e" has 0x0 dims and no data bytes.
    return file({matrix("iq", {count, 1}, class_double, re, &im),
                 matrix("s", {1, count}, class_single, fre, &fim),
                 matrix("mixed", {count, 1}, class_double, re, &sim),
                 matrix("I", {1, count}, class_double, {mi_int16, raw(series<std::int16_t>(n, 30000, 0))}),
                 matrix("Q", {1, count}, class_double, {mi_int16, raw(series<std::int16_t>(n, -20000, 9))}),
                 matrix("d", {mc, 1}, class_double, doubles(series<double>(m, 1e3, 0.5))),
                 matrix("f", {1, mc}, class_single, {mi_single, raw(series<float>(m, 7.5, 0.25))}),
                 matrix("i8", {1, mc}, class_int8, {mi_int8, raw(series<std::int8_t>(m, 120, 0))}),
                 matrix("u8", {1, mc}, class_uint8, {mi_uint8, raw(series<std::uint8_t>(m, 120, 128))}),
                 matrix("i16", {1, mc}, class_int16, {mi_int16, raw(series<std::int16_t>(m, 32000, 0))}),
                 matrix("u16", {1, mc}, class_uint16, {mi_uint16, raw(series<std::uint16_t>(m, 32000, 32768))}),
                 matrix("i32", {1, mc}, class_int32, {mi_int32, raw(series<std::int32_t>(m, 2e9, 0))}),
                 matrix("u32", {1, mc}, class_uint32, {mi_uint32, raw(series<std::uint32_t>(m, 2e9, 2.1e9))}),
                 matrix("i64", {1, mc}, class_int64, {mi_int64, raw(series<std::int64_t>(m, 9e15, 0))}),
                 matrix("u64", {1, mc}, class_uint64, {mi_uint64, raw(series<std::uint64_t>(m, 9e15, 9.1e15))}),
                 matrix("e", {0, 0}, class_double, {mi_double, {}}),
                 matrix("odd", {count, 1}, class_double, re, &short_im)});
}

// Streams values into one SHA-256 hash. Each array is prefixed with its length, so neighbouring
// arrays cannot shift into each other: real {1, 2} with complex {} and real {1} with complex {2}
// hash the same bytes without the counts and different bytes with them.
struct digest_t {
    QCryptographicHash hash{QCryptographicHash::Sha256};

    void add(const void* data, std::size_t bytes) { hash.addData(static_cast<const char*>(data), int(bytes)); }
    template <typename array_t>
    void add_values(const array_t& values)
    {
        // The count is copied to a uint64 so it is always hashed as 8 bytes, whatever the
        // container's size type.
        const std::uint64_t n = values.size();
        add(&n, sizeof n);
        if (!values.empty())
            add(values.data(), values.size() * sizeof(typename array_t::value_type));
    }
    // Finishes the hash and returns it as lowercase hex, the form of the expected strings.
    std::string hex() { return hash.result().toHex().toStdString(); }
};

// Hashes each record's name bytes, is_complex and count, then dims, real_data and complex_data, in
// that order. The expected digests depend on this order and on each field's size, so changing
// either changes every expected string.
std::string records_sha256(const std::vector<toolkit_mat_variable_t>& records)
{
    digest_t d;
    for (const auto& r : records) {
        d.add(r.name.data(), r.name.size());
        d.add(&r.is_complex, sizeof r.is_complex);
        d.add(&r.count, sizeof r.count);
        d.add_values(r.dims);
        d.add_values(r.real_data);
        d.add_values(r.complex_data);
    }
    return d.hex();
}

// Writes the bytes to a temporary in.mat and reads them with stdout captured. A failed read is
// reported, but whatever records were filled are still hashed.
std::string read_mat_sha256(const bytes_t& bytes)
{
    brimvale_test::temp_dir_t dir;
    write(dir.file("in.mat"), bytes);
    std::vector<toolkit_mat_variable_t> records;
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read(dir.file("in.mat"), records); });
    EXPECT_TRUE(ok);
    return records_sha256(records);
}

// Hashes the sample count, then the raw bytes of every complex sample.
std::string iq_sha256(const dsq::lib_iq_data_arr_t& iq)
{
    digest_t d;
    d.add_values(iq);
    return d.hex();
}

} // namespace

TEST(ToolkitImportDigests, MatRecordsKeepTheirValues)
{
    EXPECT_EQ(read_mat_sha256(edge_types_file()),
              "6ace60e981cb1bd2ab6b60705cb36f962eec4b1a44f950c16c27474be0d1ed21");
    EXPECT_EQ(read_mat_sha256(compressed_file()),
              "1b8e016c301e62fac961f2fee5865abb334597cc7ac9ea1d0c972e8e0c2d0a22");
    EXPECT_EQ(read_mat_sha256(uncompressed_file()),
              "fcca078856519c6a7d9046a1c78245bacaef346ca504154c3e71ab122fa089f9");
    // Cut inside the values of the second array.
    bytes_t cut = file({matrix("iq", {7, 1}, class_double, doubles(series<double>(7, 1.0, 0.0))),
                        real_double("long", series<double>(20011, 0.5, 0.0))});
    // Drops 72008 bytes, the size of 9001 doubles, from the end. The file then stops inside
    // "long"'s values while "iq" stays whole, and the digest fixes what the reader keeps of both.
    cut.resize(cut.size() - 8 * 9001);
    EXPECT_EQ(read_mat_sha256(cut), "819304442bf5e96ebe56632426dcfc14bc9fd153bd507533aedf61965f840066");
}

TEST(ToolkitImportDigests, ImportedWaveformsKeepTheirSamples)
{
    brimvale_test::temp_dir_t dir;
    write(dir.file("pair.mat"), compressed_file());
    dsq::toolkit_import_model_t mat;
    dsq::lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] {
        mat.set_source_file_type(dsq::toolkit_import_model_t::k_source_mat);
        // ASSERT_TRUE inside the lambda returns only from the lambda; the size check after it
        // stops the test if the load failed.
        ASSERT_TRUE(mat.load_mat_file(dir.file("pair.mat")));
        // Indices 1 and 2 select "I" and "Q", the int16-stored arrays of compressed_file, each
        // 3001 values long.
        mat.set_i_data_index(1);
        mat.set_q_data_index(2);
        mat.build_iq_data();
        mat.get_iq_data(iq);
    });
    ASSERT_EQ(iq.size(), 3001u);
    EXPECT_EQ(iq_sha256(iq),
              "f853cfcf61b0105d333f7c48ff03662f3fdc7a8ee7683dc144cc646f1361ce7b");

    std::ostringstream text;
    // 17 significant digits make each written double read back as the same double, so this digest
    // depends only on the parser.
    text.precision(17);
    for (std::size_t k = 0; k < 2500; ++k)
        text << 0.7 * std::cos(0.013 * double(k)) << ',' << -0.4 * std::sin(0.029 * double(k)) << '\n';
    // Binary mode keeps the "\n" line ends exactly as written on every platform.
    std::ofstream(dir.file("iq.csv"), std::ios::binary) << text.str();
    dsq::toolkit_import_model_t ascii;
    brimvale_test::capture_stdout([&] {
        ascii.set_source_file_type(dsq::toolkit_import_model_t::k_source_ascii);
        ASSERT_TRUE(ascii.load_ascii_file(dir.file("iq.csv")));
        ascii.build_iq_data();
        ascii.get_iq_data(iq);
    });
    ASSERT_EQ(iq.size(), 2500u);
    EXPECT_EQ(iq_sha256(iq),
              "cdfc4687a6565650852896650958bcaae9ac1acb72fd58c2467fa6359f45dbb6");
}
