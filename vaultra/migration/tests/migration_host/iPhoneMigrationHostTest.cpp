// A whole migration onto the emulated phone (tervane-host, Android 5.1, the
// maker's browser installed, reached through a phone of host folders that
// answers the screen size and the application-list step): the fixture
// backup's contacts in their groups, events in "PC Sync", messages, calls,
// bookmarks, the wallpaper, the application list, and an iTunes playlist.
// Read back through the client, every category equals what the backup's
// sources give, and a few values are checked against the fixture as written.
#include "BARCategoryTable.h"
#include "BARManager.h"
#include "BookmarkSyncApple.h"
#include "CalendarIO.h"
#include "CalendarSyncApple.h"
#include "CalllogIO.h"
#include "CalllogSyncApple.h"
#include "ContactIO.h"
#include "ContactSyncApple.h"
#include "MessageIO.h"
#include "MessageSyncApple.h"
#include "BookmarkIO.h"
#include "MigrationTestKit.h"
#include "TestPhone.h"
#include "WSListItems.h"
#include "iPhoneMigrationManager.h"
#include "iTunesDataReader.h"

#include "DCStubServer.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "RUDURBrowserDataService.h"
#include "RUDURCalllogService.h"
#include "RUDURDiverseService.h"
#include "RUDURMessageService.h"
#include "TervaneHostRunner.h"
#include "WSArrayOfCallLogRecord.h"
#include "WSBrowserBookmark.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSPSCalEvent.h"
#include "WSPSContactGroup.h"
#include "WSPSGroupMembership.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSSMSMessage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString hostBackupUDID = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");
const QString hostPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000b7");

QString hostEventRow(const WSPSCalEvent& e)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(e.sTitle(), e.sLocation(), e.sDescription())
        .arg(e.lDTStart())
        .arg(e.lDTEnd())
        .arg(e.bAllDay())
        .arg(e.sRRule(), e.sEXDate());
}

QString hostMessageRow(const WSSMSMessage& m)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(m.Address(), m.Body()).arg(m.Date()).arg(m.Type()).arg(m.Read()).arg(m.Subject());
}

QString hostCallRow(const WSCallLogRecord& c)
{
    return QStringLiteral("%1|%2|%3|%4").arg(c.Number()).arg(c.Date()).arg(c.DurationInSec()).arg(c.Type());
}

QString hostBookmarkRow(const WSBrowserBookmark& b)
{
    return b.title() + u'|' + b.url();
}

QString hostContactRow(const WSPSRawContact& contact, const std::function<QString(const WSPSGroupMembership&)>& group)
{
    QStringList groups;
    if (contact.groupMemberships()) {
        for (const auto& m : wsListItems(contact.groupMemberships()->PSGroupMemberships()))
            groups << group(*m);
    }
    groups.sort();
    const auto name = contact.structuredName();
    return (name ? name->sGivenName() + u'/' + name->sFamilyName() : QString()) + u'/' + groups.join(u',');
}

// Every item of a backup source, as rows.
template<class Record>
QStringList hostSourceRows(BaseSyncAction& source, const std::function<QString(const Record&)>& row)
{
    QStringList rows;
    for (const QString& key : source.getList().value_or(SyncList()).keys()) {
        if (const auto item = wsDowncast<Record>(source.get(key.toLongLong())))
            rows << row(*item);
    }
    rows.sort();
    return rows;
}

class iPhoneMigrationHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(phone->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        phone->setDicBaseInfo({{QStringLiteral("AndroidVersion"), QStringLiteral("5.1")}});
        ASSERT_TRUE(phone->answerOnFront("PlatformService/getScreenSize", QStringLiteral("ScreenDimension.reply.xml")));
        internal = QString::fromStdString(host.phoneRoot()) + QStringLiteral("/storage/emulated/0");
        ASSERT_TRUE(QDir().mkpath(internal));

        const QString root = QDir::home().filePath(QStringLiteral("Backup"));
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(MIGRATION_FIXTURE_SCRIPT), root,
                                                 QDir::home().filePath(QStringLiteral("unused.xml")),
                                                 QStringLiteral("sources")});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        // A camera roll for the backup: a photo and a video appended to its
        // manifest with the fixture builder's own record writer.
        QProcess roll;
        roll.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import os, sys
sys.path.insert(0, sys.argv[1])
import make_backup as m
folder = os.path.join(sys.argv[2], sys.argv[3])
files = [("MediaDomain", "Media/DCIM/100APPLE/IMG_0001.JPG", b"jpeg" * 300),
         ("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0002.MOV", b"movie" * 300)]
with open(os.path.join(folder, "Manifest.mbdb"), "ab") as manifest:
    for domain, path, data in files:
        manifest.write(m.mbdb_record(domain, path, filelen=len(data), props=[("k", "v")]))
        with open(os.path.join(folder, m.file_id(domain, path)), "wb") as f:
            f.write(data)
)"), QFileInfo(QStringLiteral(MIGRATION_FIXTURE_SCRIPT)).path(), root, hostBackupUDID});
        ASSERT_TRUE(roll.waitForFinished(60000));
        ASSERT_EQ(roll.exitCode(), 0) << roll.readAllStandardError().toStdString();
        writeLibrary();
        reader.emplace(root);
        ASSERT_TRUE(reader->setTarget(hostBackupUDID));

        seedPCSyncCalendar();
        BARManager::sharedBARManager()->setCategoryTable(BARCategoryTable::defaults());
        ASSERT_TRUE(BARManager::sharedBARManager()->isBrowserAppExistAndSupportBookmark(phone));
    }
    void TearDown() override
    {
        manager.reset();
        OBLSingletons::destroyAll();
        phone->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    // One song in one playlist.
    void writeLibrary()
    {
        song = QDir::home().filePath(QStringLiteral("Music/tune.mp3"));
        QDir().mkpath(QFileInfo(song).path());
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1234, 's'));
        file.close();
        const QString library = QDir::home().filePath(QStringLiteral("iTunes Library.xml"));
        QFile plist(library);
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                   "<key>Tracks</key><dict><key>1</key><dict><key>Track ID</key><integer>1</integer>"
                                   "<key>Location</key><string>%1</string></dict></dict><key>Playlists</key><array>"
                                   "<dict><key>Name</key><string>Drive</string><key>Playlist Items</key><array><dict>"
                                   "<key>Track ID</key><integer>1</integer></dict></array></dict></array></dict>"
                                   "</plist>")
                       .arg(QUrl::fromLocalFile(song).toString().toHtmlEscaped())
                       .toUtf8());
        plist.close();
        QSettings().setValue(QString::fromLatin1(iTunesDataReader::kLibraryFileSetting), library);
    }

    // The PC-sync account's calendar, as the phone's account set-up makes it.
    void seedPCSyncCalendar()
    {
        // The first question makes the calendar provider's database.
        DeviceIO::initWithDevice<CalendarIO>(phone)->getCalendarID();
        const QString databases = QString::fromStdString(host.phoneRoot()) + QStringLiteral("/data/databases/");
        QDirIterator files(databases + QStringLiteral("com.android.calendar"), {QStringLiteral("*.db")}, QDir::Files);
        ASSERT_TRUE(files.hasNext());
        while (files.hasNext()) {
            const QByteArray path = QFile::encodeName(files.next());
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
            sqlite3_busy_timeout(db, 5000);
            sqlite3_exec(db,
                         "INSERT INTO Calendars (account_name, account_type, name, calendar_displayName, "
                         "ownerAccount, calendar_timezone) VALUES ('PC Sync', 'com.zelto.vorl', 'PC Sync', "
                         "'PC Sync', 'PC Sync', 'UTC');",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        ASSERT_TRUE(DeviceIO::initWithDevice<CalendarIO>(phone)->getCalendarID());
    }

    std::shared_ptr<iPhoneMigrationManager> migrate(bool overwrite, std::initializer_list<void (iPhoneMigrationManager::*)(bool)> needs)
    {
        auto migration = std::make_shared<iPhoneMigrationManager>();
        migration->setDevice(phone);
        migration->setStorageType(internalStorageKey);
        migration->setITunesDataReader(&*reader);
        migration->setDelegate(&recorder);
        for (const auto need : needs)
            (migration.get()->*need)(true);
        migration->restore(overwrite);
        return migration;
    }

    QStringList phoneContacts()
    {
        const auto io = DeviceIO::initWithDevice<ContactIO>(phone);
        QHash<qint64, QString> titles;
        for (const auto& group : io->getGroupList().value_or(QList<std::shared_ptr<WSPSContactGroup>>()))
            titles.insert(group->lID(), group->sTitle());
        QVariantList ids;
        for (const auto& metadata : io->getMetaDataList().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>()))
            ids.append(metadata->lID());
        QStringList rows;
        for (const WSObjectPtr& item : io->getBatch(ids).value_or(WSObjectList()))
            rows << hostContactRow(*wsDowncast<WSPSRawContact>(item), [&](const WSPSGroupMembership& m) {
                return titles.value(m.lGroupRowID(), QStringLiteral("?"));
            });
        rows.sort();
        return rows;
    }
    QStringList phoneEvents()
    {
        QStringList rows;
        for (const auto& e : DeviceIO::initWithDevice<CalendarIO>(phone)->getEventList().value_or(CalendarIO::EventList()))
            rows << hostEventRow(*e);
        rows.sort();
        return rows;
    }
    QStringList phoneMessages()
    {
        OBLError error;
        QStringList rows;
        const auto all = RUDURMessageServiceGetAllSMSMessages(*phone, 60, &error);
        if (all && all->items())
            for (const auto& m : wsListItems(all->items()))
                rows << hostMessageRow(*m);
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
                rows << hostCallRow(*c);
        rows.sort();
        return rows;
    }
    QStringList phoneBookmarks()
    {
        OBLError error;
        QStringList rows;
        const auto all = RUDURBrowserDataServiceGetAllBookmarks(*phone, 60, &error);
        // Row 1 is the browser's root folder, not a bookmark of the backup.
        if (all && all->BookMarks()) {
            for (const auto& b : wsListItems(all->BookMarks())) {
                if (b->_ID() != 1)
                    rows << hostBookmarkRow(*b);
            }
        }
        rows.sort();
        return rows;
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>(hostPhoneUUID, QStringLiteral("5.0"));
    QString internal;
    QString song;
    std::optional<iTunesDataReader> reader;
    MigrationRecorder recorder;
    std::shared_ptr<iPhoneMigrationManager> manager;
};

TEST_F(iPhoneMigrationHost, theBackupArrivesWhole)
{
    using M = iPhoneMigrationManager;
    manager = migrate(false, {&M::setNeedContact, &M::setNeedCalendar, &M::setNeedMessage, &M::setNeediTunesPlaylist,
                              &M::setNeedCameraRoll, &M::setNeedWallpaper, &M::setNeedBookmark, &M::setNeedApplist});
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.milestones(),
              (QStringList{"start 0", "start 1", "end 1 NO", "start 2", "end 2 NO", "start 9", "end 9 NO", "start 3",
                           "end 3 NO", "start 4", "end 4 NO", "start 5", "end 5 NO", "start 6", "end 6 NO", "start 7", "end 7 NO", "start 8",
                           "end 8 NO", "start 10", "end 10 NO", "end 0 NO"}));
    // Groups, contacts and calls on one bar.
    for (const auto& [kind, low, high] : {std::tuple{1, 0, 10}, std::tuple{2, 10, 90}, std::tuple{9, 90, 100}}) {
        const QList<int> percents = recorder.progressOf(kind);
        ASSERT_FALSE(percents.isEmpty()) << kind;
        EXPECT_EQ(percents.first(), low);
        EXPECT_EQ(percents.last(), high);
    }

    // The backup as its sources read it.
    const auto contactIO = DeviceIO::initWithDevice<ContactIO>(phone);
    ContactSyncApple contacts(contactIO);
    contacts.setiTunesDataReader(&*reader);
    CalendarSyncApple events(DeviceIO::initWithDevice<CalendarIO>(phone));
    events.setiTunesDataReader(&*reader);
    MessageSyncApple messages(DeviceIO::initWithDevice<MessageIO>(phone));
    messages.setiTunesDataReader(&*reader);
    CalllogSyncApple calls(DeviceIO::initWithDevice<CalllogIO>(phone));
    calls.setiTunesDataReader(&*reader);
    BookmarkSyncApple bookmarks(DeviceIO::initWithDevice<BookmarkIO>(phone));
    bookmarks.setiTunesDataReader(&*reader);

    const QStringList expectedContacts = hostSourceRows<WSPSRawContact>(contacts, [](const WSPSRawContact& c) {
        return hostContactRow(c, [](const WSPSGroupMembership& m) { return m.sGroupSourceID(); });
    });
    EXPECT_EQ(expectedContacts, (QStringList{"Ann/Lee/Family,Work", "Bo/Kim/Work"}));
    EXPECT_EQ(phoneContacts(), expectedContacts);
    QStringList groups;
    for (const auto& group : contactIO->getGroupList().value_or(QList<std::shared_ptr<WSPSContactGroup>>()))
        groups << group->sTitle();
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"Family", "Work"}));

    const QStringList expectedEvents = hostSourceRows<WSPSCalEvent>(events, hostEventRow);
    ASSERT_EQ(expectedEvents.size(), 2);
    EXPECT_TRUE(expectedEvents.first().startsWith(QLatin1String("Holiday|")));
    EXPECT_TRUE(expectedEvents.first().contains(QLatin1String("FREQ=WEEKLY"))) << qPrintable(expectedEvents.first());
    EXPECT_FALSE(expectedEvents.first().endsWith(u'|')) << "exception dates";
    EXPECT_EQ(phoneEvents(), expectedEvents);

    const QStringList expectedMessages = hostSourceRows<WSSMSMessage>(messages, hostMessageRow);
    EXPECT_EQ(expectedMessages.size(), 3);
    EXPECT_EQ(phoneMessages(), expectedMessages);

    const QStringList expectedCalls = hostSourceRows<WSCallLogRecord>(calls, hostCallRow);
    EXPECT_EQ(expectedCalls.size(), 2);
    EXPECT_EQ(phoneCalls(), expectedCalls);

    const QStringList expectedBookmarks = hostSourceRows<WSBrowserBookmark>(bookmarks, hostBookmarkRow);
    EXPECT_EQ(expectedBookmarks, (QStringList{"Other|http://example.com/", "Site|http://example.org/"}));
    EXPECT_EQ(phoneBookmarks(), expectedBookmarks);

    // The wallpaper is set and kept in the phone's folder for this iPhone.
    OBLError error;
    EXPECT_FALSE(QImage::fromData(RUDURDiverseServiceGetWallpaper(*phone, 60, &error)).isNull());
    EXPECT_TRUE(QDir(internal + QStringLiteral("/Pictures/Ann phone_SERIAL9/Wallpaper")).entryList(QDir::Files).size() == 1);

    // The application list went to the phone in one request.
    QStringList bundleBodies;
    for (const DCStubRequest& request : phone->frontRequests()) {
        if (request.path.endsWith("AppService/addBundleIdsForIphoneTransfer"))
            bundleBodies << QString::fromUtf8(request.body);
    }
    ASSERT_EQ(bundleBodies.size(), 1);
    for (const char* bundle : {"com.zeta.App", "Com.beta.c", "com.Alpha.b"})
        EXPECT_TRUE(bundleBodies.first().contains(QLatin1String(bundle))) << bundle;

    // The playlist's song below the music folder, the playlist on the phone.
    QFile sent(internal + QStringLiteral("/mobile/music") + song);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), QByteArray(1234, 's'));
    QStringList playlists;
    for (const DevicePlaylistPtr& playlist : phone->getDevicePlaylists().value_or(QList<DevicePlaylistPtr>()))
        playlists << QStringLiteral("%1:%2").arg(playlist->playlistName()).arg(playlist->musics().size());
    EXPECT_EQ(playlists, QStringList{"Drive:1"});

    // The photo, flat in the folder of this iPhone; the video left out.
    const QString rollFolder = internal + QStringLiteral("/Pictures/Ann phone_SERIAL9");
    EXPECT_EQ(QDir(rollFolder).entryList(QDir::Files), (QStringList{"IMG_0001.JPG"}));
    QFile photo(rollFolder + QStringLiteral("/IMG_0001.JPG"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), QByteArray("jpeg").repeated(300));

    // A second migration without overwrite adds nothing again.
    manager->setNeedCameraRoll(false);
    MigrationRecorder again;
    manager->setDelegate(&again);
    manager->setNeediTunesPlaylist(false);
    manager->setNeedWallpaper(false);
    manager->restore(false);
    ASSERT_TRUE(again.waitForEnd());
    EXPECT_EQ(phoneContacts(), expectedContacts);
    EXPECT_EQ(phoneEvents(), expectedEvents);
    EXPECT_EQ(phoneMessages(), expectedMessages);
    EXPECT_EQ(phoneCalls(), expectedCalls);
    EXPECT_EQ(phoneBookmarks(), expectedBookmarks);
}

} // namespace
