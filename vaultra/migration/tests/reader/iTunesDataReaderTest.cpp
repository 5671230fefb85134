// The reader over backup folders and an iTunes library that make_backup.py
// writes into a temporary home for each case.
#include "iTunesDataReader.h"
#include "OBLTemporaryHome.h"
#include "ParseMBDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kUDID = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

class ReaderTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_root = QDir::home().filePath(QStringLiteral("Backup"));
        m_library = QDir::home().filePath(QStringLiteral("iTunes Library.xml"));
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(MIGRATION_FIXTURE_SCRIPT), m_root, m_library});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        QSettings().setValue(QString::fromLatin1(iTunesDataReader::kLibraryFileSetting), m_library);
    }

    QByteArray manifestBytes(const QString& folder) const
    {
        QFile file(m_root + QLatin1Char('/') + folder + QStringLiteral("/Manifest.mbdb"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_root;
    QString m_library;
};

QStringList readerTestFolderNames(const QVariantList& entries)
{
    QStringList names;
    for (const QVariant& entry : entries)
        names << entry.toMap().value(QStringLiteral("folderName")).toString();
    return names;
}

TEST_F(ReaderTest, listsUsableBackupsNewestFirst)
{
    iTunesDataReader reader(m_root);
    const QString dated = kUDID + QStringLiteral("-20210305-101500");
    const QVariantList iPhones = reader.listIPhoneBackupFolders();
    // The dated folder takes its date from its name (2021), not from its
    // Info.plist (2019); encrypted, info-less, iPad and Manifest.db-only
    // backups are left out.
    EXPECT_EQ(readerTestFolderNames(iPhones), (QStringList{dated, kUDID, QStringLiteral("odd")}));
    EXPECT_EQ(iPhones.first().toMap().value(QStringLiteral("Last Backup Date")).toDateTime(),
              QDateTime(QDate(2021, 3, 5), QTime(10, 15)));
    EXPECT_EQ(readerTestFolderNames(reader.listBackupFolders()),
              (QStringList{QStringLiteral("ipad"), dated, kUDID, QStringLiteral("odd")}));
}

TEST_F(ReaderTest, targetWithoutUsableFolderIsRefused)
{
    iTunesDataReader reader(m_root);
    EXPECT_FALSE(reader.setTarget(std::nullopt));
    EXPECT_FALSE(reader.setTarget(QStringLiteral("newformat")));
    EXPECT_EQ(reader.getCameraRollCount(), 0);
    EXPECT_FALSE(reader.getCameraRolls().has_value());
    EXPECT_FALSE(reader.setTarget(QStringLiteral("missing")));
    EXPECT_FALSE(reader.isTargetExisted());
}

TEST_F(ReaderTest, detectsLayoutsAndCounts)
{
    struct Case {
        QString folder;
        int messageType;
        int calendarType;
        int messages;
        int events;
    };
    const Case cases[] = {
        {kUDID, 3, 2, 2, 4},
        {kUDID + QStringLiteral("-20210305-101500"), 2, 1, 3, 1},
        // Unknown layouts answer 0 and their counts come out empty.
        {QStringLiteral("odd"), 0, 0, 0, 0},
    };
    iTunesDataReader reader(m_root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ASSERT_TRUE(reader.setTarget(c.folder));
        EXPECT_EQ(reader.getMessageDealingType(), c.messageType);
        EXPECT_EQ(reader.getCalendarDealingType(), c.calendarType);
        EXPECT_EQ(reader.getMessageCount(), c.messages);
        EXPECT_EQ(reader.getCalendarCount(), c.events);
    }
}

TEST_F(ReaderTest, countsAndItemsOfTarget)
{
    iTunesDataReader reader(m_root);
    ASSERT_TRUE(reader.setTarget(kUDID));
    EXPECT_EQ(reader.serialNumber(), QStringLiteral("SERIAL1"));
    EXPECT_EQ(reader.getProductType(), QStringLiteral("iPhone3,1"));
    EXPECT_EQ(reader.getContactCount(), 3);
    EXPECT_EQ(reader.getBookMarkCount(), 2);
    EXPECT_EQ(reader.getCalllogsCount(), 3);
    EXPECT_EQ(reader.getWallpaperCount(), 1);
    // A listed database whose file is missing counts 0 and is not created.
    const QString missing = m_root + QLatin1Char('/') + kUDID + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash("HomeDomain-Library/SpringBoard/HomeBackground.cpbitmap",
                                                       QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(reader.getCountFromDB(QStringLiteral("HomeDomain-Library/SpringBoard/HomeBackground.cpbitmap"),
                                    QStringLiteral("x")), 0);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(reader.getApplistCount(), 2);
    EXPECT_EQ(reader.getApplists(), (QStringList{QStringLiteral("com.example.one"), QStringLiteral("com.example.two")}));
    EXPECT_EQ(reader.getContactGroups(), (QStringList{QStringLiteral("Work"), QStringLiteral("Family")}));
    EXPECT_EQ(reader.getBookMarks()->size(), 2);
    EXPECT_EQ(reader.getBookMarksFolders()->value(QStringLiteral("1")).toMap().value(QStringLiteral("Title")),
              QStringLiteral("Root"));

    // Camera roll: MediaDomain always; CameraRollDomain with properties or a
    // metadata twin; a lower-case ending never.
    EXPECT_EQ(reader.getPhotoCount(), 2);
    EXPECT_EQ(reader.getVideoCount(), 1);
    EXPECT_EQ(reader.getCameraRollCount(), 3);
    const QVariantList rolls = *reader.getCameraRolls();
    QStringList names;
    for (const QVariant& roll : rolls)
        names << roll.toMap().value(QStringLiteral("RealFileName")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Media/DCIM/100APPLE/IMG_0002.PNG"),
                                  QStringLiteral("Media/DCIM/100APPLE/IMG_0003.MOV"),
                                  QStringLiteral("Media/DCIM/100APPLE/IMG_0001.JPG")}));
    const QVariantMap big = rolls.last().toMap();
    EXPECT_EQ(big.value(QStringLiteral("FileLength")).toLongLong(), 5LL << 30);
    const QString expectedID =
        QString::fromLatin1(QCryptographicHash::hash("MediaDomain-Media/DCIM/100APPLE/IMG_0001.JPG",
                                                     QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(big.value(QStringLiteral("FileName")).toString(), m_root + QLatin1Char('/') + kUDID + QLatin1Char('/') + expectedID);

    const QVariantList wallpapers = *reader.getWallpapers();
    ASSERT_EQ(wallpapers.size(), 1);
    EXPECT_EQ(wallpapers.first().toMap().value(QStringLiteral("RealFileName")),
              QStringLiteral("Library/SpringBoard/HomeBackground.cpbitmap"));

    // A vanished folder drops the manifest: every count is 0 from then on.
    ASSERT_TRUE(QDir(m_root + QLatin1Char('/') + kUDID).removeRecursively());
    EXPECT_FALSE(reader.isTargetExisted());
    EXPECT_EQ(reader.getContactCount(), 0);
    EXPECT_FALSE(reader.getWallpapers().has_value());
}

QVariantMap readerTestDate(QVariantMap record, const QString& key, const QDateTime& date)
{
    record.insert(key, date);
    return record;
}

TEST_F(ReaderTest, readsMessagesOfEachLayout)
{
    const QDateTime since2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime since1970 = QDateTime::fromSecsSinceEpoch(1300000000, Qt::UTC);
    iTunesDataReader reader(m_root);

    ASSERT_TRUE(reader.setTarget(kUDID));
    // Seconds and nanoseconds since 2001 give the same date; a message
    // without a handle takes the ids of its chat's handles.
    const QVariantList newer = *reader.getMessages();
    const QVariantList expectedNewer = {
        readerTestDate({{"Text", "a"}, {"IsFromMe", "1"}, {"IsRead", "1"}, {"ChatID", "+100"}, {"Error", "0"},
                        {"Type", "SMS"}},
                       QStringLiteral("Date"), since2001.addSecs(600000000)),
        readerTestDate({{"Text", "b"}, {"IsFromMe", "0"}, {"IsRead", "0"}, {"ChatID", "+100;+200"}, {"Error", "0"},
                        {"Type", "iMessage"}, {"chat_id", "7"}},
                       QStringLiteral("Date"), since2001.addSecs(600000000)),
    };
    EXPECT_EQ(newer, expectedNewer);
    EXPECT_EQ(reader.getMessages(1, 5)->size(), 1);

    ASSERT_TRUE(reader.setTarget(kUDID + QStringLiteral("-20210305-101500")));
    const QVariantList older = *reader.getMessages();
    const QVariantList expectedOlder = {
        readerTestDate({{"Text", "a"}, {"IsFromMe", "0"}, {"Error", "0"}, {"IsRead", "1"}, {"ChatID", "+1"}},
                       QStringLiteral("Date"), since1970),
        readerTestDate({{"Text", "b"}, {"IsFromMe", "1"}, {"Error", "0"}, {"IsRead", "0"}, {"ChatID", "+2"},
                        {"chat_id", "9"}},
                       QStringLiteral("Date"), since1970),
        readerTestDate({{"Text", "c"}, {"IsFromMe", "1"}, {"Error", "1"}, {"IsRead", "1"}, {"ChatID", "+3"}},
                       QStringLiteral("Date"), since1970),
    };
    EXPECT_EQ(older, expectedOlder);

    ASSERT_TRUE(reader.setTarget(QStringLiteral("odd")));
    EXPECT_EQ(reader.getMessages(), QVariantList());
}

TEST_F(ReaderTest, readsContactsWithTheirMultiValues)
{
    const QDateTime since2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    iTunesDataReader reader(m_root);
    ASSERT_TRUE(reader.setTarget(kUDID));
    const QVariantList contacts = *reader.getContacts();
    ASSERT_EQ(contacts.size(), 3);
    // HomeFAX and CompanyMain are not Home and Main; a label number outside
    // the label table drops the row entirely.
    const QVariantMap expected = {
        {"ROWID", "1"}, {"GivenName", "Ann"}, {"FamilyName", "Lee"}, {"JobTitle", "Chef"}, {"CompanyName", "Inn"},
        {"Notes", "note"}, {"Birthday", since2001.addSecs(86400)},
        {"Mobile", QStringList{"+100"}}, {"HomeFax", QStringList{"+101"}}, {"CompanyMain", QStringList{"+102"}},
        {"Other", QStringList{"+103"}}, {"Email1", QStringList{"ann@work"}}, {"Email3", QStringList{"ann@other"}},
        {"IM", QVariantList{QVariantMap{{"username", "ann.lee"}, {"service", "Jabber"}}}},
        {"HomeAddress", QVariantList{QVariantMap{{"Street", "1 Road"}, {"City", "Town"}}}},
        {"Anniversary", QVariantList{since2001.addSecs(172800)}}, {"Website", QStringList{"http://ann.example/"}},
        {"Photo", QByteArray("\xff\xd8\xff", 3)}, {"Group", QStringList{"Work", "Family"}},
    };
    const QVariantMap ann = contacts[0].toMap();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(ann.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(ann.keys(), expected.keys());
    EXPECT_EQ(contacts[1].toMap().value(QStringLiteral("Favorite")), QStringLiteral("1"));
    EXPECT_FALSE(contacts[2].toMap().contains(QStringLiteral("Favorite")));
    EXPECT_EQ(reader.getContacts(2, 10)->size(), 1);
}

TEST_F(ReaderTest, readsEventsOfEitherLayout)
{
    const QDateTime since2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const auto at = [&since2001](int seconds) { return QVariant(since2001.addSecs(seconds)); };
    iTunesDataReader reader(m_root);

    ASSERT_TRUE(reader.setTarget(kUDID));
    const QVariantList items = *reader.getCalendars();
    ASSERT_EQ(items.size(), 4);
    const QVariantMap recurring = items[0].toMap();
    const QVariantMap expected = {
        {"CalendarID", "1"}, {"AllDay", "0"}, {"OriginalID", "0"}, {"Availability", 0LL}, {"EventColor", "#FF0000"},
        {"Subject", "Standup"}, {"Place", "Room 1"}, {"StartTime", at(1000)}, {"EndTime", at(1600)},
        {"LastUpdatetime", at(2000)}, {"Frequency", 1LL}, {"Interval", 1LL}, {"FrequencyEndDate", at(864000)},
        {"HasRecurrences", "1"}, {"HasAlarm", "1"}, {"TimeZone", "Europe/Paris"},
        {"Attendees", QVariantList{QVariantMap{{"Email", "a@example.org"}}}},
        {"Reminders", QVariantList{QVariantMap{{"TriggerDate", at(900)}, {"TriggerInterval", -900LL}}}},
        {"ModifiedIDs", QStringList{"5", "6"}}, {"ExceptionDates", QVariantList{at(86400), at(172800)}},
    };
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(recurring.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(recurring.keys(), expected.keys());
    const QVariantMap single = items[1].toMap();
    EXPECT_EQ(single.value(QStringLiteral("HasRecurrences")), QStringLiteral("0"));
    EXPECT_FALSE(single.contains(QStringLiteral("ModifiedIDs")));
    EXPECT_FALSE(single.contains(QStringLiteral("ExceptionDates")));
    EXPECT_FALSE(single.contains(QStringLiteral("EventColor")));
    EXPECT_EQ(single.value(QStringLiteral("TimeZone")), QStringLiteral("America/New_York"));
    EXPECT_EQ(single.value(QStringLiteral("HasAlarm")), QStringLiteral("0"));

    ASSERT_TRUE(reader.setTarget(kUDID + QStringLiteral("-20210305-101500")));
    const QVariantList events = *reader.getCalendars();
    ASSERT_EQ(events.size(), 1);
    const QVariantMap old = events[0].toMap();
    EXPECT_EQ(old.value(QStringLiteral("EventColor")), QStringLiteral("#080ff"));
    // No zone record in this backup: floating events take UTC.
    EXPECT_EQ(old.value(QStringLiteral("TimeZone")), QStringLiteral("UTC"));
    EXPECT_EQ(old.value(QStringLiteral("HasRecurrences")), QStringLiteral("1"));
    EXPECT_EQ(old.value(QStringLiteral("ExceptionDates")), QVariantList{at(300)});
    EXPECT_EQ(old.value(QStringLiteral("Place")), QStringLiteral("Hall"));

    ASSERT_TRUE(reader.setTarget(QStringLiteral("odd")));
    EXPECT_EQ(reader.getCalendars(), QVariantList());
}

TEST_F(ReaderTest, readsCallsOfEitherLayoutWithoutFaceTime)
{
    iTunesDataReader reader(m_root);
    ASSERT_TRUE(reader.setTarget(kUDID));
    const QVariantList older = {
        QVariantMap{{"address", "+1"}, {"date", "1300000000"}, {"duration", "60"}, {"flags", "5"}, {"id", "3"},
                    {"name", "Ann"}, {"read", "1"}},
        QVariantMap{{"address", "+2"}, {"date", "1300000100"}, {"duration", "0"}, {"flags", "4"}, {"id", "-1"},
                    {"read", "0"}},
    };
    EXPECT_EQ(reader.getCalllogs(), older);

    // Both databases listed: the newer one wins.
    ASSERT_TRUE(reader.setTarget(kUDID + QStringLiteral("-20210305-101500")));
    const QVariantList newer = {
        QVariantMap{{"address", "+9"}, {"date", "500000000.0"}, {"duration", "12.0"}, {"flags", "1"},
                    {"name", "Bo"}, {"read", "1"}, {"id", "-1"}},
    };
    EXPECT_EQ(reader.getCalllogs(), newer);
    EXPECT_EQ(reader.getCalllogsCount(), 2);
}

TEST_F(ReaderTest, playlistsSkipSpecialOnes)
{
    iTunesDataReader reader(m_root);
    ASSERT_TRUE(reader.setTarget(kUDID));
    const QList<PlaylistNode> playlists = *reader.getPlaylists();
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_EQ(playlists[0].playlistName(), QStringLiteral("Mix"));
    EXPECT_EQ(playlists[0].playlistSource(), QStringLiteral("iTunes"));
    EXPECT_FALSE(playlists[0].playlistState());
    EXPECT_EQ(playlists[0].playlistSongNumber(), 3);
    EXPECT_EQ(playlists[0].playlistItems(),
              (QStringList{QStringLiteral("file:///music/two.mp3"), QStringLiteral("file:///music/one.mp3")}));
    EXPECT_EQ(playlists[1].playlistName(), QStringLiteral("Talk too"));
    EXPECT_EQ(reader.getPlaylistCount(), 2);
}

TEST_F(ReaderTest, manifestRecordsAndDamagedFiles)
{
    const QByteArray whole = manifestBytes(kUDID);
    const MBDBManifest manifest = ParseMBDB::parse(whole);
    ASSERT_EQ(manifest.size(), 17);

    const QVariantMap sms = manifest.value(QStringLiteral("HomeDomain-Library/SMS/sms.db"));
    EXPECT_EQ(sms.value(QStringLiteral("fileID")).toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash("HomeDomain-Library/SMS/sms.db", QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(sms.value(QStringLiteral("start_offset")).toLongLong(), 6);
    // 0xFFFF strings read empty and take their two bytes only.
    EXPECT_EQ(sms.value(QStringLiteral("linktarget")).toString(), QString());
    EXPECT_EQ(sms.value(QStringLiteral("userid")).toInt(), 501);
    EXPECT_EQ(sms.value(QStringLiteral("ctime")).toDateTime().toSecsSinceEpoch(), 1300000000);

    const QVariantMap png = manifest.value(QStringLiteral("CameraRollDomain-Media/DCIM/100APPLE/IMG_0002.PNG"));
    EXPECT_EQ(png.value(QStringLiteral("numprops")).toInt(), 2);
    EXPECT_EQ(png.value(QStringLiteral("properties")).toMap(),
              (QVariantMap{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}));
    EXPECT_EQ(manifest.value(QStringLiteral("MediaDomain-Media/DCIM/100APPLE/IMG_0001.JPG"))
                  .value(QStringLiteral("filelen")).toLongLong(), 5LL << 30);

    // Cut anywhere, the parse keeps the records that were whole and reads
    // nothing past the end (ASan watches the copy, which has no slack).
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const QByteArray cut(whole.constData(), length);
        const MBDBManifest partial = ParseMBDB::parse(cut);
        ASSERT_LE(partial.size(), manifest.size());
        for (auto it = partial.constBegin(); it != partial.constEnd(); ++it)
            ASSERT_EQ(it.value(), manifest.value(it.key())) << length;
    }
    EXPECT_TRUE(ParseMBDB::parse(QByteArray("mbdx\x05\x00", 6)).isEmpty());

    // A string of invalid UTF-8 reads "<null>"; one with a zero byte ends there.
    QByteArray odd("mbdb\x05\x00", 6);
    const auto appendString = [&odd](const QByteArray& bytes) {
        odd.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xFF)).append(bytes);
    };
    appendString(QByteArray("Home\0junk", 9));
    appendString(QByteArray("\xff\xfe", 2));
    for (int i = 0; i < 3; ++i)
        odd.append("\xff\xff", 2);
    odd.append(QByteArray(2 + 4 * 7 + 8 + 1 + 1, '\0'));
    const MBDBManifest oddManifest = ParseMBDB::parse(odd);
    ASSERT_EQ(oddManifest.size(), 1);
    EXPECT_EQ(oddManifest.firstKey(), QStringLiteral("Home-<null>"));
}

} // namespace
