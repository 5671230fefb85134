// The cloud-store finder over fixture settings and desktop files, and the
// launch's reconciliation of the cloud-folder settings with the library.
#include "HubrixAppDelegate.h"
#include "LibraryOpsTestSupport.h"
#include "OBLCloudStoreManager.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PCOpRemoveFolder.h"
#include "PCMediaDatabase.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <string>
#include <vector>

using namespace LibraryOpsSupport;

class libraryOpsCloud : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        m_queue = RecordingTaskQueue::install(true);
    }
    void TearDown() override
    {
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    void install(const char* desktopId)
    {
        const QString folder = homePath() + QStringLiteral("/.local/share/applications");
        QDir().mkpath(folder);
        QFile file(folder + u'/' + QLatin1String(desktopId) + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Client\nExec=client\n");
    }
    void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QVariant stored(const char* key) { return OBLUserDefaults::objectForKey(QLatin1String(key)); }
    static QString home(const char* name) { return QDir::homePath() + u'/' + QLatin1String(name); }
    std::shared_ptr<RecordingTaskQueue> m_queue;
};

TEST_F(libraryOpsCloud, finderAnswersFromSettingsOrDefaults)
{
    const auto finder = OBLCloudStoreManager::sharedOBLCloudStoreManager();
    EXPECT_EQ(finder->queryCloudStoreFolder(1), home("Dropbox"));
    EXPECT_EQ(finder->queryCloudStoreFolder(2), home("Google Drive"));
    EXPECT_EQ(finder->queryCloudStoreFolder(3), home("OneDrive"));
    for (int type : {0, 4}) {
        EXPECT_FALSE(finder->queryCloudStoreValidityByType(type));
        EXPECT_TRUE(finder->queryCloudStoreFolder(type).isNull());
    }

    // The preference names ~/Work: its Dropbox folder once it exists.
    QDir().mkpath(homePath() + QStringLiteral("/Library/Preferences"));
    ASSERT_TRUE(PropertyList::write(homePath() + QStringLiteral("/Library/Preferences/com.getdropbox.dropbox.plist"),
                                    QVariantMap{{QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Work")}}));
    EXPECT_EQ(finder->queryCloudStoreFolder(1), home("Dropbox"));
    QDir().mkpath(home("Work/Dropbox"));
    EXPECT_EQ(finder->queryCloudStoreFolder(1), home("Work/Dropbox"));

    // An .ini without its closing quote gives nothing; the next one is read.
    const QString settings = homePath() + QStringLiteral(
        "/Library/Containers/com.microsoft.OneDrive-mac/Data/Library/Application Support/OneDrive/settings");
    QDir().mkpath(home("Cloud/One"));
    write(settings + QStringLiteral("/a.ini"), "x = Me personal \"" + home("Cloud/One").toUtf8());
    write(settings + QStringLiteral("/Personal/b.ini"), "y\nMe personal \"" + home("Cloud/One").toUtf8() + "\" 1\n");
    EXPECT_EQ(finder->queryCloudStoreFolder(3), home("Cloud/One"));

    EXPECT_FALSE(finder->queryCloudStoreValidityByType(1));
    install("dropbox");
    EXPECT_TRUE(finder->queryCloudStoreValidityByType(1));
    install("com.google.GoogleDrive");
    EXPECT_TRUE(finder->queryCloudStoreValidityByType(2));
    EXPECT_FALSE(finder->findApplication(QString()));
}

TEST_F(libraryOpsCloud, launchReconcilesChoicesWithInstalledClients)
{
    install("com.getdropbox.dropbox");
    install("com.microsoft.OneDrive-mac");
    // Dropbox: music chosen, its folder moved; gallery chosen and unchanged.
    OBLUserDefaults::setObject(QStringLiteral("Dropbox_InMusic"), true);
    OBLUserDefaults::setObject(QStringLiteral("DropboxPath_InMusic"), home("OldDropbox"));
    OBLUserDefaults::setObject(QStringLiteral("Dropbox_InGallery"), true);
    OBLUserDefaults::setObject(QStringLiteral("DropboxPath_InGallery"), home("Dropbox"));
    const QString oldMusic = addCategory(home("OldDropbox"), 4, QStringLiteral("MEDIA_CATEGORY_DROPBOX"));
    addRecords(oldMusic, home("OldDropbox"), 4, 2, QStringLiteral("d"));
    const QString keptGallery = addCategory(home("Dropbox"), 2, QStringLiteral("MEDIA_CATEGORY_DROPBOX"));
    addRecords(keptGallery, home("Dropbox"), 2, 2, QStringLiteral("g"));
    // Google Drive: gone, with its settings and a gallery folder.
    for (const char* key : {"GoogleDrive_InMusic", "GoogleDrive_InGallery"})
        OBLUserDefaults::setObject(QLatin1String(key), true);
    for (const char* key : {"GoogleDrivePath_InMusic", "GoogleDrivePath_InGallery"})
        OBLUserDefaults::setObject(QLatin1String(key), home("Google Drive"));
    const QString drive = addCategory(home("Google Drive"), 2, QStringLiteral("MEDIA_CATEGORY_GOOGLEDRIVE"));
    addRecords(drive, home("Google Drive"), 2, 1, QStringLiteral("drive"));
    // OneDrive: music not chosen and no path yet; gallery never chosen.
    OBLUserDefaults::setObject(QStringLiteral("OneDrive_InMusic"), false);

    const QVariantList entries = HubrixAppDelegate::loadCloudSetting();

    const QVariantList expected{
        QVariantMap{{QStringLiteral("folder"), home("Dropbox")},
                    {QStringLiteral("source"), QStringLiteral("MEDIA_CATEGORY_DROPBOX")},
                    {QStringLiteral("Import"), true},
                    {QStringLiteral("type"), 4}},
        QVariantMap{{QStringLiteral("folder"), home("OneDrive")},
                    {QStringLiteral("source"), QStringLiteral("MEDIA_CATEGORY_SKYDRIVE")},
                    {QStringLiteral("Import"), true},
                    {QStringLiteral("type"), 4}},
    };
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(stored("DropboxPath_InMusic").toString(), home("Dropbox"));
    EXPECT_EQ(recordCount(oldMusic), 0);
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 4).isEmpty());
    EXPECT_EQ(recordCount(keptGallery), 2);
    // A client that seems gone keeps its choices and folders: only the user
    // removes them.
    for (const char* key : {"GoogleDrive_InMusic", "GoogleDrive_InGallery"})
        EXPECT_EQ(stored(key), QVariant(true)) << key;
    for (const char* key : {"GoogleDrivePath_InMusic", "GoogleDrivePath_InGallery"})
        EXPECT_EQ(stored(key).toString(), home("Google Drive")) << key;
    EXPECT_EQ(recordCount(drive), 1);
    EXPECT_EQ(stored("OneDrivePath_InMusic").toString(), home("OneDrive"));
    EXPECT_EQ(stored("OneDrive_InGallery"), QVariant(false));
    EXPECT_FALSE(stored("OneDrivePath_InGallery").isValid());

    // The next launch: OneDrive's gallery half, now stored as NO, still
    // follows its client's folder; the launch after it has nothing to do.
    const auto queued = m_queue->queued().size();
    const QVariantList second = HubrixAppDelegate::loadCloudSetting();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().toMap().value(QStringLiteral("type")), QVariant(2));
    EXPECT_EQ(second.first().toMap().value(QStringLiteral("source")), QVariant(QStringLiteral("MEDIA_CATEGORY_SKYDRIVE")));
    EXPECT_TRUE(HubrixAppDelegate::loadCloudSetting().isEmpty());
    EXPECT_EQ(m_queue->queued().size(), queued);
    EXPECT_EQ(recordCount(keptGallery), 2);

    // A choice never stored reads NO and adds nothing.
    OBLUserDefaults::removeObject(QStringLiteral("Dropbox_InMusic"));
    OBLUserDefaults::removeObject(QStringLiteral("DropboxPath_InMusic"));
    EXPECT_TRUE(HubrixAppDelegate::loadCloudSetting().isEmpty());
    EXPECT_EQ(stored("Dropbox_InMusic"), QVariant(false));
    EXPECT_FALSE(stored("DropboxPath_InMusic").isValid());

    // The launch's pass over clients not installed removes nothing either.
    const QString driveMusic = addCategory(home("Google Drive"), 4, QStringLiteral("MEDIA_CATEGORY_GOOGLEDRIVE"));
    addRecords(driveMusic, home("Google Drive"), 4, 1, QStringLiteral("dm"));
    HubrixAppDelegate::removeWatchFolder();
    EXPECT_EQ(recordCount(driveMusic), 1);
    EXPECT_EQ(recordCount(drive), 1);
    EXPECT_EQ(recordCount(keptGallery), 2);
}

TEST_F(libraryOpsCloud, clientsOfOtherSystemsAreLookedUpInTraceLinesOnly)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(mutex);
        lines.push_back(line);
    });
    auto lookupLines = [&] {
        const std::scoped_lock lock(mutex);
        int count = 0;
        for (const std::string& line : lines)
            count += line.find("not found") != std::string::npos || line.find("cloud setting") != std::string::npos;
        lines.clear();
        return count;
    };

    // None of the clients is installed: a default log says nothing of them.
    EXPECT_TRUE(HubrixAppDelegate::loadCloudSetting().isEmpty());
    EXPECT_EQ(lookupLines(), 0);

    PCLogControl::initLogLevel(QStringLiteral("trace"));
    EXPECT_TRUE(HubrixAppDelegate::loadCloudSetting().isEmpty());
    PCLogControl::initLogLevel(QStringLiteral("debug"));
    PCLogControl::setTestLineSink({});
    // Per client: its folder, each identifier not found, and not installed.
    EXPECT_EQ(lookupLines(), 3 + 4 + 3);
}
