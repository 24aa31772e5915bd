#include "lib_report.h"

#include "lib_stop_request.h"

#include <iostream>
#include <mutex>

namespace dsq {

namespace {
thread_local report_capture_t* g_capture = nullptr;
} // namespace

void write_report_line(const std::string& line)
{
    // What fails after a stop was asked for is the stop's doing, not a fault: nothing to say.
    if (stop_request_raised())
        return;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::cout << line << std::endl;
}

void write_report(const char* class_name, const char* function, const std::string& message)
{
    write_report_line(std::string(class_name) + "::" + function + " Report: " + message);
    note_failure_reason(message);
}

report_capture_t::report_capture_t() : outer_(g_capture)
{
    g_capture = this;
}

report_capture_t::~report_capture_t()
{
    g_capture = outer_;
}

void note_failure_reason(const std::string& reason)
{
    if (stop_request_raised())
        return;
    if (g_capture != nullptr && g_capture->reason_.empty())
        g_capture->reason_ = reason;
}

} // namespace dsq
