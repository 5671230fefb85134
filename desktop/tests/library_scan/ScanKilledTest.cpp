// A scan killed with -9 at any moment, the worst being between the media
// database's commit and the media store's save, leaves a library that the
// next scan brings back to one record per file and no membership without
// its record.
#include "../ChildTempFolder.h"
#include "ChildProgram.h"
#include "LibraryScanTestSupport.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumIDs.h"

#include <QCoreApplication>
#include <QSet>

#include <chrono>
#include <random>
#include <thread>

using namespace LibraryScanSupport;
using namespace std::chrono_literals;

class ScanKilledTest : public LibraryScanTest
{
protected:
    ChildTempFolder childTemp;

    QString gallery() const { return mediaRoot() + QStringLiteral("/Killed"); }

    ChildProgram child(const QStringList& extra = {}) const
    {
        return ChildProgram(QStringList{QStringLiteral(ORBILO_LIBRARY_SCAN_CHILD), QCoreApplication::organizationName(),
                                        QCoreApplication::applicationName(), gallery()} +
                            extra);
    }
};

TEST_F(ScanKilledTest, killedImportsConvergeOnRerun)
{
    QSet<QString> files;
    for (int i = 0; i < 200; ++i) {
        const QString path = gallery() + QStringLiteral("/album%1/photo%2.jpg").arg(i % 4).arg(i, 3, 10, QLatin1Char('0'));
        putPicture(path);
        files.insert(path);
    }

    // Killed at the injected point: after the database commit of a group,
    // before the store's save.
    for (const int group : {3, 17}) {
        ChildProgram killed = child({QStringLiteral("group"), QString::number(group)});
        ASSERT_TRUE(killed.start());
        EXPECT_EQ(killed.waitExit(120s), 128 + SIGKILL);
    }
    // Killed at random moments of a run.
    std::mt19937 random(20261215);
    for (int round = 0; round < 4; ++round) {
        ChildProgram killed = child();
        ASSERT_TRUE(killed.start());
        ASSERT_TRUE(killed.waitForOutput("scanning", 60s));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 600)(random)));
        killed.kill();
    }
    ChildProgram rerun = child();
    ASSERT_TRUE(rerun.start());
    ASSERT_EQ(rerun.waitExit(120s), 0);

    QSet<QString> recordPaths;
    QSet<QString> recordIDs;
    for (const PCMediaFilePtr& record : storedRecords()) {
        EXPECT_FALSE(recordPaths.contains(*record->mediaPath())) << qPrintable(*record->mediaPath());
        recordPaths.insert(*record->mediaPath());
        recordIDs.insert(*record->mediaID());
    }
    EXPECT_EQ(recordPaths, files);
    QSet<QString> members;
    for (const PCPhotoAlbum& album : database()->fetchAllPhotoAlbums()) {
        for (const PCPhotoAlbumIDs& member : database()->fetchPhotoAlbumIDsWithAlbumID(album.albumID()))
            members.insert(member.photoID());
    }
    EXPECT_EQ(members, recordIDs);
}
