#pragma once
// Lists a phone folder for a Files page on a worker of its own and hands
// the children to the main thread: a page never waits for the phone's
// answer (a phone that fails a call pauses before it answers again).
// Listings (and renames) run one at a time in the order asked. The lister belongs to one
// page: destroying it drops the answers not yet delivered and joins the
// worker, so no answer reaches a page that has gone.
#include "FilesTreeItem.h"
#include "OBLMainThread.h"

#include <functional>
#include <memory>

class OBLOperationQueue;

class FilesFolderLister
{
public:
    FilesFolderLister();
    ~FilesFolderLister();
    FilesFolderLister(const FilesFolderLister&) = delete;
    FilesFolderLister& operator=(const FilesFolderLister&) = delete;

    // Main thread. done(listed) runs on the main thread once the folder's
    // children are set (true), or the listing failed and the folder is left
    // unlisted (false). A file, or a folder listed already, answers true at
    // once.
    void list(const FilesTreeItemPtr& folder, std::function<void(bool listed)> done);
    // How a rename ended: done on the phone (the item renamed too), refused
    // because another item of either kind has the name, or failed.
    enum class Renamed { Done, Taken, Failed };
    // Main thread. The name check and the rename on the phone run on the
    // worker, behind the listings asked for; done(outcome) runs on the main
    // thread. A name differing only in case from the item's own may be the
    // item itself on a storage that ignores case: not taken.
    void rename(const FilesTreeItemPtr& item, const QString& newName, std::function<void(Renamed outcome)> done);
    // Main thread: other phone work of the page (a new folder), on the
    // worker behind what was asked before; then done on the main thread.
    void run(std::function<void()> work, std::function<void()> done);
    // Listings, renames and work asked for whose answer has not been delivered.
    int outstanding() const { return m_outstanding; }

private:
    int m_outstanding = 0;
    std::unique_ptr<OBLOperationQueue> m_worker;
    OBLMainThreadHops m_hops;
};
