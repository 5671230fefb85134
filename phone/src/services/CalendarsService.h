#pragma once
// The phone's calendars and calendar events for the desktop: the calendar
// and event listings, the change-tracking rows, the accounts that can hold
// synchronised calendars, synchronous adds, updates and removals of events
// with their attendees and reminders, and asynchronous add and update
// transactions (batches queued under a UUID of the desktop's choosing and
// written by one worker thread per transaction).
#include "RuvServiceBase.h"

#include <zuza/base/String.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace zuza::content {
class CalendarEvents;
class CalendarInfos;
class CalendarReminders;
} // namespace zuza::content
namespace zuza::net {
class Uri;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

class CalEventProcessor;
class CalendarProcessor;
class WebServiceResultObjectStream;
template <class Item>
class AsyncTransaction;
enum class AsyncBatchResult;

namespace data_binding::calendar {
class CalEvent;
class Calendar;
} // namespace data_binding::calendar

class CalendarsService : public RuvServiceBase {
public:
    using EventPtr = boost::shared_ptr<data_binding::calendar::CalEvent>;
    using EventList = std::vector<EventPtr>;

    explicit CalendarsService(const boost::shared_ptr<zuza::core::Context>& context);
    // Waits for a running transaction's worker, which works on this object.
    ~CalendarsService() override;

    void startService() override {}
    void stopService() override {}
    // Waits until a running asynchronous transaction has ended.
    void waitForStopped() override;

    // The calendar change-tracking table.
    static const zuza::net::Uri ZELTO_VORLTRACKING;

    // The selection text "<column> IN (<ids joined by ','>)"; empty for no id.
    static std::string createWhereIn(const zuza::base::String& column, const std::vector<long long>& ids);

private:
    // The kinds of asynchronous transaction; a batch must be of its
    // transaction's kind.
    enum TransactionKind { kAddTransaction = 1, kUpdateTransaction = 2 };

    void getSyncAccountType(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getTracingInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addEventsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllCalendars(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getCurrentTime(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void removeEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateEventsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getUUIDOfCurrentAsyncTransaction(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    boost::shared_ptr<data_binding::calendar::Calendar> createCalendar(boost::shared_ptr<zuza::storage::Cursor> cursor);
    void getAllEventsImpl(long long calendarId, bool metadataOnly, std::string& text,
                          WebServiceResultObjectStream& out);
    void queryEvents(long long calendarId, const std::string& text, bool metadataOnly,
                     WebServiceResultObjectStream& out);

    void addEventsImpl(EventList& events, EventList& added, http::IHttpResponseChannel* response);
    bool updateEventsImpl(EventList& events, EventList& updated);
    int removeEntitiesImpl(std::string& accountName, std::string& accountType, std::vector<long long>& ids,
                           bool removePhysically);
    void clearRemindersAndAttendees(std::vector<long long>& ids);
    void addRemindersAndAttendees(EventList& events);
    // Reads the rows of the ids back, each into a new event (all columns).
    void readBack(const std::string& idSelection, EventList& out);
    // The update step shared by the synchronous and the asynchronous update.
    void updateWithAttendeesAndReminders(EventList& events, EventList& updated);

    // The asynchronous transactions.
    void queueBatch(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, TransactionKind kind);
    AsyncBatchResult processNewAsyncTask(EventList& events, const std::string& uuid, TransactionKind kind,
                                         const boost::function<void()>& task, bool lastBatch);
    void processAddEventsAsync(const std::string& uuid);
    void processUpdateEventsAsync(const std::string& uuid);
    static AsyncTransaction<data_binding::calendar::CalEvent>& asyncTransaction();

    boost::shared_ptr<zuza::content::CalendarInfos> calendarInfos;
    boost::shared_ptr<zuza::content::CalendarEvents> calendarEvents;
    boost::shared_ptr<zuza::content::CalendarReminders> calendarReminders;
    boost::shared_ptr<CalEventProcessor> eventProcessor;
    boost::shared_ptr<CalendarProcessor> calendarProcessor;
    zuza::base::String accountSelection;
    zuza::base::String ownedAccountSelection;
    zuza::base::String calendarIdSelection;
};

} // namespace com_pavex_ruv
