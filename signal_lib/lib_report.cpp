#include "lib_report.h"

#include <iostream>
#include <mutex>

namespace dsq {

void write_report_line(const std::string& line)
{
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::cout << line << std::endl;
}

} // namespace dsq
