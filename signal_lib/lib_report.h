#pragma once
// The one way library and generator code writes its diagnostic lines: the line goes to
// standard output, followed by a line end and a flush.
#include <sstream>
#include <string>

namespace dsq {

// Writes one complete line; lines from different threads never interleave.
void write_report_line(const std::string& line);

// Writes the parts as one line, each formatted like a default std::ostream would.
template <typename... parts_t>
void report_line(const parts_t&... parts)
{
    std::ostringstream text;
    (text << ... << parts);
    write_report_line(text.str());
}

// "class::function Report: message"
template <typename... parts_t>
void report(const char* class_name, const char* function, const parts_t&... message)
{
    report_line(class_name, "::", function, " Report: ", message...);
}

} // namespace dsq
