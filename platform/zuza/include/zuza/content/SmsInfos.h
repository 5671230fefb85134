#pragma once
// The text messages: the SMS provider ("sms", see PhoneRoot.md) with the
// names of its URIs and columns, the phone maker's extra columns, and the
// conversation threads. Every call goes through a content resolver of its
// own, so one object may serve several threads at once.
//
//   content://sms[/<id>]           one row per message
//   content://sms/threads[/<id>]   one row per conversation
#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <cstdint>
#include <memory>

namespace zuza::core {
class Context;
class ContentResolver;
}
namespace zuza::storage {
class Cursor;
}

namespace zuza::content {

class SmsInfos {
public:
    explicit SmsInfos(core::Context* context) : context(context) {}

    static net::Uri SMS_URI();

    // As ContentResolver::queryN; the caller owns the cursor (null: no rows).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);
    // The new row's URI; the empty URI on failure.
    net::Uri add(const net::Uri& uri, const ContentValues& values);
    // Rows changed or removed; 0 on failure.
    int set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
            const base::StringArray* selectionArgs);
    int remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs);

    // Column names of the messages.
    static base::String ID() { return "_id"; }
    static base::String THREAD_ID() { return "thread_id"; }
    static base::String ADDRESS() { return "address"; }
    static base::String PERSON() { return "person"; }
    static base::String DATE() { return "date"; }
    static base::String DATE_SENT() { return "date_sent"; }
    static base::String PROTOCOL() { return "protocol"; }
    static base::String READ() { return "read"; }
    static base::String STATUS() { return "status"; }
    static base::String TYPE() { return "type"; }
    static base::String REPLY_PATH_PRESENT() { return "reply_path_present"; }
    static base::String SUBJECT() { return "subject"; }
    static base::String BODY() { return "body"; }
    static base::String SERVICE_CENTER() { return "service_center"; }
    static base::String LOCKED() { return "locked"; }
    static base::String ERROR_CODE() { return "error_code"; }
    static base::String SEEN() { return "seen"; }

private:
    core::Context* context;
};

// The phone maker's names of the message columns: the standard ones and
// its own.
class ZeltoSmsInfos : public SmsInfos {
public:
    using SmsInfos::SmsInfos;

    static base::String REPORT_DATE() { return "report_date"; }
    static base::String INDEX_ON_SIM() { return "index_on_sim"; }
    static base::String PRIORITY() { return "priority"; }
    static base::String CATEGORY() { return "category"; }
    static base::String IS_CDMA_FORMAT() { return "is_cdma_format"; }
    static base::String DATE2() { return "date2"; }
    static base::String SIM_SLOT() { return "sim_slot"; }
};

// The conversations that messages belong to. Keeps one content resolver
// (one database connection) for its life, so that looking up the contact of
// every listed message stays cheap: use one object per thread.
class ZeltoMmsSmsInfos {
public:
    explicit ZeltoMmsSmsInfos(core::Context* context);
    ~ZeltoMmsSmsInfos();
    ZeltoMmsSmsInfos(const ZeltoMmsSmsInfos&) = delete;
    ZeltoMmsSmsInfos& operator=(const ZeltoMmsSmsInfos&) = delete;

    static net::Uri THREADS_URI();

    // The contact of a conversation; negative when the thread is unknown or
    // has no contact.
    int64_t getContactId(long long threadId);

private:
    core::Context* context;
    std::unique_ptr<core::ContentResolver> resolver;
};

} // namespace zuza::content
