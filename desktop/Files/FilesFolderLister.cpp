#include "FilesFolderLister.h"

#include "DCError.h"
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
