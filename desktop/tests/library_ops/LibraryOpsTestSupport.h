#pragma once
// What the library operation tests share: library records made straight in
// the store under a category of their own, and the application task queue
// replaced by one that records what is queued (and runs it when asked).
#include "LibraryScanTestSupport.h"
#include "OBLTaskQueue.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace LibraryOpsSupport {

// A category of the type on the folder; its ID.
QString addCategory(const QString& folder, int type, const QString& parentID = {});
// count records below the category, named "<prefix><n>" (also their IDs),
// songs for type 4 and photos otherwise. softDeleted marks them removed.
QStringList addRecords(const QString& categoryID, const QString& folder, int type, int count,
                       const QString& prefix, bool softDeleted = false);
int recordCount(const QString& categoryID);

} // namespace LibraryOpsSupport

class RecordingTaskQueue : public OBLTaskQueue
{
public:
    // Installs a new one as the application task queue.
    static std::shared_ptr<RecordingTaskQueue> install(bool run);

    using OBLTaskQueue::addOperation;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation) override;
    QList<std::shared_ptr<OBLOperation>> queued() const;

private:
    bool m_run = false;
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<OBLOperation>> m_queued;
};
