#pragma once
// Small helpers shared by the test suites.
#include <functional>
#include <string>
#include <vector>

namespace brimvale_test {

// Runs fn and returns everything it wrote to standard output.
std::string capture_stdout(const std::function<void()>& fn);

// Splits captured output into its lines (without line ends).
std::vector<std::string> split_lines(const std::string& text);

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

} // namespace brimvale_test
