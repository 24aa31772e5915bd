/*
 * Wraps one instrument session over the VISA entry points: open goes through the manager's
 * resource manager session and then asks "*IDN?", write and write_bytes send text or raw bytes,
 * read gathers an answer in k_read_chunk pieces up to k_max_answer_bytes, and last_status_ keeps
 * the status of the latest call. One recursive mutex guards every member, so query can call write
 * and read, and reopen can call close and open, under a single lock. io_timeout_ms_ is the I/O
 * timeout the object applies again on each open and restores after write_message raises it for a
 * large message.
 */
#include "visa_resource.h"

#include "visa_resource_manager.h"

#include "signal_lib/lib_report.h"

#include <QDebug>

#include <limits>

namespace dsq {

namespace {
// Bytes asked of each viRead; also the size of the stack buffer read fills.
constexpr ViUInt32 k_read_chunk = 256;
constexpr std::uint64_t k_mib = 1024 * 1024;
}

visa_resource_t* visa_resource_t::create(visa_resource_manager_t* manager, const QString& resource_name)
{
    return new visa_resource_t(manager, resource_name);
}

visa_resource_t::visa_resource_t(visa_resource_manager_t* manager, const QString& resource_name)
    : manager_(manager), resource_name_(resource_name)
{
}

// Adds k_io_timeout_per_mib_ms for every MiB the message starts, rounding up: 1 byte counts as one
// MiB and 1.5 MiB as two, so 1.5 MiB at 2000 ms base gives 2000 + 2 * k_io_timeout_per_mib_ms. An
// empty message keeps the base, and an infinite base stays infinite.
ViUInt32 visa_resource_t::message_timeout_ms(ViUInt32 base_ms, std::uint64_t message_bytes)
{
    if (base_ms == VI_TMO_INFINITE)
        return base_ms;
    const std::uint64_t started_mib = (message_bytes + k_mib - 1) / k_mib;
    const std::uint64_t total = base_ms + started_mib * k_io_timeout_per_mib_ms;
    // VI_TMO_INFINITE itself means "no limit", so the largest finite wait stays below it.
    return static_cast<ViUInt32>(std::min<std::uint64_t>(total, VI_TMO_INFINITE - 1));
}

// Looks the status up in a fixed table; a status not listed is shown as eight hex digits of its
// unsigned value, so VI_ERROR_NSUP_ATTR gives "VISA status 0xbfff001d.".
QString visa_status_text(ViStatus status)
{
    struct known_t {
        ViStatus status;
        const char* text;
    };
    static const known_t known[] = {
        {VI_SUCCESS, "VI_SUCCESS: Operation completed successfully."},
        {VI_ERROR_SYSTEM_ERROR, "VI_ERROR_SYSTEM_ERROR: Unknown system error."},
        {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT: The given session or object reference is invalid."},
        {VI_ERROR_RSRC_NFOUND, "VI_ERROR_RSRC_NFOUND: Insufficient location information or the requested device or "
                               "resource is not present in the system."},
        {VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified. Parsing error."},
        {VI_ERROR_INV_ACC_MODE, "VI_ERROR_INV_ACC_MODE: Invalid access mode."},
        {VI_ERROR_TMO, "VI_ERROR_TMO: Timeout expired before operation completed."},
        {VI_ERROR_ALLOC, "VI_ERROR_ALLOC: Insufficient system resources to perform necessary memory allocation."},
        {VI_ERROR_IO, "VI_ERROR_IO: Could not perform operation because of I/O error."},
        // What our own LAN backend reports when the host answers but nothing takes the connection.
        {VI_ERROR_RSRC_BUSY, "VI_ERROR_RSRC_BUSY: The resource is valid, but VISA cannot currently access it: the "
                             "instrument refused the connection (it may be stopped or serving another client)."},
        {VI_ERROR_INV_PARAMETER, "VI_ERROR_INV_PARAMETER: The value of some parameter is invalid."},
        {VI_ERROR_LIBRARY_NFOUND, "VI_ERROR_LIBRARY_NFOUND: A code library required by VISA could not be located or "
                                  "loaded."},
        {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST: The connection for the given session has been lost."},
    };
    for (const known_t& k : known) {
        if (k.status == status)
            return QString::fromLatin1(k.text);
    }
    return QStringLiteral("VISA status 0x%1.").arg(quint32(status), 8, 16, QLatin1Char('0'));
}

visa_resource_t::~visa_resource_t()
{
    close();
}

// Opening an open resource returns true without a new viOpen. Only VI_SUCCESS counts: a warning
// status closes the new session again and returns false.
bool visa_resource_t::open(ViAccessMode mode, ViUInt32 timeout_ms)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (is_open())
        return true;
    if (!manager_)
        return false;
    ViSession session = VI_NULL;
    ViStatus status = viOpen(manager_->session(), resource_name_.toUtf8().constData(), mode, timeout_ms, &session);
    last_status_ = status;
    if (status != VI_SUCCESS) {
        qDebug() << "Open resource" << resource_name_ << "failed:" << status;
        if (status > VI_SUCCESS && session != VI_NULL)
            viClose(session); // opened with a warning: counted as failed, so not kept open
        session_ = VI_NULL;
        return false;
    }
    session_ = session;
    // A new session starts at the backend's default I/O timeout, so a timeout set earlier through
    // set_attribute is applied again here.
    if (io_timeout_ms_ != k_default_io_timeout_ms)
        viSetAttribute(session_, VI_ATTR_TMO_VALUE, io_timeout_ms_);
    store_identity(query(QStringLiteral("*IDN?")));
    last_status_ = VI_SUCCESS; // the session opened, whatever the identity query met
    return true;
}

// When the session is open, identity_ is left as it is; identity() hides it because it checks
// is_open first.
bool visa_resource_t::close()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!is_open()) {
        identity_.clear();
        return true;
    }
    ViStatus status = viClose(session_);
    if (status == VI_WARN_NULL_OBJECT)
        qDebug() << "[Warning] visa_resource_t::close() >> The specified object reference is uninitialized.";
    session_ = VI_NULL;
    return status == VI_SUCCESS || status == VI_WARN_NULL_OBJECT;
}

// Always opens with VI_NO_LOCK and k_open_timeout_ms, whatever mode and timeout the first open
// used.
bool visa_resource_t::reopen()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    close();
    return open(VI_NO_LOCK, k_open_timeout_ms);
}

// Returns the written count only for VI_SUCCESS; any other status, warnings included, gives 0 and
// is reported. An empty command also gives 0, which makes query skip its read.
ViUInt32 visa_resource_t::write(const QString& command)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!is_open())
        return 0;
    // All the bytes of the UTF-8 text, so a command with a non-ASCII character is not cut short.
    QByteArray text = command.toUtf8();
    ViUInt32 written = 0;
    ViStatus status = viWrite(session_, reinterpret_cast<ViConstBuf>(text.constData()),
                              static_cast<ViUInt32>(text.size()), &written);
    last_status_ = status;
    if (status == VI_SUCCESS)
        return written;
    report_line("cmd: '", command.toStdString(), "' exec error -> ", status);
    return 0;
}

ViUInt32 visa_resource_t::write_bytes(const QByteArray& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!is_open())
        return 0;
    ViUInt32 written = 0;
    ViStatus status = viWrite(session_, reinterpret_cast<ViConstBuf>(bytes.constData()),
                              static_cast<ViUInt32>(bytes.size()), &written);
    last_status_ = status;
    return status == VI_SUCCESS ? written : 0;
}

// The raised timeout is put back only when raising it succeeded, so a backend that refuses the
// attribute keeps its own value untouched.
ViUInt32 visa_resource_t::write_message(const QByteArray& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!is_open())
        return 0;
    // Through the attribute, so an installed VISA library waits as long as the built-in backend.
    const ViUInt32 own = io_timeout_ms_;
    const ViStatus raised = viSetAttribute(session_, VI_ATTR_TMO_VALUE,
                                           message_timeout_ms(own, static_cast<std::uint64_t>(bytes.size())));
    const ViUInt32 written = write_bytes(bytes);
    if (raised >= VI_SUCCESS)
        viSetAttribute(session_, VI_ATTR_TMO_VALUE, own);
    return written;
}

QByteArray visa_resource_t::read()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    QByteArray answer;
    if (!is_open())
        return answer;
    // VI_SUCCESS_TERM_CHAR and VI_SUCCESS_MAX_CNT mean more may follow, so only VI_SUCCESS ends
    // the loop. A 600-byte answer arrives as 256 (MAX_CNT), 256 (MAX_CNT), then 88 (SUCCESS).
    for (;;) {
        ViByte chunk[k_read_chunk] = {};
        ViUInt32 got = 0;
        ViStatus status = viRead(session_, chunk, k_read_chunk, &got);
        last_status_ = status;
        if (status != VI_SUCCESS && status != VI_SUCCESS_TERM_CHAR && status != VI_SUCCESS_MAX_CNT)
            return QByteArray();
        // A count beyond the buffer would read past it, and a piece that neither ends the message
        // nor brings a byte would make this loop spin for ever: both come from a broken library
        // or instrument, so the answer is dropped.
        if (got > k_read_chunk || (got == 0 && status != VI_SUCCESS)) {
            report("visa_resource_t", "read", "invalid answer piece from ", resource_name_.toStdString(), " (",
                   got, " bytes, status ", status, "), answer dropped");
            return QByteArray();
        }
        // room is at least 1 here: the append never passes k_max_answer_bytes, and the loop
        // returns once a piece fills what was left.
        int room = k_max_answer_bytes - answer.size();
        answer.append(reinterpret_cast<const char*>(chunk), std::min(static_cast<int>(got), room));
        if (status == VI_SUCCESS)
            return answer; // the instrument ended its message
        if (static_cast<int>(got) >= room) {
            report("visa_resource_t", "read", "answer of ", resource_name_.toStdString(), " longer than ",
                   k_max_answer_bytes, " bytes, cut off");
            return answer;
        }
    }
}

QByteArray visa_resource_t::query(const QString& command)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (write(command) == 0)
        return QByteArray();
    return read();
}

QString visa_resource_t::identity() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return is_open() ? identity_ : QString();
}

// Replaces the stored identity with a fresh answer; a failed query, or a closed session, leaves it
// empty.
bool visa_resource_t::check_alive()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    store_identity(query(QStringLiteral("*IDN?")));
    return !identity_.isEmpty();
}

// With no session open, session_ is VI_NULL, which the layer's table never hands out, so this
// gives VI_ERROR_INV_OBJECT. Any status at or above VI_SUCCESS records the new timeout so a later
// open applies it again.
ViStatus visa_resource_t::set_attribute(ViAttr attribute, ViAttrState value)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const ViStatus status = viSetAttribute(session_, attribute, value);
    if (attribute == VI_ATTR_TMO_VALUE && status >= VI_SUCCESS)
        io_timeout_ms_ = static_cast<ViUInt32>(value);
    return status;
}

bool visa_resource_t::is_open() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return session_ != VI_NULL;
}

ViStatus visa_resource_t::last_status() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return last_status_;
}

// Keeps the text before the first NUL byte, read as Latin-1 and trimmed, so "MAKER,MODEL,SN,FW\n"
// loses its line feed.
void visa_resource_t::store_identity(const QByteArray& answer)
{
    int length = answer.indexOf('\0');
    identity_ = QString::fromLatin1(answer.constData(), length < 0 ? answer.size() : length).trimmed();
}

} // namespace dsq
