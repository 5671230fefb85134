#pragma once
// Brings the document records of every phone's sync database up to date
// with the disk: records whose file has gone are marked absent, changed
// files are re-stamped, and new document files in the synchronised folders
// get a record. Runs on the media task queue, one refresh after another.
#include "PCMediaTask.h"

#include <memory>
#include <mutex>

class PCMediaQuery;

class PCRefreshDocumentsTask : public PCMediaTask
{
public:
    // Library folders of type 8, one per synchronised document folder.
    explicit PCRefreshDocumentsTask(const PCLibraryFolderList& folders);
    ~PCRefreshDocumentsTask() override;

    void runMediaTask(const PCLibraryFolderList& folders) override;
    void queryMedia(const PCLibraryFolderList& folders);
    // The search's gathering-finished handler.
    void processQuery(PCMediaQuery& query);
    bool isRefreshDocumentsTask() const override { return true; }

    std::shared_ptr<PCMediaQuery> searchQuery() const;

protected:
    void main() override;

private:
    void checkDeviceDatabases();
    void processResults();

    mutable std::mutex m_queryLock;
    std::shared_ptr<PCMediaQuery> m_searchQuery;
};
