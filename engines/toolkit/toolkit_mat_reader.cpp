#include "toolkit_mat_reader.h"

#include "toolkit_mat_values.h"
#include "toolkit_mat_stream_reader.h"
#include "files_io/regular_file_reader.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace dsq {

using namespace toolkit_mat_values;

namespace {

constexpr std::size_t k_header_bytes = 128;
constexpr char k_header_text[] = "MATLAB 5.0 MAT-file";
constexpr std::size_t k_header_text_bytes = sizeof(k_header_text) - 1;
constexpr char k_hdf5_header_text[] = "MATLAB 7.3 MAT-file";
// Inflated output grows in steps of at least this much (never past what the element declares),
// and at most the larger: a stop request is looked at between the steps.
constexpr std::size_t k_inflate_step_bytes = 1 << 20;
constexpr std::size_t k_inflate_max_step_bytes = 16 << 20;

std::uint32_t load_le32(const std::uint8_t* p)
{
    return std::uint32_t(load_le(p, 4));
}

void report_malformed()
{
    report_line("Error: Malformed .mat file element skipped.");
}

// Product of the dimensions in 64 bits; false when a dimension is negative or the product
// overflows.
bool dimension_product(const std::vector<int32>& dims, std::uint64_t& product)
{
    product = 1;
    for (const int32 dim : dims) {
        if (dim < 0 || __builtin_mul_overflow(product, std::uint64_t(dim), &product))
            return false;
    }
    return true;
}

// What went wrong with one top-level element; no kind when it gave its variable.
using fault_t = std::optional<toolkit_mat_damage_kind_t>;

// Longest variable name a writer gives: a longer one read from a damaged element is not kept.
constexpr std::size_t k_max_name_bytes = 63;

struct element_fault_t {
    fault_t kind;
    std::string name; // read before the damage, or ""
};

bool read_element(std::istream& in, std::uint64_t& left, toolkit_mat_variable_t& record, element_fault_t& fault);

// The memory a record holds: itself, its name, dimensions and values.
std::uint64_t record_memory(const toolkit_mat_variable_t& record)
{
    return sizeof record + record.name.capacity() + record.dims.capacity() * sizeof(int32) +
           record.real_data.capacity() * sizeof(fp64) + record.complex_data.capacity() * sizeof(std::complex<fp64>);
}

// Opens an import file; a pipe or a device is refused before anything is read from it.
bool open_mat_file(const std::string& path, regular_file_reader_t& file)
{
    if (file.open(path))
        return true;
    if (file.not_regular())
        report_line("Error: Failed to open .mat file: ", path, " is not a regular file.");
    else
        report_line("Error: Failed to open .mat file.");
    return false;
}

} // namespace

std::uint64_t toolkit_mat_reader_max_file_bytes()
{
    return 2 * sizeof(fp64) * max_waveform_samples() + 64 * 1024;
}

bool toolkit_mat_reader_read(const std::string& path, std::vector<toolkit_mat_variable_t>& records)
{
    std::vector<toolkit_mat_damage_t> damage;
    return toolkit_mat_reader_read(path, records, damage);
}

bool toolkit_mat_reader_read(const std::string& path, std::vector<toolkit_mat_variable_t>& records,
                             std::vector<toolkit_mat_damage_t>& damage)
{
    regular_file_reader_t file;
    if (!open_mat_file(path, file))
        return false;
    if (file.size() > toolkit_mat_reader_max_file_bytes()) {
        report_line("Error: The .mat file is too large to import.");
        return false;
    }
    std::istream in(&file);
    return toolkit_mat_reader_read_stream(in, file.size(), records, toolkit_mat_reader_default_limits(), damage);
}

toolkit_mat_limits_t toolkit_mat_reader_default_limits()
{
    toolkit_mat_limits_t limits;
    limits.max_records = k_mat_max_records;
    limits.max_record_bytes =
        2 * sizeof(fp64) * max_waveform_samples() + k_mat_max_records * sizeof(toolkit_mat_variable_t);
    return limits;
}

bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size,
                                    std::vector<toolkit_mat_variable_t>& records)
{
    return toolkit_mat_reader_read_stream(in, size, records, toolkit_mat_reader_default_limits());
}

bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size, std::vector<toolkit_mat_variable_t>& records,
                                    const toolkit_mat_limits_t& limits)
{
    std::vector<toolkit_mat_damage_t> damage;
    return toolkit_mat_reader_read_stream(in, size, records, limits, damage);
}

bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size, std::vector<toolkit_mat_variable_t>& records,
                                    const toolkit_mat_limits_t& limits, std::vector<toolkit_mat_damage_t>& damage)
{
    if (!toolkit_mat_reader_read_header(in))
        return false;
    // Built apart and appended only when the whole file was read within the limits.
    std::vector<toolkit_mat_variable_t> found;
    std::vector<toolkit_mat_damage_t> found_damage;
    std::uint64_t record_bytes = 0;
    std::uint64_t left = size > k_header_bytes ? size - k_header_bytes : 0;
    while (left > 0) {
        if (found.size() >= limits.max_records) {
            report_line("Error: The .mat file holds more than ", limits.max_records,
                        " elements; it is refused.");
            return false;
        }
        toolkit_mat_variable_t record;
        element_fault_t fault;
        try {
            if (!read_element(in, left, record, fault))
                left = 0; // the stream ended early: nothing more to read
        } catch (const std::bad_alloc&) {
            record = toolkit_mat_variable_t{};
            fault = element_fault_t{};
            report_line("Error: Not enough memory to read a .mat file element.");
        }
        // Between elements and within one (its reading gives up): what was read goes.
        if (stop_requested())
            return false;
        record_bytes += record_memory(record);
        if (record_bytes > limits.max_record_bytes) {
            report_line("Error: The variables of the .mat file need more than ", limits.max_record_bytes,
                        " bytes of memory; it is refused.");
            return false;
        }
        if (fault.kind) {
            if (fault.name.size() > k_max_name_bytes)
                fault.name.clear();
            found_damage.push_back({found.size() + 1, std::move(fault.name), *fault.kind});
        }
        found.push_back(std::move(record));
    }
    records.reserve(records.size() + found.size());
    std::move(found.begin(), found.end(), std::back_inserter(records));
    damage.reserve(damage.size() + found_damage.size());
    std::move(found_damage.begin(), found_damage.end(), std::back_inserter(damage));
    return true;
}

bool toolkit_mat_reader_read_header(std::istream& in)
{
    char header[k_header_bytes];
    in.read(header, sizeof header);
    if (std::size_t(in.gcount()) != sizeof header) {
        report_line("Error: Failed to read .mat file: it is shorter than the 128-byte MAT-file header.");
        return false;
    }
    if (std::memcmp(header, k_header_text, k_header_text_bytes) != 0) {
        // Version 7.3 files are HDF5 files behind a MAT-file text.
        if (std::memcmp(header, k_hdf5_header_text, sizeof k_hdf5_header_text - 1) == 0)
            report_line("Error: MAT-file v7.3 (HDF5) is not supported; save it with -v7 or older");
        else
            report_line("Error: Failed to read .mat file: it does not begin with \"", k_header_text, "\".");
        return false;
    }
    // Every number is read as little-endian; a big-endian file would give garbage.
    if (header[126] == 'M' && header[127] == 'I') {
        report_line("Error: Big-endian .mat files are not supported; save the file little-endian.");
        return false;
    }
    return true;
}

bool toolkit_mat_reader_read_tag(std::istream& in, toolkit_mat_tag_t& tag)
{
    std::uint8_t bytes[8] = {};
    in.read(reinterpret_cast<char*>(bytes), 4);
    bool complete = in.gcount() == 4;
    const std::uint32_t word = load_le32(bytes);
    if ((word >> 16) != 0) {
        tag.type = int32(word & 0xFFFF);
        tag.size = word >> 16;
        tag.small = true;
        return complete;
    }
    if (complete) {
        in.read(reinterpret_cast<char*>(bytes + 4), 4);
        complete = in.gcount() == 4;
    }
    tag.type = int32(word);
    tag.size = load_le32(bytes + 4);
    tag.small = false;
    return complete;
}

bool toolkit_mat_reader_take_tag(toolkit_mat_buffer_t& buffer, toolkit_mat_tag_t& tag)
{
    if (buffer.remaining() < 4)
        return false;
    const std::uint32_t word = load_le32(buffer.front());
    if ((word >> 16) != 0) {
        tag.type = int32(word & 0xFFFF);
        tag.size = word >> 16;
        tag.small = true;
        buffer.drop(4);
        return true;
    }
    if (buffer.remaining() < 8)
        return false;
    tag.type = int32(word);
    tag.size = load_le32(buffer.front() + 4);
    tag.small = false;
    buffer.drop(8);
    return true;
}

bool toolkit_mat_reader_data_fits(const toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag)
{
    if (tag.small && tag.size > 4)
        return false;
    return tag.size <= buffer.remaining();
}

bool toolkit_mat_reader_skip_data(toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag)
{
    if (buffer.empty()) {
        report_line("vec err");
        return false;
    }
    if (!toolkit_mat_reader_data_fits(buffer, tag))
        return false;
    // Padding that a file leaves out at the very end of an element is tolerated.
    const std::uint64_t padded = tag.small ? 4 : (std::uint64_t(tag.size) + 7) & ~std::uint64_t(7);
    buffer.drop(std::size_t(std::min<std::uint64_t>(padded, buffer.remaining())));
    return true;
}

bool toolkit_mat_reader_read_flags(toolkit_mat_buffer_t& buffer, std::vector<uint32>& flags)
{
    toolkit_mat_tag_t tag;
    if (!toolkit_mat_reader_take_tag(buffer, tag) || tag.type != k_mat_uint32)
        return false;
    if (!toolkit_mat_reader_data_fits(buffer, tag) || tag.size < 4)
        return false;
    flags.clear();
    for (std::uint32_t i = 0; i + 4 <= tag.size; i += 4)
        flags.push_back(load_le32(buffer.front() + i));
    toolkit_mat_reader_skip_data(buffer, tag);
    return true;
}

namespace {

// The dimensions sub-element, not yet judged; false when it is none or runs past the buffer.
bool take_dimensions(toolkit_mat_buffer_t& buffer, std::vector<int32>& dims)
{
    toolkit_mat_tag_t tag;
    if (!toolkit_mat_reader_take_tag(buffer, tag) || tag.type != k_mat_int32)
        return false;
    if (!toolkit_mat_reader_data_fits(buffer, tag))
        return false;
    dims.clear();
    for (std::uint32_t i = 0; i + 4 <= tag.size; i += 4)
        dims.push_back(int32(load_le32(buffer.front() + i)));
    toolkit_mat_reader_skip_data(buffer, tag);
    return true;
}

// Every value of a dense array takes at least one of the `left` bytes that follow, so larger
// dimensions cannot be true. A sparse array stores only its non-zero entries: its dimensions may
// exceed the file.
bool dimensions_plausible(const std::vector<int32>& dims, std::size_t left, bool dense)
{
    std::uint64_t product = 0;
    if (!dimension_product(dims, product))
        return false;
    return !dense || dims.empty() || product <= left;
}

} // namespace

bool toolkit_mat_reader_read_dimensions(toolkit_mat_buffer_t& buffer, std::vector<int32>& dims, bool dense)
{
    return take_dimensions(buffer, dims) && dimensions_plausible(dims, buffer.remaining(), dense);
}

bool toolkit_mat_reader_read_name(toolkit_mat_buffer_t& buffer, std::string& name)
{
    toolkit_mat_tag_t tag;
    if (!toolkit_mat_reader_take_tag(buffer, tag) || !toolkit_mat_reader_data_fits(buffer, tag))
        return false;
    name.assign(reinterpret_cast<const char*>(buffer.front()), tag.size);
    toolkit_mat_reader_skip_data(buffer, tag);
    return true;
}

namespace {

// The numeric sub-element of the tag just taken, as a run (its bytes stay in the buffer); false
// when its data run past the buffer or hold more values than a waveform may. A type that is not
// numeric gives an empty run.
bool take_numeric_run(toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag, numeric_run_t& run)
{
    if (!toolkit_mat_reader_data_fits(buffer, tag))
        return false;
    run = numeric_run_t{tag.type, buffer.front(), 0};
    const int width = numeric_width(tag.type);
    if (width == 0) {
        report_line("default type = ", tag.type);
    } else {
        run.count = tag.size / std::size_t(width);
        if (run.count > max_waveform_samples())
            return false;
    }
    toolkit_mat_reader_skip_data(buffer, tag);
    return true;
}

bool take_numeric_run(toolkit_mat_buffer_t& buffer, numeric_run_t& run)
{
    toolkit_mat_tag_t tag;
    return toolkit_mat_reader_take_tag(buffer, tag) && take_numeric_run(buffer, tag, run);
}

} // namespace

bool toolkit_mat_reader_read_numeric(toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag,
                                     std::vector<fp64>& values)
{
    numeric_run_t run;
    if (!take_numeric_run(buffer, tag, run))
        return false;
    append_run(run, values);
    return true;
}

namespace {

bool take_numeric(toolkit_mat_buffer_t& buffer, std::vector<fp64>& values)
{
    toolkit_mat_tag_t tag;
    return toolkit_mat_reader_take_tag(buffer, tag) && toolkit_mat_reader_read_numeric(buffer, tag, values);
}

bool parse_array(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record)
{
    std::vector<uint32> flags;
    if (!toolkit_mat_reader_read_flags(buffer, flags) || !take_dimensions(buffer, record.dims))
        return false;
    // The name is taken before the dimensions are judged: a damaged array can still be named.
    const bool plausible =
        dimensions_plausible(record.dims, buffer.remaining(), (flags[0] & 0xFF) != k_mat_sparse_class);
    if (!toolkit_mat_reader_read_name(buffer, record.name) || !plausible)
        return false;
    if ((flags[0] & k_mat_complex_flag) == 0) {
        if (!take_numeric(buffer, record.real_data))
            return false;
        record.is_complex = 0;
        record.count = fp64(record.real_data.size());
        return true;
    }
    // Both parts are converted straight into the complex values, without arrays of their own.
    numeric_run_t real_part;
    numeric_run_t imag_part;
    if (!take_numeric_run(buffer, real_part) || !take_numeric_run(buffer, imag_part))
        return false;
    record.is_complex = 1;
    if (real_part.count == imag_part.count && real_part.count != 0)
        append_complex_runs(real_part, imag_part, record.complex_data);
    record.count = fp64(record.complex_data.size());
    return true;
}

// Parses an array element into record; on failure the record is emptied, the failure said and the
// name, when it was read before the fault, left in name_read.
bool read_array(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record, std::string& name_read)
{
    record = toolkit_mat_variable_t{};
    if (parse_array(buffer, record))
        return true;
    name_read = std::move(record.name);
    record = toolkit_mat_variable_t{};
    report_malformed();
    return false;
}

} // namespace

bool toolkit_mat_reader_read_array(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record)
{
    std::string name_read;
    return read_array(buffer, record, name_read);
}

bool toolkit_mat_reader_uncompress(toolkit_mat_buffer_t& buffer)
{
    return toolkit_mat_reader_uncompress(buffer, toolkit_mat_reader_max_file_bytes());
}

namespace {

// One zlib stream over a compressed element, inflated into out in bounded steps.
class element_inflater_t {
public:
    explicit element_inflater_t(const toolkit_mat_buffer_t& input)
    {
        initialised_ = input.remaining() <= std::numeric_limits<uInt>::max() && inflateInit(&stream_) == Z_OK;
        ok_ = initialised_;
        stream_.next_in = const_cast<Bytef*>(input.front());
        stream_.avail_in = uInt(input.remaining());
    }
    ~element_inflater_t()
    {
        if (initialised_)
            inflateEnd(&stream_); // also after a failed inflate: its state is allocated
    }
    element_inflater_t(const element_inflater_t&) = delete;
    element_inflater_t& operator=(const element_inflater_t&) = delete;

    // Inflates until out holds `until` bytes or the stream ends; false on a zlib error or a
    // stream that stops before its end.
    bool inflate_until(std::vector<std::uint8_t>& out, std::uint64_t until)
    {
        while (ok_ && !ended_ && out.size() < until) {
            if (stop_requested()) {
                ok_ = false;
                break;
            }
            const std::size_t at = out.size();
            const std::uint64_t step = std::min<std::uint64_t>(
                std::max<std::uint64_t>(k_inflate_step_bytes, at), k_inflate_max_step_bytes);
            const std::size_t grow = std::size_t(std::min<std::uint64_t>(
                {until - at, step, std::uint64_t(std::numeric_limits<uInt>::max())}));
            out.resize(at + grow);
            stream_.next_out = out.data() + at;
            stream_.avail_out = uInt(grow);
            const int result = ::inflate(&stream_, Z_NO_FLUSH);
            out.resize(at + grow - stream_.avail_out);
            ended_ = result == Z_STREAM_END;
            ok_ = result == Z_OK || ended_;
            if (result == Z_OK && stream_.avail_out != 0 && stream_.avail_in == 0)
                ok_ = false; // the input ran out before the stream's end
        }
        return ok_;
    }
    bool ended() const { return ended_; }

private:
    z_stream stream_{};
    bool initialised_ = false;
    bool ok_ = false;
    bool ended_ = false;
};

// Bytes the element inside declares in its tag: tag, data and padding.
std::uint64_t declared_element_bytes(const std::vector<std::uint8_t>& tag_bytes)
{
    const std::uint32_t word = load_le32(tag_bytes.data());
    if ((word >> 16) != 0)
        return 8; // small form: the data share the tag's 8 bytes
    return 8 + ((std::uint64_t(load_le32(tag_bytes.data() + 4)) + 7) & ~std::uint64_t(7));
}

} // namespace

bool toolkit_mat_reader_uncompress(toolkit_mat_buffer_t& buffer, std::uint64_t max_bytes)
{
    std::vector<std::uint8_t> out;
    bool ok = false;
    try {
        element_inflater_t inflater(buffer);
        // The tag first: it says how much the whole element may inflate to.
        ok = inflater.inflate_until(out, 8);
        if (ok && out.size() == 8) {
            const std::uint64_t declared = declared_element_bytes(out);
            // One byte more than declared is asked for: a stream that yields it lies about its size.
            ok = declared <= max_bytes && inflater.inflate_until(out, declared + 1) && out.size() <= declared &&
                 inflater.ended();
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        std::cerr << "Error uncompressing data\n" << std::flush;
        return false;
    }
    buffer.assign(std::move(out));
    return true;
}

namespace {

// Inflates a compressed element and parses the array inside, as toolkit_mat_reader_read_compressed
// does; what went wrong, if anything, is the answer.
fault_t read_compressed(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record, std::string& name_read)
{
    record = toolkit_mat_variable_t{};
    if (!toolkit_mat_reader_uncompress(buffer))
        return toolkit_mat_damage_kind_t::not_inflated;
    toolkit_mat_tag_t tag;
    if (!toolkit_mat_reader_take_tag(buffer, tag) || tag.small) {
        report_malformed();
        return toolkit_mat_damage_kind_t::malformed;
    }
    if (tag.type != k_mat_matrix) {
        report_line("ERR:var_data_type =  ", tag.type);
        return toolkit_mat_damage_kind_t::not_a_variable;
    }
    if (tag.size > buffer.remaining()) {
        report_malformed();
        return toolkit_mat_damage_kind_t::malformed;
    }
    return read_array(buffer, record, name_read) ? fault_t() : toolkit_mat_damage_kind_t::malformed;
}

} // namespace

bool toolkit_mat_reader_read_compressed(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record)
{
    std::string name_read;
    const fault_t fault = read_compressed(buffer, record, name_read);
    // Another element inside is no failure of the element itself.
    return !fault || *fault == toolkit_mat_damage_kind_t::not_a_variable;
}

uint32 toolkit_mat_reader_file_size(const std::string& path)
{
    regular_file_reader_t file;
    if (!open_mat_file(path, file))
        return 0;
    return uint32(std::min<std::uint64_t>(file.size(), std::numeric_limits<uint32>::max()));
}

namespace {

// An array element read, or a compressed one inflated, and converted as its bytes arrive; false,
// with the stream back at the element's data, record empty and the name it read in name_read, when
// it must be read whole.
bool read_streamed(std::istream& in, const toolkit_mat_tag_t& tag, std::size_t size, toolkit_mat_variable_t& record,
                   bool& complete, std::string& name_read)
{
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1))
        return false;
    try {
        if (tag.type == k_mat_compressed &&
            toolkit_mat_stream_read_compressed(in, size, toolkit_mat_reader_max_file_bytes(), record, complete))
            return true;
        // Only an element the file holds whole: a cut one is judged by the general reader.
        if (tag.type == k_mat_matrix && size == tag.size && toolkit_mat_stream_read_array(in, size, record)) {
            complete = true;
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    name_read = std::move(record.name);
    record = toolkit_mat_variable_t{};
    in.clear();
    in.seekg(start);
    return false;
}

// The element whose bytes are all read (tag and size bytes in buffer) into record, the general way;
// what went wrong, if anything, is the answer.
fault_t read_buffered(const toolkit_mat_tag_t& tag, toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record,
                      std::string& name_read)
{
    if (tag.type != k_mat_matrix && tag.type != k_mat_compressed) {
        report_line("ERR:data_type =  ", tag.type);
        return toolkit_mat_damage_kind_t::not_a_variable;
    }
    if (tag.small) {
        report_malformed();
        return toolkit_mat_damage_kind_t::malformed;
    }
    if (tag.type == k_mat_compressed)
        return read_compressed(buffer, record, name_read);
    return read_array(buffer, record, name_read) ? fault_t() : toolkit_mat_damage_kind_t::malformed;
}

// Reads one top-level element into record, and what went wrong with it into fault; false when the
// stream ended before the element did.
bool read_element(std::istream& in, std::uint64_t& left, toolkit_mat_variable_t& record, element_fault_t& fault)
{
    toolkit_mat_tag_t tag;
    bool complete = toolkit_mat_reader_read_tag(in, tag);
    const bool tag_whole = complete;
    const std::uint64_t tag_bytes = tag.small ? 4 : 8;
    left = left > tag_bytes ? left - tag_bytes : 0;
    // A small tag carries its data in the next 4 bytes; a normal one is followed by size bytes,
    // of which only those the file still holds are read.
    const std::uint64_t announced = tag.small ? 4 : tag.size;
    const bool file_ends_inside = announced > left;
    // Not cleared first: the read fills it, and only what was read is used.
    std::size_t size = complete ? std::size_t(std::min(announced, left)) : 0;
    if (!tag.small && size != 0 && read_streamed(in, tag, size, record, complete, fault.name)) {
        left -= size;
        return complete;
    }
    if (stop_requested())
        return false; // the streamed reading gave up: not read again the general way
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    if (size != 0) {
        in.read(reinterpret_cast<char*>(bytes.get()), std::streamsize(size));
        complete = std::size_t(in.gcount()) == size;
        size = std::size_t(in.gcount());
    }
    left -= std::min<std::uint64_t>(announced, left);
    if (tag.small && tag.size < size)
        size = tag.size;

    toolkit_mat_buffer_t buffer(std::move(bytes), size);
    std::string name_read;
    fault.kind = read_buffered(tag, buffer, record, name_read);
    if (!name_read.empty())
        fault.name = std::move(name_read);
    // An element the file ends inside failed for that reason, unless its whole tag says it never
    // was a variable.
    const bool cut = !tag_whole || ((file_ends_inside || !complete) &&
                                    fault.kind != toolkit_mat_damage_kind_t::not_a_variable);
    if (fault.kind && cut)
        fault.kind = toolkit_mat_damage_kind_t::cut_short;
    return complete;
}

} // namespace

} // namespace dsq
