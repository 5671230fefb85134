#include "services/CalendarsService.h"

#include "AsyncTransaction.h"
#include "CalEventProcessor.h"
#include "CalendarProcessor.h"
#include "PIMUtils.h"
#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/AccountInformation.h"
#include "data_binding/CalEvent.h"
#include "data_binding/Calendar.h"
#include "data_binding/SimpleRootObject.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/accounts/AccountManager.h>
#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <exception>
#include <memory>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::calendar::Attendee;
using data_binding::calendar::CalEvent;
using data_binding::calendar::Calendar;
using data_binding::calendar::Reminder;
using zuza::base::String;
using zuza::base::StringArray;
using zuza::content::CalendarEvents;
using zuza::content::CalendarInfos;
using zuza::content::CalendarReminders;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::storage::Cursor;
using Events = zuza::content::CalendarEvents::Events;
using Calendars = zuza::content::CalendarInfos::Calendars;

const zuza::net::Uri CalendarsService::ZELTO_VORLTRACKING =
    zuza::net::Uri::parse("content://com.android.calendar/vorl_tracking");

namespace {

using ServiceUtils::sendText;

const std::string kNs = orbilo::WebServiceNamespaceURN;
const char kCalendarAuthority[] = "com.android.calendar";
const char kNoEventInBody[] = "no event in body when call add events";

AbsoluteXmlName itemName()
{
    return AbsoluteXmlName(kNs, "item");
}

boost::shared_ptr<Cursor> owned(Cursor* cursor)
{
    return boost::shared_ptr<Cursor>(cursor);
}

// The events of a request's body; a body without any is answered here.
bool readEvents(WebServiceInputObjectStream& input, http::IHttpRequestChannel& request,
                http::IHttpResponseChannel& response, CalendarsService::EventList& events)
{
    input.readObjects(kNs, "PSEventsList", events);
    if (!events.empty())
        return true;
    sendText(request, response, 500, kNoEventInBody);
    request.cleanUpRequestBody();
    return false;
}

// One query component, so that an account's name cannot add parameters.
std::string encodeComponent(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// The events URI through which the account's sync adapter writes.
zuza::net::Uri eventSyncUri(const std::string& accountName, const std::string& accountType)
{
    return zuza::net::Uri::parse(String(CalendarEvents::CALENDAR_EVENTS_URI.toString().string() + "?"
                                        + CalendarInfos::CALLER_IS_SYNCADAPTER.string() + "=true&"
                                        + Calendars::ACCOUNT_NAME().string() + "=" + encodeComponent(accountName)
                                        + "&" + Calendars::ACCOUNT_TYPE().string() + "="
                                        + encodeComponent(accountType)));
}

// The values without one column (an update never writes the owner's own
// attendance status).
ContentValues withoutColumn(const ContentValues& values, const String& column)
{
    ContentValues kept;
    for (const auto& [name, value] : values.entries()) {
        if (name == column.string())
            continue;
        if (const auto* number = std::get_if<int64_t>(&value))
            kept.addValue(String(name), *number);
        else if (const auto* text = std::get_if<std::string>(&value))
            kept.addValue(String(name), String(*text));
        else
            kept.addNull(String(name));
    }
    return kept;
}

void sendEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                const CalendarsService::EventList& events)
{
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(kNs, "PSEventsList");
    for (const auto& event : events) {
        event->changeXmlName(itemName());
        out.SendObject(*event);
    }
    out.EndCollection();
    out.EndResponse();
}

} // namespace

CalendarsService::CalendarsService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<CalendarsService>(this, {
        {"getSyncAccountType", &CalendarsService::getSyncAccountType},
        {"getAllAccounts", &CalendarsService::getAllAccounts},
        {"getTracingInfo", &CalendarsService::getTracingInfo},
        {"addEvents", &CalendarsService::addEvents},
        {"addEventsAsync", &CalendarsService::addEventsAsync},
        {"getAllCalendars", &CalendarsService::getAllCalendars},
        {"getAllEvents", &CalendarsService::getAllEvents},
        {"getCurrentTime", &CalendarsService::getCurrentTime},
        {"removeEvents", &CalendarsService::removeEvents},
        {"updateEvents", &CalendarsService::updateEvents},
        {"updateEventsAsync", &CalendarsService::updateEventsAsync},
        {"getUUIDOfCurrentAsyncTransaction", &CalendarsService::getUUIDOfCurrentAsyncTransaction},
    });
    accountSelection = String(Calendars::ACCOUNT_NAME().string() + "=? AND " + Calendars::ACCOUNT_TYPE().string() + "=?");
    ownedAccountSelection =
        String(accountSelection.string() + " AND " + Calendars::OWNER_ACCOUNT().string() + " =?");
    calendarIdSelection = String(Events::CALENDAR_ID().string() + "=?");
    calendarInfos = boost::make_shared<CalendarInfos>(getContext().get());
    calendarEvents = boost::make_shared<CalendarEvents>(getContext().get());
    calendarReminders = boost::make_shared<CalendarReminders>(getContext().get());
    eventProcessor = boost::make_shared<CalEventProcessor>();
    calendarProcessor = boost::make_shared<CalendarProcessor>();
}

CalendarsService::~CalendarsService()
{
    waitForStopped();
}

AsyncTransaction<CalEvent>& CalendarsService::asyncTransaction()
{
    // One transaction for the whole class: add and update share it.
    static AsyncTransaction<CalEvent> transaction;
    return transaction;
}

// ---- reads -------------------------------------------------------------

void CalendarsService::getSyncAccountType(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    data_binding::SimpleRootObject<std::string> type(AbsoluteXmlName("", "calendarSyncAccountType"));
    type.setValue("com.zelto.vorl");
    WebServiceResultObjectStream::sendObject(request, response, type);
}

void CalendarsService::getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    const zuza::accounts::AccountManager manager(getContext().get());
    const String authority(kCalendarAuthority);
    const zuza::content::SyncAdapterTypeArray adapters = zuza::core::ContentResolver::getSyncAdapterTypes();

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(kNs, "CalcendarAccountsInfo");
    bool sending = true;
    for (const auto& adapter : adapters) {
        if (!sending)
            break;
        RUV_LOG(3, "syncAdapterTypeArr, authrity:%s Type=%s", adapter.authority().string().c_str(),
                adapter.accountType().string().c_str());
        if (!(adapter.authority() == authority))
            continue;
        for (const auto& account : manager.getAccountsByType(adapter.accountType())) {
            if (zuza::core::ContentResolver::getIsSyncable(account, authority) == 0)
                continue;
            data_binding::AccountInformation item;
            item.setAccountName(account.name().string());
            item.setAccountType(account.type().string());
            item.changeXmlName(itemName());
            if (!out.SendObject(item)) {
                RUV_LOG(4, "Failed to send the account information to the client => break the process");
                sending = false;
                break;
            }
        }
    }
    out.EndCollection();
    out.EndResponse();
}

void CalendarsService::getTracingInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getTracingInfo enter");
    request.cleanUpRequestBody();
    RUV_LOG(3, "get vorlTracking records");
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    StringArray projection(std::vector<String>{"_id", "_add", "_modify", "_delete"});
    const String selection("(_delete != 0 AND _delete IS NOT NULL)  OR (_add != 0 AND _add IS NOT NULL)  OR "
                           "(_modify != 0 AND _modify IS NOT NULL)");
    std::string text;
    const boost::shared_ptr<Cursor> cursor =
        resolver ? owned(resolver->queryN(ZELTO_VORLTRACKING, &projection, &selection, nullptr, nullptr)) : nullptr;
    if (cursor) {
        RUV_LOG(3, "get ZELTO_VORLTRACKING Count:%d", cursor->getCount());
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            for (int column = 0; column < 4; ++column)
                text += std::to_string(cursor->getLong(column)) + (column < 3 ? "," : "\n");
        }
        cursor->close();
    }
    sendText(request, response, 200, text);
    RUV_LOG(3, "getTracingInfo Leave");
}

void CalendarsService::getAllCalendars(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    std::string accountName;
    std::string accountType;
    bool ownedOnly = true;
    WebServiceInputObjectStream input(request);
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    input.getParameter("ownedOnly", ownedOnly);
    RUV_LOG(3, "accountName %s", accountName.c_str());
    RUV_LOG(3, "accountType %s", accountType.c_str());
    request.cleanUpRequestBody();
    if (!calendarInfos) {
        sendText(request, response, 500, "out of memory");
        return;
    }
    try {
        const String* selection = nullptr;
        StringArray arguments;
        if (!accountName.empty() && !accountType.empty()) {
            if (ownedOnly) {
                selection = &ownedAccountSelection;
                arguments = StringArray(std::vector<String>{accountName, accountType, accountName});
            } else {
                selection = &accountSelection;
                arguments = StringArray(std::vector<String>{accountName, accountType});
            }
        }
        const boost::shared_ptr<Cursor> cursor = owned(calendarInfos->getN(
            CalendarInfos::CALENDARS_URI, nullptr, selection, selection ? &arguments : nullptr, nullptr));
        if (!cursor) {
            sendText(request, response, 500, "CalendarInfos get calendar failed");
            return;
        }
        RUV_LOG(3, "Calendar count %d", cursor->getCount());
        std::vector<boost::shared_ptr<Calendar>> calendars;
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            calendars.push_back(createCalendar(cursor));
            RUV_LOG(3, "pCalendar.get() != NULL");
        }
        cursor->close();

        WebServiceResultObjectStream out(request, response);
        http::responsehead head(200);
        out.BeginResponse(head);
        out.BeginCollection(kNs, "PSCalcendarsList");
        for (const auto& calendar : calendars) {
            calendar->changeXmlName(itemName());
            out.SendObject(*calendar);
        }
        out.EndCollection();
        out.EndResponse();
    } catch (const std::exception& error) {
        RUV_LOG(5, "%s", error.what());
        sendText(request, response, 500, "Fail to get all calender");
        request.cleanUpRequestBody();
    }
}

boost::shared_ptr<Calendar> CalendarsService::createCalendar(boost::shared_ptr<Cursor> cursor)
{
    auto calendar = boost::make_shared<Calendar>();
    calendarProcessor->updateEntity(cursor, false, calendar);
    return calendar;
}

void CalendarsService::getAllEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    long long calendarId = 0;
    bool metadataOnly = true;
    WebServiceInputObjectStream input(request);
    input.getParameter("calendarID", calendarId);
    input.getParameter("metadataOnly", metadataOnly);
    request.cleanUpRequestBody();

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(kNs, "PSEventsList");
    std::string text;
    getAllEventsImpl(calendarId, metadataOnly, text, out);
    out.EndCollection();
    out.EndResponse();
}

void CalendarsService::getAllEventsImpl(long long calendarId, bool metadataOnly, std::string& text,
                                        WebServiceResultObjectStream& out)
{
    queryEvents(calendarId, text, metadataOnly, out);
}

// Three queries, each sorted by event id, joined in one pass: the attendee
// and reminder cursors only ever move forward.
void CalendarsService::queryEvents(long long calendarId, const std::string&, bool metadataOnly,
                                   WebServiceResultObjectStream& out)
{
    using Attendees = CalendarEvents::Attendees;
    using Reminders = CalendarReminders::Reminders;
    const String eventOrder(Events::_ID().string() + " ASC");
    const String attendeeOrder(Attendees::EVENT_ID().string() + " ASC");
    const String reminderOrder(Reminders::EVENT_ID().string() + " ASC");
    StringArray arguments(std::vector<String>{String(std::to_string(calendarId))});
    // Only the attendees and reminders of this calendar's events: the merge
    // below skips every other row anyway, and a large calendar beside a
    // small one must not make the small one slow.
    const String ofCalendarEvents("event_id IN (SELECT _id FROM Events WHERE " + calendarIdSelection.string() + ")");
    const boost::shared_ptr<Cursor> events = owned(calendarEvents->getN(
        CalendarEvents::CALENDAR_EVENTS_URI, nullptr, &calendarIdSelection, &arguments, &eventOrder));
    const boost::shared_ptr<Cursor> attendees = owned(calendarEvents->getN(
        CalendarEvents::CALENDAR_ATTENDEES_URI, nullptr, &ofCalendarEvents, &arguments, &attendeeOrder));
    const boost::shared_ptr<Cursor> reminders = owned(calendarReminders->getN(
        CalendarReminders::CALENDAR_REMINDERS_URI, nullptr, &ofCalendarEvents, &arguments, &reminderOrder));
    if (events) {
        bool attendeesCurrent = attendees && attendees->moveToFirst();
        bool remindersCurrent = reminders && reminders->moveToFirst();
        const int attendeeEventColumn = attendees ? attendees->getColumnIndex(Attendees::EVENT_ID()) : -1;
        const int reminderEventColumn = reminders ? reminders->getColumnIndex(Reminders::EVENT_ID()) : -1;
        // Takes the rows of one event from a cursor standing at or before them.
        auto collect = [](const boost::shared_ptr<Cursor>& cursor, bool& current, int eventColumn, long long id,
                          auto makeItem) {
            if (eventColumn < 0)
                return;
            while (current) {
                const long long rowEvent = static_cast<long long>(cursor->getLong(eventColumn));
                if (rowEvent > id)
                    break;
                if (rowEvent == id)
                    makeItem();
                current = cursor->moveToNext();
            }
        };
        for (bool row = events->moveToFirst(); row; row = events->moveToNext()) {
            auto event = boost::make_shared<CalEvent>();
            if (!eventProcessor->updateEntity(events, metadataOnly, event))
                continue;
            long long id = 0;
            if (event->getID(id)) {
                std::vector<boost::shared_ptr<Attendee>> eventAttendees;
                collect(attendees, attendeesCurrent, attendeeEventColumn, id, [&] {
                    auto attendee = boost::make_shared<Attendee>();
                    eventProcessor->updateAttendeeEntity(attendees, attendee);
                    eventAttendees.push_back(attendee);
                });
                event->setAttendees(eventAttendees);
                std::vector<boost::shared_ptr<Reminder>> eventReminders;
                collect(reminders, remindersCurrent, reminderEventColumn, id, [&] {
                    auto reminder = boost::make_shared<Reminder>();
                    eventProcessor->updateReminderEntity(reminders, reminder);
                    eventReminders.push_back(reminder);
                });
                event->setReminders(eventReminders);
            }
            event->changeXmlName(itemName());
            out.SendObject(*event);
        }
        events->close();
    }
    if (attendees)
        attendees->close();
    if (reminders)
        reminders->close();
}

void CalendarsService::getCurrentTime(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    data_binding::SimpleRootObject<std::string> now(AbsoluteXmlName("", "PSCurrentTime"));
    now.setValue(PIMUtils::getCurrentTime());
    WebServiceResultObjectStream::sendObject(request, response, now);
}

// ---- writes ------------------------------------------------------------

std::string CalendarsService::createWhereIn(const String& column, const std::vector<long long>& ids)
{
    std::string text;
    for (const long long id : ids) {
        text += text.empty() ? column.string() + " IN (" : ",";
        text += std::to_string(id);
    }
    if (!text.empty())
        text += ")";
    return text;
}

void CalendarsService::readBack(const std::string& idSelection, EventList& out)
{
    const String selection(idSelection);
    const boost::shared_ptr<Cursor> cursor =
        owned(calendarEvents->getN(CalendarEvents::CALENDAR_EVENTS_URI, nullptr, &selection, nullptr, nullptr));
    if (!cursor)
        return;
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        auto event = boost::make_shared<CalEvent>();
        if (eventProcessor->updateEntity(cursor, false, event))
            out.push_back(event);
    }
    cursor->close();
}

void CalendarsService::addEventsImpl(EventList& events, EventList& added, http::IHttpResponseChannel* response)
{
    std::vector<long long> ids;
    ContentValues values;
    for (const auto& event : events) {
        // Each event is written as the sync adapter of its own account: a
        // request may carry events of several accounts.
        std::string accountType;
        std::string accountName;
        event->getAccountType(accountType);
        event->getAccountName(accountName);
        zuza::net::Uri uri = CalendarEvents::CALENDAR_EVENTS_URI;
        if (!accountType.empty()) {
            uri = eventSyncUri(accountName, accountType);
            RUV_LOG(3, "eventSyncUri %s", uri.toString().string().c_str());
        }
        values.clear();
        eventProcessor->processEntity(event, values);
        const long long id = static_cast<long long>(ContentUris::parseId(calendarEvents->add(uri, values)));
        event->setID(id);
        ids.push_back(id);
        if (response)
            response->writeResponseHead(http::responsehead(100));
    }
    if (!ids.empty())
        readBack(createWhereIn(Events::_ID(), ids), added);
}

bool CalendarsService::updateEventsImpl(EventList& events, EventList& updated)
{
    if (events.empty())
        return false;
    std::string accountType;
    std::string accountName;
    events.front()->getAccountType(accountType);
    events.front()->getAccountName(accountName);
    const zuza::net::Uri uri = eventSyncUri(accountName, accountType);
    const String selection(Events::_ID().string() + "=?");
    std::vector<long long> ids;
    ContentValues values;
    for (const auto& event : events) {
        long long id = -1;
        event->getID(id);
        StringArray arguments(std::vector<String>{String(std::to_string(id))});
        values.clear();
        eventProcessor->processEntity(event, values);
        calendarEvents->set(uri, withoutColumn(values, Events::SELF_ATTENDEE_STATUS()), &selection, &arguments);
        ids.push_back(id);
    }
    readBack(createWhereIn(Events::_ID(), ids), updated);
    return true;
}

int CalendarsService::removeEntitiesImpl(std::string&, std::string&, std::vector<long long>& ids,
                                         bool removePhysically)
{
    const String selection(createWhereIn(Events::_ID(), ids));
    if (selection.string().empty())
        return 0;
    if (removePhysically)
        return calendarEvents->remove(CalendarEvents::CALENDAR_EVENTS_URI, &selection, nullptr);
    // Marked only: the platform's sync adapter removes them later.
    ContentValues deleted;
    deleted.addValue(Events::DELETED(), 1);
    return calendarEvents->set(CalendarEvents::CALENDAR_EVENTS_URI, deleted, &selection, nullptr);
}

void CalendarsService::clearRemindersAndAttendees(std::vector<long long>& ids)
{
    RUV_LOG(3, "clearRemindersAndAttendees Enter");
    const String attendeeSelection(createWhereIn(CalendarEvents::Attendees::EVENT_ID(), ids));
    const String reminderSelection(createWhereIn(CalendarReminders::Reminders::EVENT_ID(), ids));
    RUV_LOG(3, "strWhereEvent %s", attendeeSelection.string().c_str());
    RUV_LOG(3, "strWhereReminders %s", reminderSelection.string().c_str());
    if (!ids.empty()) {
        calendarEvents->remove(CalendarEvents::CALENDAR_ATTENDEES_URI, &attendeeSelection, nullptr);
        calendarReminders->remove(CalendarReminders::CALENDAR_REMINDERS_URI, &reminderSelection, nullptr);
    }
    RUV_LOG(3, "clearRemindersAndAttendees Leave");
}

void CalendarsService::addRemindersAndAttendees(EventList& events)
{
    RUV_LOG(3, "addRemindersAndAttendees");
    ContentValues values;
    for (const auto& event : events) {
        long long id = -1;
        event->getID(id);
        std::vector<boost::shared_ptr<Attendee>> attendees;
        event->getAttendees(attendees);
        for (const auto& attendee : attendees) {
            values.clear();
            eventProcessor->processAttendee(attendee, id, values);
            calendarEvents->add(CalendarEvents::CALENDAR_ATTENDEES_URI, values);
        }
        std::vector<boost::shared_ptr<Reminder>> reminders;
        event->getReminders(reminders);
        RUV_LOG(3, "CalendarReminders, size=%d", static_cast<int>(reminders.size()));
        for (const auto& reminder : reminders) {
            values.clear();
            eventProcessor->processReminder(reminder, id, values);
            calendarReminders->add(CalendarReminders::CALENDAR_REMINDERS_URI, values);
        }
    }
}

void CalendarsService::updateWithAttendeesAndReminders(EventList& events, EventList& updated)
{
    updateEventsImpl(events, updated);
    // Only events that still exist lose their old attendees and reminders.
    std::vector<long long> ids;
    for (const auto& event : updated) {
        long long id = 0;
        if (event && event->getID(id))
            ids.push_back(id);
    }
    clearRemindersAndAttendees(ids);
    addRemindersAndAttendees(events);
}

void CalendarsService::addEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "AddEvents Enter");
    EventList events;
    WebServiceInputObjectStream input(request);
    if (!readEvents(input, request, response, events))
        return;
    request.cleanUpRequestBody();
    EventList added;
    try {
        addEventsImpl(events, added, &response);
    } catch (const std::exception& error) {
        RUV_LOG(5, "%s", error.what());
        sendText(request, response, 500, "Fail to add events");
        request.cleanUpRequestBody();
        return;
    }
    addRemindersAndAttendees(events);
    sendEvents(request, response, added);
    RUV_LOG(3, "AddEvents Leave");
}

void CalendarsService::updateEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateEvents Enter");
    EventList events;
    WebServiceInputObjectStream input(request);
    if (!readEvents(input, request, response, events))
        return;
    request.cleanUpRequestBody();
    EventList updated;
    updateWithAttendeesAndReminders(events, updated);
    sendEvents(request, response, updated);
    RUV_LOG(3, "updateEvents Leave");
}

void CalendarsService::removeEvents(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    std::string accountName;
    std::string accountType;
    bool removePhysically = false;
    WebServiceInputObjectStream input(request);
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    input.getParameter("removePhysically", removePhysically);
    std::vector<boost::shared_ptr<data_binding::PSLongIDs>> lists;
    input.readObjects("", "", lists);
    if (lists.empty()) {
        RUV_LOG(5, "Invalid body for remove events");
        sendText(request, response, 400, "invalid body for remove events");
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    std::vector<boost::shared_ptr<data_binding::SimpleRootObject<long long>>> items;
    lists.front()->getIDs(items);
    std::vector<long long> ids;
    for (const auto& item : items) {
        long long id = 0;
        if (item && item->getValue(id))
            ids.push_back(id);
    }
    const int count = removeEntitiesImpl(accountName, accountType, ids, removePhysically);
    clearRemindersAndAttendees(ids);
    data_binding::SimpleRootObject<int> removed(AbsoluteXmlName("", "countOfRemovedEvents"));
    removed.setValue(count);
    WebServiceResultObjectStream::sendObject(request, response, removed);
}

// ---- asynchronous transactions -----------------------------------------

void CalendarsService::addEventsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "addEventsAsync Enter+");
    queueBatch(request, response, kAddTransaction);
}

void CalendarsService::updateEventsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    queueBatch(request, response, kUpdateTransaction);
}

void CalendarsService::queueBatch(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                                  TransactionKind kind)
{
    EventList events;
    WebServiceInputObjectStream input(request);
    if (!readEvents(input, request, response, events))
        return;
    std::string uuid;
    bool lastBatch = false;
    input.getParameter("transactionUUID", uuid);
    input.getParameter("lastBatch", lastBatch);
    request.cleanUpRequestBody();
    if (uuid.empty()) {
        const char* text = kind == kAddTransaction ? "fail to add calendar events async, transactionUUID is empty"
                                                   : "fail to update calendar events async, transactionUUID is empty";
        RUV_LOG(5, "%s", text);
        sendText(request, response, 500, text);
        return;
    }
    RUV_LOG(3, "transactionUUID:%s", uuid.c_str());
    RUV_LOG(3, "lastBatch:%s", lastBatch ? "true" : "false");
    const boost::function<void()> task =
        kind == kAddTransaction ? boost::function<void()>(boost::bind(&CalendarsService::processAddEventsAsync, this, uuid))
                                : boost::function<void()>(boost::bind(&CalendarsService::processUpdateEventsAsync, this, uuid));
    sendAsyncBatchReply(request, response, processNewAsyncTask(events, uuid, kind, task, lastBatch), "events");
}

AsyncBatchResult CalendarsService::processNewAsyncTask(EventList& events, const std::string& uuid,
                                                       TransactionKind kind, const boost::function<void()>& task,
                                                       bool lastBatch)
{
    return asyncTransaction().processNewAsyncTask(events, uuid, kind, task, lastBatch);
}

void CalendarsService::processAddEventsAsync(const std::string& uuid)
{
    asyncTransaction().runWorker(
        uuid,
        [this](EventList& batch) {
            EventList added;
            try {
                addEventsImpl(batch, added, nullptr);
            } catch (const std::exception& error) {
                RUV_LOG(3, "fail to add events impl");
                RUV_LOG(5, "%s", error.what());
                return;
            }
            addRemindersAndAttendees(batch);
        },
        "No more added events => break");
    RUV_LOG(3, "processAddEventsAsync Leave");
}

void CalendarsService::processUpdateEventsAsync(const std::string& uuid)
{
    RUV_LOG(3, "processUpdateEventsAsync enter+");
    asyncTransaction().runWorker(
        uuid,
        [this](EventList& batch) {
            EventList updated;
            updateWithAttendeesAndReminders(batch, updated);
        },
        "No more events for update => break");
    RUV_LOG(3, "processUpdateEventsAsync Leave+");
}

void CalendarsService::getUUIDOfCurrentAsyncTransaction(http::IHttpRequestChannel& request,
                                                        http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    sendText(request, response, 200, asyncTransaction().getCurrentUUID());
}

void CalendarsService::waitForStopped()
{
    asyncTransaction().waitForStopped();
}

} // namespace com_pavex_ruv
