/*
 * Opens the VISA default resource manager session once, at construction, and lists resources
 * through it. A failed open leaves session_ at VI_NULL and keeps its status, so find_resources
 * reports the failure and returns an empty list without calling VISA. The destructor closes only a
 * session that opened.
 */
#include "visa_resource_manager.h"

#include "signal_lib/lib_report.h"

#include <cstring>

namespace dsq {

visa_resource_manager_t::visa_resource_manager_t(QObject* parent) : QObject(parent)
{
    open_status_ = viOpenDefaultRM(&session_);
    // Only a negative status drops the session. A positive warning status still counts as an open
    // session.
    if (open_status_ < VI_SUCCESS)
        session_ = VI_NULL;
}

visa_resource_manager_t::~visa_resource_manager_t()
{
    if (session_ != VI_NULL)
        viClose(session_);
}

QStringList visa_resource_manager_t::find_resources(const QString& expression)
{
    QStringList names;
    if (session_ == VI_NULL) {
        report("visa_resource_manager_t", "find_resources", "no VISA resource manager session (status ",
               open_status_, "), no resources found");
        return names;
    }
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar description[VI_FIND_BUFLEN] = {};
    QByteArray text = expression.toUtf8();
    if (viFindRsrc(session_, text.constData(), &list, &count, description) != VI_SUCCESS)
        return names; // nothing matched: there is no find list to close
    // viFindRsrc has already written the first match into description, so the loop below starts at
    // 1 and fetches the count - 1 others.
    names.append(QString::fromUtf8(description, static_cast<int>(strnlen(description, VI_FIND_BUFLEN))));
    for (ViUInt32 i = 1; i < count; ++i) {
        std::memset(description, 0, sizeof(description));
        // A failed viFindNext skips that one name and does not end the list.
        if (viFindNext(list, description) >= VI_SUCCESS)
            names.append(QString::fromUtf8(description, static_cast<int>(strnlen(description, VI_FIND_BUFLEN))));
    }
    viClose(list);
    return names;
}

} // namespace dsq
