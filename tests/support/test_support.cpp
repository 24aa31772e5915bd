#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brimvale_test {

std::string capture_stdout(const std::function<void()>& fn)
{
    std::cout.flush();
    testing::internal::CaptureStdout();
    fn();
    std::cout.flush();
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

temp_dir_t::temp_dir_t()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

temp_dir_t::~temp_dir_t()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

fifo_t::fifo_t(std::string path, std::chrono::milliseconds patience) : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot create the named pipe " + path_);
    watchdog_ = std::thread([this, patience] {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!stop_) {
            // Succeeds only while a reader has the pipe open (or waits in its open).
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                released_ = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

fifo_t::~fifo_t()
{
    stop_ = true;
    watchdog_.join();
    ::unlink(path_.c_str());
}

namespace {

// Runs fn in a forked child after limit() has set what it sets; output, exit and result.
child_outcome_t run_in_child(const std::function<void()>& limit, const std::function<bool()>& fn)
{
    std::cout.flush();
    std::cerr.flush();
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("cannot create a pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(channel[1], STDERR_FILENO);
        limit();
        const bool result = fn();
        std::cout.flush();
        std::cerr.flush();
        ::_exit(result ? 0 : 1);
    }
    ::close(channel[1]);
    child_outcome_t outcome;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            outcome.output.append(buffer, std::size_t(got));
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.result = outcome.exited && WEXITSTATUS(status) == 0;
    return outcome;
}

// The bytes of address space the process maps now, read without touching the heap: an allocation
// here could grow the heap, and its free trim it, so that the measure would not be the process's.
std::uint64_t mapped_bytes()
{
    char text[64] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    return std::strtoull(text, nullptr, 10) * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

// Gives the heap's free top back first, so that no later free can shrink the mapping below the
// measure a limit is set from: the room the limit leaves is then never larger than asked for.
std::uint64_t mapped_bytes_trimmed()
{
    ::malloc_trim(0);
    return mapped_bytes();
}

} // namespace

child_outcome_t run_with_file_size_limit(std::uint64_t file_limit, const std::function<bool()>& fn)
{
    return run_in_child(
        [file_limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(file_limit), rlim_t(file_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        },
        fn);
}

address_space_limit_t::address_space_limit_t(std::uint64_t headroom)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    saved_soft_ = std::uint64_t(limit.rlim_cur);
    limit.rlim_cur = rlim_t(std::min<std::uint64_t>(mapped_bytes_trimmed() + headroom, std::uint64_t(limit.rlim_max)));
    ::setrlimit(RLIMIT_AS, &limit);
}

address_space_limit_t::~address_space_limit_t()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(saved_soft_);
    ::setrlimit(RLIMIT_AS, &limit);
}

child_outcome_t run_with_address_space_headroom(std::uint64_t headroom, const std::function<bool()>& fn)
{
    return run_in_child(
        [headroom] {
            const rlim_t bytes = rlim_t(mapped_bytes_trimmed() + headroom);
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        },
        fn);
}

} // namespace brimvale_test
