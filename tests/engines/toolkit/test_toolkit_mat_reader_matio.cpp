// Differential check: an independent MAT-5 reader (libmatio) reads the same variables with the
// same names, dimensions and values from the fixtures that our reader accepts.
#ifdef BRIMVALE_HAVE_MATIO

#include "toolkit_mat_reader.h"

#include "mat_file_builder.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <matio.h>

using namespace mat_fixture;

namespace {

// One variable as matio reports it, with values widened to double; im is filled only for complex
// variables.
struct matio_variable_t {
    std::string name;
    std::vector<std::int32_t> dims;
    bool is_complex = false;
    std::vector<double> re;
    std::vector<double> im;
};

// Appends rather than replaces, so the real and imaginary parts each need their own output vector.
template <typename value_t>
void copy_values(const void* data, std::size_t n, std::vector<double>& out)
{
    const value_t* values = static_cast<const value_t*>(data);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(double(values[i]));
}

// Any class not listed records a non-fatal failure and appends nothing, so the later value
// comparison reports the mismatch instead of crashing.
void copy_by_class(matio_classes cls, const void* data, std::size_t n, std::vector<double>& out)
{
    switch (cls) {
    case MAT_C_DOUBLE: copy_values<double>(data, n, out); break;
    case MAT_C_SINGLE: copy_values<float>(data, n, out); break;
    case MAT_C_INT8: copy_values<std::int8_t>(data, n, out); break;
    case MAT_C_UINT8: copy_values<std::uint8_t>(data, n, out); break;
    case MAT_C_INT16: copy_values<std::int16_t>(data, n, out); break;
    case MAT_C_UINT16: copy_values<std::uint16_t>(data, n, out); break;
    case MAT_C_INT32: copy_values<std::int32_t>(data, n, out); break;
    case MAT_C_UINT32: copy_values<std::uint32_t>(data, n, out); break;
    case MAT_C_INT64: copy_values<std::int64_t>(data, n, out); break;
    case MAT_C_UINT64: copy_values<std::uint64_t>(data, n, out); break;
    default: ADD_FAILURE() << "unexpected class " << cls;
    }
}

// Returns variables in file order; if the file will not open, the result is empty and the test's
// size assertion fails.
std::vector<matio_variable_t> read_with_matio(const std::string& path)
{
    std::vector<matio_variable_t> result;
    mat_t* mat = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (!mat)
        return result;
    while (matvar_t* var = Mat_VarReadNext(mat)) {
        matio_variable_t v;
        // A missing name becomes an empty string so the comparison still runs.
        v.name = var->name ? var->name : "";
        // The element count is the product of the dimensions: {2, 3} gives 6, and rank 0 leaves 1.
        std::size_t n = 1;
        for (int i = 0; i < var->rank; ++i) {
            v.dims.push_back(std::int32_t(var->dims[i]));
            n *= var->dims[i];
        }
        v.is_complex = var->isComplex != 0;
        if (v.is_complex) {
            // matio hands complex data over as separate real and imaginary arrays of the
            // variable's own class, so the int16 complex fixture is widened part by part.
            const auto* split = static_cast<const mat_complex_split_t*>(var->data);
            copy_by_class(var->class_type, split->Re, n, v.re);
            copy_by_class(var->class_type, split->Im, n, v.im);
        } else {
            copy_by_class(var->class_type, var->data, n, v.re);
        }
        result.push_back(v);
        // Each value is already copied into v, so freeing var here loses nothing.
        Mat_VarFree(var);
    }
    Mat_Close(mat);
    return result;
}

} // namespace

TEST(ToolkitMatReaderMatio, SameVariablesAsAnIndependentReader)
{
    // The real and imaginary parts for the two complex fixtures, one of them compressed later.
    const part_t zre{mi_double, raw<double>({1.5, -2, 3})};
    const part_t zim{mi_double, raw<double>({0.25, 4, -6})};
    const part_t cre{mi_int16, raw<std::int16_t>({-5, 6})};
    const part_t cim{mi_int16, raw<std::int16_t>({7, -8})};
    // "narrowed" is stored as uint8 but declared double, so both readers must widen 255 to 255.0;
    // the extremes of int16, int32 and 1<<40 check exact widening.
    const bytes_t bytes = file({
        real_double("x", {1.0, -0.5, 3.25, 1e-300}),
        real_double("column", {9, 8, 7}, false),
        matrix("m", {2, 3}, class_int32, {mi_int32, raw<std::int32_t>({1, -2, 3, -4, 5, -2147483647})}),
        matrix("i16", {1, 3}, class_int16, {mi_int16, raw<std::int16_t>({-32768, 0, 32767})}),
        matrix("u8", {1, 2}, class_uint8, {mi_uint8, raw<std::uint8_t>({200, 7})}),
        matrix("narrowed", {1, 3}, class_double, {mi_uint8, raw<std::uint8_t>({1, 2, 255})}),
        matrix("f", {1, 2}, class_single, {mi_single, raw<float>({0.1f, -1e20f})}),
        matrix("u64", {1, 1}, class_uint64, {mi_uint64, raw<std::uint64_t>({1ull << 40})}),
        matrix("z", {1, 3}, class_double, zre, &zim),
        compressed(real_double("packed", {10, 20, 30, 40})),
        compressed(matrix("packed_complex", {2, 1}, class_int16, cre, &cim)),
    });
    brimvale_test::temp_dir_t dir;
    const std::string path = dir.file("fixture.mat");
    write(path, bytes);

    std::vector<dsq::toolkit_mat_variable_t> ours;
    // Our reader must accept the file and print nothing.
    const std::string out = brimvale_test::capture_stdout([&] { ASSERT_TRUE(dsq::toolkit_mat_reader_read(path, ours)); });
    EXPECT_EQ(out, "");
    const std::vector<matio_variable_t> theirs = read_with_matio(path);
    // Eleven variables, including both compressed elements.
    ASSERT_EQ(ours.size(), 11u);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(theirs[i].name);
        EXPECT_EQ(ours[i].name, theirs[i].name);
        EXPECT_EQ(ours[i].dims, theirs[i].dims);
        // ours[i].is_complex is turned into a bool with != 0 before it is compared.
        EXPECT_EQ(ours[i].is_complex != 0, theirs[i].is_complex);
        if (theirs[i].is_complex) {
            ASSERT_EQ(ours[i].complex_data.size(), theirs[i].re.size());
            for (std::size_t k = 0; k < theirs[i].re.size(); ++k)
                EXPECT_EQ(ours[i].complex_data[k], std::complex<double>(theirs[i].re[k], theirs[i].im[k]));
        } else {
            // The values are compared exactly, because both readers only widen integers and floats
            // to double.
            EXPECT_EQ(ours[i].real_data, theirs[i].re);
        }
        // count must equal the element count, for example 6 for "m".
        EXPECT_EQ(ours[i].count, double(theirs[i].re.size()));
    }
}

#endif // BRIMVALE_HAVE_MATIO
