#include "toolkit_mat_stream_reader.h"

#include "signal_lib/lib_array_allocator.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"
#include "toolkit_mat_values.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace dsq {

using namespace toolkit_mat_values;

namespace {

constexpr std::size_t k_input_chunk_bytes = 64 * 1024;
// A multiple of every value width, small enough to stay in the cache while it is converted.
constexpr std::size_t k_output_chunk_bytes = 64 * 1024;
// Deflate cannot expand by more than about this factor: an array never reserves more than its
// compressed bytes could give, whatever its tags declare.
constexpr std::uint64_t k_max_inflate_ratio = 1032;
constexpr std::uint32_t k_max_header_bytes = 4096;
// Doubles pulled in place come in steps this large: few reads, and each step's clearing by the
// array's resize still stays in the cache.
constexpr std::size_t k_in_place_step_bytes = 512 * 1024;

std::uint64_t padded(std::uint64_t bytes)
{
    return (bytes + 7) & ~std::uint64_t(7);
}

// One zlib stream read from `in` chunk by chunk; counts what it has inflated.
class chunk_inflater_t {
public:
    chunk_inflater_t(std::istream& in, std::uint64_t size) : in_(in), left_(size), input_(k_input_chunk_bytes)
    {
        initialised_ = inflateInit(&stream_) == Z_OK;
        ok_ = initialised_;
    }
    ~chunk_inflater_t()
    {
        if (initialised_)
            inflateEnd(&stream_);
    }
    chunk_inflater_t(const chunk_inflater_t&) = delete;
    chunk_inflater_t& operator=(const chunk_inflater_t&) = delete;

    // Inflates up to n bytes into out (fewer at the stream's end or on an error); the count given.
    std::size_t inflate_some(std::uint8_t* out, std::size_t n)
    {
        stream_.next_out = out;
        stream_.avail_out = uInt(n);
        while (ok_ && !ended_ && stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && !refill()) {
                ok_ = false; // the input ran out before the stream's end
                break;
            }
            const int result = ::inflate(&stream_, Z_NO_FLUSH);
            ended_ = result == Z_STREAM_END;
            ok_ = result == Z_OK || ended_;
        }
        const std::size_t given = n - stream_.avail_out;
        total_ += given;
        return given;
    }
    // Exactly n bytes into out, or false.
    bool pull(std::uint8_t* out, std::size_t n) { return inflate_some(out, n) == n; }
    // Inflates and drops n bytes.
    bool drop(std::uint64_t n, std::vector<std::uint8_t>& scratch)
    {
        for (; n > 0;) {
            const std::size_t step = std::size_t(std::min<std::uint64_t>(n, scratch.size()));
            if (!pull(scratch.data(), step))
                return false;
            n -= step;
        }
        return true;
    }
    // Inflates to the stream's end; true when it ends cleanly having given exactly `declared` bytes.
    bool finish(std::uint64_t declared, std::vector<std::uint8_t>& scratch)
    {
        while (ok_ && !ended_ && total_ <= declared && !stop_requested())
            inflate_some(scratch.data(), scratch.size());
        return ok_ && ended_ && total_ == declared;
    }
    // Reads past the compressed bytes not yet taken; true when the stream held them all.
    bool skip_rest()
    {
        if (short_)
            return false;
        in_.ignore(std::streamsize(left_));
        return std::uint64_t(in_.gcount()) == left_;
    }
    std::uint64_t total() const { return total_; }

private:
    bool refill()
    {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left_, input_.size()));
        if (want == 0)
            return false;
        in_.read(reinterpret_cast<char*>(input_.data()), std::streamsize(want));
        const std::size_t got = std::size_t(in_.gcount());
        left_ -= got;
        short_ = short_ || got < want;
        stream_.next_in = input_.data();
        stream_.avail_in = uInt(got);
        return got != 0;
    }

    std::istream& in_;
    std::uint64_t left_;
    std::vector<std::uint8_t> input_;
    z_stream stream_{};
    bool initialised_ = false;
    bool ok_ = false;
    bool ended_ = false;
    bool short_ = false;
    std::uint64_t total_ = 0;
};

// The bytes of an uncompressed element read from `in` as they are asked for, never past its end.
// Offers what chunk_inflater_t offers, so that one parser serves both.
class plain_source_t {
public:
    plain_source_t(std::istream& in, std::uint64_t size) : in_(in), left_(size) {}

    // Exactly n bytes into out, or false.
    bool pull(std::uint8_t* out, std::size_t n)
    {
        if (!ok_ || n > left_)
            return false;
        in_.read(reinterpret_cast<char*>(out), std::streamsize(n));
        const std::size_t got = std::size_t(in_.gcount());
        left_ -= got;
        total_ += got;
        ok_ = got == n;
        return ok_;
    }
    // Drops up to n bytes: padding the file leaves out at the element's very end is tolerated.
    bool drop(std::uint64_t n, std::vector<std::uint8_t>&) { return skip(std::min(n, left_)); }
    // Bytes after the values are not looked at; only the stream must hold them.
    bool finish(std::uint64_t, std::vector<std::uint8_t>&) { return skip(left_); }
    bool skip_rest() const { return ok_; }
    std::uint64_t total() const { return total_; }

private:
    bool skip(std::uint64_t n)
    {
        if (!ok_ || n == 0)
            return ok_;
        in_.ignore(std::streamsize(n));
        const std::uint64_t got = std::uint64_t(in_.gcount());
        left_ -= got;
        total_ += got;
        ok_ = got == n;
        return ok_;
    }

    std::istream& in_;
    std::uint64_t left_;
    std::uint64_t total_ = 0;
    bool ok_ = true;
};

// Bytes of the element not yet inflated (0 once past its end).
template <typename source_t>
std::uint64_t remaining(const source_t& source, std::uint64_t declared)
{
    return declared > source.total() ? declared - source.total() : 0;
}

// A sub-element tag as inflated (8 bytes: a small form carries its data in the last 4).
struct sub_tag_t {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    bool small = false;
    std::uint8_t bytes[8] = {};
};

template <typename source_t>
bool pull_tag(source_t& source, sub_tag_t& tag)
{
    if (!source.pull(tag.bytes, 8))
        return false;
    const std::uint32_t word = std::uint32_t(load_le(tag.bytes, 4));
    tag.small = (word >> 16) != 0;
    tag.type = tag.small ? word & 0xFFFF : word;
    tag.size = tag.small ? word >> 16 : std::uint32_t(load_le(tag.bytes + 4, 4));
    return !tag.small || tag.size <= 4;
}

// The data of a normal-form header sub-element (with padding) into bytes.
template <typename source_t>
bool pull_header_data(source_t& source, const sub_tag_t& tag, std::vector<std::uint8_t>& bytes)
{
    if (tag.small || tag.size > k_max_header_bytes)
        return false;
    bytes.resize(std::size_t(padded(tag.size)));
    return source.pull(bytes.data(), bytes.size());
}

// Flags, dimensions and name; false for a sparse array or any shape the general reader must judge.
template <typename source_t>
bool pull_array_header(source_t& source, std::uint64_t declared, toolkit_mat_variable_t& record,
                       bool& is_complex)
{
    sub_tag_t tag;
    std::vector<std::uint8_t> bytes;
    if (!pull_tag(source, tag) || tag.type != k_mat_uint32 || tag.size != 8 || !pull_header_data(source, tag, bytes))
        return false;
    const std::uint32_t flags = std::uint32_t(load_le(bytes.data(), 4));
    if ((flags & 0xFF) == k_mat_sparse_class)
        return false;
    is_complex = (flags & k_mat_complex_flag) != 0;
    if (!pull_tag(source, tag) || tag.type != k_mat_int32 || tag.size == 0 || tag.size % 4 != 0 ||
        !pull_header_data(source, tag, bytes))
        return false;
    std::uint64_t product = 1;
    for (std::uint32_t i = 0; i < tag.size; i += 4) {
        const int32 dim = int32(load_le(bytes.data() + i, 4));
        record.dims.push_back(dim);
        if (dim < 0 || __builtin_mul_overflow(product, std::uint64_t(dim), &product))
            return false;
    }
    // Every value of a dense array takes at least one of the bytes that follow.
    if (product > remaining(source, declared) || !pull_tag(source, tag))
        return false;
    if (tag.small) {
        record.name.assign(reinterpret_cast<const char*>(tag.bytes + 4), tag.size);
        return true;
    }
    if (!pull_header_data(source, tag, bytes))
        return false;
    record.name.assign(reinterpret_cast<const char*>(bytes.data()), tag.size);
    return true;
}

// The tag of one part's values: a numeric type whose data lie within the element.
template <typename source_t>
bool pull_part_tag(source_t& source, std::uint64_t declared, numeric_run_t& run, std::uint32_t& size)
{
    sub_tag_t tag;
    if (!pull_tag(source, tag) || tag.small || tag.size > remaining(source, declared))
        return false;
    size = tag.size;
    const int width = numeric_width(int32(tag.type));
    run = numeric_run_t{int32(tag.type), nullptr, tag.size / std::size_t(std::max(width, 1))};
    return width != 0 && run.count <= max_waveform_samples();
}

// Inflates the values of one part chunk by chunk; each chunk goes to store(run of that chunk) and
// the rest of the part (unused bytes, padding) is dropped.
template <typename source_t, typename store_t>
bool pull_part_values(source_t& source, const numeric_run_t& run, std::uint32_t size,
                      std::vector<std::uint8_t>& scratch, store_t store)
{
    const std::size_t width = std::size_t(numeric_width(run.type));
    for (std::size_t done = 0; done < run.count;) {
        if (stop_requested())
            return false;
        const std::size_t count = std::min(run.count - done, scratch.size() / width);
        if (!source.pull(scratch.data(), count * width))
            return false;
        store(numeric_run_t{run.type, scratch.data(), count}, done);
        done += count;
    }
    return source.drop(padded(size) - run.count * width, scratch);
}

// The array's reserved memory is written whole next: its pages are made present at once.
template <typename value_t>
void prepare_pages(std::vector<value_t>& values)
{
    common_lib::lib_array_memory_t::prepare_pages(values.data(), values.capacity() * sizeof(value_t));
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool k_little_endian_host = true;
#else
constexpr bool k_little_endian_host = false;
#endif

// Stored doubles of a little-endian host need no conversion: they are pulled straight into the
// array a step at a time, and the rest of the part is dropped.
template <typename source_t>
bool pull_doubles_in_place(source_t& source, const numeric_run_t& run, std::uint32_t size,
                           std::vector<std::uint8_t>& scratch, std::vector<fp64>& values)
{
    for (std::size_t done = 0; done < run.count;) {
        if (stop_requested())
            return false;
        const std::size_t count = std::min(run.count - done, k_in_place_step_bytes / sizeof(fp64));
        values.resize(done + count);
        if (!source.pull(reinterpret_cast<std::uint8_t*>(values.data() + done), count * sizeof(fp64)))
            return false;
        done += count;
    }
    return source.drop(padded(size) - run.count * sizeof(fp64), scratch);
}

// The values of the real part (and of the imaginary one); false when they are not plain numeric data.
// No array reserves more than `plausible` values, however many its tag declares.
template <typename source_t>
bool pull_values(source_t& source, std::uint64_t declared, std::uint64_t plausible,
                 bool is_complex, std::vector<std::uint8_t>& scratch, toolkit_mat_variable_t& record)
{
    numeric_run_t real;
    std::uint32_t real_size = 0;
    // An empty part is left to the general reader, which reports it when it ends the element.
    if (!pull_part_tag(source, declared, real, real_size) || real_size == 0)
        return false;
    const std::size_t reserve = std::size_t(std::min<std::uint64_t>(real.count, plausible));
    if (!is_complex) {
        record.real_data.reserve(reserve);
        prepare_pages(record.real_data);
        if (real.type == k_mat_double && k_little_endian_host)
            return pull_doubles_in_place(source, real, real_size, scratch, record.real_data);
        return pull_part_values(source, real, real_size, scratch, [&](const numeric_run_t& chunk, std::size_t) {
            append_run(chunk, record.real_data);
        });
    }
    std::vector<std::complex<fp64>>& values = record.complex_data;
    values.reserve(reserve);
    prepare_pages(values);
    numeric_run_t imag;
    std::uint32_t imag_size = 0;
    return pull_part_values(source, real, real_size, scratch,
                            [&](const numeric_run_t& chunk, std::size_t at) {
                                values.resize(at + chunk.count);
                                with_converting_iterators(chunk, [&](auto first, auto last) {
                                    for (std::complex<fp64>* out = values.data() + at; first != last; ++first, ++out)
                                        out->real(*first);
                                });
                            }) &&
           pull_part_tag(source, declared, imag, imag_size) && imag.count == real.count && real.count != 0 &&
           pull_part_values(source, imag, imag_size, scratch, [&](const numeric_run_t& chunk, std::size_t at) {
                                with_converting_iterators(chunk, [&](auto first, auto last) {
                                    for (std::complex<fp64>* out = values.data() + at; first != last; ++first, ++out)
                                        out->imag(*first);
                                });
                            });
}

// The array of `declared` bytes at the source's position into record, and the rest of the element.
template <typename source_t>
bool pull_array(source_t& source, std::uint64_t declared, std::uint64_t plausible, toolkit_mat_variable_t& record)
{
    std::vector<std::uint8_t> scratch(k_output_chunk_bytes);
    bool is_complex = false;
    if (!pull_array_header(source, declared, record, is_complex) ||
        !pull_values(source, declared, plausible, is_complex, scratch, record) || !source.finish(declared, scratch))
        return false;
    record.is_complex = is_complex ? 1 : 0;
    record.count = fp64(is_complex ? record.complex_data.size() : record.real_data.size());
    // Grown past the reservation: held at its size, as the general reader holds it.
    record.real_data.shrink_to_fit();
    record.complex_data.shrink_to_fit();
    return true;
}

} // namespace

bool toolkit_mat_stream_read_compressed(std::istream& in, std::uint64_t size, std::uint64_t max_bytes,
                                        toolkit_mat_variable_t& record, bool& complete)
{
    if (size > std::numeric_limits<uInt>::max())
        return false;
    chunk_inflater_t source(in, size);
    sub_tag_t tag;
    if (!pull_tag(source, tag) || tag.small || tag.type != k_mat_matrix)
        return false;
    const std::uint64_t declared = 8 + padded(tag.size);
    if (declared > max_bytes || !pull_array(source, declared, size * k_max_inflate_ratio / sizeof(fp64) + 1, record))
        return false;
    complete = source.skip_rest();
    return true;
}

bool toolkit_mat_stream_read_array(std::istream& in, std::uint64_t size, toolkit_mat_variable_t& record)
{
    plain_source_t source(in, size);
    // No value takes less than a byte.
    return pull_array(source, size, size + 1, record) && source.skip_rest();
}

} // namespace dsq
