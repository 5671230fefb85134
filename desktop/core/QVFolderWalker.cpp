#include "QVFolderWalker.h"

#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <QDir>

QVFolderWalker::QVFolderWalker() : m_queue(std::make_unique<OBLOperationQueue>(QStringLiteral("QVFolderWalker")))
{
    m_queue->setMaxConcurrentOperationCount(1);
}

QVFolderWalker::~QVFolderWalker()
{
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

std::shared_ptr<QVFolderWalker> QVFolderWalker::sharedQVFolderWalker()
{
    return OBLSingleton<QVFolderWalker>::instance();
}

QStringList QVFolderWalker::walk(const QStringList& paths, const Filter& take, int limit)
{
    QStringList files;
    int seen = 0;
    const auto consider = [&](const QFileInfo& file) {
        ++seen;
        if (!take || take(file))
            files.append(file.absoluteFilePath());
    };
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QFileInfo dropped(path);
        if (!dropped.exists()) {
            PCLogControl::outputLog("dragfromPC:Path[%s],isExist[%d],isDir[%d]", qPrintable(path), 0, 0);
            continue;
        }
        if (!dropped.isDir()) {
            if (seen >= limit)
                break;
            consider(dropped);
            continue;
        }
        // Depth first over real folders only: links, to files or folders,
        // are not followed.
        QStringList inFolder;
        QStringList pending{dropped.absoluteFilePath()};
        bool stopped = false;
        while (!pending.isEmpty() && !stopped) {
            const QDir folder(pending.takeLast());
            const QFileInfoList entries =
                folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo& entry : entries) {
                if (entry.isSymLink())
                    continue;
                if (entry.isDir()) {
                    pending.append(entry.absoluteFilePath());
                } else if (entry.isFile()) {
                    if (seen + inFolder.size() >= limit) {
                        stopped = true;
                        break;
                    }
                    inFolder.append(entry.absoluteFilePath());
                }
            }
        }
        inFolder.sort();
        for (const QString& file : inFolder)
            consider(QFileInfo(file));
        if (stopped || seen >= limit) {
            PCLogControl::outputLog("QVFolderWalker stopped after %d files in %s", limit, qPrintable(path));
            break;
        }
    }
    return files;
}

void QVFolderWalker::walkInBackground(const QStringList& paths, Filter take,
                                      std::function<void(const QStringList&)> done, int limit)
{
    m_queue->addOperation([paths, take = std::move(take), done = std::move(done), limit] {
        QStringList files = walk(paths, take, limit);
        OBLMainThread::async([done, files = std::move(files)] {
            if (done)
                done(files);
        });
    });
}

void QVFolderWalker::waitForWalks()
{
    m_queue->waitUntilAllOperationsAreFinished();
}
