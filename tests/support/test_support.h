#pragma once
// Small helpers shared by the test suites.
#include <atomic>
#include <cstdint>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace brimvale_test {

// Runs fn and returns everything it wrote to standard output.
std::string capture_stdout(const std::function<void()>& fn);

// Splits captured output into its lines (without line ends).
std::vector<std::string> split_lines(const std::string& text);

// The whole content of a file, empty when it cannot be read.
std::string file_bytes(const std::string& path);

// A fresh folder under the system temporary folder, removed when the object goes.
class temp_dir_t {
public:
    temp_dir_t();
    ~temp_dir_t();
    temp_dir_t(const temp_dir_t&) = delete;
    temp_dir_t& operator=(const temp_dir_t&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A named pipe that nobody writes: a reader that opens or reads it would wait for ever. So that a
// test of such a reader ends all the same, a watchdog opens the writing end (and closes it at
// once, which ends the reader's wait) once `patience` has passed; had_to_release() tells whether
// it had to.
class fifo_t {
public:
    explicit fifo_t(std::string path, std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    ~fifo_t();
    fifo_t(const fifo_t&) = delete;
    fifo_t& operator=(const fifo_t&) = delete;
    const std::string& path() const { return path_; }
    bool had_to_release() const { return released_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread watchdog_;
};

// What a function did in a child process: its result and everything it wrote.
struct child_outcome_t {
    bool exited = false;   // the child ended normally (not by a signal)
    bool result = false;
    std::string output;    // standard output and standard error, interleaved
};

// Runs fn in a child process whose files may grow to at most file_limit bytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored so that the writes fail with EFBIG instead of killing the child).
child_outcome_t run_with_file_size_limit(std::uint64_t file_limit, const std::function<bool()>& fn);

// Runs fn in a child process whose address space may grow by at most headroom bytes beyond what
// it maps when fn starts (RLIMIT_AS): allocations past it fail with std::bad_alloc.
child_outcome_t run_with_address_space_headroom(std::uint64_t headroom, const std::function<bool()>& fn);

// While it lives, this process's address space may grow by at most headroom bytes beyond what it
// maps when it is made (the soft RLIMIT_AS; the old one comes back after). For work that cannot
// move to a child, as a page's job on the thread pool; keep the scope to that work.
class address_space_limit_t {
public:
    explicit address_space_limit_t(std::uint64_t headroom);
    ~address_space_limit_t();
    address_space_limit_t(const address_space_limit_t&) = delete;
    address_space_limit_t& operator=(const address_space_limit_t&) = delete;

private:
    std::uint64_t saved_soft_;
};

} // namespace brimvale_test
