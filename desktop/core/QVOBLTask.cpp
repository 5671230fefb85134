#include "QVOBLTask.h"

#include "OBLTaskQueue.h"

#include <algorithm>

namespace {

std::vector<qint32> queuedTypes()
{
    std::vector<qint32> types;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        if (operation->isFinished())
            continue; // ended a moment ago, on its way out of the list
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        // Its end is told to the pages before its thread is done with it.
        if (task && task->workEnded())
            continue;
        types.push_back(task ? task->opType() : QVOBLTask::TaskTypeNone);
    }
    return types;
}

} // namespace

QVOBLTask::QVOBLTask(qint32 opType) : m_opType(opType) {}

QVOBLTask::~QVOBLTask() = default;

QString QVOBLTask::uuid() const
{
    const std::scoped_lock lock(m_mutex);
    return m_uuid;
}

void QVOBLTask::setUuid(const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    m_uuid = uuid;
}

std::shared_ptr<QVBaseProcBarViewController> QVOBLTask::procBarVC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_procBarVC.lock();
}

void QVOBLTask::setProcBarVC(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    const std::scoped_lock lock(m_mutex);
    m_procBarVC = bar;
}

bool QVOBLTask::hasOp()
{
    return !queuedTypes().empty();
}

bool QVOBLTask::hasPhoneOp()
{
    const std::vector<qint32> types = queuedTypes();
    return std::any_of(types.begin(), types.end(), isPhoneTaskType);
}

bool QVOBLTask::hasFisrtPhoneOp()
{
    const std::vector<qint32> types = queuedTypes();
    return !types.empty() && isPhoneTaskType(types.front());
}

bool QVOBLTask::isNewPlaylistOrAlbumOp()
{
    const std::vector<qint32> types = queuedTypes();
    return !types.empty() && (types.front() == TaskTypePCGeneral || types.front() == TaskTypeDrag);
}
