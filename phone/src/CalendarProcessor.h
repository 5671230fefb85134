#pragma once
// Turns one row of the calendar provider's calendars into a Calendar object.
// The calendars service never writes calendars, so the other direction does
// nothing. Holds no state.
#include <boost/shared_ptr.hpp>

namespace zuza::content {
class ContentValues;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

namespace data_binding::calendar {
class Calendar;
}

class CalendarProcessor {
public:
    CalendarProcessor();
    virtual ~CalendarProcessor();

    // Fills the calendar from the cursor's current row (the flag has no
    // effect: a calendar is always read whole); false only for a null argument.
    bool updateEntity(boost::shared_ptr<zuza::storage::Cursor> cursor, bool metadataOnly,
                      boost::shared_ptr<data_binding::calendar::Calendar> calendar);
    void processEntity(boost::shared_ptr<data_binding::calendar::Calendar> calendar,
                       zuza::content::ContentValues& values);
};

} // namespace com_pavex_ruv
