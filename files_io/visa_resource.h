#pragma once
// One instrument session: open, close, write, read, query, identity and liveness. It keeps a
// plain pointer to the visa_resource_manager_t whose session it opens from (no Qt parent, so it
// belongs to no thread), and its operations may be called from any thread, one at a time.
#include "visa_layer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <mutex>

namespace dsq {

// The standard text of a VISA status ("VI_ERROR_TMO: Timeout expired before operation completed."),
// or its code in hexadecimal for a status without one.
QString visa_status_text(ViStatus status);

class visa_resource_manager_t;

class visa_resource_t {
public:
    // An answer is cut off at this size (with a report) instead of being read for ever.
    static constexpr int k_max_answer_bytes = 64 * 1024;
    static constexpr ViUInt32 k_open_timeout_ms = 2000;
    // VI_ATTR_TMO_VALUE of a new session: what short commands ("*IDN?") wait.
    static constexpr ViUInt32 k_default_io_timeout_ms = 2000;
    // What a waveform message adds to that wait for each started MiB it holds.
    static constexpr ViUInt32 k_io_timeout_per_mib_ms = 100;

    // A new, unopened resource that the caller owns; it opens from manager's session, and
    // cannot open without one.
    static visa_resource_t* create(visa_resource_manager_t* manager, const QString& resource_name);
    ~visa_resource_t();
    visa_resource_t(const visa_resource_t&) = delete;
    visa_resource_t& operator=(const visa_resource_t&) = delete;

    // The I/O timeout that a write of message_bytes needs on top of base_ms (saturating).
    static ViUInt32 message_timeout_ms(ViUInt32 base_ms, std::uint64_t message_bytes);

    // Opens the session and reads the identity; true when the session opened.
    bool open(ViAccessMode mode, ViUInt32 timeout_ms);
    bool close();
    // Close, then open without lock and with the 2000 ms open timeout.
    bool reopen();
    // Bytes written; 0 on failure or when not open.
    ViUInt32 write(const QString& command);
    ViUInt32 write_bytes(const QByteArray& bytes);
    // write_bytes with the I/O timeout raised to what the message's size needs, then set back
    // to the session's own; an instrument may take seconds to take in a large waveform.
    ViUInt32 write_message(const QByteArray& bytes);
    // The answer; empty on failure or when not open.
    QByteArray read();
    // Write, then read when the write wrote something.
    QByteArray query(const QString& command);
    // The identity while open, else empty.
    QString identity() const;
    // "*IDN?" answered with a non-empty text; refreshes the identity.
    bool check_alive();
    bool is_open() const;
    // The status of the last open, write or read (VI_SUCCESS after a success).
    ViStatus last_status() const;
    // A VI_ATTR_TMO_VALUE that the session took becomes its own I/O timeout (kept across reopens).
    ViStatus set_attribute(ViAttr attribute, ViAttrState value);
    const QString& resource_name() const { return resource_name_; }

private:
    visa_resource_t(visa_resource_manager_t* manager, const QString& resource_name);
    // The answer up to its first NUL byte, as Latin-1 text without surrounding white space.
    void store_identity(const QByteArray& answer);

    visa_resource_manager_t* const manager_;
    const QString resource_name_;
    // One operation at a time; operations call one another (open reads the identity).
    mutable std::recursive_mutex mutex_;
    ViSession session_ = VI_NULL;
    ViUInt32 io_timeout_ms_ = k_default_io_timeout_ms;
    ViStatus last_status_ = VI_SUCCESS;
    QString identity_;
};

} // namespace dsq
