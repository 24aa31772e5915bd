// The VISA entry points. Every object handed out (resource manager, find list, session) is an
// entry of one table; an entry remembers its backend: a loaded VISA library (the call is
// forwarded with the library's own id) or the built-in LAN backend.
#include "visa_layer.h"

#include "visa_lan_transport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

using dsq::visa_lan_transport_t;

// The entry points of an installed VISA library, loaded once per path and never unloaded.
struct visa_library_t {
    // Filled by load_library; a library is kept only when all eight entry points resolve, so no
    // call through these pointers has to check for null.
    ViStatus (*open_default_rm)(ViPSession) = nullptr;
    ViStatus (*find_rsrc)(ViSession, ViConstString, ViPFindList, ViPUInt32, ViChar*) = nullptr;
    ViStatus (*find_next)(ViFindList, ViChar*) = nullptr;
    ViStatus (*open)(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession) = nullptr;
    ViStatus (*close)(ViObject) = nullptr;
    ViStatus (*set_attribute)(ViObject, ViAttr, ViAttrState) = nullptr;
    ViStatus (*write)(ViSession, ViConstBuf, ViUInt32, ViPUInt32) = nullptr;
    ViStatus (*read)(ViSession, ViPBuf, ViUInt32, ViPUInt32) = nullptr;
};

// Casts dlsym's untyped address to the entry point's own type; true when the symbol exists.
template <typename function_t>
bool load_symbol(void* handle, const char* name, function_t& function)
{
    function = reinterpret_cast<function_t>(dlsym(handle, name));
    return function != nullptr;
}

// The library at path, or null when it cannot be loaded or lacks an entry point.
const visa_library_t* load_library(const std::string& path)
{
    // One cache for all threads, keyed by path. A failed path is stored as null, so later managers
    // get null at once and the library is not tried again while the process runs.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<visa_library_t>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded.find(path);
    if (found != loaded.end())
        return found->second.get();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::unique_ptr<visa_library_t> library(new visa_library_t);
    // The && chain stops at the first missing symbol, leaving the pointers after it null.
    bool complete = handle && load_symbol(handle, "viOpenDefaultRM", library->open_default_rm) &&
                    load_symbol(handle, "viFindRsrc", library->find_rsrc) &&
                    load_symbol(handle, "viFindNext", library->find_next) &&
                    load_symbol(handle, "viOpen", library->open) && load_symbol(handle, "viClose", library->close) &&
                    load_symbol(handle, "viSetAttribute", library->set_attribute) &&
                    load_symbol(handle, "viWrite", library->write) && load_symbol(handle, "viRead", library->read);
    if (!complete) {
        if (handle)
            dlclose(handle);
        library.reset();
    }
    // Loaded handles are never closed and map entries never erased, so the returned pointer stays
    // valid for the process's lifetime.
    return (loaded[path] = std::move(library)).get();
}

enum class object_kind_t { manager, find_list, session };

struct visa_object_t {
    object_kind_t kind = object_kind_t::manager;
    const visa_library_t* library = nullptr; // null: built-in backend
    // Zero for objects of the built-in backend.
    ViObject foreign = 0;                    // the library's id of the object
    // Zero for a resource manager itself; table ids are never zero, so remove never matches a
    // manager through this field.
    ViSession manager = 0;                   // the resource manager it was opened from
    // Built-in find list: the matches not handed out yet.
    std::vector<std::string> matches;
    // Index of the match viFindNext hands out next; built_in_find starts it at 1 because the first
    // match is returned by viFindRsrc.
    std::size_t next_match = 0;
    // Built-in session; io_mutex keeps two threads from interleaving on it.
    std::unique_ptr<visa_lan_transport_t> transport;
    // Also serialises viFindNext on a built-in find list and viSetAttribute on a built-in session.
    std::mutex io_mutex;
};

using object_ptr = std::shared_ptr<visa_object_t>;

class visa_object_table_t {
public:
    // Ids count up from 1, skipping VI_NULL and ids still in use: after 0xFFFFFFFF the counter
    // wraps to 0, which is skipped, then gives 1, or 2 if 1 is still held.
    ViObject add(object_ptr object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        do {
            ++last_id_;
        } while (last_id_ == VI_NULL || objects_.count(last_id_));
        objects_[last_id_] = std::move(object);
        return last_id_;
    }
    // The kind check turns a live id of the wrong kind, such as a find list passed to viWrite,
    // into null, which callers report as VI_ERROR_INV_OBJECT.
    object_ptr get(ViObject id, object_kind_t kind) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = objects_.find(id);
        return found != objects_.end() && found->second->kind == kind ? found->second : nullptr;
    }
    object_ptr get_any(ViObject id) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = objects_.find(id);
        return found != objects_.end() ? found->second : nullptr;
    }
    // Removes id and, for a resource manager, every object opened from it.
    std::vector<object_ptr> remove(ViObject id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The removed objects are handed back rather than destroyed under the lock; a call that
        // already holds a shared_ptr to one keeps it alive until that call returns.
        std::vector<object_ptr> removed;
        for (auto at = objects_.begin(); at != objects_.end();) {
            // Children are removed with their manager, so no entry ever names a manager id that is
            // gone; closing a session or find list therefore removes only that entry.
            if (at->first == id || at->second->manager == id) {
                removed.push_back(std::move(at->second));
                at = objects_.erase(at);
            } else {
                ++at;
            }
        }
        return removed;
    }

private:
    mutable std::mutex mutex_;
    std::map<ViObject, object_ptr> objects_;
    ViObject last_id_ = 0;
};

visa_object_table_t& objects()
{
    static visa_object_table_t table;
    return table;
}

// Which backend a new resource manager session uses; see visa_layer.h.
ViStatus choose_backend(const visa_library_t*& library)
{
    // Set and non-empty: that library or VI_ERROR_LIBRARY_NFOUND. Set and empty: built-in. Unset:
    // libvisa.so, and if it cannot be loaded, library stays null and the built-in backend is used
    // with VI_SUCCESS.
    library = nullptr;
    const char* named = std::getenv("BRIMVALE_VISA_LIBRARY");
    if (named && !*named)
        return VI_SUCCESS;
    if (named) {
        library = load_library(named);
        return library ? VI_SUCCESS : VI_ERROR_LIBRARY_NFOUND;
    }
    library = load_library("libvisa.so");
    return VI_SUCCESS;
}

void copy_description(const std::string& name, ViChar desc[])
{
    // desc is taken to hold VI_FIND_BUFLEN bytes; a 300-character name is cut to its first 255
    // plus the terminator.
    std::size_t length = std::min<std::size_t>(name.size(), VI_FIND_BUFLEN - 1);
    std::memcpy(desc, name.data(), length);
    desc[length] = '\0';
}

// A VISA resource expression as an ECMAScript pattern: '?' any character, '*' and '+' repeat
// what precedes, [list] and [^list], '\' quotes, (...) and '|'. Attribute expressions ("{...}")
// are not offered. False when the expression cannot be translated.
bool translate_expression(const std::string& expression, std::string& pattern)
{
    // Works left to right: "TCPIP?*::INSTR" becomes "TCPIP.*::INSTR", and "GPIB[0-9]::?*" becomes
    // "GPIB[0-9]::.*". Characters that are literal in VISA but special in ECMAScript (. ^ $ } ])
    // are escaped, while * + ( ) | pass through unchanged.
    pattern.clear();
    bool in_list = false;
    for (std::size_t at = 0; at < expression.size(); ++at) {
        char c = expression[at];
        // A backslash is checked first, so it quotes the next character inside a list as well.
        if (c == '\\') {
            // A backslash at the very end has nothing to quote.
            if (++at == expression.size())
                return false;
            pattern += '\\';
            pattern += expression[at];
        } else if (in_list) {
            // Inside a list everything is copied literally, '?' included, until the first ']'
            // closes it.
            in_list = c != ']';
            pattern += c;
        } else if (c == '?') {
            pattern += '.';
        } else if (c == '[') {
            in_list = true;
            pattern += c;
        } else if (c == '{') {
            return false;
        } else if (std::strchr(".^$}]", c)) {
            pattern += '\\';
            pattern += c;
        } else {
            pattern += c;
        }
    }
    // An unclosed '[' makes the expression invalid.
    return !in_list;
}

// The resources of BRIMVALE_VISA_RESOURCES that match the expression (VISA matching ignores case).
ViStatus find_listed_resources(const std::string& expression, std::vector<std::string>& matches)
{
    std::string pattern;
    if (!translate_expression(expression, pattern))
        return VI_ERROR_INV_EXPR;
    std::regex matcher;
    // A pattern that is still malformed, such as an unbalanced "(", fails here and counts as an
    // invalid expression.
    try {
        matcher.assign(pattern, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
        return VI_ERROR_INV_EXPR;
    }
    const char* listed = std::getenv("BRIMVALE_VISA_RESOURCES");
    std::string text = listed ? listed : "";
    std::size_t start = 0;
    // The <= also visits the piece after the last comma. For " TCPIP::a::INSTR,,TCPIP::b::INSTR"
    // the pieces are trimmed and the empty middle one is skipped; an unset or empty variable
    // yields one empty piece and no match.
    while (start <= text.size()) {
        std::size_t comma = std::min(text.find(',', start), text.size());
        std::string name = text.substr(start, comma - start);
        name.erase(0, name.find_first_not_of(" \t"));
        // For a piece of only blanks, the line above already cleared it, and npos + 1 wraps to 0,
        // so this erase removes nothing.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty() && std::regex_match(name, matcher))
            matches.push_back(name);
        // At the last piece comma equals text.size(), so start passes the end and the loop stops.
        start = comma + 1;
    }
    // A success therefore always has at least one match, which built_in_find relies on when it
    // takes front().
    return matches.empty() ? VI_ERROR_RSRC_NFOUND : VI_SUCCESS;
}

ViStatus built_in_find(ViSession manager, const std::string& expression, ViPFindList list, ViPUInt32 count,
                       ViChar desc[])
{
    auto found = std::make_shared<visa_object_t>();
    ViStatus status = find_listed_resources(expression, found->matches);
    if (status != VI_SUCCESS)
        return status;
    // The first match goes out at once and count reports all of them; nothing is added to the
    // table when no resource matched.
    copy_description(found->matches.front(), desc);
    if (count)
        *count = static_cast<ViUInt32>(found->matches.size());
    found->kind = object_kind_t::find_list;
    found->manager = manager;
    found->next_match = 1;
    ViFindList id = objects().add(found);
    if (list)
        *list = id;
    return VI_SUCCESS;
}

// One write or read on a session: the checks every VISA call makes, then either the loaded
// library or our own transport (one transfer at a time per session).
template <typename buffer_t, typename library_call_t, typename transport_call_t>
ViStatus session_io(ViSession vi, buffer_t buf, ViUInt32 cnt, ViPUInt32 retCnt, library_call_t library_call,
                    transport_call_t transport_call)
{
    // retCnt is zeroed before any check, so every failure leaves it at 0.
    object_ptr session = objects().get(vi, object_kind_t::session);
    if (retCnt)
        *retCnt = 0;
    if (!session)
        return VI_ERROR_INV_OBJECT;
    if (!buf && cnt > 0)
        return VI_ERROR_INV_PARAMETER;
    // Library sessions are passed on without io_mutex; a built-in session holds it for the whole
    // transfer, so a concurrent viSetAttribute on it waits until the transfer ends.
    if (session->library)
        return (session->library->*library_call)(session->foreign, buf, cnt, retCnt);
    std::lock_guard<std::mutex> lock(session->io_mutex);
    ViUInt32 done = 0;
    const ViStatus status = ((*session->transport).*transport_call)(buf, cnt, done);
    if (retCnt)
        *retCnt = done;
    return status;
}

} // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViPSession vi)
{
    if (!vi)
        return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    auto manager = std::make_shared<visa_object_t>();
    ViStatus status = choose_backend(manager->library);
    // Only errors (negative statuses) stop here; a warning from the library still gets a table
    // entry and is returned.
    if (status < VI_SUCCESS)
        return status;
    if (manager->library) {
        status = manager->library->open_default_rm(&manager->foreign);
        if (status < VI_SUCCESS)
            return status;
    }
    *vi = objects().add(manager);
    return status;
}

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[])
{
    object_ptr manager = objects().get(sesn, object_kind_t::manager);
    if (!manager)
        return VI_ERROR_INV_OBJECT;
    if (!expr || !desc)
        return VI_ERROR_INV_PARAMETER;
    if (vi)
        *vi = VI_NULL;
    if (retCnt)
        *retCnt = 0;
    if (!manager->library)
        return built_in_find(sesn, expr, vi, retCnt, desc);
    auto found = std::make_shared<visa_object_t>();
    found->kind = object_kind_t::find_list;
    found->library = manager->library;
    found->manager = sesn;
    ViStatus status = manager->library->find_rsrc(manager->foreign, expr, &found->foreign, retCnt, desc);
    // A library find list enters the table only on success and only when the caller asked for its
    // id.
    if (status >= VI_SUCCESS && vi)
        *vi = objects().add(found);
    return status;
}

ViStatus viFindNext(ViFindList vi, ViChar desc[])
{
    object_ptr list = objects().get(vi, object_kind_t::find_list);
    if (!list)
        return VI_ERROR_INV_OBJECT;
    if (!desc)
        return VI_ERROR_INV_PARAMETER;
    if (list->library)
        return list->library->find_next(list->foreign, desc);
    std::lock_guard<std::mutex> lock(list->io_mutex);
    // Once every match has been handed out, each further call gives VI_ERROR_RSRC_NFOUND.
    if (list->next_match >= list->matches.size())
        return VI_ERROR_RSRC_NFOUND;
    copy_description(list->matches[list->next_match++], desc);
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi)
{
    object_ptr manager = objects().get(sesn, object_kind_t::manager);
    if (!manager)
        return VI_ERROR_INV_OBJECT;
    if (!name || !vi)
        return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    auto session = std::make_shared<visa_object_t>();
    session->kind = object_kind_t::session;
    session->library = manager->library;
    // Recording the manager makes viClose of that manager remove this session as well.
    session->manager = sesn;
    ViStatus status;
    if (manager->library) {
        status = manager->library->open(manager->foreign, name, mode, timeout, &session->foreign);
    } else if (mode != VI_NO_LOCK) {
        status = VI_ERROR_INV_ACC_MODE; // the built-in backend offers no locks
    } else {
        status = visa_lan_transport_t::open(name, timeout, session->transport);
    }
    if (status >= VI_SUCCESS)
        *vi = objects().add(session);
    return status;
}

ViStatus viClose(ViObject vi)
{
    if (vi == VI_NULL)
        return VI_WARN_NULL_OBJECT;
    object_ptr object = objects().get_any(vi);
    if (!object)
        return VI_ERROR_INV_OBJECT;
    ViStatus status = VI_SUCCESS;
    // The entry is removed whatever status the library's close returns; for a manager, the entries
    // opened from it leave the table without close calls of their own.
    if (object->library)
        status = object->library->close(object->foreign);
    // Closing a resource manager closes what was opened from it; the built-in sessions end
    // their links when their last user lets go of them.
    objects().remove(vi);
    return status;
}

ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue)
{
    object_ptr object = objects().get_any(vi);
    if (!object)
        return VI_ERROR_INV_OBJECT;
    if (object->library)
        return object->library->set_attribute(object->foreign, attrName, attrValue);
    // The built-in backend accepts only the I/O timeout, and only on sessions.
    if (object->kind != object_kind_t::session || attrName != VI_ATTR_TMO_VALUE)
        return VI_ERROR_NSUP_ATTR;
    // ViAttrState is 64 bits wide, so values above VI_TMO_INFINITE would not fit the 32-bit
    // timeout.
    if (attrValue > VI_TMO_INFINITE)
        return VI_ERROR_NSUP_ATTR_STATE;
    std::lock_guard<std::mutex> lock(object->io_mutex);
    object->transport->set_io_timeout(static_cast<ViUInt32>(attrValue));
    return VI_SUCCESS;
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return session_io(vi, buf, cnt, retCnt, &visa_library_t::write, &visa_lan_transport_t::write);
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return session_io(vi, buf, cnt, retCnt, &visa_library_t::read, &visa_lan_transport_t::read);
}

} // extern "C"
