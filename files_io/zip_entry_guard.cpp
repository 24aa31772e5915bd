#include "zip_entry_guard.h"

#include <QtCore/QString>

#include <zlib.h>

#include <algorithm>

namespace dsq {

namespace {

// Record layouts (little-endian), as QZipReader reads them.
constexpr std::uint32_t k_end_signature = 0x06054b50u;
constexpr std::uint32_t k_central_signature = 0x02014b50u;
constexpr std::uint32_t k_local_signature = 0x04034b50u;
constexpr std::uint64_t k_end_record_bytes = 22;
constexpr std::uint64_t k_central_record_bytes = 46;
constexpr std::uint64_t k_local_record_bytes = 30;
// QZipReader looks for the end record this far before the last possible place.
constexpr std::uint64_t k_end_search_bytes = 65535;
// QZipReader refuses entries that need a newer format than this, and encrypted entries.
constexpr std::uint32_t k_zip_version = 20;
constexpr std::uint32_t k_flag_encrypted = 0x0001;
constexpr std::uint32_t k_method_stored = 0;
constexpr std::uint32_t k_method_deflated = 8;
// fileData holds sizes and offsets in an int.
constexpr std::uint64_t k_int_limit = 0x80000000u;

} // namespace

zip_entry_guard_t::zip_entry_guard_t(const QByteArray& archive) : archive_(archive)
{
    directory_ok_ = _find_directory();
}

bool zip_entry_guard_t::_has(std::uint64_t at, std::uint64_t count) const
{
    const std::uint64_t size = static_cast<std::uint64_t>(archive_.size());
    return at <= size && count <= size - at;
}

std::uint32_t zip_entry_guard_t::_u16(std::uint64_t at) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(archive_.constData()) + at;
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8);
}

std::uint32_t zip_entry_guard_t::_u32(std::uint64_t at) const
{
    return _u16(at) | (_u16(at + 2) << 16);
}

bool zip_entry_guard_t::starts_as_archive() const
{
    return _has(0, 4) && _u32(0) == k_local_signature;
}

bool zip_entry_guard_t::_find_directory()
{
    const std::uint64_t size = static_cast<std::uint64_t>(archive_.size());
    // QZipReader reads no further unless the archive starts with a local record.
    if (size < k_end_record_bytes || size >= k_int_limit || !starts_as_archive())
        return false;
    // The same search as QZipReader: the last end record within the comment range.
    std::uint64_t end_at = 0;
    std::uint64_t comment_room = 0;
    bool found = false;
    for (; comment_room <= k_end_search_bytes && comment_room + k_end_record_bytes <= size; ++comment_room) {
        end_at = size - k_end_record_bytes - comment_room;
        if (_u32(end_at) == k_end_signature) {
            found = true;
            break;
        }
    }
    // A comment length that does not reach the end is a damaged archive (QZipReader warns and
    // guesses).
    if (!found || _u16(end_at + 20) != comment_room)
        return false;
    record_count_ = _u16(end_at + 10);
    directory_at_ = _u32(end_at + 16);
    // Every record whole, so QZipReader's walk stops nowhere early and lists the same records.
    std::uint64_t at = directory_at_;
    for (std::uint32_t i = 0; i < record_count_; ++i) {
        if (!_has(at, k_central_record_bytes) || _u32(at) != k_central_signature)
            return false;
        const std::uint64_t tail = std::uint64_t(_u16(at + 28)) + _u16(at + 30) + _u16(at + 32);
        if (!_has(at + k_central_record_bytes, tail))
            return false;
        at += k_central_record_bytes + tail;
    }
    return true;
}

bool zip_entry_guard_t::check_entry(const std::string& name, std::uint64_t max_bytes,
                                    std::uint64_t& inflated_size) const
{
    inflated_size = 0;
    if (!directory_ok_)
        return false;
    const QString wanted = QString::fromLatin1(name.data(), int(name.size()));
    std::uint64_t at = directory_at_;
    for (std::uint32_t i = 0; i < record_count_; ++i) {
        const std::uint32_t name_bytes = _u16(at + 28);
        const std::uint64_t next = at + k_central_record_bytes + name_bytes + _u16(at + 30) + _u16(at + 32);
        // Names compare as fileData compares them: decoded from the local 8-bit encoding, which
        // stops at a zero byte and drops a leading byte-order mark, so other bytes than the name's
        // own can select the entry.
        const QByteArray stored =
            QByteArray::fromRawData(archive_.constData() + at + k_central_record_bytes, int(name_bytes));
        if (QString::fromLocal8Bit(stored) != wanted) {
            at = next;
            continue;
        }
        const std::uint32_t compressed = _u32(at + 20);
        const std::uint32_t declared = _u32(at + 24);
        const std::uint64_t local_at = _u32(at + 42);
        if ((_u16(at + 8) & k_flag_encrypted) != 0 || _u16(at + 6) > k_zip_version || declared > max_bytes ||
            compressed >= k_int_limit || !_has(local_at, k_local_record_bytes) ||
            _u32(local_at) != k_local_signature)
            return false;
        const std::uint64_t data_at = local_at + k_local_record_bytes + _u16(local_at + 26) + _u16(local_at + 28);
        if (!_has(data_at, compressed))
            return false;
        // fileData takes the method from the local record.
        const std::uint32_t method = _u16(local_at + 8);
        if (method == k_method_stored) {
            inflated_size = std::min(compressed, declared);
            return true;
        }
        return method == k_method_deflated && _inflated_size_within(data_at, compressed, declared, inflated_size);
    }
    return false;
}

bool zip_entry_guard_t::_inflated_size_within(std::uint64_t data_at, std::uint32_t compressed,
                                              std::uint32_t declared, std::uint64_t& inflated_size) const
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive_.constData() + data_at));
    stream.avail_in = compressed;
    unsigned char scratch[32 * 1024];
    std::uint64_t produced = 0;
    int result = Z_OK;
    // Inflate into the scratch buffer and forget the bytes: only the count matters. Stop as soon
    // as the stream gives more than it declared.
    while (result == Z_OK && produced <= declared) {
        stream.next_out = scratch;
        stream.avail_out = sizeof(scratch);
        result = inflate(&stream, Z_NO_FLUSH);
        produced += sizeof(scratch) - stream.avail_out;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced > declared)
        return false;
    inflated_size = produced;
    return true;
}

} // namespace dsq
