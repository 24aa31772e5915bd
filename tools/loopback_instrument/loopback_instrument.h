#pragma once
// The instrument behind both servers: its settings, what it answers and where it stores the
// "IQDA " messages it receives.
#include <cstddef>
#include <cstdint>
#include <string>

namespace brimvale_tools {

class loopback_instrument_t {
public:
    std::string identity = "Brimvale,Loopback Instrument,0,1.0";
    bool silent = false;               // receives everything, answers nothing
    std::uint64_t drop_after = 0;      // drops the link once an "IQDA " message passes this size (0: never)
    std::string store_dir;             // where messages are stored ("": not stored)
    // How long the answer to the last piece of an "IQDA " message (VXI-11 device_write with END)
    // waits after the message is stored: a slow instrument still taking in a waveform.
    unsigned answer_delay_ms = 0;
    // The I/O timeout that the last VXI-11 device_write carried, and the one that came with the
    // last piece of the last "IQDA " message: what the sender said it would wait.
    std::uint32_t last_io_timeout_ms = 0;
    std::uint32_t waveform_io_timeout_ms = 0;

    // Handles one complete message: an "IQDA " message is stored, text is read as SCPI commands
    // (separated by ';' or line ends). Returns the answer text to queue, possibly empty.
    std::string handle_message(const std::string& message);
    // True when a message that begins with these bytes is a waveform message.
    static bool is_waveform_message(const std::string& start);
    // True when a waveform message of this many bytes so far must make the link drop.
    bool must_drop(std::uint64_t bytes_so_far) const { return drop_after != 0 && bytes_so_far > drop_after; }
    std::size_t stored_count() const { return stored_; }

private:
    void store(const std::string& message);
    std::size_t stored_ = 0;
};

} // namespace brimvale_tools
