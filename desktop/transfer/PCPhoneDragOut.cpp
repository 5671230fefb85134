#include "PCPhoneDragOut.h"

#include "DragOp.h"
#include "OBLMainThread.h"
#include "OBLTaskQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <thread>

namespace {

// A drag of the phone's files into a plain folder (kind 3), queued behind
// whatever the task queue holds; waits until it has ended.
class QueuedDragStager : public PCPhoneDragOut::Stager
{
public:
    void stagePhoneMedia(const QStringList& phonePaths, const QString& folder,
                         const std::shared_ptr<PCSyncDevice>& phone) override
    {
        if (!phone)
            return;
        const auto drag = DragOp::initWithParam(DragOp::KindMediaFromDeviceToFolder,
                                                {{DragOpKey::AlbumID, QString()},
                                                 {DragOpKey::AlbumDir, folder},
                                                 {DragOpKey::DeviceMedias, phonePaths},
                                                 {DragOpKey::AlbumName, QString()},
                                                 {DragOpKey::DeviceUUID, phone->deviceUUID()},
                                                 {DragOpKey::Staging, true}});
        drag->publishKey(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(drag));
        drag->waitUntilFinished();
    }
};

// The staged name of a phone file: its path's last component. Names that
// are no file name ("", ".", "..") are refused.
QString stagedBaseName(const QString& phonePath)
{
    const QString name = QFileInfo(phonePath).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/'))
        return {};
    return name;
}

// Batches of paths whose file names differ (ignoring case, as a phone's or
// file manager's folder may), in the order given.
QList<QStringList> batchesOfDistinctNames(const QStringList& phonePaths)
{
    QList<QStringList> batches;
    QList<QSet<QString>> names;
    for (const QString& path : phonePaths) {
        const QString name = stagedBaseName(path).toCaseFolded();
        if (name.isEmpty())
            continue;
        qsizetype batch = 0;
        while (batch < names.size() && names[batch].contains(name))
            ++batch;
        if (batch == names.size()) {
            batches.append(QStringList());
            names.append(QSet<QString>());
        }
        batches[batch].append(path);
        names[batch].insert(name);
    }
    return batches;
}

// A name not taken yet (ignoring case): the name itself, else "x_1.mp3",
// "x_2.mp3", ...
QString uniqueName(const QString& name, QSet<QString>& taken)
{
    QString candidate = name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int number = 1; taken.contains(candidate.toCaseFolded()); ++number)
        candidate = stem + u'_' + QString::number(number) + suffix;
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

} // namespace

PCPhoneDragOut::PCPhoneDragOut() : m_stager(std::make_shared<QueuedDragStager>()) {}

PCPhoneDragOut::~PCPhoneDragOut()
{
    const QStringList left = m_stagingFolders;
    for (const QString& folder : left)
        QDir(folder).removeRecursively();
}

std::shared_ptr<PCPhoneDragOut> PCPhoneDragOut::sharedPCPhoneDragOut()
{
    return OBLSingleton<PCPhoneDragOut>::instance();
}

QString PCPhoneDragOut::stagingRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/DragOut");
}

void PCPhoneDragOut::setStager(std::shared_ptr<Stager> stager)
{
    const std::scoped_lock lock(m_lock);
    m_stager = std::move(stager);
}

std::shared_ptr<PCPhoneDragOut::Stager> PCPhoneDragOut::stager() const
{
    const std::scoped_lock lock(m_lock);
    return m_stager;
}

const QString PCPhoneDragOut::gnomeCopiedFilesType = QStringLiteral("x-special/gnome-copied-files");

PCPhoneDragOut::DragData PCPhoneDragOut::dragDataOfPhoneMedia(const QStringList& phonePaths,
                                                             const std::shared_ptr<PCSyncDevice>& phone)
{
    QStringList ended;
    {
        const std::scoped_lock lock(m_lock);
        ended.swap(m_endedDrags);
    }
    for (const QString& folder : ended)
        removeStagingFolder(folder);
    return stage(phonePaths, phone);
}

PCPhoneDragOut::DragData PCPhoneDragOut::clipboardDataOfPhoneMedia(const QStringList& phonePaths,
                                                                  const std::shared_ptr<PCSyncDevice>& phone)
{
    DragData data = stage(phonePaths, phone);
    QString previous;
    {
        const std::scoped_lock lock(m_lock);
        previous = m_clipboardFolder;
        m_clipboardFolder = data.stagingFolder;
    }
    if (!previous.isEmpty() && previous != data.stagingFolder)
        removeStagingFolder(previous);
    if (data.mimeData) {
        QByteArray copied = "copy";
        for (const QUrl& url : data.mimeData->urls())
            copied += '\n' + url.toEncoded();
        data.mimeData->setData(gnomeCopiedFilesType, copied);
    }
    return data;
}

PCPhoneDragOut::DragData PCPhoneDragOut::stage(const QStringList& phonePaths, const std::shared_ptr<PCSyncDevice>& phone)
{
    DragData data;
    QList<QStringList> batches = batchesOfDistinctNames(phonePaths);
    if (batches.isEmpty())
        return data;
    const QString folder =
        stagingRoot() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(folder)) {
        PCLogControl::outputLog("drag out: no staging folder %s", qPrintable(folder));
        return data;
    }
    {
        const std::scoped_lock lock(m_lock);
        m_stagingFolders.append(folder);
    }
    data.stagingFolder = folder;

    // Each batch is copied into a folder of its own beside the staging
    // folder, then every file moves into the staging folder under a name of
    // its own: one flat folder, whatever the phone's names.
    const QString partsFolder = folder + QStringLiteral(".parts");
    QStringList batchFolders;
    for (qsizetype index = 0; index < batches.size(); ++index) {
        const QString batchFolder = partsFolder + u'/' + QString::number(index + 1);
        QDir().mkpath(batchFolder);
        batchFolders.append(batchFolder);
    }
    const auto copy = stager();
    const auto stageAll = [&] {
        for (qsizetype index = 0; index < batches.size(); ++index)
            copy->stagePhoneMedia(batches[index], batchFolders[index], phone);
    };
    if (copy) {
        if (OBLMainThread::isMainThread()) {
            // The copy may show its bar and boxes meanwhile. The worker's end
            // comes through the main thread's own queue (a slot object handed
            // across threads would be freed by the worker while the main
            // thread still reads it), and the loop lives as long as that
            // queued quit.
            const auto waiting = std::make_shared<QEventLoop>();
            std::thread worker([&stageAll, waiting] {
                stageAll();
                OBLMainThread::async([waiting] { waiting->quit(); });
            });
            waiting->exec();
            worker.join();
        } else {
            stageAll();
        }
    }

    QList<QUrl> urls;
    QSet<QString> taken;
    for (const QString& phonePath : phonePaths) {
        const QString name = stagedBaseName(phonePath);
        if (name.isEmpty())
            continue;
        // The path's place among the batches: the first batch holding it
        // that has not given it yet.
        for (qsizetype index = 0; index < batches.size(); ++index) {
            const qsizetype at = batches[index].indexOf(phonePath);
            if (at < 0)
                continue;
            batches[index][at].clear();
            const QString stagedPath = QDir(batchFolders[index]).filePath(name);
            if (!QFileInfo(stagedPath).isFile())
                break;
            const QString target = QDir(folder).filePath(uniqueName(name, taken));
            if (QFile::rename(stagedPath, target))
                urls.append(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
            break;
        }
    }
    QDir(partsFolder).removeRecursively();
    if (urls.isEmpty())
        return data;
    data.mimeData = std::make_unique<QMimeData>();
    data.mimeData->setUrls(urls);
    return data;
}

void PCPhoneDragOut::dragEnded(const QString& stagingFolder)
{
    // A receiver may read the dropped files after the drag has ended (a
    // file manager copies them once the drop is in): the folder waits for
    // the next drag.
    const std::scoped_lock lock(m_lock);
    if (!stagingFolder.isEmpty() && m_stagingFolders.contains(stagingFolder) && !m_endedDrags.contains(stagingFolder))
        m_endedDrags.append(stagingFolder);
}

void PCPhoneDragOut::removeStagingFolder(const QString& folder)
{
    {
        const std::scoped_lock lock(m_lock);
        if (folder.isEmpty() || !m_stagingFolders.removeOne(folder))
            return;
        m_endedDrags.removeOne(folder);
    }
    QDir(folder).removeRecursively();
}
