#include "LibraryOpsTestSupport.h"

#include "DCCommonUtility.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QTimeZone>

namespace LibraryOpsSupport {

QString addCategory(const QString& folder, int type, const QString& parentID)
{
    return PCMediaDatabase::sharedPCMediaDatabase()->addMediaCategory(
        folder.section(QLatin1Char('/'), -1), folder, type,
        parentID.isEmpty() ? PCMediaDatabase::defaultRootID : parentID, PCMediaDatabase::defaultRootID, 0);
}

QStringList addRecords(const QString& categoryID, const QString& folder, int type, int count, const QString& prefix,
                       bool softDeleted)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    QStringList ids;
    for (int n = 0; n < count; ++n) {
        PCMediaFields fields;
        const QString id = prefix + QString::number(n);
        fields.mediaID = id;
        fields.mediaName = id;
        fields.mediaParentID = categoryID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID + (softDeleted ? PCCoreDataMgr::softDeleteMark : QString());
        const bool song = type == 4;
        fields.mediaClass =
            song ? QStringLiteral("object.item.audioItem.musicTrack") : QStringLiteral("object.item.imageItem.photo");
        fields.mediaType = song ? 1 : 2;
        fields.mediaPath = folder + u'/' + id + (song ? QStringLiteral(".mp3") : QStringLiteral(".jpg"));
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
        EXPECT_TRUE(store->insertNewObject(fields));
        ids.append(id);
    }
    EXPECT_TRUE(store->save(nullptr, nullptr));
    return ids;
}

int recordCount(const QString& categoryID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return int(store->fetchAllMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaParentID"), categoryID)).size());
}

} // namespace LibraryOpsSupport

std::shared_ptr<RecordingTaskQueue> RecordingTaskQueue::install(bool run)
{
    auto queue = std::make_shared<RecordingTaskQueue>();
    queue->m_run = run;
    OBLSingleton<OBLTaskQueue>::replace(queue);
    return queue;
}

QString RecordingTaskQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_queued.append(operation);
    }
    if (m_run)
        return OBLTaskQueue::addOperation(operation);
    return DCCommonUtility::createUUID();
}

QList<std::shared_ptr<OBLOperation>> RecordingTaskQueue::queued() const
{
    const std::scoped_lock lock(m_mutex);
    return m_queued;
}
