#include "LibraryScanTestSupport.h"

#include "MediaFixtures.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaMonitor.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

void RecordingBar::progressing(double progress, const QString& title)
{
    QVBaseProcBarViewController::progressing(progress, title);
    {
        const std::scoped_lock lock(m_mutex);
        m_fractions.append(progress);
    }
    if (onProgress)
        onProgress();
}

QList<double> RecordingBar::fractions() const
{
    const std::scoped_lock lock(m_mutex);
    return m_fractions;
}

namespace LibraryScanSupport {

void putSong(const QString& path)
{
    // One short song made once, copied for every file.
    static const QByteArray song = [] {
        QTemporaryDir folder;
        const QString made = folder.filePath(QStringLiteral("song.mp3"));
        if (!MediaFixtures::makeMp3(made, 1.2))
            return QByteArray();
        QFile file(made);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(song.isEmpty());
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(song);
}

void putPicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    static const QByteArray jpeg = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        MediaFixtures::fourColours(16, 12).save(&buffer, "JPEG");
        return bytes;
    }();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(jpeg);
}

void putRawName(const QString& folder, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

QList<PCMediaFilePtr> storedRecords()
{
    return PCCoreDataMgr::sharedPCCoreDataMgr()->fetchAllMediaFiles(nullptr, VLPredicate());
}

PCMediaFilePtr recordAt(const QString& path)
{
    for (const PCMediaFilePtr& record : storedRecords()) {
        if (record->mediaPath() == path)
            return record;
    }
    return nullptr;
}

PCLibraryFolderList folders(const QList<std::pair<QString, int>>& pathsAndTypes, int taskType)
{
    PCLibraryFolderList list;
    for (const auto& [path, type] : pathsAndTypes)
        list.append(PCLibraryFolder::createLibraryFolder(path, type, taskType));
    return list;
}

void run(const std::shared_ptr<PCMediaTask>& task)
{
    {
        OBLOperationQueue queue(QStringLiteral("library scan test"));
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
    }
    OBLMainThread::runPending();
}

QStringList idsOf(const QList<std::shared_ptr<PCUpdateMedia>>& list)
{
    QStringList ids;
    for (const auto& item : list)
        ids.append(item->mediaID());
    ids.sort();
    return ids;
}

} // namespace LibraryScanSupport

void LibraryScanTest::SetUp()
{
    OBLHomeTest::SetUp();
    // Made here rather than on first use: opening takes the database's lock,
    // which must never be taken inside the shared-object slot's lock (code
    // holding the database's lock asks for the shared object).
    OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
    database()->updateDBVersion20300000();
    // A scan restarts the folder monitor on the library's folders, and a
    // change a case makes there would hand the monitor's own refresh to the
    // application's task queue a few seconds later, beside the case's scans
    // on a slow run. These cases run their scans themselves; the monitor's
    // refreshes are its own tests'.
    PCMediaMonitor::sharedPCMediaMonitor()->setFolderRefresher([](const PCUpdatedWatchFolders&) {});
    static const QStringList watched = {
        QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"),        QStringLiteral("PC_NOTIFICATION_MUSICIMPORTED"),
        QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"),      QStringLiteral("PC_NOTIFICATION_GALLERYIMPORTED"),
        QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"),    QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"),
        QStringLiteral("PC_NOTIFICATION_IMPORT_PLAYLIST"),   QStringLiteral("PC_NOTIFICATION_REMOVE_MESSAGEBODY"),
        QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED"),
    };
    m_observer = OBLNotificationCenter::defaultCenter()->addObserver({}, [this](const OBLNotification& n) {
        if (!OBLMainThread::isMainThread() || !watched.contains(n.name()))
            return;
        const std::scoped_lock lock(m_mutex);
        m_notifications.append(n.name());
    });
    PCMediaTask::setAfterGroupCommitHook([count = m_groupCommits, hook = m_groupHook] {
        ++*count;
        if (*hook)
            (*hook)();
    });
}

void LibraryScanTest::TearDown()
{
    PCMediaTask::setAfterGroupCommitHook({});
    OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
    // Thumbnails are written behind the scan, inside this case's home.
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    // Names that are no UTF-8 and unreadable folders would keep the home
    // from going.
    std::error_code failure;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             QFile::encodeName(homePath()).toStdString(), std::filesystem::directory_options::skip_permission_denied,
             failure)) {
        if (entry.is_directory(failure) && !entry.is_symlink(failure))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, failure);
    }
    std::filesystem::remove_all(QFile::encodeName(homePath()).toStdString(), failure);
    OBLHomeTest::TearDown();
}

std::shared_ptr<PCMediaDatabase> LibraryScanTest::database()
{
    return PCMediaDatabase::sharedPCMediaDatabase();
}

QStringList LibraryScanTest::mainThreadNotifications() const
{
    const std::scoped_lock lock(m_mutex);
    return m_notifications;
}

void LibraryScanTest::clearNotifications()
{
    const std::scoped_lock lock(m_mutex);
    m_notifications.clear();
}
