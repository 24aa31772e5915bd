#include "atomic_file_save.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsq {

namespace {

std::string os_reason(int code)
{
    return std::generic_category().message(code);
}

// The file a save replaces: the target of a symbolic link, so that the link stays.
std::string resolve_target(const std::string& path)
{
    struct stat link_info {};
    if (::lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new file of a name nobody uses, beside the target; -1 with errno set otherwise.
int create_temporary(const std::string& target, std::string& temporary)
{
    std::random_device seed;
    std::mt19937_64 draw((std::uint64_t(seed()) << 32) ^ std::uint64_t(::getpid()));
    const std::string stem = folder_of(target) + "/." + base_of(target) + ".";
    for (int attempt = 0; attempt < 64; ++attempt) {
        temporary = stem + std::to_string(draw() % 100000000u) + ".tmp";
        // 0666 before the umask, like any new file of the user's.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Bytes written between two requests to start writing them out, while the content is still
// being made: the final sync then finds most of the file on its way to the disk already.
constexpr std::size_t k_write_out_bytes = std::size_t(4) << 20;

// Starts the write-out of [first, first + size) without waiting for it; where the system cannot,
// the final fsync does it all.
void start_write_out(int fd, std::size_t first, std::size_t size)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, off64_t(first), off64_t(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)first;
    (void)size;
#endif
}

// Makes the rename itself durable; a folder that cannot be synced costs nothing but that.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool save_file_atomically(const std::string& path, const void* bytes, std::size_t size, file_save_error_t& error)
{
    return save_file_atomically(
        path, [bytes, size](const file_piece_writer_t& write) { return write(bytes, size); }, error);
}

bool save_file_atomically(const std::string& path, const file_content_maker_t& make, file_save_error_t& error)
{
    error = file_save_error_t{};
    const std::string target = resolve_target(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        error.reason = "not a regular file";
        return false;
    }
    std::string temporary;
    int fd = create_temporary(target, temporary);
    if (fd < 0) {
        error.reason = os_reason(errno);
        return false;
    }
    error.opened = true;
    int code = 0;
    std::size_t written = 0;
    std::size_t written_out = 0;
    const file_piece_writer_t write = [&](const void* piece, std::size_t piece_size) {
        if (!write_all(fd, static_cast<const char*>(piece), piece_size)) {
            code = errno;
            return false;
        }
        written += piece_size;
        if (written - written_out >= k_write_out_bytes) {
            start_write_out(fd, written_out, written - written_out);
            written_out = written;
        }
        return true;
    };
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    if (!ok)
        code = errno;
    if (ok && !make(write)) {
        ok = false;
        code = code != 0 ? code : ENOMEM;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error.reason = os_reason(code);
        return false;
    }
    sync_folder(folder_of(target));
    return true;
}

} // namespace dsq
