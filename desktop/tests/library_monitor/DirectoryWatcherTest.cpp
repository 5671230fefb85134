// The single-folder watcher reports on the thread that started it.
#include "DirectoryWatcher.h"
#include "OBLTemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

class RecordingWatcherDelegate : public DirectoryWatcherDelegate
{
public:
    void directoryDidChange(DirectoryWatcher* watcher) override
    {
        threads.append(QThread::currentThread());
        paths.append(watcher->path());
    }
    QList<QThread*> threads;
    QStringList paths;
};

} // namespace

TEST(DirectoryWatcher, reportsAnEntryMadeInItsFolderOnTheStartingThread)
{
    QTemporaryDir root;
    RecordingWatcherDelegate delegate;
    EXPECT_EQ(DirectoryWatcher::watchFolderWithPath(QString(), &delegate), nullptr);
    EXPECT_EQ(DirectoryWatcher::watchFolderWithPath(root.path() + QStringLiteral("/missing"), &delegate), nullptr);
    const auto watcher = DirectoryWatcher::watchFolderWithPath(root.path(), &delegate);
    ASSERT_TRUE(watcher);
    // A second watch on a watching watcher is refused; the first one stays.
    EXPECT_FALSE(watcher->startMonitoringDirectory(root.path()));

    QFile file(root.path() + QStringLiteral("/new.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (int i = 0; i < 2000 && delegate.paths.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_FALSE(delegate.paths.isEmpty());
    EXPECT_EQ(delegate.paths.constFirst(), root.path());
    EXPECT_EQ(delegate.threads.constFirst(), QThread::currentThread());

    watcher->invalidate();
    EXPECT_EQ(watcher->kq(), -1);
    EXPECT_EQ(watcher->dirFD(), -1);
}
