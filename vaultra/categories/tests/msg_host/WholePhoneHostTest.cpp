// A whole phone backed up and restored through the manager: the emulated
// phone (tervane-host, UI version 5.0, Android below 6, the maker's browser
// installed) holds contacts in groups, events of the "PC Sync" calendar, a
// bookmark folder tree, calls, text messages, a wallpaper and storage files.
// After a full backup with files, the phone's provider rows, wallpaper and
// storage files are wiped (accounts, calendars and the browser's root folder
// stay) and a restore brings every
// category back: read through the client, each equals the original on what
// its copy rule carries, the files byte for byte, the wallpaper pixel for
// pixel.
#include "BARCategoryTable.h"
#include "BARManager.h"
#include "BARManagerDelegate.h"
#include "BREFileBackup.h"
#include "BookmarkVeldra5IO.h"
#include "CalendarIO.h"
#include "ContactIO.h"
#include "SyncDirectory.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "RUDURCalllogService.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "RUDURMessageService.h"
#include "TervaneHostRunner.h"
#include "TestPhone.h"
#include "RUDURCalendarsService.h"
#include "WSArrayOfCallLogRecord.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSLongArray.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSSMSMessage.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

const QString wholePhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000aa");
const QString internalMount = QStringLiteral("/storage/emulated/0");

class WholePhoneDelegate : public BARManagerDelegate
{
public:
    bool answers(Method) const override { return true; }
    bool backupAndRetoreIsContinuedWithError(const QVariant&, qint64, const QString&) override { return true; }
    void backupAndRetoreEnd(bool cancelled, bool, const QList<qint32>& result) override
    {
        ends.append(cancelled);
        codes = result;
    }

    QList<bool> ends;
    QList<qint32> codes;
};

template <class Record>
std::shared_ptr<Record> wholePhoneParsed(const QString& xml)
{
    const auto root = WSXMLDocument::rootElementWithData(xml.toUtf8(), nullptr);
    return root ? Record::initFromXML(*root) : nullptr;
}

QString inNamespace(const QString& root, const QString& content)
{
    return u'<' + root + QStringLiteral(" xmlns=\"urn:pavex:ruv:webservices\">") + content + QStringLiteral("</") +
           root + u'>';
}

QByteArray wallpaperPNG()
{
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray fileContent(qint64 size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 17) & 0xff);
    return bytes;
}

class vaultraWholePhoneHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(phone->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        phone->setDicBaseInfo({{QStringLiteral("AndroidVersion"), QStringLiteral("5.1")}});
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        internal = QString::fromStdString(host.phoneRoot()) + internalMount;
        ASSERT_TRUE(QDir().mkpath(internal));
        manager = BARManager::sharedBARManager();
        manager->setCategoryTable(BARCategoryTable::defaults());
        manager->setDelegate(&delegate);
        manager->setDevice(phone);
        manager->setNeedFile(true);
        ASSERT_TRUE(manager->isBrowserAppExistAndSupportBookmark(phone));
    }
    void TearDown() override
    {
        manager->setDelegate(nullptr);
        manager->setDevice(nullptr);
        manager->setNeedFile(false);
        BREFileBackup::setFreeSpaceSource({});
        phone->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void seedPhone()
    {
        OBLError error;
        QList<qint64> groups;
        for (const char* title : {"Family", "Work"}) {
            const auto group = wholePhoneParsed<WSPSContactGroup>(inNamespace(
                "PSContactGroup", QStringLiteral("<sTitle>%1</sTitle><CGAccountName>vorl</CGAccountName>"
                                                 "<CGAccountType>com.zelto.android.vorl</CGAccountType>"
                                                 "<sSync4>2014-04-01 09:00:00</sSync4>")
                                      .arg(QLatin1String(title))));
            const auto stored = RUDURContactsServiceAddContactGroup(*phone, *group, 0, &error);
            ASSERT_TRUE(stored) << qPrintable(error.localizedDescription());
            groups.append(stored->lID());
        }
        QString contacts;
        for (int i = 0; i < 4; ++i)
            contacts += QStringLiteral("<PSRawContact><metadata><sAccountName>vorl</sAccountName>"
                                       "<sAccountType>com.zelto.android.vorl</sAccountType>"
                                       "<sSync4>2014-05-01 10:00:0%1</sSync4></metadata>"
                                       "<structuredName><sGivenName>Given %1</sGivenName>"
                                       "<sFamilyName>Family %1</sFamilyName></structuredName>"
                                       "<groupMemberships><PSGroupMembership><lGroupRowID>%2</lGroupRowID>"
                                       "</PSGroupMembership></groupMemberships></PSRawContact>")
                            .arg(i)
                            .arg(groups.at(i % 2));
        const auto body = wholePhoneParsed<WSCollectionOfPSRawContact>(inNamespace("rawContacts", contacts));
        ASSERT_TRUE(body);
        ASSERT_TRUE(RUDURContactsServiceAddRawContacts(*phone, *body, 120, &error))
            << qPrintable(error.localizedDescription());

        QString messages;
        for (int i = 0; i < 25; ++i)
            messages += QStringLiteral("<item><Address>+4179555%1</Address><Body>message %1 \u00e9</Body>"
                                       "<Date>%2</Date><Type>%3</Type><Read>true</Read><Seen>true</Seen>%4</item>")
                            .arg(1000 + i)
                            .arg(1400000000000LL + i * 60000)
                            .arg(1 + i % 2)
                            .arg(i == 3 ? QStringLiteral("<Subject>subject</Subject>") : QString());
        const auto sms = wholePhoneParsed<WSCollectionOfSMSMessage>(inNamespace("SMSMsgs", messages));
        ASSERT_TRUE(sms);
        ASSERT_TRUE(RUDURMessageServiceAddSMSMessages(*phone, *sms, 60, &error))
            << qPrintable(error.localizedDescription());

        QString calls;
        for (int i = 0; i < 7; ++i)
            calls += QStringLiteral("<CallLogRecord><Number>+4144000%1</Number><Date>%2</Date>"
                                    "<DurationInSec>%3</DurationInSec><Type>%4</Type></CallLogRecord>")
                         .arg(100 + i)
                         .arg(1400000000000LL + i * 3600000)
                         .arg(i * 11)
                         .arg(1 + i % 3);
        const auto callLog = wholePhoneParsed<WSArrayOfCallLogRecord>(inNamespace("CallLogCalls", calls));
        ASSERT_TRUE(callLog);
        ASSERT_TRUE(RUDURCalllogServiceAddAtMost300Calls(*phone, *callLog, 60, &error))
            << qPrintable(error.localizedDescription());

        ASSERT_TRUE(RUDURDiverseServiceSetWallpaper(*phone, wallpaperPNG(), 60, &error))
            << qPrintable(error.localizedDescription());

        seedCalendarAndBookmarks();

        int seed = 0;
        for (const auto& [relative, size] : std::initializer_list<std::pair<const char*, qint64>>{
                 {"DCIM/Camera/IMG_1.JPG", 70001}, {"Music/song.mp3", 33333}, {"Documents/report.pdf", 4097},
                 {"Pictures/Holiday/b.png", 16}}) {
            QDir().mkpath(QFileInfo(internal + u'/' + QLatin1String(relative)).path());
            QFile file(internal + u'/' + QLatin1String(relative));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fileContent(size, ++seed));
        }
    }

    void execIn(const QString& provider, const char* sql)
    {
        const QString databases = QString::fromStdString(host.phoneRoot()) + QStringLiteral("/data/databases/");
        QDirIterator files(databases + provider, {QStringLiteral("*.db")}, QDir::Files);
        ASSERT_TRUE(files.hasNext()) << qPrintable(provider);
        while (files.hasNext()) {
            const QByteArray path = QFile::encodeName(files.next());
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
            sqlite3_busy_timeout(db, 5000);
            char* message = nullptr;
            // A database of the provider without the table is not this statement's.
            sqlite3_exec(db, sql, nullptr, nullptr, &message);
            sqlite3_free(message);
            sqlite3_close(db);
        }
    }

    void seedCalendarAndBookmarks()
    {
        OBLError error;
        // The PC-sync account's calendar, as the phone's account set-up makes it.
        ASSERT_TRUE(RUDURCalendarsServiceGetAllCalendars(*phone, QString(), QString(), false, 60, &error));
        execIn(QStringLiteral("com.android.calendar"),
               "INSERT INTO Calendars (account_name, account_type, name, calendar_displayName, ownerAccount, "
               "calendar_timezone) VALUES ('PC Sync', 'com.zelto.vorl', 'PC Sync', 'PC Sync', 'PC Sync', 'UTC');");
        const auto calendar = DeviceIO::initWithDevice<CalendarIO>(phone);
        ASSERT_TRUE(calendar->getCalendarID());
        const QString events = QStringLiteral(
            "<item><lCalendarID>%1</lCalendarID><sTitle>Meeting</sTitle><sLocation>Room 4</sLocation>"
            "<lDTStart>1400000000000</lDTStart><lDTEnd>1400003600000</lDTEnd><sTimeZone>UTC</sTimeZone>"
            "<bHasAlarm>true</bHasAlarm><reminders><reminder><method>1</method><minutes>15</minutes></reminder>"
            "<reminder><method>1</method><minutes>60</minutes></reminder></reminders></item>"
            "<item><lCalendarID>%1</lCalendarID><sTitle>Holiday</sTitle><bAllDay>true</bAllDay>"
            "<lDTStart>1400025600000</lDTStart><lDTEnd>1400112000000</lDTEnd><sTimeZone>UTC</sTimeZone>"
            "</item>"
            "<item><lCalendarID>%1</lCalendarID><sTitle>Weekly</sTitle><lDTStart>1400200000000</lDTStart>"
            "<sDuration>P3600S</sDuration><sRRule>FREQ=WEEKLY;COUNT=4</sRRule><sTimeZone>UTC</sTimeZone>"
            "</item>").arg(calendar->calendarID());
        const auto body = wholePhoneParsed<WSCollectionOfPSCalEvent>(inNamespace("PSCalEvents", events));
        ASSERT_TRUE(body && body->items());
        ASSERT_TRUE(calendar->addEvents(*body->items()));

        // Row 1 is the browser's root folder, which the browser makes itself.
        const auto browser = DeviceIO::initWithDevice<BookmarkVeldra5IO>(phone);
        ASSERT_TRUE(browser->getBookmarks());
        const auto addOne = [&](const QString& xml) -> qint64 {
            const auto bookmark = wholePhoneParsed<WSBrowserBookmarkZelto>(inNamespace("ZeltoBookMark", xml));
            const auto added = browser->addBookmarks({bookmark});
            return added && !added->isEmpty() ? added->first()->_ID() : -1;
        };
        const qint64 folderA = addOne(QStringLiteral("<folder>true</folder><title>A</title><parent>1</parent>"));
        ASSERT_GT(folderA, 1);
        const qint64 folderB =
            addOne(QStringLiteral("<folder>true</folder><title>B</title><parent>%1</parent>").arg(folderA));
        ASSERT_GT(folderB, 1);
        ASSERT_GT(addOne(QStringLiteral("<folder>false</folder><title>Deep</title><url>https://example.org/deep</url>"
                                        "<parent>%1</parent>")
                             .arg(folderB)),
                  1);
        ASSERT_GT(addOne(QStringLiteral("<folder>false</folder><title>Top</title><url>https://example.org/</url>"
                                        "<parent>1</parent>")),
                  1);
    }

    QStringList phoneEvents()
    {
        QStringList rows;
        const auto calendar = DeviceIO::initWithDevice<CalendarIO>(phone);
        for (const auto& e : calendar->getEventList().value_or(CalendarIO::EventList())) {
            QStringList reminders;
            if (e->reminders())
                for (const auto& r : e->reminders()->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>()))
                    reminders << QStringLiteral("%1/%2").arg(r->minutes()).arg(r->method());
            reminders.sort();
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                        .arg(e->sTitle(), e->sLocation())
                        .arg(e->lDTStart())
                        .arg(WSPresence::has(*e, WSPSCalEvent::klDTEnd) ? e->lDTEnd() : -1)
                        .arg(e->bAllDay())
                        .arg(e->sDuration(), e->sRRule(), reminders.join(u','));
        }
        rows.sort();
        return rows;
    }

    // Bookmarks and folders by their path of folder titles.
    QStringList phoneBookmarks()
    {
        const auto browser = DeviceIO::initWithDevice<BookmarkVeldra5IO>(phone);
        const auto all = browser->getBookmarks().value_or(BookmarkVeldra5IO::BookmarkList());
        QHash<qint64, std::shared_ptr<WSBrowserBookmarkZelto>> byID;
        for (const auto& b : all)
            byID.insert(b->_ID(), b);
        QStringList rows;
        for (const auto& b : all) {
            if (b->_ID() < 2)
                continue;
            QString path = b->title();
            for (auto parent = byID.value(b->parent()); parent && parent->_ID() >= 2; parent = byID.value(parent->parent()))
                path = parent->title() + u'/' + path;
            rows << path + u'|' + (b->folder() ? QStringLiteral("folder") : b->url());
        }
        rows.sort();
        return rows;
    }

    // Runs a job on a worker thread while the main thread delivers its notices.
    void runWholePhoneJob(const std::function<void(const OBLOperation&)>& job)
    {
        OBLOperation operation;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job(operation);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        QCoreApplication::processEvents();
    }

    // Contacts by name with the titles of their groups.
    QStringList phoneContacts()
    {
        const auto io = DeviceIO::initWithDevice<ContactIO>(phone);
        QHash<qint64, QString> titles;
        for (const auto& group : io->getGroupList().value_or(QList<std::shared_ptr<WSPSContactGroup>>()))
            titles.insert(group->lID(), group->sTitle());
        QVariantList ids;
        for (const auto& metadata : io->getMetaDataList().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>()))
            ids.append(metadata->lID());
        QStringList contacts;
        for (const WSObjectPtr& item : io->getBatch(ids).value_or(WSObjectList())) {
            const auto contact = wsDowncast<WSPSRawContact>(item);
            QStringList groups;
            if (contact->groupMemberships())
                for (const auto& m : contact->groupMemberships()->PSGroupMemberships().value_or(
                         QList<std::shared_ptr<WSPSGroupMembership>>()))
                    groups << titles.value(m->lGroupRowID(), QStringLiteral("?"));
            contacts << contact->structuredName()->sGivenName() + u'/' + contact->structuredName()->sFamilyName() +
                            u'/' + groups.join(u',');
        }
        contacts.sort();
        return contacts;
    }

    QStringList phoneMessages()
    {
        OBLError error;
        QStringList rows;
        const auto all = RUDURMessageServiceGetAllSMSMessages(*phone, 60, &error);
        if (all && all->items())
            for (const auto& m : wsListItems(all->items()))
                rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(m->Address(), m->Body())
                            .arg(m->Date())
                            .arg(m->Type())
                            .arg(m->Read())
                            .arg(m->Seen())
                            .arg(m->Subject());
        rows.sort();
        return rows;
    }

    QStringList phoneCalls()
    {
        OBLError error;
        QStringList rows;
        const auto all = RUDURCalllogServiceGetAllCalls(*phone, 60, &error);
        if (all && all->CallLogRecords())
            for (const auto& c : wsListItems(all->CallLogRecords()))
                rows << QStringLiteral("%1|%2|%3|%4").arg(c->Number()).arg(c->Date()).arg(c->DurationInSec()).arg(c->Type());
        rows.sort();
        return rows;
    }

    QImage phoneWallpaper()
    {
        OBLError error;
        return QImage::fromData(RUDURDiverseServiceGetWallpaper(*phone, 60, &error)).convertToFormat(
            QImage::Format_RGB32);
    }

    QMap<QString, QByteArray> storageFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(internal, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(path.mid(internal.size()), file.readAll());
        }
        return files;
    }

    void wipePhone()
    {
        const QString databases = QString::fromStdString(host.phoneRoot()) + QStringLiteral("/data/databases");
        const QList<std::pair<QString, const char*>> wipes = {
            {QStringLiteral("com.android.contacts"), "DELETE FROM data; DELETE FROM raw_contacts; DELETE FROM groups;"},
            {QStringLiteral("sms"), "DELETE FROM sms;"},
            {QStringLiteral("call_log"), "DELETE FROM calls;"},
            {QStringLiteral("com.android.calendar"), "DELETE FROM Reminders; DELETE FROM Attendees; DELETE FROM Events;"},
            {QStringLiteral("zuza.browser"), "DELETE FROM bookmarks WHERE _id > 1;"},
        };
        for (const auto& [provider, sql] : wipes) {
            QDirIterator files(databases + u'/' + provider, {QStringLiteral("*.db")}, QDir::Files);
            ASSERT_TRUE(files.hasNext()) << qPrintable(provider);
            while (files.hasNext()) {
                const QByteArray path = QFile::encodeName(files.next());
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
                sqlite3_busy_timeout(db, 5000);
                char* message = nullptr;
                // A database of the provider without the table is not this table's.
                sqlite3_exec(db, sql, nullptr, nullptr, &message);
                sqlite3_free(message);
                sqlite3_close(db);
            }
        }
        QFile::remove(QString::fromStdString(host.phoneRoot()) + QStringLiteral("/data/system/wallpaper.png"));
        QDir(internal).removeRecursively();
        QDir().mkpath(internal);
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>(wholePhoneUUID, QStringLiteral("5.0"));
    std::shared_ptr<BARManager> manager;
    WholePhoneDelegate delegate;
    QString internal;
};

} // namespace

TEST_F(vaultraWholePhoneHost, aWipedPhoneComesBackWhole)
{
    seedPhone();
    const QStringList contacts = phoneContacts();
    const QStringList messages = phoneMessages();
    const QStringList calls = phoneCalls();
    const QStringList events = phoneEvents();
    const QStringList bookmarks = phoneBookmarks();
    const QImage wallpaper = phoneWallpaper();
    const QMap<QString, QByteArray> files = storageFiles();
    ASSERT_EQ(contacts.size(), 4);
    ASSERT_EQ(messages.size(), 25);
    ASSERT_EQ(calls.size(), 7);
    ASSERT_EQ(events.size(), 3);
    ASSERT_EQ(bookmarks.size(), 4) << qPrintable(bookmarks.join(u'\n'));
    ASSERT_FALSE(wallpaper.isNull());
    ASSERT_EQ(files.size(), 4);

    runWholePhoneJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doBackupOp(op)); });
    ASSERT_EQ(delegate.ends, QList<bool>{false});
    const QList<qint32> backedUp = delegate.codes;
    for (const qint32 code : {BARManager::CodeContacts, BARManager::CodeCalendar, BARManager::CodeWallpaper,
                              BARManager::CodeCalllog, BARManager::CodeMessages, BARManager::CodeBookmarks,
                              BARManager::CodePhotosAndVideos, BARManager::CodeMusic,
                              BARManager::CodeDocuments})
        EXPECT_TRUE(backedUp.contains(code)) << code;

    wipePhone();
    ASSERT_TRUE(phoneContacts().isEmpty());
    ASSERT_TRUE(phoneMessages().isEmpty());
    ASSERT_TRUE(phoneCalls().isEmpty());
    ASSERT_TRUE(phoneEvents().isEmpty());
    ASSERT_TRUE(phoneBookmarks().isEmpty());
    ASSERT_TRUE(storageFiles().isEmpty());

    runWholePhoneJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doRestoreOp(op, wholePhoneUUID, false)); });
    ASSERT_EQ(delegate.ends, (QList<bool>{false, false}));
    for (const qint32 code : {BARManager::CodeContacts, BARManager::CodeCalendar, BARManager::CodeWallpaper,
                              BARManager::CodeCalllog, BARManager::CodeMessages, BARManager::CodeBookmarks})
        EXPECT_TRUE(delegate.codes.contains(code)) << code;

    EXPECT_EQ(phoneContacts(), contacts);
    EXPECT_EQ(phoneMessages(), messages);
    EXPECT_EQ(phoneCalls(), calls);
    EXPECT_EQ(phoneEvents(), events);
    EXPECT_EQ(phoneBookmarks(), bookmarks);
    EXPECT_EQ(phoneWallpaper(), wallpaper);
    EXPECT_EQ(storageFiles(), files);
}

TEST_F(vaultraWholePhoneHost, fromAndToUIVersionSixCalendarAndWallpaperAreCountedButNotRestored)
{
    phone->setVersion(QStringLiteral("6.0"));
    seedPhone();
    const QStringList messages = phoneMessages();
    ASSERT_EQ(phoneEvents().size(), 3);

    runWholePhoneJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doBackupOp(op)); });
    ASSERT_EQ(delegate.ends, QList<bool>{false});
    wipePhone();

    runWholePhoneJob([&](const OBLOperation& op) { EXPECT_TRUE(manager->doRestoreOp(op, wholePhoneUUID, false)); });
    ASSERT_EQ(delegate.ends, (QList<bool>{false, false}));
    EXPECT_TRUE(delegate.codes.contains(BARManager::CodeCalendar));
    EXPECT_TRUE(delegate.codes.contains(BARManager::CodeWallpaper));
    EXPECT_TRUE(phoneEvents().isEmpty());
    EXPECT_TRUE(phoneWallpaper().isNull());
    EXPECT_EQ(phoneMessages(), messages);
}
