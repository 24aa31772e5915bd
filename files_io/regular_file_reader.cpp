/*
 * Reads a file only when it is a regular file, either whole under a byte cap or as a
 * std::streambuf with a 64 KiB buffer. open drops all state from an earlier open, refuses anything
 * fstat does not report as regular, and records its size. read_all and the stream calls then share
 * that one descriptor, which the destructor or the next open closes. A process-wide hook can
 * replace the system open, and errors are kept as text.
 */
#include "regular_file_reader.h"

#include "signal_lib/lib_stop_request.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsq {

namespace {
constexpr std::size_t k_stream_buffer_bytes = 64 * 1024;
constexpr std::size_t k_read_piece_bytes = 1 << 20;

// Held atomically, so setting the hook and reading it in open may happen on different threads.
std::atomic<regular_file_reader_t::open_hook_t> g_open_hook{nullptr};
} // namespace

void regular_file_reader_t::set_open_hook(open_hook_t hook)
{
    g_open_hook = hook;
}

regular_file_reader_t::~regular_file_reader_t()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool regular_file_reader_t::open(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    not_regular_ = false;
    too_large_ = false;
    error_.clear();
    // Empties the get area so that bytes buffered from the previous file are not returned.
    setg(nullptr, nullptr, nullptr);
    // O_NONBLOCK: opening a pipe that nobody writes returns at once; for a regular file it
    // changes nothing.
    const open_hook_t hook = g_open_hook;
    // The hook returns a descriptor or a negative value. A failing hook should leave errno set,
    // since the message is read from errno.
    const int fd = hook ? hook(path) : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::generic_category().message(errno);
        return false;
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file checked is the one that is
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        not_regular_ = true;
        error_ = "not a regular file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // A negative size is taken as 0.
    size_ = info.st_size > 0 ? std::uint64_t(info.st_size) : 0;
    return true;
}

long long regular_file_reader_t::read_some(char* out, std::size_t count)
{
    for (;;) {
        // An interrupted read is retried. 0 means end of file.
        const ssize_t got = ::read(fd_, out, count);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            error_ = std::generic_category().message(errno);
            return -1;
        }
    }
}

bool regular_file_reader_t::read_all(std::uint64_t max_bytes, std::string& bytes)
{
    bytes.clear();
    if (fd_ < 0) {
        error_ = "the file is not open";
        return false;
    }
    // An oversized file is refused before any byte is read.
    if (size_ > max_bytes) {
        too_large_ = true;
        error_ = "the file is too large";
        return false;
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    bytes.reserve(std::size_t(size_));
    for (;;) {
        // A file of hundreds of megabytes takes a while: a stop request is looked at between pieces.
        if (stop_requested()) {
            error_ = "the reading was asked to stop";
            bytes.clear();
            return false;
        }
        // One byte past the cap is asked for, so that a file that grew beyond it is noticed.
        const std::uint64_t room = max_bytes - bytes.size();
        const std::size_t piece = room < k_read_piece_bytes ? std::size_t(room) + 1 : k_read_piece_bytes;
        const std::size_t at = bytes.size();
        bytes.resize(at + piece);
        const long long got = read_some(&bytes[at], piece);
        // Trimmed to what was read before the error is looked at.
        bytes.resize(at + std::size_t(got > 0 ? got : 0));
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0)
            return true;
        if (bytes.size() > max_bytes) {
            too_large_ = true;
            error_ = "the file is too large";
            bytes.clear();
            return false;
        }
    }
}

regular_file_reader_t::int_type regular_file_reader_t::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd_ < 0)
        return traits_type::eof();
    buffer_.resize(k_stream_buffer_bytes);
    const long long got = read_some(buffer_.data(), buffer_.size());
    // A read error and end of file both give eof. An error keeps its text in error_.
    if (got <= 0)
        return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
}

std::streamsize regular_file_reader_t::xsgetn(char* out, std::streamsize count)
{
    // What is buffered first, then whole buffers' worth without the copy through the buffer.
    std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
    if (done > 0) {
        traits_type::copy(out, gptr(), std::size_t(done));
        gbump(int(done));
    }
    // Reads directly while at least a buffer's worth is left. The rest goes through underflow by
    // way of the base class.
    while (fd_ >= 0 && count - done >= std::streamsize(k_stream_buffer_bytes)) {
        const long long got = read_some(out + done, std::size_t(count - done));
        if (got <= 0)
            return done;
        done += got;
    }
    return done < count ? done + std::streambuf::xsgetn(out + done, count - done) : done;
}

regular_file_reader_t::pos_type regular_file_reader_t::seekoff(off_type off, std::ios_base::seekdir dir,
                                                                std::ios_base::openmode which)
{
    const pos_type failed(off_type(-1));
    if (fd_ < 0 || (which & std::ios_base::in) == 0)
        return failed;
    off_type target = off;
    if (dir == std::ios_base::cur) {
        const off_type at = ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0)
            return failed;
        // For example, if 65536 bytes were read into the buffer and 1000 of them were consumed,
        // the descriptor stands at 65536 with 64536 still buffered, so the position is 1000.
        target += at - off_type(egptr() - gptr()); // bytes buffered are not read yet
        if (off == 0)
            return pos_type(target); // telling the position keeps the buffer
    } else if (dir == std::ios_base::end) {
        // Relative to the size recorded at open, not the file's current size.
        target += off_type(size_);
    }
    if (target < 0 || ::lseek(fd_, target, SEEK_SET) < 0)
        return failed;
    // After a real move, the buffered bytes no longer follow the position, so they are dropped.
    setg(nullptr, nullptr, nullptr);
    return pos_type(target);
}

regular_file_reader_t::pos_type regular_file_reader_t::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

} // namespace dsq
