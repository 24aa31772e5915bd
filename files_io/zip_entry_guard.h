#pragma once
// Checks, before QZipReader::fileData touches an entry of an archive that came from outside, that
// reading it is bounded. fileData trusts the archive: it grows its output buffer for as long as the
// deflate stream produces bytes (a small entry that declares 100 bytes inflates to gigabytes), reads
// past its buffer when the compressed size is larger than the archive, and never returns when that
// size is 2 GiB or more. This class walks the same central directory that QZipReader walks, finds
// the record fileData would use and measures the entry's inflated size with zlib in a small scratch
// buffer. It never extracts anything; the entry is then read with fileData.
#include <QtCore/QByteArray>

#include <cstdint>
#include <string>

namespace dsq {

class zip_entry_guard_t {
public:
    // The archive, whole, in memory; it must outlive the guard.
    explicit zip_entry_guard_t(const QByteArray& archive);

    // True when the archive starts with a local record, the end record was found and every central
    // directory record lies whole inside the archive (so QZipReader sees exactly these records).
    bool directory_ok() const { return directory_ok_; }
    // True when the archive starts with a local record: it began as a ZIP archive, so one whose
    // directory is not whole was cut short or damaged.
    bool starts_as_archive() const;

    // True when an entry of this name exists (the first record whose name fileData takes for it),
    // is neither encrypted nor of a newer format, declares at most max_bytes, and its data lies
    // inside the archive and is stored or inflates, without error, to no more than it declares.
    // inflated_size receives what fileData will return. False for a missing or refused entry.
    bool check_entry(const std::string& name, std::uint64_t max_bytes, std::uint64_t& inflated_size) const;

private:
    bool _find_directory();
    bool _inflated_size_within(std::uint64_t data_at, std::uint32_t compressed, std::uint32_t declared,
                               std::uint64_t& inflated_size) const;
    std::uint32_t _u16(std::uint64_t at) const;
    std::uint32_t _u32(std::uint64_t at) const;
    bool _has(std::uint64_t at, std::uint64_t count) const;

    const QByteArray& archive_;
    std::uint64_t directory_at_ = 0;
    std::uint32_t record_count_ = 0;
    bool directory_ok_ = false;
};

} // namespace dsq
