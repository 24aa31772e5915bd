#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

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

} // namespace brimvale_test
