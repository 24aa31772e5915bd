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

// Writes "class::function Report: message" and offers message to the capture of this thread.
void write_report(const char* class_name, const char* function, const std::string& message);

// "class::function Report: message"
template <typename... parts_t>
void report(const char* class_name, const char* function, const parts_t&... message)
{
    std::ostringstream text;
    (text << ... << message);
    write_report(class_name, function, text.str());
}

// Why a generation failed, for its caller to show: while one lives, it keeps the first message
// that report() writes (or note_failure_reason gives) on its thread; the first failing step says
// most, what follows are its consequences. Captures nest: an inner one takes the messages.
class report_capture_t {
public:
    report_capture_t();
    ~report_capture_t();
    report_capture_t(const report_capture_t&) = delete;
    report_capture_t& operator=(const report_capture_t&) = delete;

    const std::string& get_reason() const { return reason_; }

private:
    friend void note_failure_reason(const std::string& reason);
    std::string reason_;
    report_capture_t* outer_;
};

// Offers a reason to the capture of this thread without writing a line (for failures whose line
// is fixed text that says little, as an allocation failure).
void note_failure_reason(const std::string& reason);

} // namespace dsq
