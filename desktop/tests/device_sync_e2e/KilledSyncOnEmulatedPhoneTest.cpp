// A desktop synchronising the emulated phone, killed in the middle of its
// gallery import and again in the middle of the import of the phone's
// playlist, converges when it runs once more: each phone file and each
// playlist is in the library once, each phone file has one localDevice row,
// nothing is removed from the phone or the library, and the databases pass
// SQLite's integrity check. A desktop killed in the middle of its contacts
// pass loses no contact on either side. Each desktop is a child process that
// finds the phone on umockdev's bus (umockdev-run) through the device
// manager.
//
// The program runs under umockdev-wrapper (CTest starts it so); run alone,
// its cases are skipped.
#include "EmulatedPhoneSync.h"

#include "ChildProgram.h"
#include "DatabaseIntegrity.h"
#include "PCDeviceImport.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "UMSPhoneFront.h"
#include "UdevPhoneRoad.h"
#include "VLResultSet.h"
#include "pim_plugin/TestCardoraShared.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <QSet>

#include <csignal>
#include <sqlite3.h>

using namespace synce2e;
using namespace plugtest;

namespace {

class desktopKilledSyncOnEmulatedPhone : public udevplugtest::UdevPhoneRoadTest
{
protected:
    void SetUp() override
    {
        UdevPhoneRoadTest::SetUp();
        if (IsSkipped())
            return;
        root = QString::fromStdString(phoneRoot("phone"));
        ASSERT_TRUE(preparePhoneRoot(root, contents));
        ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
        devices = homePath() + QStringLiteral("/phone.umockdev");
        QFile record(devices);
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(plugRecord(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1")).toUtf8());
    }

    // One desktop on the phone's bus; true when it was held and killed, or
    // ended by itself.
    bool runDesktop(const QString& hold, bool seed = false)
    {
        return runDesktop(hold, seed ? QStringLiteral("seed") : QStringLiteral("noseed"));
    }
    bool runDesktop(const QString& hold, const QString& seed)
    {
        ChildProgram child({QStringLiteral("umockdev-run"), QStringLiteral("-d"), devices, QStringLiteral("--"),
                            QStringLiteral(ORBILO_SYNC_E2E_CHILD), QCoreApplication::organizationName(),
                            QCoreApplication::applicationName(), root, conduoBundleFolder(),
                            QString::fromStdString(FakeAdbHarness::program()), seed, hold});
        if (!child.start())
            return false;
        const bool mounted = child.waitForOutput("mounted ", std::chrono::seconds(120));
        const QByteArray said = child.output();
        if (mounted)
            serial = QString::fromUtf8(said.mid(said.indexOf("mounted ") + 8).split('\n').first());
        if (!mounted) {
            ADD_FAILURE() << "not mounted: " << said.toStdString();
            return false;
        }
        if (hold == QStringLiteral("none")) {
            const bool done = child.waitForOutput("done", std::chrono::seconds(120));
            const auto code = child.waitExit(std::chrono::seconds(60));
            EXPECT_TRUE(done) << child.output().toStdString();
            EXPECT_EQ(code, 0) << child.output().toStdString();
            lastOutput = child.output();
            return done && code == 0;
        }
        if (!child.waitForOutput("held ", std::chrono::seconds(120))) {
            ADD_FAILURE() << "not held: " << child.output().toStdString();
            return false;
        }
        const QByteArray output = child.output();
        const pid_t desktop = pid_t(output.mid(output.indexOf("held ") + 5).split('\n').first().toLongLong());
        EXPECT_GT(desktop, 0);
        // The desktop is umockdev-run's child; umockdev-run ends with it.
        ::kill(desktop, SIGKILL);
        child.waitExit(std::chrono::seconds(30));
        // With the desktop gone its mass-storage session ends: the phone
        // holds its volumes again.
        return UMSPhoneFront::writeVolumeStates(root, QStringLiteral("mounted"));
    }

    // "name number" of each contact the last finished desktop saw on the
    // phone, sorted.
    QStringList phoneContacts() const
    {
        QStringList cards;
        for (const QByteArray& line : lastOutput.split('\n')) {
            if (line.startsWith("phone "))
                cards.append(QString::fromUtf8(line.mid(6)));
        }
        cards.sort();
        return cards;
    }
    static void writeOnComputer(int id, const QString& name, const QString& number)
    {
        QDir().mkpath(testCardoraContactsFolder());
        QSaveFile file(testCardoraContactsFolder() + u'/' + QString::number(id) + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("number"), number}}).toJson());
        ASSERT_TRUE(file.commit());
    }
    // "name number" of each contact file, sorted.
    static QStringList computerContacts()
    {
        QStringList cards;
        const QDir folder(testCardoraContactsFolder());
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            cards.append(document[QLatin1String("name")].toString() + u' '
                         + document[QLatin1String("number")].toString());
        }
        cards.sort();
        return cards;
    }

    QString root;
    PhoneContents contents;
    QString devices;
    QString serial;
    QByteArray lastOutput;
};

} // namespace

TEST_F(desktopKilledSyncOnEmulatedPhone, eachPhoneFileAndPlaylistOnceAfterKillsInBothImports)
{
    ASSERT_TRUE(runDesktop(QStringLiteral("gallery:3"), true));
    ASSERT_TRUE(runDesktop(QStringLiteral("playlist:2")));
    ASSERT_TRUE(runDesktop(QStringLiteral("none")));
    ASSERT_FALSE(serial.isEmpty());

    // Every phone file is still on the phone and in the library once.
    QStringList libraryPaths;
    for (const PCMediaFilePtr& file : libraryRecords())
        libraryPaths.append(file->mediaPath().value_or(QString()));
    libraryPaths.sort();
    const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(serial);
    ASSERT_TRUE(database);
    QString galleryFolder;
    QString musicFolder;
    QStringList expected{homePath() + QStringLiteral("/Music/lib.wav")};
    QSet<QString> phonePaths;
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT localFilePath, deviceFilePath FROM localDevice"));
        QStringList all;
        while (rows && rows->next()) {
            const QString local = rows->stringForColumn(QStringLiteral("localFilePath"));
            const QString onPhone = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            all.append(local + QStringLiteral(" <- ") + onPhone);
            phonePaths.insert(onPhone);
            if (local == homePath() + QStringLiteral("/Music/lib.wav"))
                continue;
            (onPhone.contains(QLatin1String("/DCIM/")) ? galleryFolder : musicFolder) = local.chopped(onPhone.size());
        }
        // One row a phone file, and one for the library's song sent there.
        EXPECT_EQ(all.size(), contents.galleryPaths().size() + contents.songPaths().size() + 1)
            << qPrintable(all.join(u'\n'));
        EXPECT_EQ(phonePaths.size(), all.size()) << qPrintable(all.join(u'\n'));
    }
    for (const QString& path : contents.galleryPaths() + contents.songPaths()) {
        EXPECT_TRUE(QFileInfo(root + path).isFile()) << qPrintable(path);
        EXPECT_TRUE(phonePaths.contains(path)) << qPrintable(path);
    }
    for (const QString& path : contents.galleryPaths())
        expected.append(galleryFolder + path);
    for (const QString& path : contents.songPaths())
        expected.append(musicFolder + path);
    expected.sort();
    EXPECT_EQ(libraryPaths, expected) << qPrintable(libraryPaths.join(u'\n'));
    for (const QString& path : std::as_const(libraryPaths))
        EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);

    // The phone's playlist once, under the ID made from the phone's, with
    // its songs; the library's playlist still there, and on the phone once.
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString id = PCDeviceImport::playlistIDForDevicePlaylist(serial, kPhonePlaylistID);
    {
        auto playlists = media->executeQuery(QStringLiteral("SELECT id FROM musicPlaylist WHERE playlistName = ?"),
                                             {kPhonePlaylistName});
        ASSERT_TRUE(playlists && playlists->next());
        EXPECT_EQ(playlists->stringForColumn(QStringLiteral("id")), id);
        EXPECT_FALSE(playlists->next());
    }
    {
        auto members = media->executeQuery(
            QStringLiteral("SELECT COUNT(*) AS n FROM musicPlaylistIDs WHERE playlistID = ?"), {id});
        ASSERT_TRUE(members && members->next());
        EXPECT_EQ(members->intForColumn(QStringLiteral("n")), contents.songs.size());
    }
    EXPECT_TRUE(media->queryMusicPlaylistWithPlaylistID(kLibraryPlaylistID).has_value());
    {
        auto known = database->executeQuery(
            QStringLiteral("SELECT playlistName, COUNT(*) AS n FROM devicePlaylist GROUP BY id ORDER BY playlistName"));
        QStringList rows;
        while (known && known->next())
            rows.append(known->stringForColumn(QStringLiteral("playlistName")) + u' '
                        + QString::number(known->intForColumn(QStringLiteral("n"))));
        EXPECT_EQ(rows, (QStringList{kPhonePlaylistName + QStringLiteral(" 1"), kLibraryPlaylistName + QStringLiteral(" 1")}));
    }

    for (const QString& file : {database->databasePath(), PCCoreDataMgr::sharedPCCoreDataMgr()->storePath(),
                                PCMediaDatabase::getDatabaseFile()})
        EXPECT_EQ(databaseIntegrity(file), QStringLiteral("ok")) << qPrintable(file);
}

TEST_F(desktopKilledSyncOnEmulatedPhone, aDesktopKilledInItsContactsPassLosesNoContactOnEitherSide)
{
    // A first run pairs three computer contacts and four phone contacts.
    QStringList made;
    for (int n = 1; n <= 3; ++n) {
        writeOnComputer(n, QStringLiteral("Desk%1").arg(n), QStringLiteral("+4970%1").arg(n));
        made.append(QStringLiteral("Desk%1 +4970%2").arg(n).arg(n));
    }
    for (int n = 1; n <= 4; ++n)
        made.append(QStringLiteral("Phone%1 +4960%2").arg(n).arg(n));
    ASSERT_TRUE(runDesktop(QStringLiteral("none"), QStringLiteral("contacts:1-4")));
    made.sort();
    ASSERT_EQ(phoneContacts(), made);
    ASSERT_EQ(computerContacts(), made);

    // New contacts on both sides; the desktop is killed at the third phone
    // contact its pass reads, after two of them were written to the computer.
    // (The first run gave the phone's contacts the next free file numbers.)
    for (int n = 4; n <= 8; ++n) {
        writeOnComputer(100 + n, QStringLiteral("Desk%1").arg(n), QStringLiteral("+4970%1").arg(n));
        made.append(QStringLiteral("Desk%1 +4970%2").arg(n).arg(n));
    }
    for (int n = 5; n <= 10; ++n)
        made.append(QStringLiteral("Phone%1 +4960%2").arg(n).arg(n));
    made.sort();
    ASSERT_TRUE(runDesktop(QStringLiteral("contacts:3"), QStringLiteral("contacts:5-10")));

    // The next desktop converges: every contact ever made is on both sides,
    // and the two sides agree. The contacts that crossed before the kill had
    // no pair stored yet, so they may come twice; nothing else does.
    ASSERT_TRUE(runDesktop(QStringLiteral("none"), QStringLiteral("contacts:1-0")));
    const QStringList phone = phoneContacts();
    EXPECT_EQ(computerContacts(), phone);
    for (const QString& card : std::as_const(made))
        EXPECT_TRUE(phone.contains(card)) << qPrintable(card) << " lost: " << qPrintable(phone.join(u'\n'));
    EXPECT_LE(phone.size(), made.size() + 2) << qPrintable(phone.join(u'\n'));
}
