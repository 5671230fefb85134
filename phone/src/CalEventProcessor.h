#pragma once
// Maps between the calendar provider's rows of events, attendees and
// reminders and the web-service objects, both ways: an object to the column
// values of an insert or update, a cursor's current row to an object
// (completely, or only the metadata columns). Holds no state but its
// metadata set, so one processor serves every thread.
#include <zuza/base/String.h>

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace zuza::content {
class ContentValues;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

namespace data_binding::calendar {
class Attendee;
class CalEvent;
class Reminder;
} // namespace data_binding::calendar

class CalEventProcessor {
public:
    CalEventProcessor();
    virtual ~CalEventProcessor();

    // True for the columns a metadata-only listing reads.
    bool isMetadata(zuza::base::String column) const;

    // Adds the event's columns that have a value (never its id).
    void processEntity(boost::shared_ptr<data_binding::calendar::CalEvent> event,
                       zuza::content::ContentValues& values);
    // Fills the event from the cursor's current row; false only for a null
    // argument. A column the row set lacks leaves its child as it was.
    bool updateEntity(boost::shared_ptr<zuza::storage::Cursor> cursor, bool metadataOnly,
                      boost::shared_ptr<data_binding::calendar::CalEvent> event);
    bool updateAttendeeEntity(boost::shared_ptr<zuza::storage::Cursor> cursor,
                              boost::shared_ptr<data_binding::calendar::Attendee> attendee);
    bool updateReminderEntity(boost::shared_ptr<zuza::storage::Cursor> cursor,
                              boost::shared_ptr<data_binding::calendar::Reminder> reminder);
    // An event id of -1 stands for an event without id: no event id is written.
    void processAttendee(boost::shared_ptr<data_binding::calendar::Attendee> attendee, long long eventId,
                         zuza::content::ContentValues& values);
    void processReminder(boost::shared_ptr<data_binding::calendar::Reminder> reminder, long long eventId,
                         zuza::content::ContentValues& values);

private:
    std::set<std::string> metadataColumns;
};

} // namespace com_pavex_ruv
