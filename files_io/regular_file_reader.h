#pragma once
// Reading files that come from outside (state files, imports, key files). Only regular files are
// read: the path is opened without blocking (a pipe without a writer would hang the open, a device
// the reads) and checked with fstat before a byte is read. The reader is also the stream buffer
// of a std::istream for readers that parse as they go.
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace dsq {

class regular_file_reader_t : public std::streambuf {
public:
    // How a path becomes an open descriptor: the file system unless a harness that must not touch
    // it (a fuzz target) installs its own. The hook returns a descriptor, or -1 with errno set.
    using open_hook_t = int (*)(const std::string& path);
    static void set_open_hook(open_hook_t hook);

    regular_file_reader_t() = default;
    ~regular_file_reader_t() override;
    regular_file_reader_t(const regular_file_reader_t&) = delete;
    regular_file_reader_t& operator=(const regular_file_reader_t&) = delete;

    // Opens path for reading. False, with error() set, when it cannot be opened or is not a
    // regular file (not_regular() then tells which).
    bool open(const std::string& path);
    // Size of the open file in bytes, as fstat gave it.
    std::uint64_t size() const { return size_; }
    bool not_regular() const { return not_regular_; }
    // Why the last operation failed, in plain words.
    const std::string& error() const { return error_; }

    // Reads the whole file when it holds at most max_bytes. False, bytes empty and error() set,
    // when it is larger (too_large() then true), a read fails or the thread's stop request is
    // raised (looked at between pieces of a megabyte).
    bool read_all(std::uint64_t max_bytes, std::string& bytes);
    bool too_large() const { return too_large_; }

protected:
    int_type underflow() override;
    // Long reads go straight from the file into the caller's memory.
    std::streamsize xsgetn(char* out, std::streamsize count) override;
    // Positions within the file, so that a parser may read a part again.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    // Reads up to count bytes; the count read (0 at the end), or -1 with error() set.
    long long read_some(char* out, std::size_t count);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool not_regular_ = false;
    bool too_large_ = false;
    std::string error_;
    std::vector<char> buffer_;
};

} // namespace dsq
