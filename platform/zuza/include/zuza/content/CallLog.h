#pragma once
// The call log: the call-log provider ("call_log", see PhoneRoot.md) with the
// names of its URI and columns. A CallLog keeps one content resolver (one
// database connection) for its life, so a batch of calls shares it: use one
// CallLog per thread.
//
//   content://call_log/calls[/<id>]   one row per call
#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <memory>

namespace zuza::core {
class Context;
class ContentResolver;
}
namespace zuza::storage {
class Cursor;
}

namespace zuza::content {

class CallLog {
public:
    explicit CallLog(core::Context* context);
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    class Uri {
    public:
        static net::Uri CALLLOG_CONTENT_URI();
    };

    // As ContentResolver::queryN; the caller owns the cursor (null: no rows).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);
    // The new row's URI; the empty URI on failure.
    net::Uri add(const net::Uri& uri, const ContentValues& values);
    // Rows removed; 0 on failure.
    int remove(const net::Uri& uri, const base::String& where, const base::StringArray* selectionArgs);

private:
    core::Context* context;
    std::unique_ptr<core::ContentResolver> resolver;
};

// Column names of the calls.
class Calls {
public:
    static base::String _ID() { return "_id"; }
    static base::String NAME() { return "name"; }
    static base::String NUMBER() { return "number"; }
    static base::String DATE() { return "date"; }
    static base::String DURATION() { return "duration"; }
    static base::String TYPE() { return "type"; }

    // Values of TYPE (the platform's own spelling).
    class Type {
    public:
        static constexpr int INCOMMING_TYPE = 1;
        static constexpr int OUTGOING_TYPE = 2;
        static constexpr int MISSED_TYPE = 3;
    };
};

// The phone maker's columns of the calls.
class ZeltoCalls {
public:
    // Which line (SIM slot) took the call.
    static base::String PHONE_TYPE() { return "phone_type"; }
};

} // namespace zuza::content
