// A user's contacts and calendars, as other programs wrote them, kept in
// step with the phone through the live window: the cards (vCard 2.1 from
// an old phone, 3.0 by python3-vobject, 4.0 with tel: and data: URIs, a
// group) and two calendars by python3-icalendar lie in the demo's address
// book and calendar folders before its first start; the user turns both on
// in the Sync settings pages and presses Sync; the phone's contacts and
// calendar providers hold them field by field; a change made on the phone
// as its applications make it comes back on the next Sync into the lines it
// changed, every other line and file byte for byte, every file still read
// by vobject (validate=True) and icalendar. On the way, the Sync settings'
// Storage list names the storage in use.
#include "JourneySupport.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QStandardPaths>
#include <QTimeZone>

#include <cstdio>

using namespace journey;

namespace {

// The cards and calendars, written as their programs write them, into the
// address book and calendar folders named: a 3.0 card by vobject, an old
// phone's 2.1 export (quoted-printable, soft line breaks), a 4.0 card with
// tel: and data: URIs and preferences, a 4.0 group; a Home calendar with a
// zone of its own, a weekly series with two alarms, an attendee, an
// organizer, categories and an X- property, and an event without an alarm;
// a Work calendar beside it. The series starts on the day given.
const char* const kOtherWriters = R"PY(
import os, sys
from datetime import datetime, timedelta
import icalendar, pytz, vobject
book, calendars, year, month, day = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
os.makedirs(book, exist_ok=True)
os.makedirs(calendars, exist_ok=True)
c = vobject.vCard()
c.add('uid').value = 'ann-vobject'
c.add('n').value = vobject.vcard.Name(family='Lee', given='Ann', prefix='Dr.')
c.add('fn').value = 'Dr. Ann Lee'
c.add('nickname').value = 'Annie'
t = c.add('tel'); t.value = '+1 555 0100'; t.type_paramlist = ['WORK', 'CELL']
t = c.add('tel'); t.value = '+1 555 0101'; t.type_paramlist = ['HOME', 'pref']
a = c.add('adr'); a.type_param = 'WORK'
a.value = vobject.vcard.Address(box='PO Box 7', extended='Suite 3', street='1 Main St', city='Town', region='CA',
                                code='90000', country='US')
c.add('note').value = 'written by vobject'
c.add('x-custom').value = 'kept'
open(os.path.join(book, 'vobject.vcf'), 'w', newline='').write(c.serialize())
cards = {
    'old-phone.vcf': 'BEGIN:VCARD\r\nVERSION:2.1\r\n'
        'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\r\n'
        'FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\r\n'
        'ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=8C=97=E4=BA=AC=E5=85=AC=E5=8F=B8\r\n'
        'TEL;WORK;VOICE:+86 10 1234 5678\r\n'
        'TEL;WORK;CELL;PREF:+86 138 0000 0000\r\n'
        'NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=AC=AC=E4=B8=80=E8=A1=8C, a long line =\r\n'
        'that an old phone wrapped with soft line breaks\r\n'
        'END:VCARD\r\n',
    'four.vcf': 'BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n'
        'FN:Bo Kim\r\nN:Kim;Bo;;;\r\n'
        'TEL;VALUE=uri;TYPE="cell,voice":tel:+1-555-0100\r\n'
        'TEL;VALUE=uri;TYPE=home;PREF=1:tel:+1-555-0199\r\n'
        'ANNIVERSARY:20090808\r\nPHOTO:data:image/png;base64,iVBORw0KGgo=\r\nEND:VCARD\r\n',
    'family.vcf': 'BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nUID:family-group\r\nFN:Family\r\n'
        'MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nEND:VCARD\r\n',
}
for name, text in cards.items():
    open(os.path.join(book, name), 'w', newline='').write(text)
berlin = pytz.timezone('Europe/Berlin')
first = datetime(year, month, day)
def calendar(name):
    cal = icalendar.Calendar()
    cal.add('prodid', '-//Other program//EN')
    cal.add('version', '2.0')
    cal.add('x-wr-calname', name)
    return cal
def event(uid, summary, start, end):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('summary', summary)
    e.add('dtstart', start)
    e.add('dtend', end)
    e.add('dtstamp', datetime(year, 1, 1, 8, 0, tzinfo=pytz.utc))
    return e
home = calendar('Home')
tz = icalendar.Timezone()
tz.add('tzid', 'Europe/Berlin')
for kind, start, bymonth, fro, to in ((icalendar.TimezoneStandard, datetime(1970, 10, 25, 3), 10, 2, 1),
                                      (icalendar.TimezoneDaylight, datetime(1970, 3, 29, 2), 3, 1, 2)):
    part = kind()
    part.add('dtstart', start)
    part.add('rrule', {'freq': 'yearly', 'bymonth': bymonth, 'byday': '-1su'})
    part.add('tzoffsetfrom', timedelta(hours=fro))
    part.add('tzoffsetto', timedelta(hours=to))
    tz.add_component(part)
home.add_component(tz)
team = event('team@example.org', 'Team meeting', berlin.localize(first.replace(hour=9, minute=30)),
             berlin.localize(first.replace(hour=10, minute=30)))
team.add('rrule', {'freq': 'weekly', 'count': 3})
team.add('location', 'Room 1')
team.add('attendee', 'mailto:bob@example.org',
         parameters={'CN': 'Bob', 'PARTSTAT': 'ACCEPTED', 'ROLE': 'REQ-PARTICIPANT'})
team.add('organizer', 'mailto:alice@example.org', parameters={'CN': 'Alice'})
team.add('categories', ['Work', 'Project'])
team.add('x-custom', 'kept')
for action, before in (('DISPLAY', timedelta(minutes=15)), ('AUDIO', timedelta(hours=1))):
    alarm = icalendar.Alarm()
    alarm.add('action', action)
    if action == 'DISPLAY':
        alarm.add('description', 'Team meeting')
    alarm.add('trigger', -before)
    team.add_component(alarm)
home.add_component(team)
dentist = first + timedelta(days=2)
home.add_component(event('dentist@example.org', 'Dentist', pytz.utc.localize(dentist.replace(hour=14)),
                         pytz.utc.localize(dentist.replace(hour=15))))
review = first + timedelta(days=3)
work = calendar('Work')
work.add_component(event('review@example.org', 'Review', pytz.utc.localize(review.replace(hour=9)),
                         pytz.utc.localize(review.replace(hour=10))))
for name, cal in (('home.ics', home), ('work.ics', work)):
    open(os.path.join(calendars, name), 'wb').write(cal.to_ical())
)PY";

// The phone's contacts and calendar providers as they stand, read without
// writing: a line per contact (its family name, then its data rows sorted,
// "*" after the primary one) and per event (title, location, start and end
// in milliseconds, zone, rule, alarm flag, organizer, reminders' minutes,
// attendees).
const char* const kPhoneRows = R"PY(
import sqlite3
root = sys.argv[1] + '/data/databases/'
db = sqlite3.connect('file:' + root + 'com.android.contacts/contacts2.db?mode=ro', uri=True)
groups = dict(db.execute('SELECT _id, title FROM groups'))
kinds = {'name': ('name', 'data2', 'data3', 'data4'), 'nickname': ('nickname', 'data1'), 'note': ('note', 'data1'),
         'organization': ('org', 'data1'), 'phone_v2': ('tel', 'data2', 'data1'), 'email_v2': ('email', 'data2', 'data1'),
         'postal-address_v2': ('adr', 'data2', 'data4', 'data5', 'data6', 'data7', 'data8', 'data9', 'data10'),
         'contact_event': ('date', 'data2', 'data1'), 'photo': ('photo', 'hex(data15)'),
         'group_membership': ('group', 'data1')}
contacts = []
for (contact,) in db.execute('SELECT _id FROM raw_contacts WHERE deleted = 0'):
    rows, family = [], '?'
    for kind, (word, *columns) in kinds.items():
        query = 'SELECT is_primary, %s FROM data WHERE raw_contact_id = ? AND mimetype = ?' % ', '.join(columns)
        for primary, *values in db.execute(query, (contact, 'vnd.android.cursor.item/' + kind)):
            if word == 'name':
                family = values[1]
            if word == 'group':
                values = [groups.get(values[0])]
            rows.append(word + '=' + '|'.join('' if v is None else str(v) for v in values) + ('*' if primary else ''))
    contacts.append(family + ' ' + ' '.join(sorted(rows)))
print('\n'.join(sorted(contacts)))
db = sqlite3.connect('file:' + root + 'com.android.calendar/calendar.db?mode=ro', uri=True)
events = []
for event, *values in db.execute('SELECT _id, title, eventLocation, dtstart, dtend, eventTimezone, rrule, hasAlarm, '
                                 'organizer FROM Events WHERE deleted = 0'):
    minutes = sorted(m for (m,) in db.execute('SELECT minutes FROM Reminders WHERE event_id = ?', (event,)))
    people = sorted('%s <%s> %s' % row for row in
                    db.execute('SELECT attendeeName, attendeeEmail, attendeeStatus FROM Attendees WHERE event_id = ?',
                               (event,)))
    events.append('|'.join('' if v is None else str(v) for v in values) + '|' + ','.join(map(str, minutes)) + '|'
                  + ','.join(people))
print('\n'.join(sorted(events)))
)PY";

// Ann's note and work mobile number, and the team meeting's title and
// location, changed on the phone as its applications change them: through
// the phone's own services, which write its providers (the contacts
// provider stamps the change), each record read, changed and written back
// whole.
const char* const kPhoneEdits = R"PY(
import http.client, re, socket, sqlite3
name, root = sys.argv[1], sys.argv[2]
class Phone(http.client.HTTPConnection):
    def __init__(self):
        super().__init__('phone', timeout=120)
    def connect(self):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.settimeout(120)
        self.sock.connect('\0' + name)
def call(path, body=None):
    phone = Phone()
    phone.request('POST' if body else 'GET', path, body=body and body.encode(), headers={'Content-Type': 'text/xml'})
    reply = phone.getresponse()
    data = reply.read().decode()
    if reply.status != 200:
        sys.exit('%s: %d %s' % (path, reply.status, data))
    return data
def changed(text, old, new):
    if text.count(old) != 1:
        sys.exit('not once in the record: ' + old)
    return text.replace(old, new)
namespaces = 'xmlns="urn:pavex:ruv:webservices" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
db = sqlite3.connect('file:%s/data/databases/com.android.contacts/contacts2.db?mode=ro' % root, uri=True)
(ann,), = db.execute("SELECT raw_contact_id FROM data WHERE mimetype = 'vnd.android.cursor.item/name' AND data3 = 'Lee'")
db.close()
contact = call('/ContactsService/getRawContact?contactId=%d&bIncludingMetadata=true' % ann)
contact = contact[contact.index('?>') + 2:]
contact = changed(contact, '<sNote>written by vobject</sNote>', '<sNote>changed on the phone</sNote>')
contact = changed(contact, '<sNumber>+1 555 0100</sNumber>', '<sNumber>+1 555 0177</sNumber>')
call('/ContactsService/updateRawContactsEx?fullUpdate=true', '<rawContacts %s>%s</rawContacts>' % (namespaces, contact))
db = sqlite3.connect('file:%s/data/databases/com.android.calendar/calendar.db?mode=ro' % root, uri=True)
(team, calendar), = db.execute("SELECT _id, calendar_id FROM Events WHERE title = 'Team meeting'")
db.close()
events = call('/CalendarsService/getAllEvents?calendarID=%d&metadataOnly=false' % calendar)
event, = [e for e in re.findall(r'<item xsi:type="PSCalEvent">.*?</item>', events) if '<_ID>%d</_ID>' % team in e]
event = changed(event, '<sTitle>Team meeting</sTitle>', '<sTitle>Team meeting, moved</sTitle>')
event = changed(event, '<sLocation>Room 1</sLocation>', '<sLocation>Room 2</sLocation>')
call('/CalendarsService/updateEvents', '<PSEventsList %s>%s</PSEventsList>' % (namespaces, event))
)PY";

// Every card of the folder as vobject reads it, strictly, and every
// calendar as icalendar reads it.
const char* const kReadBack = R"PY(
import os, icalendar, vobject
book, calendars = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(book)):
    card = vobject.readOne(open(os.path.join(book, name), newline='').read(), validate=True, allowQP=True)
    print(name if name.count('-') < 4 else 'new', card.fn.value)
for name in sorted(os.listdir(calendars)):
    cal = icalendar.Calendar.from_ical(open(os.path.join(calendars, name), 'rb').read())
    for e in cal.walk('VEVENT'):
        a = e.get('ATTENDEE')
        people = 0 if a is None else len(a) if isinstance(a, list) else 1
        print(name, e['UID'], e['SUMMARY'], e['DTSTART'].to_ical().decode(), len(e.walk('VALARM')), people)
)PY";

// The window's places, as the demo lays it out on the 1280 x 800 screen.
const QPoint kSyncSettingsRow = kWindow.topLeft() + QPoint(95, 209);
const QPoint kContactsSettings = kWindow.topLeft() + QPoint(793, 521);
const QPoint kCalendarSettings = kWindow.topLeft() + QPoint(793, 561);
// The check box at the top of a sync-settings page: drawn in this blue
// when it is on.
const QPoint kPageSyncBox = kWindow.topLeft() + QPoint(307, 192);
const QRgb kBoxOn = qRgb(40, 175, 225);
const QPoint kBack = kWindow.topLeft() + QPoint(28, 72);
const QPoint kSyncButton = kWindow.topLeft() + QPoint(150, 679);
// The Sync settings page's Storage list.
const QRect kStorageList(kWindow.left() + 314, kWindow.top() + 291, 200, 26);

// A page of the window, known by a text it draws where it draws it.
struct Page
{
    QByteArray name;
    QString text;
    QRect area;
};
const Page kSyncSettings{"QVHomeSettingViewController", QStringLiteral("Sync content"),
                         QRect(kWindow.left() + 285, kWindow.top() + 350, 320, 34)};
const Page kContactsPage{"QVSyncSettingContactViewController", QStringLiteral("Sync the contacts of Zelto Z5"),
                         QRect(kWindow.left() + 315, kWindow.top() + 178, 400, 28)};
const Page kCalendarPage{"QVSyncSettingCalendarViewController", QStringLiteral("Sync the calendars of Zelto Z5"),
                         QRect(kWindow.left() + 315, kWindow.top() + 178, 400, 28)};

// The lines of one text that are not in the other, trimmed, but those
// starting with a word left out (stamps a writer renews).
QList<QByteArray> linesNotIn(const QByteArray& text, const QByteArray& other, const QList<QByteArray>& leftOut)
{
    const QList<QByteArray> otherLines = other.split('\n');
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n')) {
        if (otherLines.contains(line))
            continue;
        if (std::none_of(leftOut.begin(), leftOut.end(), [&](const QByteArray& word) { return line.startsWith(word); }))
            lines << line.trimmed();
    }
    return lines;
}

QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, fileBytes(QDir(folder).filePath(name)));
    return files;
}

class PimRoundTripJourney : public RunScriptFixture
{
protected:
    void SetUp() override
    {
        RunScriptFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on an X server (CTest starts it under on-xvfb.sh)";
        for (const char* tool : {"xdotool", "curl"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool << " (scripts/install-deps)";
        }
        demo = homePath() + QStringLiteral("/.local/share/Orbilo/demo");
        QString failure;
        runPython(QString::fromUtf8(kOtherWriters),
                  {book(), calendars(), QString::number(first.year()), QString::number(first.month()),
                   QString::number(first.day())},
                  &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    QString book() const { return demo + QStringLiteral("/data/Orbilo/AddressBook"); }
    QString calendars() const { return demo + QStringLiteral("/data/Orbilo/Calendars"); }
    QString phoneRoot() const { return demo + QStringLiteral("/phone-root"); }

    // Clicks a place of the window and waits for the page it leads to,
    // drawn.
    void openPage(Script& run, QPoint place, const Page& page)
    {
        const qsizetype after = run.outputSize();
        ASSERT_TRUE(clickAt(place));
        ASSERT_GE(waitForAfter(run, "to:<" + page.name, after, 60000), 0) << run.tail();
        bool shown = false;
        waitForScreen([&](const QImage& image) { return screenShowsText(image, page.area, page.text); }, 60000,
                      &shown);
        ASSERT_TRUE(shown) << page.name.toStdString() << " does not show " << page.text.toStdString();
    }

    // Turns the open page's sync on with its check box, as drawn.
    void turnOn(Script& run)
    {
        const qsizetype after = run.outputSize();
        ASSERT_TRUE(clickAt(kPageSyncBox));
        ASSERT_GE(waitForAfter(run, "QVSyncSettingContactVC:ckbSync_Click", after, 30000), 0) << run.tail();
        // The first sync turned on shows a tip over the Sync button, made
        // before the line above, which takes the next click anywhere; Escape
        // closes it as a user's key does (and is nothing to the page).
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        bool on = false;
        waitForScreen([](const QImage& image) { return image.pixel(kPageSyncBox) == kBoxOn; }, 30000, &on);
        ASSERT_TRUE(on) << "the page's sync is not on";
    }

    // The window's Sync button, until contacts (mode 2) and calendar (mode 3)
    // are synchronised and the run has ended; the second it ended in.
    qint64 sync(Script& run)
    {
        const qsizetype before = run.outputSize();
        // A tip over the button may take the first click; the next starts the sync.
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            EXPECT_TRUE(clickAt(kSyncButton));
            started = waitForAfter(run, "printSyncButonState", before, 60000) >= 0;
        }
        EXPECT_TRUE(started) << "the Sync button starts no sync:\n"
                             << run.linesWith({"syncFinished", "finishProgress begin", "setProgressBarTitle",
                                               "SyncStart", "PIM synchronised"});
        EXPECT_GE(waitForAfter(run, "PIM step: mode 2 synchronised", before, 300000), 0) << run.tail();
        EXPECT_GE(waitForAfter(run, "PIM step: mode 3 synchronised", before, 300000), 0) << run.tail();
        EXPECT_GE(waitForAfter(run, "syncDeviceThread: files and PIM synchronised", before, 120000), 0) << run.tail();
        const qint64 ended = QDateTime::currentSecsSinceEpoch();
        // The window takes the end in after the log says it: its page's
        // check box comes on again and the device bar offers Sync again,
        // once the library has taken in the pictures the sync brought.
        bool taken = false;
        waitForScreen(
            [&](const QImage& image) {
                run.drain();
                return image.pixel(kPageSyncBox) == kBoxOn
                       && screenShowsText(image, QRect(kSyncButton - QPoint(45, 15), QSize(90, 30)), QStringLiteral("Sync"));
            },
            300000, &taken);
        EXPECT_TRUE(taken) << "the window still shows the sync or the import running\n" << run.tail();
        return ended;
    }

    // The series' first day: three days on, well inside the two weeks the
    // calendar page synchronises by default.
    const QDate first = QDate::currentDate().addDays(3);
    QString demo;
};

} // namespace

TEST_F(PimRoundTripJourney, cardsAndCalendarsOfOtherProgramsTravelBothWaysThroughTheWindow)
{
    QElapsedTimer wall;
    wall.start();
    const QString stallLog = homePath() + QStringLiteral("/stall.log");
    QProcessEnvironment environment = this->environment();
    environment.insert(QStringLiteral("ORBILO_STALL_LOG"), stallLog);
    Script run(environment);
    ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("pim-round-trip")}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    bool shown = false;
    waitForScreen([](const QImage& image) { return image.pixel(kWindow.center()) != qRgb(0, 0, 0); }, 120000, &shown);
    ASSERT_TRUE(shown) << "no window";
    closeFirstRunTip();
    const QMap<QString, QByteArray> cards = filesOf(book());
    const QMap<QString, QByteArray> events = filesOf(calendars());
    ASSERT_EQ(cards.size(), 4);
    ASSERT_EQ(events.size(), 2);

    // --- The Sync settings: the Storage list names the storage in use; the
    // contacts and the calendar turned on in their pages.
    {
        Job job(QStringLiteral("pim-sync-settings"), stallLog);
        ASSERT_NO_FATAL_FAILURE(openPage(run, kSyncSettingsRow, kSyncSettings));
        const QImage page =
            waitForScreen([](const QImage& image) { return screenShowsText(image, kStorageList, QStringLiteral("Phone Storage")); },
                          60000, &shown);
        job.keep(page);
        EXPECT_TRUE(shown) << "the Storage list does not show Phone Storage; kept in "
                           << job.screenshotPath().toStdString();
        ASSERT_NO_FATAL_FAILURE(openPage(run, kContactsSettings, kContactsPage));
        ASSERT_NO_FATAL_FAILURE(turnOn(run));
        ASSERT_NO_FATAL_FAILURE(openPage(run, kBack, kSyncSettings));
        ASSERT_NO_FATAL_FAILURE(openPage(run, kCalendarSettings, kCalendarPage));
        ASSERT_NO_FATAL_FAILURE(turnOn(run));
        job.finish();
    }

    // --- The first Sync: everything reaches the phone, field by field;
    // nothing comes back into the files.
    qint64 synced = 0;
    {
        Job job(QStringLiteral("pim-first-sync"), stallLog);
        synced = sync(run);
        job.keep(grabScreen());
        job.finish();
    }
    ASSERT_FALSE(HasFailure()) << run.tail();
    QString failure;
    const QString rows = QString::fromUtf8(runPython(QString::fromUtf8(kPhoneRows), {phoneRoot()}, &failure));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const auto msecs = [](QDate day, QTime time, const QTimeZone& zone) {
        return QString::number(QDateTime(day, time, zone).toMSecsSinceEpoch());
    };
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone utc = QTimeZone::utc();
    static const char* const weekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    const QStringList expected{
        // The 3.0 card: prefix, nickname, the work mobile, the preferred home
        // number primary, the address with its PO box and extended part.
        QStringLiteral("Lee adr=2|1 Main St|PO Box 7|Suite 3|Town|CA|90000|US name=Ann|Lee|Dr. nickname=Annie "
                       "note=written by vobject tel=1|+1 555 0101* tel=2|+1 555 0100"),
        // The old phone's card, decoded; its preferred mobile primary.
        QStringLiteral("王 name=小明|王| note=第一行, a long line that an old phone wrapped with soft line breaks "
                       "org=北京公司 tel=2|+86 138 0000 0000* tel=3|+86 10 1234 5678"),
        // The 4.0 card: tel: taken off, its anniversary, its photo, its group.
        QStringLiteral("Kim date=1|2009-08-08 group=Family name=Bo|Kim| photo=89504E470D0A1A0A tel=1|+1-555-0199* "
                       "tel=2|+1-555-0100"),
        // The series, at its zone's time, with both alarms, its organizer
        // and its attendee; the events without alarms have no reminder.
        QStringLiteral("Team meeting|Room 1|%1|%2|Europe/Berlin|FREQ=WEEKLY;COUNT=3;BYDAY=%3|1|alice@example.org|15,60|"
                       "Bob <bob@example.org> 1")
            .arg(msecs(first, QTime(9, 30), berlin), msecs(first, QTime(10, 30), berlin),
                 QLatin1String(weekdays[first.dayOfWeek() - 1])),
        QStringLiteral("Dentist||%1|%2|UTC||0|||")
            .arg(msecs(first.addDays(2), QTime(14, 0), utc), msecs(first.addDays(2), QTime(15, 0), utc)),
        // The folder's second calendar.
        QStringLiteral("Review||%1|%2|UTC||0|||")
            .arg(msecs(first.addDays(3), QTime(9, 0), utc), msecs(first.addDays(3), QTime(10, 0), utc)),
    };
    const QStringList lines = rows.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << "not on the phone: " << line.toStdString() << "\nthe phone:\n"
                                          << rows.toStdString();
    // The group card is a group, no contact: the demo phone's five contacts
    // and the three people.
    EXPECT_EQ(lines.size(), 5 + 3 + 3) << rows.toStdString();
    // The phone's own contacts came to the book as new cards; the files
    // that were there are as they were written.
    const QMap<QString, QByteArray> cardsAfterFirst = filesOf(book());
    EXPECT_EQ(cardsAfterFirst.size(), 4 + 5);
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        EXPECT_EQ(cardsAfterFirst.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(filesOf(calendars()), events);

    // --- Changes on the phone, in a later second than the sync (the
    // providers stamp to the second), then the second Sync.
    ASSERT_TRUE(eventually([&] { return QDateTime::currentSecsSinceEpoch() > synced; }, 5000));
    runPython(QString::fromUtf8(kPhoneEdits), {socketName("pim-round-trip"), phoneRoot()}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    {
        Job job(QStringLiteral("pim-second-sync"), stallLog);
        sync(run);
        job.keep(grabScreen());
        job.finish();
    }
    ASSERT_FALSE(HasFailure()) << run.tail();

    // Only the lines the phone changed changed; everything else is byte for
    // byte as it was.
    const QByteArray annBefore = cards.value(QStringLiteral("vobject.vcf"));
    const QByteArray annAfter = fileBytes(book() + QStringLiteral("/vobject.vcf"));
    EXPECT_EQ(linesNotIn(annBefore, annAfter, {}).join('\n').toStdString(),
              "NOTE:written by vobject\nTEL;TYPE=WORK,CELL:+1 555 0100");
    EXPECT_EQ(linesNotIn(annAfter, annBefore, {"REV:"}).join('\n').toStdString(),
              "NOTE:changed on the phone\nTEL;TYPE=WORK,CELL:+1 555 0177");
    const QMap<QString, QByteArray> cardsAfter = filesOf(book());
    EXPECT_EQ(cardsAfter.size(), cardsAfterFirst.size());
    for (auto it = cardsAfterFirst.cbegin(); it != cardsAfterFirst.cend(); ++it) {
        if (it.key() != u"vobject.vcf") {
            EXPECT_EQ(cardsAfter.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    const QByteArray homeBefore = events.value(QStringLiteral("home.ics"));
    const QByteArray homeAfter = fileBytes(calendars() + QStringLiteral("/home.ics"));
    EXPECT_EQ(linesNotIn(homeBefore, homeAfter, {"DTSTAMP"}).join('\n').toStdString(),
              "SUMMARY:Team meeting\nLOCATION:Room 1");
    EXPECT_EQ(linesNotIn(homeAfter, homeBefore, {"DTSTAMP", "LAST-MODIFIED"}).join('\n').toStdString(),
              "SUMMARY:Team meeting\\, moved\nLOCATION:Room 2");
    EXPECT_FALSE(homeAfter.contains("X-LIC-ERROR"));
    EXPECT_EQ(fileBytes(calendars() + QStringLiteral("/work.ics")), events.value(QStringLiteral("work.ics")));
    EXPECT_EQ(filesOf(calendars()).size(), 2);

    // Every file reads in vobject as strictly as it reads, and in icalendar.
    const QByteArray read = runPython(QString::fromUtf8(kReadBack), {book(), calendars()}, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const std::string y = first.toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string dentist = first.addDays(2).toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string review = first.addDays(3).toString(QStringLiteral("yyyyMMdd")).toStdString();
    QList<QByteArray> readLines = read.split('\n');
    readLines.removeAll(QByteArray());
    const qsizetype newCards = readLines.removeIf([](const QByteArray& line) { return line.startsWith("new "); });
    EXPECT_EQ(newCards, 5) << read.toStdString();
    EXPECT_EQ(readLines.join('\n').toStdString() + '\n',
              "family.vcf Family\nfour.vcf Bo Kim\nold-phone.vcf 王小明\nvobject.vcf Dr. Ann Lee\n"
              "home.ics team@example.org Team meeting, moved " + y + "T093000 2 1\n"
              "home.ics dentist@example.org Dentist " + dentist + "T140000Z 0 0\n"
              "work.ics review@example.org Review " + review + "T090000Z 0 0\n");

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    // The stalls read above were the program's own: it kept its log.
    EXPECT_TRUE(QFileInfo::exists(stallLog)) << "the program kept no stall log";
    std::printf("[ journey  ] PIM round trip case wall time %.1f s\n", wall.elapsed() / 1000.0);
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}
