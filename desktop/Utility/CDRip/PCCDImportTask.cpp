#include "PCCDImportTask.h"

#include "PCCDDevice.h"
#include "PCCDDrive.h"

#include <QSet>

PCCDImportTask::PCCDImportTask() = default;

PCCDImportTask::~PCCDImportTask()
{
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks)
        task->setTaskDelegate(nullptr);
}

bool PCCDImportTask::importCDTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks)
{
    if (!m_device)
        return false;
    try {
        m_drive = std::make_unique<PCCDDrive>(m_device->cdBSDName());
        m_drive->openDevice();
    } catch (const std::exception&) {
        m_drive.reset();
    }
    if (!m_drive || !m_drive->deviceOpen())
        return false;
    m_ripperTracks.clear();
    for (const std::shared_ptr<PCCDTrack>& track : tracks) {
        auto task = std::make_shared<PCCDRipTask>(track, m_device->cdBSDName());
        task->setTaskDelegate(this);
        task->set_encoderBitrate(m_encoderBitrate);
        task->set_encoderType(m_encoderType);
        task->setTag(m_ripperTasks.size());
        m_ripperTasks.append(task);
        m_ripperTracks.append(track);
    }
    m_totalTask = m_ripperTasks.size();
    if (m_taskDelegate)
        m_taskDelegate->taskStarted(*this);
    m_device->setDeviceState(1);
    spawnRipperThreads();
    return true;
}

void PCCDImportTask::spawnRipperThreads()
{
    QSet<QString> busy;
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks)
        if (task->started())
            busy.insert(task->deviceName());
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks) {
        if (task->started() || busy.contains(task->deviceName()))
            continue;
        busy.insert(task->deviceName());
        task->run();
    }
}

void PCCDImportTask::stop()
{
    QList<std::shared_ptr<PCCDRipTask>> inWork;
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks) {
        if (task->started()) {
            inWork.append(task);
        } else {
            task->setTaskDelegate(nullptr);
            m_endedTasks.append(task);
        }
    }
    m_ripperTasks = inWork;
    for (const std::shared_ptr<PCCDRipTask>& task : inWork)
        task->stop();
    if (m_ripperTasks.isEmpty())
        finishImport();
}

void PCCDImportTask::ripTaskDidComplete(PCCDRipTask& task)
{
    if (!task.encodedFile().isEmpty())
        m_importedFiles.append(task.encodedFile());
    taskEnded(task);
}

void PCCDImportTask::ripTaskDidStop(PCCDRipTask& task)
{
    taskEnded(task);
}

void PCCDImportTask::taskEnded(PCCDRipTask& task)
{
    for (qsizetype i = 0; i < m_ripperTasks.size(); ++i) {
        if (m_ripperTasks.at(i).get() == &task) {
            // Kept until the import goes: the task is still on the call stack.
            m_endedTasks.append(m_ripperTasks.takeAt(i));
            break;
        }
    }
    if (!m_ripperTasks.isEmpty())
        spawnRipperThreads();
    else
        finishImport();
}

void PCCDImportTask::finishImport()
{
    if (m_device)
        m_device->setDeviceState(0);
    if (m_drive)
        m_drive->closeDevice();
    if (m_taskDelegate)
        m_taskDelegate->taskFinished(*this);
}

void PCCDImportTask::ripTaskDidProcessed(PCCDRipTask& task)
{
    if (m_taskDelegate)
        m_taskDelegate->taskImpotring(*this, int(task.tag()), int(m_totalTask), task.percentComplete());
}

void PCCDImportTask::encoderTaskDidProcessed(PCEncoderTask& task)
{
    if (m_taskDelegate)
        m_taskDelegate->taskImpotring(*this, int(task.tag()), int(m_totalTask), task.percentComplete());
}
