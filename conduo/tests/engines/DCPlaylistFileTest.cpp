// The phone's playlist files: the text written and read back, the names, the
// edge cases of files written elsewhere, and the rewrite request and wait
// against the loopback stub server.
#include "CFileManager.h"
#include "DCDevice.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "DCStubServer.h"
#include "DeviceMapMedia.h"
#include "PCMediaKey.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The transport's two answers the reader asks for: the music collection and
// a file's attributes (a path not listed fails).
class U3NTestDevice : public DCDevice
{
public:
    using DCDevice::DCDevice;

    PCMediaCollectionPtr collection;
    QHash<QString, QVariantMap> files;
    QStringList attributeQueries;
    QList<int> collectionTypes;

    PCMediaCollectionPtr getMediaFileCollection(int collectionType) override
    {
        collectionTypes.append(collectionType);
        return collection;
    }
    std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error) override
    {
        attributeQueries.append(devicePath);
        if (!files.contains(devicePath)) {
            setError(error, DCErrorWithCode(2));
            return std::nullopt;
        }
        return files.value(devicePath);
    }

    void addFile(const QString& path, quint64 size, const QDateTime& date)
    {
        files.insert(path, {{CFileManager::fileSizeKey, QVariant::fromValue<qulonglong>(size)},
                            {CFileManager::fileModificationDateKey, date}});
    }
};

const QDateTime songDate(QDate(2024, 3, 1), QTime(10, 0, 0), Qt::UTC);
const QString livePath = QStringLiteral("/sdcard/_pavex_sync/__playlists/(7)_20130105_143000_[42].u3n");

PCDeviceMusicPtr song(qint64 id, const QString& path)
{
    auto music = std::make_shared<PCDeviceMusic>();
    music->setMusicID(id);
    music->setDeviceMediaPath(path);
    return music;
}

DevicePlaylistPtr playlist(const QString& name, const QList<PCDeviceMusicPtr>& songs)
{
    auto result = std::make_shared<DevicePlaylist>();
    result->setPlaylistName(name);
    result->setMusics(songs);
    return result;
}

QStringList pathsOf(const DevicePlaylistPtr& list)
{
    QStringList paths;
    for (const auto& music : list->musics())
        paths.append(music->deviceMediaPath());
    return paths;
}

} // namespace

TEST(conduoPlaylistFile, dumpedTextHasTheFixedLayoutAndReadsBackTheSameSongs)
{
    const QString composed = QStringLiteral("/storage/music/caf\u00e9.mp3");
    const QString decomposed = QStringLiteral("/storage/music/cafe\u0301.MP3");
    struct Case
    {
        const char* what;
        QString name;
        QList<PCDeviceMusicPtr> songs;
    };
    const QList<Case> cases = {
        {"no songs", "Empty", {}},
        {"the example", "Road", {song(12, "/storage/music/a.mp3"), song(-1, "/storage/music/b.mp3")}},
        {"':' and '=' in the name", "a:b=c title=x", {song(0, "/storage/music/a.mp3")}},
        {"composed and decomposed paths kept as held", "Caf\u00e9", {song(3, composed), song(4, decomposed)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        U3NTestDevice device;
        for (const auto& music : c.songs)
            device.addFile(music->deviceMediaPath(), 1000 + music->musicID(), songDate);

        OBLError error;
        const QString text = device.dumpDevicePlaylist(playlist(c.name, c.songs), &error);
        EXPECT_FALSE(isErrorSet(error));
        EXPECT_EQ(text.split(u'\n').size(), 2 * c.songs.size() + 4);
        EXPECT_TRUE(text.startsWith("#EXTINF:title=" + c.name + "\n\n"));
        EXPECT_TRUE(text.endsWith("\n\n"));

        const DevicePlaylistPtr read = device.parseU3NContent(text, livePath, false, &error);
        ASSERT_TRUE(read) << qPrintable(errorDescription(error));
        EXPECT_EQ(read->playlistName(), c.name);
        ASSERT_EQ(read->musics().size(), c.songs.size());
        for (qsizetype i = 0; i < c.songs.size(); ++i) {
            EXPECT_EQ(read->musics()[i]->musicID(), c.songs[i]->musicID());
            EXPECT_EQ(read->musics()[i]->deviceMediaPath(), c.songs[i]->deviceMediaPath());
            EXPECT_EQ(read->musics()[i]->size(), quint64(1000 + c.songs[i]->musicID()));
            EXPECT_EQ(read->musics()[i]->deviceMediaModifiedDate(), songDate);
        }
        EXPECT_EQ(device.dumpDevicePlaylist(read), text);
    }

    const QString exact = DCPlaylistFile::dump(
        playlist("Road", {song(12, "/storage/music/a.mp3"), song(-1, "/storage/music/b.mp3")}).get());
    EXPECT_EQ(exact, "#EXTINF:title=Road\n\n#EXTINF:mediaid=12\n/storage/music/a.mp3\n"
                     "#EXTINF:mediaid=-1\n/storage/music/b.mp3\n\n");
}

TEST(conduoPlaylistFile, filesWrittenElsewhereReadAsFarAsTheyCan)
{
    const QString a = QStringLiteral("/s/a.mp3");
    const QString b = QStringLiteral("/s/b.mp3");
    struct Case
    {
        const char* what;
        QString text;
        QString path;
        int errorCode; // -1: read
        QString name;
        QStringList paths;
        QList<qint64> ids;
        bool deleted;
    };
    const QList<Case> cases = {
        {"missing last line end", "#EXTINF:title=T\n\n#EXTINF:mediaid=1\n/s/a.mp3\n#EXTINF:mediaid=2\n/s/b.mp3",
         livePath, -1, "T", {a, b}, {1, 2}, false},
        {"no final empty line", "#EXTINF:title=T\n\n#EXTINF:mediaid=1\n/s/a.mp3\n#EXTINF:mediaid=2\n/s/b.mp3\n",
         livePath, -1, "T", {a, b}, {1, 2}, false},
        {"CRLF line ends", "#EXTINF:title=T\r\n\r\n#EXTINF:mediaid=1\r\n/s/a.mp3\r\n#EXTINF:mediaid=2\r\n/s/b.mp3\r\n\r\n",
         livePath, -1, "T", {a, b}, {1, 2}, false},
        {"title with ':' and '='", "#EXTINF:title=x:y=z\n\n", livePath, -1, "x:y=z", {}, {}, false},
        {"other extensions skipped, MP3 accepted",
         "#EXTINF:title=T\n\n#EXTINF:mediaid=1\n/s/c.flac\n#EXTINF:mediaid=2\n/s/d.ogg\n#EXTINF:mediaid=3\n/s/e\n"
         "#EXTINF:mediaid=4\n/s/A.MP3\n\n",
         livePath, -1, "T", {"/s/A.MP3"}, {4}, false},
        {"id without digits reads 0, a signed id and trailing text",
         "#EXTINF:title=T\n\n#EXTINF:mediaid=abc\n/s/a.mp3\n#EXTINF:mediaid=-12x\n/s/b.mp3\n\n", livePath, -1, "T",
         {a, b}, {0, -12}, false},
        {"U3ND in upper case is deleted", "#EXTINF:title=T\n\n",
         "/s/_pavex_sync/__playlists/(7)_20130105_143000_[42].U3ND", -1, "T", {}, {}, true},
        {"m3u is no playlist file", "#EXTINF:title=T\n\n", "/s/(7)_20130105_143000_[42].m3u", 17, "", {}, {}, false},
        {"empty file", "", livePath, 18, "", {}, {}, false},
        {"title line without its key", "#EXTINF:name=T\n\n", livePath, 18, "", {}, {}, false},
        {"malformed id line", "#EXTINF:title=T\n\n#EXTINF:id=1\n/s/a.mp3\n\n", livePath, 18, "", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        U3NTestDevice device;
        device.addFile(a, 10, songDate);
        device.addFile(b, 20, songDate);
        device.addFile("/s/A.MP3", 30, songDate);
        OBLError error;
        const DevicePlaylistPtr read = device.parseU3NContent(c.text, c.path, false, &error);
        if (c.errorCode >= 0) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error.domain(), DCDomain);
            EXPECT_EQ(error.code(), c.errorCode);
            continue;
        }
        ASSERT_TRUE(read) << qPrintable(errorDescription(error));
        EXPECT_FALSE(isErrorSet(error));
        EXPECT_EQ(read->playlistName(), c.name);
        EXPECT_EQ(pathsOf(read), c.paths);
        QList<qint64> ids;
        for (const auto& music : read->musics())
            ids.append(music->musicID());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(read->isDeleted(), c.deleted);
        EXPECT_FALSE(read->isNew());
        EXPECT_EQ(read->playlistFile(), c.path);
    }
}

TEST(conduoPlaylistFile, fileNamesGiveTheirFieldsAndTheWriterRefusesNamesThatWouldNotReadBack)
{
    struct NameCase
    {
        const char* name;
        bool parsed;
        qint64 deviceID;
        QString hostID;
        QDateTime date;
    };
    const QList<NameCase> names = {
        {"(-1)_00000000_000000_[42].u3n", true, -1, "42", QDateTime()},
        {"(7)_20130105_143000_[a_b].u3n", true, 7, "a",
         QDateTime(QDate(2013, 1, 5), QTime(14, 30, 0), Qt::UTC)},
        {"(9223372036854775807)_20241231_235959_[h].u3nd", true, 9223372036854775807LL, "h",
         QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {"(7)_20131305_143000_[42].u3n", true, 7, "42", QDateTime()},
        {"(7)_2013_143000_[42].u3n", false, 0, "", QDateTime()},
        {"(7)_20130105_143000.u3n", false, 0, "", QDateTime()},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        const auto fields = DCPlaylistFile::nameFields(QStringLiteral("/sdcard/_pavex_sync/__playlists/") + c.name);
        ASSERT_EQ(fields.has_value(), c.parsed);
        if (!fields)
            continue;
        EXPECT_EQ(fields->devicePlaylistID, c.deviceID);
        EXPECT_EQ(fields->hostPlaylistID, c.hostID);
        EXPECT_EQ(fields->deviceLastModifiedDate.isValid(), c.date.isValid());
        if (c.date.isValid()) {
            EXPECT_EQ(fields->deviceLastModifiedDate, c.date);
        }
    }

    // A well-formed text under a name without the four parts: nothing, no error.
    U3NTestDevice device;
    OBLError error;
    EXPECT_FALSE(device.parseU3NContent("#EXTINF:title=T\n\n", "/s/(7)_2013_143000_[42].u3n", false, &error));
    EXPECT_FALSE(isErrorSet(error));

    EXPECT_EQ(DCPlaylistFile::fileName(-1, "42", false), "(-1)_00000000_000000_[42].u3n");
    EXPECT_EQ(DCPlaylistFile::fileName(7, "9F3A-11", true), "(7)_00000000_000000_[9F3A-11].u3nd");
    for (const QString& refused : QStringList{"a_b", "a/b", "a[b", "a]b", "a\nb", "a\rb", ""}) {
        SCOPED_TRACE(qPrintable(refused));
        EXPECT_TRUE(DCPlaylistFile::fileName(1, refused, false, &error).isNull());
        EXPECT_EQ(error.code(), 21);
    }

    struct DumpCase
    {
        const char* what;
        DevicePlaylistPtr list;
        int errorCode; // -1: none
    };
    const QList<DumpCase> refusedDumps = {
        {"no playlist", nullptr, -1},
        {"no name", playlist(QString(), {}), -1},
        {"LF in the name", playlist("a\nb", {}), 21},
        {"CR in the name", playlist("a\rb", {}), 21},
        {"LF in a path", playlist("T", {song(1, "/s/a.mp3"), song(2, "/s/b\n.mp3")}), 21},
        {"CR in a path", playlist("T", {song(1, "/s/a\r.mp3")}), 21},
    };
    for (const DumpCase& c : refusedDumps) {
        SCOPED_TRACE(c.what);
        error = DCErrorWithCode(1);
        EXPECT_TRUE(device.dumpDevicePlaylist(c.list, &error).isNull());
        EXPECT_EQ(isErrorSet(error) ? int(error.code()) : -1, c.errorCode);
    }
}

TEST(conduoPlaylistFile, songSizesAndDatesComeFromTheMusicCollectionOrTheFileAttributes)
{
    const QString text = QStringLiteral("#EXTINF:title=T\n\n"
                                        "#EXTINF:mediaid=1\n/s/Caf\u00e9.mp3\n"
                                        "#EXTINF:mediaid=2\n/s/other/b.mp3\n"
                                        "#EXTINF:mediaid=3\n/s/c.mp3\n"
                                        "#EXTINF:mediaid=4\n/s/gone.mp3\n\n");
    const QDateTime collectionDate(QDate(2020, 1, 1), QTime(0, 0, 0), Qt::UTC);
    auto media = std::make_shared<DeviceMapMedia>();
    media->setSize(555);
    media->setLastModifyDate(collectionDate);
    auto collection = std::make_shared<PCDeviceMediaCollection>();
    // Keys fold case and compose: the decomposed upper-case form finds them.
    (*collection)[PCMediaKey("CAFE\u0301.MP3")][PCMediaKey("/S/CAFE\u0301.MP3")] = media;
    (*collection)[PCMediaKey("b.mp3")][PCMediaKey("/s/elsewhere/b.mp3")] = media;

    U3NTestDevice device;
    device.collection = collection;
    device.addFile("/s/c.mp3", 77, songDate);

    OBLError error;
    DevicePlaylistPtr read = device.parseU3NContent(text, livePath, true, &error);
    ASSERT_TRUE(read) << qPrintable(errorDescription(error));
    EXPECT_EQ(device.collectionTypes, QList<int>{2});
    ASSERT_EQ(read->musics().size(), 4);
    const QList<quint64> sizes = {read->musics()[0]->size(), read->musics()[1]->size(), read->musics()[2]->size(),
                                  read->musics()[3]->size()};
    EXPECT_EQ(sizes, (QList<quint64>{555, 0, 77, 0}));
    EXPECT_EQ(read->musics()[0]->deviceMediaModifiedDate(), collectionDate);
    EXPECT_FALSE(read->musics()[1]->deviceMediaModifiedDate().isValid());
    // Only the names missing from the collection are asked for, errors ignored.
    EXPECT_EQ(device.attributeQueries, (QStringList{"/s/c.mp3", "/s/gone.mp3"}));

    // Without a collection the songs stay, without sizes; nothing is asked.
    device.collection = nullptr;
    device.attributeQueries.clear();
    read = device.parseU3NContent(text, livePath, true, &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->musics().size(), 4);
    EXPECT_TRUE(device.attributeQueries.isEmpty());

    // Attribute mode: a song whose attributes fail is dropped alone.
    read = device.parseU3NContent(text, livePath, false, &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(pathsOf(read), QStringList{"/s/c.mp3"});
    EXPECT_FALSE(isErrorSet(error));
}

namespace {

QByteArray readyReply(int content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateM3UReady xmlns=\"urn:pavex:ruv:webservices\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         + QByteArray::number(content) + "</UpdateM3UReady>";
}

class conduoPlaylistFileRewrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        device.setInOBL();
    }
    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    DCStubServer stub;
    U3NTestDevice device{stub.baseURL()};
};

} // namespace

TEST_F(conduoPlaylistFileRewrite, theRequestCarriesAFreshTokenAndTheWaitEndsAtTheReadyAnswer)
{
    stub.enqueue(DCStubReply::ok("true"));
    OBLError error;
    const QString token = device.requestSyncM3U(&error);
    ASSERT_FALSE(token.isEmpty()) << qPrintable(errorDescription(error));
    EXPECT_FALSE(QUuid::fromString(token).isNull());
    EXPECT_NE(device.requestSyncM3U(&error), token);

    stub.enqueue(DCStubReply::ok(readyReply(0)));
    stub.enqueue(DCStubReply::ok(readyReply(0)));
    stub.enqueue(DCStubReply::ok(readyReply(1)));
    EXPECT_TRUE(device.waitForSyncM3U(token, &error));
    EXPECT_FALSE(isErrorSet(error));

    const QList<DCStubRequest> requests = stub.requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].path, "/MediaService/UpdateM3UForSyncing");
    EXPECT_EQ(requests[0].query, "uuidOfUpdatingM3UForSyncing=" + token.toUtf8());
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(requests[i].path, "/MediaService/IsUpdateM3UReady");
        EXPECT_EQ(requests[i].query, "uuidOfQueryingM3UForSyncing=" + token.toUtf8());
    }
}

TEST_F(conduoPlaylistFileRewrite, aPhoneThatNeverGetsReadyEndsTheWaitAfterSixtyRepeatedQueries)
{
    stub.setDefaultReply(DCStubReply::ok(readyReply(0)));
    OBLError error;
    EXPECT_FALSE(device.waitForSyncM3U("T", &error));
    EXPECT_EQ(error.domain(), DCDomain);
    EXPECT_EQ(error.code(), 14);
    EXPECT_EQ(stub.requests().size(), 1 + DCDevice::syncM3UQueryRepeats);
}

TEST_F(conduoPlaylistFileRewrite, failedRequestsEndWithTheirErrors)
{
    stub.setDefaultReply(DCStubReply::withStatus(500, "boom"));
    OBLError error;
    EXPECT_TRUE(device.requestSyncM3U(&error).isNull());
    EXPECT_EQ(error.code(), 54);
    EXPECT_FALSE(device.waitForSyncM3U("T", &error));
    EXPECT_EQ(error.code(), 54);
}
