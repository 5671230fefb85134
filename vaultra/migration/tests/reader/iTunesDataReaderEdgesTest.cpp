// The reader's edges over backups that the fixture builder's functions make
// for each case: a zone link outside the zone database, a backup without a
// date, and a reader whose target changes while another thread reads.
#include "iTunesDataReader.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QString edgesUDID = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

class ReaderEdgesTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_root = QDir::home().filePath(QStringLiteral("Backup"));
        // The standard fixture, then two more backups made with its functions.
        run({QStringLiteral(MIGRATION_FIXTURE_SCRIPT), m_root, QDir::home().filePath(QStringLiteral("library.xml"))});
        run({QStringLiteral("-c"), QStringLiteral(R"(
import datetime, sys
sys.path.insert(0, sys.argv[1])
import make_backup as m
root, home = sys.argv[2], "HomeDomain"
calendar = (home, "Library/Calendar/Calendar.sqlitedb")
m.write_backup(root, "zonelink", m.info_for("iPhone6,1", datetime.datetime(2020, 6, 1), serial="SERIALZ"), None,
               [calendar, ("DatabaseDomain", "timezone/localtime", {"linktarget": "Asia/Tokyo"})],
               [calendar + (m.CAL_NEW,)])
undated = m.info_for("iPhone6,1", datetime.datetime(2020, 6, 1), serial="SERIALN")
del undated["Last Backup Date"]
m.write_backup(root, "nodate", undated, None, [calendar], [calendar + (m.CAL_NEW,)])
)"),
             QFileInfo(QStringLiteral(MIGRATION_FIXTURE_SCRIPT)).path(), m_root});
    }

    void run(const QStringList& arguments)
    {
        QProcess script;
        script.start(QStringLiteral("python3"), arguments);
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    QString m_root;
};

TEST_F(ReaderEdgesTest, zoneLinkOutsideTheZoneDatabaseIsKeptWhole)
{
    iTunesDataReader reader(m_root);
    struct Case {
        QString folder;
        QString floatingZone;
    };
    const Case cases[] = {
        {QStringLiteral("zonelink"), QStringLiteral("Asia/Tokyo")},
        // "/usr/share/zoneinfo/Europe/Paris": only the database's folder goes.
        {edgesUDID, QStringLiteral("Europe/Paris")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ASSERT_TRUE(reader.setTarget(c.folder));
        const std::optional<QVariantList> events = reader.getCalendars();
        ASSERT_TRUE(events && !events->isEmpty());
        EXPECT_EQ(events->first().toMap().value(QStringLiteral("Subject")), QStringLiteral("Standup"));
        EXPECT_EQ(events->first().toMap().value(QStringLiteral("TimeZone")), c.floatingZone);
    }
}

TEST_F(ReaderEdgesTest, backupWithoutDateIsListedLast)
{
    iTunesDataReader reader(m_root);
    QStringList names;
    for (const QVariant& entry : reader.listIPhoneBackupFolders())
        names << entry.toMap().value(QStringLiteral("folderName")).toString();
    // Newest first; "nodate" sorts before the dated ones by name but has no date.
    EXPECT_EQ(names, (QStringList{edgesUDID + QStringLiteral("-20210305-101500"), QStringLiteral("zonelink"),
                                  edgesUDID, QStringLiteral("odd"), QStringLiteral("nodate")}));
    EXPECT_TRUE(reader.setTarget(QStringLiteral("nodate")));
    EXPECT_EQ(reader.serialNumber(), QStringLiteral("SERIALN"));
}

TEST_F(ReaderEdgesTest, targetChangesNeverTearAReading)
{
    iTunesDataReader reader(m_root);
    const QString dated = edgesUDID + QStringLiteral("-20210305-101500");
    // (messages, events) of each backup, as one reading sees them.
    const std::pair<int, int> counts[] = {{2, 4}, {3, 1}};
    ASSERT_TRUE(reader.setTarget(edgesUDID));
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int i = 0; i < 200; ++i)
            reader.setTarget(i % 2 ? edgesUDID : dated);
        done = true;
    });
    int readings = 0;
    while (!done || readings < 50) {
        const std::optional<QVariantList> messages = reader.getMessages();
        ASSERT_TRUE(messages.has_value());
        EXPECT_TRUE(int(messages->size()) == counts[0].first || int(messages->size()) == counts[1].first)
            << messages->size();
        const int events = reader.getCalendarCount();
        EXPECT_TRUE(events == counts[0].second || events == counts[1].second) << events;
        ++readings;
    }
    switcher.join();
}

// Where backups are looked for: the setting (a "~" there is the home
// folder), else MobileSync/Backup in the user's data folder, or the Mac
// home's own folder when only that one is there.
TEST_F(ReaderEdgesTest, theBackupFolderIsTheSettingsElseWhereLinuxKeepsThem)
{
    const QString key = QString::fromLatin1(iTunesDataReader::kBackupFolderSetting);
    const QString linuxFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/MobileSync/Backup");
    const QString macFolder = QDir::homePath() + QStringLiteral("/Library/Application Support/MobileSync/Backup");
    QSettings().remove(key);
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), linuxFolder);
    ASSERT_TRUE(QDir().mkpath(macFolder));
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), macFolder);
    ASSERT_TRUE(QDir().mkpath(linuxFolder));
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), linuxFolder);
    QSettings().setValue(key, QStringLiteral("~/Phones/Backups/"));
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), QDir::homePath() + QStringLiteral("/Phones/Backups"));
    QSettings().setValue(key, QStringLiteral("/srv/backups"));
    EXPECT_EQ(iTunesDataReader::configuredBackupFolder(), QStringLiteral("/srv/backups"));
    QSettings().remove(key);
}

// Another folder chosen: no backup of the old one stays chosen, and the
// listing is the new folder's.
TEST_F(ReaderEdgesTest, anotherFolderDropsTheTarget)
{
    iTunesDataReader reader(m_root);
    ASSERT_TRUE(reader.setTarget(QStringLiteral("0123456789abcdef0123456789abcdef01234567")));
    ASSERT_GT(reader.getContactCount(), 0);
    const QString empty = QDir::homePath() + QStringLiteral("/empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    reader.setBackupFolder(empty);
    EXPECT_EQ(reader.backupFolder(), empty);
    EXPECT_EQ(reader.getContactCount(), 0);
    EXPECT_FALSE(reader.isTargetExisted());
    EXPECT_TRUE(reader.listBackupFolders().isEmpty());
}

} // namespace
