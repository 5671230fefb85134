// The backup sources over a backup that make_backup.py writes into a
// temporary home for each case, read through the reader: items by position
// with stamp 0, converted as the phone takes them, and the backup never
// written.
#include "ApplistSyncApple.h"
#include "BookmarkSyncApple.h"
#include "CalendarSyncApple.h"
#include "CalllogSyncApple.h"
#include "ContactGroupSyncApple.h"
#include "ContactSyncApple.h"
#include "MessageSyncApple.h"
#include "MigrationItem.h"
#include "WSListItems.h"
#include "WallpaperSyncApple.h"
#include "iTunesDataReader.h"

#include "OBLTemporaryHome.h"
#include "WSBrowserBookmark.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSPhone.h"
#include "WSPSCalEvent.h"
#include "WSPSContactGroup.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSStructuredName.h"
#include "WSSMSMessage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString sourcesUDID = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");
const QString readerUDID = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

SyncList positionsUpTo(int count)
{
    SyncList list;
    for (int i = 0; i < count; ++i)
        list.insert(QString::number(i), qint64(0));
    return list;
}

// Every file under a folder with its size, to see that nothing was written.
QMap<QString, qint64> filesUnder(const QString& folder)
{
    QMap<QString, qint64> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.insert(it.filePath(), it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    return files;
}

class MigrationSources : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_root = QDir::home().filePath(QStringLiteral("Backup"));
        QProcess script;
        script.start(QStringLiteral("python3"),
                     {QStringLiteral(MIGRATION_FIXTURE_SCRIPT), m_root,
                      QDir::home().filePath(QStringLiteral("library.xml")), QStringLiteral("sources")});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        m_reader.emplace(m_root);
        ASSERT_TRUE(m_reader->setTarget(sourcesUDID));
    }
    void TearDown() override
    {
        m_reader.reset();
        OBLHomeTest::TearDown();
    }

    template <class Source>
    std::shared_ptr<Source> source()
    {
        auto made = std::make_shared<Source>(nullptr);
        made->setiTunesDataReader(&*m_reader);
        made->resetDevice();
        return made;
    }

    QString m_root;
    std::optional<iTunesDataReader> m_reader;
};

TEST_F(MigrationSources, contactsAndGroupsOfTheBackup)
{
    const auto groups = source<ContactGroupSyncApple>();
    EXPECT_EQ(groups->getList(), positionsUpTo(2));
    QStringList titles;
    for (qint64 id : {0, 1}) {
        const auto group = wsDowncast<WSPSContactGroup>(groups->get(id));
        titles << group->sTitle();
        // Flagged, or the phone-side group store would send a group without it.
        EXPECT_EQ(group->bitmap_1(), 1u << WSPSContactGroup::ksTitle);
    }
    EXPECT_EQ(titles, (QStringList{"Family", "Work"}));
    EXPECT_FALSE(groups->get(2));

    const auto contacts = source<ContactSyncApple>();
    EXPECT_EQ(contacts->getList(), positionsUpTo(2));
    const auto ann = wsDowncast<WSPSRawContact>(contacts->get(0));
    ASSERT_TRUE(ann);
    // Kept once converted, until the next listing.
    EXPECT_EQ(contacts->get(0), wsUpcast(ann));
    EXPECT_EQ(ann->structuredName()->sGivenName(), "Ann");

    QStringList phones;
    for (const auto& phone : wsListItems(ann->phones()->PSPhones()))
        phones << phone->sNumber() + u'/' + QString::number(phone->iType());
    // In the order of the lists: work, home fax, car.
    EXPECT_EQ(phones, (QStringList{"+503/3", "+501/5", "+502/9"}));

    QStringList dates;
    for (const auto& event : wsListItems(ann->events()->PSEvents()))
        dates << event->sStartDate() + u'/' + QString::number(event->iType());
    EXPECT_EQ(dates, (QStringList{"1604-05-06/3", QStringLiteral("%1-03-14/1").arg(QDate::currentDate().year()),
                                  "2010-07-08/2"}));

    QStringList ims;
    for (const auto& im : wsListItems(ann->ims()->PSIms()))
        ims << im->sData() + u'/' + QString::number(im->iProtocol());
    EXPECT_EQ(ims, (QStringList{"ann.skype/3", "ann.aim/0"}));

    QStringList memberships;
    for (const auto& membership : wsListItems(ann->groupMemberships()->PSGroupMemberships()))
        memberships << membership->sGroupSourceID();
    memberships.sort();
    EXPECT_EQ(memberships, (QStringList{"Family", "Work"}));

    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(ann->photo()->bytePhoto().toLatin1())).size(), QSize(720, 540));
    const auto bo = wsDowncast<WSPSRawContact>(contacts->get(1));
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(bo->photo()->bytePhoto().toLatin1())).size(), QSize(640, 480));

    contacts->resetDevice();
    EXPECT_FALSE(contacts->get(0));
}

TEST_F(MigrationSources, eventsMessagesBookmarksAndApplications)
{
    const auto calendar = source<CalendarSyncApple>();
    EXPECT_EQ(calendar->getList(), positionsUpTo(2));
    const auto holiday = wsDowncast<WSPSCalEvent>(calendar->get(0));
    EXPECT_EQ(holiday->sTitle(), "Holiday");
    EXPECT_EQ(holiday->lDTStart(), 1338508800000);
    EXPECT_TRUE(holiday->bAllDay());
    EXPECT_EQ(holiday->sEXDate().count(u','), 1);
    EXPECT_TRUE(holiday->sRRule().startsWith("FREQ=WEEKLY"));
    EXPECT_EQ(holiday->sDuration(), "P86400S");
    const auto review = wsDowncast<WSPSCalEvent>(calendar->get(1));
    EXPECT_EQ(review->sLocation(), "Room 2");
    EXPECT_TRUE(review->sRRule().isNull());
    EXPECT_EQ(wsListItems(review->reminders()->reminders()).value(0)->minutes(), 15);

    const auto messages = source<MessageSyncApple>();
    EXPECT_EQ(messages->getList(), positionsUpTo(3));
    QList<int> types;
    for (qint64 id : {0, 1, 2})
        types << wsDowncast<WSSMSMessage>(messages->get(id))->Type();
    EXPECT_EQ(types, (QList<int>{5, 1, 2}));
    // Nanoseconds since 2001 in the newer store.
    const auto received = wsDowncast<WSSMSMessage>(messages->get(1));
    EXPECT_EQ(received->Date(), QDateTime(QDate(2013, 1, 2), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(received->Subject(), "Hi");
    EXPECT_EQ(received->Thread_id(), 4);
    EXPECT_EQ(received->Address(), "+501");

    const auto bookmarks = source<BookmarkSyncApple>();
    EXPECT_EQ(bookmarks->getList(), positionsUpTo(2));
    EXPECT_EQ(wsDowncast<WSBrowserBookmark>(bookmarks->get(1))->url(), "http://example.com/");

    // One item: the identifiers sorted regardless of case, joined by commas.
    const auto applications = source<ApplistSyncApple>();
    EXPECT_EQ(applications->getList(), positionsUpTo(1));
    EXPECT_EQ(MigrationItem::of(applications->get(0))->value.toString(), "com.Alpha.b,Com.beta.c,com.zeta.App");
    EXPECT_FALSE(applications->get(1));
    EXPECT_FALSE(applications->needCompare());
    EXPECT_FALSE(applications->same(applications->get(0), applications->get(0)));

    // Nothing is ever written into the backup, nor anything made beside it.
    const auto before = filesUnder(QDir::homePath());
    for (const std::shared_ptr<BaseSyncMac>& store :
         std::initializer_list<std::shared_ptr<BaseSyncMac>>{calendar, messages, bookmarks, applications}) {
        const WSObjectPtr item = store->get(0);
        EXPECT_EQ(store->add(item, qint64(0)), 0);
        EXPECT_EQ(store->set(item, qint64(0), 0), 0);
        EXPECT_EQ(store->del(0), 0);
        store->endSync(false);
    }
    EXPECT_EQ(filesUnder(QDir::homePath()), before);
}

TEST_F(MigrationSources, callsTakeTheirNumberTypeFromTheBackupContact)
{
    const auto calls = source<CalllogSyncApple>();
    EXPECT_EQ(calls->getList(), positionsUpTo(2));
    const auto toAnn = wsDowncast<WSCallLogRecord>(calls->get(0));
    EXPECT_EQ(toAnn->Number(), "+503");
    EXPECT_EQ(toAnn->Type(), 2);
    EXPECT_EQ(toAnn->CachedNumberType(), 3);
    EXPECT_EQ(toAnn->Date(), 1300000000000);
    EXPECT_EQ(toAnn->DurationInSec(), 60);
    EXPECT_TRUE(toAnn->IsRead());
    EXPECT_EQ(toAnn->bitmap_1(), 0x200u | 0x80u | 0x1000u | 0x10u | 0x20u | 0x4u);
    const auto unknown = wsDowncast<WSCallLogRecord>(calls->get(1));
    EXPECT_EQ(unknown->Type(), 1);
    EXPECT_EQ(unknown->CachedNumberType(), 2);
    EXPECT_EQ(calls->toWSCallLogRecord({{"id", "1"}, {"address", "+502"}, {"flags", "4"}}, 3)->_ID(), 3);
    EXPECT_EQ(calls->findAPossiblePhoneType({{"id", "1"}, {"address", "+502"}}), 9);
    EXPECT_EQ(calls->findAPossiblePhoneType({{"id", "1"}, {"address", "+999"}}), -1);
    EXPECT_EQ(calls->findAPossiblePhoneType({{"id", "5"}, {"address", "+502"}}), -1);

    // The newer call history counts its dates from 2001 and names no contact.
    ASSERT_TRUE(m_reader->setTarget(readerUDID + QStringLiteral("-20210305-101500")));
    EXPECT_EQ(calls->getList(), positionsUpTo(1));
    const auto newer = wsDowncast<WSCallLogRecord>(calls->get(0));
    EXPECT_EQ(newer->Date(), (978307200LL + 500000000LL) * 1000);
    EXPECT_EQ(newer->DurationInSec(), 12);
    EXPECT_EQ(newer->Type(), 2);
    EXPECT_EQ(newer->CachedNumberType(), 2);
}

TEST_F(MigrationSources, wallpaperBecomesAJpegNamedAfterTheBackupFile)
{
    const auto wallpaper = source<WallpaperSyncApple>();
    EXPECT_EQ(wallpaper->getList(), positionsUpTo(1));
    EXPECT_EQ(wallpaper->wallpaperPath(), "/OBL/SERIAL9/iTunes/Wallpaper");
    const auto item = MigrationItem::of(wallpaper->get(0));
    ASSERT_TRUE(item);
    const QVariantMap dictionary = item->value.toMap();
    EXPECT_EQ(dictionary.value("realFileName"), "Library/SpringBoard/HomeBackground.jpg");
    const QString staged = dictionary.value("imageFilePath").toString();
    EXPECT_TRUE(staged.endsWith("/Pimora/iphoneBackground.jpg"));
    EXPECT_TRUE(staged.startsWith(QDir::homePath()));
    EXPECT_TRUE(QFileInfo(staged).dir().exists());
    const QByteArray jpeg = dictionary.value("wallpaper").toByteArray();
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    const QImage image = QImage::fromData(jpeg);
    ASSERT_EQ(image.size(), QSize(1024, 768));
    // Red 0xF0, green 0x80, blue 0x10, give or take the JPEG's rounding.
    const QColor centre = image.pixelColor(512, 384);
    EXPECT_NEAR(centre.red(), 0xF0, 4);
    EXPECT_NEAR(centre.green(), 0x80, 4);
    EXPECT_NEAR(centre.blue(), 0x10, 4);
    EXPECT_FALSE(wallpaper->get(1));

    // A file cut short gives no item.
    QFile file(m_reader->getWallpapers()->first().toMap().value("FileName").toString());
    ASSERT_TRUE(file.resize(1024 * 768 * 4));
    EXPECT_FALSE(wallpaper->get(0));
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt's image plugins are loaded late in this program, after the main
// thread's dynamic thread-local storage has been laid out; the leak
// checker's record of those blocks then goes stale and its scan of them
// crashes at exit. Static thread-local storage is still scanned.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

// The backup holds its wallpaper without a thumbnail: it is counted, so
// the user is offered what the source moves.
TEST_F(MigrationSources, aWallpaperWithoutAThumbnailIsCountedAsTheSourceMovesIt)
{
    ASSERT_EQ(m_reader->getWallpapers()->size(), 1);
    EXPECT_EQ(m_reader->getWallpaperCount(), 1);
}
