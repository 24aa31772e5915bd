#pragma once
// One instrument session: open, close, write, read, query, identity and liveness. Its Qt parent
// is the visa_resource_manager_t whose session it opens from.
#include "visa_layer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace dsq {

// The standard text of a VISA status ("VI_ERROR_TMO: Timeout expired before operation completed."),
// or its code in hexadecimal for a status without one.
QString visa_status_text(ViStatus status);

class visa_resource_t : public QObject {
    Q_OBJECT
public:
    // An answer is cut off at this size (with a report) instead of being read for ever.
    static constexpr int k_max_answer_bytes = 64 * 1024;
    static constexpr ViUInt32 k_open_timeout_ms = 2000;

    // A new, unopened resource.
    static visa_resource_t* create(QObject* parent, const QString& resource_name);
    ~visa_resource_t() override;

    // Opens the session and reads the identity; true when the session opened.
    bool open(ViAccessMode mode, ViUInt32 timeout_ms);
    bool close();
    // Close, then open without lock and with the 2000 ms open timeout.
    bool reopen();
    // Bytes written; 0 on failure or when not open.
    ViUInt32 write(const QString& command);
    ViUInt32 write_bytes(const QByteArray& bytes);
    // The answer; empty on failure or when not open.
    QByteArray read();
    // Write, then read when the write wrote something.
    QByteArray query(const QString& command);
    // The identity while open, else empty.
    QString identity() const;
    // "*IDN?" answered with a non-empty text; refreshes the identity.
    bool check_alive();
    bool is_open() const { return session_ != VI_NULL; }
    // The status of the last open or write (VI_SUCCESS after a success).
    ViStatus last_status() const { return last_status_; }
    ViStatus set_attribute(ViAttr attribute, ViAttrState value);
    const QString& resource_name() const { return resource_name_; }

private:
    visa_resource_t(QObject* parent, const QString& resource_name);
    // The answer up to its first NUL byte, as Latin-1 text without surrounding white space.
    void store_identity(const QByteArray& answer);

    QString resource_name_;
    ViSession session_ = VI_NULL;
    ViStatus last_status_ = VI_SUCCESS;
    QString identity_;
};

} // namespace dsq
