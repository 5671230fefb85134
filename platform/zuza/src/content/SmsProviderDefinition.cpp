// The text messages: one row per message in "sms", with the standard columns
// and the phone maker's own, and the conversations in "threads". A message
// stored without a thread joins the thread of its address (made on first
// use); a thread's contact is whatever "contact_id" holds.
#include "ProviderDefinition.h"

namespace zuza::content::detail {

const ProviderDefinition& smsProviderDefinition()
{
    static const ProviderDefinition provider{
        "sms",
        {
            "CREATE TABLE IF NOT EXISTS sms (_id INTEGER PRIMARY KEY AUTOINCREMENT, thread_id INTEGER, "
            "address TEXT, person INTEGER, date INTEGER, date_sent INTEGER DEFAULT 0, protocol INTEGER, "
            "read INTEGER DEFAULT 0, status INTEGER DEFAULT -1, type INTEGER, reply_path_present INTEGER, "
            "subject TEXT, body TEXT, service_center TEXT, locked INTEGER DEFAULT 0, error_code INTEGER DEFAULT 0, "
            "seen INTEGER DEFAULT 0, report_date INTEGER, index_on_sim TEXT, priority INTEGER, category INTEGER, "
            "is_cdma_format INTEGER, date2 INTEGER, sim_slot INTEGER)",
            "CREATE TABLE IF NOT EXISTS threads (_id INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT UNIQUE, "
            "contact_id INTEGER)",
            "CREATE TRIGGER IF NOT EXISTS sms_thread AFTER INSERT ON sms "
            "WHEN new.thread_id IS NULL AND new.address IS NOT NULL BEGIN "
            "INSERT OR IGNORE INTO threads (address) VALUES (new.address); "
            "UPDATE sms SET thread_id = (SELECT _id FROM threads WHERE address = new.address) WHERE _id = new._id; "
            "END",
        },
        {
            {{}, "sms", "sms", {"sms"}, {}, {}},
            {{"#"}, "sms", "sms", {"sms"}, {"_id"}, {}},
            {{"threads"}, "threads", "threads", {"threads"}, {}, {}},
            {{"threads", "#"}, "threads", "threads", {"threads"}, {"_id"}, {}},
        },
        "mmssms",
    };
    return provider;
}

} // namespace zuza::content::detail
