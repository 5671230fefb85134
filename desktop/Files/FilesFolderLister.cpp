#include "FilesFolderLister.h"

#include "DCError.h"
#include "FilesOperationRecords.h"
#include "OBLOperationQueue.h"
#include "PCFileAttr.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"

#include <optional>

FilesFolderLister::FilesFolderLister()
    : m_worker(std::make_unique<OBLOperationQueue>(QStringLiteral("Files listing")))
{
    m_worker->setMaxConcurrentOperationCount(1);
}

FilesFolderLister::~FilesFolderLister()
{
    // The worker ends before the hops go: a listing still running hands its
    // answer through them.
    m_worker->cancelAllOperations();
    m_worker.reset();
}

void FilesFolderLister::list(const FilesTreeItemPtr& folder, std::function<void(bool listed)> done)
{
    if (!folder || !folder->isFolder() || folder->subNodes()) {
        if (done)
            done(true);
        return;
    }
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    // The engine's storage follows the folder shown, as for the operations
    // the page starts next; the listing itself keeps the storage chosen now.
    engine->setLoadStorage(int(folder->storageType()));
    const QString chosenStorage = engine->loadStorage();
    const QString path = folder->nodePath();
    ++m_outstanding;
    m_worker->addOperation([this, engine, chosenStorage, path, folder, done = std::move(done)] {
        OBLError error;
        std::optional<QList<PCFileAttrPtr>> listed = engine->getItemsInFolder(path, chosenStorage, &error);
        if (!listed)
            PCLogControl::outputLog("get %s subnodes failed. error[%s]", path.toUtf8().constData(),
                                    errorDescription(error).toUtf8().constData());
        m_hops.later([this, folder, listed = std::move(listed), done] {
            --m_outstanding;
            if (listed)
                folder->setListedNodes(*listed);
            if (done)
                done(listed.has_value());
        });
    });
}

void FilesFolderLister::rename(const FilesTreeItemPtr& item, const QString& newName,
                               std::function<void(Renamed outcome)> done)
{
    const QString oldPath = item->nodePath();
    const QString newPath = FilesOperationRecords::joinPath(FilesOperationRecords::parentPath(oldPath), newName);
    const bool isFolder = item->isFolder();
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    ++m_outstanding;
    m_worker->addOperation([this, engine, item, oldPath, newPath, newName, isFolder, done = std::move(done)] {
        bool isDir = false;
        OBLError error;
        const bool exists = engine->isItemExist(newPath, &isDir, &error);
        if (isErrorSet(error))
            PCLogControl::outputLog("Cannot check the %s exist or not. [%s]", newPath.toUtf8().constData(),
                                    errorDescription(error).toUtf8().constData());
        // An item of either kind in the way: the phone would refuse a file
        // over a folder (or the reverse) without a word, or move the item
        // into the folder.
        const bool itself = newPath != oldPath && newPath.compare(oldPath, Qt::CaseInsensitive) == 0;
        Renamed outcome = Renamed::Done;
        if (exists && !itself) {
            outcome = Renamed::Taken;
        } else {
            OBLError renameError;
            if (!engine->renameItem(oldPath, newName, isFolder, &renameError)) {
                PCLogControl::outputLog("Rename %s to %s failed. error[%s]", oldPath.toUtf8().constData(),
                                        newName.toUtf8().constData(),
                                        errorDescription(renameError).toUtf8().constData());
                outcome = Renamed::Failed;
            }
        }
        m_hops.later([this, item, newName, newPath, outcome, done] {
            --m_outstanding;
            if (outcome == Renamed::Done) {
                item->setName(newName);
                item->setNodePath(newPath);
            }
            if (done)
                done(outcome);
        });
    });
}

void FilesFolderLister::run(std::function<void()> work, std::function<void()> done)
{
    ++m_outstanding;
    m_worker->addOperation([this, work = std::move(work), done = std::move(done)] {
        if (work)
            work();
        m_hops.later([this, done] {
            --m_outstanding;
            if (done)
                done();
        });
    });
}
