#pragma once
// Reader of Level 5 MAT-files (little-endian): one record per top-level element, each holding the
// variable's name, dimensions and values converted to double. Files come from outside, so every
// tag, byte count and dimension is checked against the bytes that remain before anything is read
// or allocated; a malformed element yields one empty record and reading goes on (the elements
// skipped or cut short can be listed beside the records).
#include "signal_lib/lib_types.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace dsq {

// Data type codes of the format that the reader knows.
enum toolkit_mat_type_t : int32 {
    k_mat_int8 = 1,
    k_mat_uint8 = 2,
    k_mat_int16 = 3,
    k_mat_uint16 = 4,
    k_mat_int32 = 5,
    k_mat_uint32 = 6,
    k_mat_single = 7,
    k_mat_double = 9,
    k_mat_int64 = 12,
    k_mat_uint64 = 13,
    k_mat_matrix = 14,
    k_mat_compressed = 15,
    k_mat_utf8 = 16,
};

// Array-flags bit of a complex array.
constexpr uint32 k_mat_complex_flag = 0x800;
constexpr uint32 k_mat_sparse_class = 5;

// The tag of one data element.
struct toolkit_mat_tag_t {
    int32 type = 0;
    uint32 size = 0;   // data bytes after the tag, without padding
    bool small = false;
};

// One variable; a record that received no array keeps these defaults.
struct toolkit_mat_variable_t {
    int32 is_complex = 0;
    std::string name;
    std::vector<int32> dims;
    fp64 count = 0;
    std::vector<fp64> real_data;
    std::vector<std::complex<fp64>> complex_data;
};

// The bytes of one element; sub-elements are taken from the front. Dropping bytes only moves the
// read position, so taking the five sub-elements of an array never copies its data. The bytes
// may also be taken over as an array that was never cleared (a file read or an inflation fills it).
class toolkit_mat_buffer_t {
public:
    toolkit_mat_buffer_t() = default;
    explicit toolkit_mat_buffer_t(std::vector<std::uint8_t> bytes) { assign(std::move(bytes)); }
    toolkit_mat_buffer_t(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) { assign(std::move(bytes), size); }

    std::size_t remaining() const { return size_ - pos_; }
    bool empty() const { return remaining() == 0; }
    const std::uint8_t* front() const { return data_ + pos_; }
    // Drops up to n bytes (never past the end).
    void drop(std::size_t n) { pos_ += n < remaining() ? n : remaining(); }
    // Replaces the content (the position starts again at 0).
    void assign(std::vector<std::uint8_t> bytes)
    {
        array_.reset();
        vector_ = std::move(bytes);
        data_ = vector_.data();
        size_ = vector_.size();
        pos_ = 0;
    }
    void assign(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
    {
        std::vector<std::uint8_t>().swap(vector_);
        array_ = std::move(bytes);
        data_ = array_.get();
        size_ = size;
        pos_ = 0;
    }

private:
    std::vector<std::uint8_t> vector_;      // content given as a vector
    std::unique_ptr<std::uint8_t[]> array_; // or as an array taken over
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

// What happened to a top-level element that gave no whole variable.
enum class toolkit_mat_damage_kind_t {
    cut_short,      // the file ends inside it
    malformed,      // its sub-elements do not make an array
    not_inflated,   // its compressed bytes do not inflate
    not_a_variable, // an element of another data type
};

// One top-level element skipped or cut short; its record is there all the same (empty).
struct toolkit_mat_damage_t {
    std::size_t position = 0; // 1-based number of the element in the file (its record's index + 1)
    std::string name;         // the variable's name when it was read before the damage, else ""
    toolkit_mat_damage_kind_t kind = toolkit_mat_damage_kind_t::malformed;
};

// Largest MAT file accepted, in bytes: room for two double variables at the shared sample limit.
std::uint64_t toolkit_mat_reader_max_file_bytes();

// Most top-level elements (records) one file may hold.
constexpr std::size_t k_mat_max_records = 65536;

// What one file may cost: records, and the memory they hold together (names, dimensions, values).
struct toolkit_mat_limits_t {
    std::size_t max_records = k_mat_max_records;
    std::uint64_t max_record_bytes = 0;
};

// The records cap above and room for two double variables at the shared sample limit.
toolkit_mat_limits_t toolkit_mat_reader_default_limits();

// Opens the file (regular files only), checks the header and appends one record per top-level
// element. True when the file opened, the header passed and the records stayed within the limits,
// whatever the elements held; on false the list is unchanged and one line says why. A stop request
// of the thread (looked at between elements and between chunks of one) gives false, nothing said.
bool toolkit_mat_reader_read(const std::string& path, std::vector<toolkit_mat_variable_t>& records);
// The same, also appending (on true) the elements that were skipped or cut short, in file order.
bool toolkit_mat_reader_read(const std::string& path, std::vector<toolkit_mat_variable_t>& records,
                             std::vector<toolkit_mat_damage_t>& damage);

// The same on an open stream of size bytes (positioned at its start).
bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size,
                                    std::vector<toolkit_mat_variable_t>& records);
bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size, std::vector<toolkit_mat_variable_t>& records,
                                    const toolkit_mat_limits_t& limits);
bool toolkit_mat_reader_read_stream(std::istream& in, std::uint64_t size, std::vector<toolkit_mat_variable_t>& records,
                                    const toolkit_mat_limits_t& limits, std::vector<toolkit_mat_damage_t>& damage);

// Reads the 128 header bytes; false, with one line saying why, when they are missing, the text
// differs (a version 7.3 file is named as such) or the file is big-endian.
bool toolkit_mat_reader_read_header(std::istream& in);

// Reads one top-level tag (normal or small form); false when the stream ended inside it (the
// missing bytes read as zero).
bool toolkit_mat_reader_read_tag(std::istream& in, toolkit_mat_tag_t& tag);

// Takes one tag from the front of the buffer; false (nothing taken) when the buffer is too short.
bool toolkit_mat_reader_take_tag(toolkit_mat_buffer_t& buffer, toolkit_mat_tag_t& tag);

// True when the data of the tag just taken lie within the buffer.
bool toolkit_mat_reader_data_fits(const toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag);

// Drops the data (and padding) of the sub-element just tagged. False with "vec err" when the
// buffer is already empty, false without a message when the data run past the buffer.
bool toolkit_mat_reader_skip_data(toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag);

// Sub-element readers; false when the sub-element is malformed (wrong type for flags and
// dimensions, data beyond the buffer, dimensions negative or larger than the element can hold).
bool toolkit_mat_reader_read_flags(toolkit_mat_buffer_t& buffer, std::vector<uint32>& flags);
bool toolkit_mat_reader_read_dimensions(toolkit_mat_buffer_t& buffer, std::vector<int32>& dims, bool dense = true);
bool toolkit_mat_reader_read_name(toolkit_mat_buffer_t& buffer, std::string& name);
bool toolkit_mat_reader_read_numeric(toolkit_mat_buffer_t& buffer, const toolkit_mat_tag_t& tag,
                                     std::vector<fp64>& values);

// Parses the sub-elements of an array element into the record; false (record empty) when the
// element is malformed.
bool toolkit_mat_reader_read_array(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record);

// Replaces compressed bytes by their inflated form. The tag of the element inside is inflated
// first: the stream may yield no more than that element declares (tag, data and padding), and no
// more than max_bytes (by default what an uncompressed file may hold at the shared sample limit).
bool toolkit_mat_reader_uncompress(toolkit_mat_buffer_t& buffer);
bool toolkit_mat_reader_uncompress(toolkit_mat_buffer_t& buffer, std::uint64_t max_bytes);

// Inflates a compressed element and parses the array inside.
bool toolkit_mat_reader_read_compressed(toolkit_mat_buffer_t& buffer, toolkit_mat_variable_t& record);

// Size of the file in bytes (0 with a message when it cannot be opened; saturates at 2^32 - 1).
uint32 toolkit_mat_reader_file_size(const std::string& path);

} // namespace dsq
