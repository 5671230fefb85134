#include "PCCDRipMgr.h"

#include "OBLMainThread.h"
#include "PCCDDevice.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCSettings.h"

#include <QDir>
#include <QFileInfo>

PCCDRipMgr::PCCDRipMgr() = default;

PCCDRipMgr::~PCCDRipMgr()
{
    for (const std::shared_ptr<PCCDImportTask>& task : m_importTasksArray)
        task->set_taskDelegate(nullptr);
}

int64_t PCCDRipMgr::bitrateForQuality(int quality)
{
    static constexpr int64_t bitrates[] = {320, 192, 128};
    return quality >= 0 && quality < 3 ? bitrates[quality] : bitrates[0];
}

int64_t PCCDRipMgr::encoderTypeForFormat(int format)
{
    return format == 1 ? 1 : 0;
}

bool PCCDRipMgr::importCD(const std::shared_ptr<PCCDDevice>& disc, const QList<std::shared_ptr<PCCDTrack>>& tracks)
{
    if (!disc)
        return false;
    for (const std::shared_ptr<PCCDImportTask>& running : m_importTasksArray)
        if (running->device() && running->device()->deviceUUID() == disc->deviceUUID())
            return true;
    auto task = std::make_shared<PCCDImportTask>();
    task->set_device(disc);
    task->set_taskDelegate(this);
    task->set_targetPath(PCSettings::discRipperPath());
    task->set_encoderBitrate(bitrateForQuality(PCSettings::discRipperQuality()));
    task->set_encoderType(encoderTypeForFormat(PCSettings::discRipperFormat()));
    m_importTasksArray.append(task);
    if (task->importCDTracks(tracks))
        return true;
    // The drive would not open: nothing runs, so nothing is kept, and the
    // disc may be imported again.
    PCLogControl::outputLog("importCD: the drive %s cannot be opened", qPrintable(disc->cdBSDName()));
    m_importTasksArray.removeAll(task);
    task->set_taskDelegate(nullptr);
    disc->setDeviceState(0);
    disc->setDeviceDesc(disc->displayName());
    return false;
}

void PCCDRipMgr::taskStarted(PCCDImportTask& task)
{
    if (m_taskDelegate)
        m_taskDelegate->taskStarted(task);
}

void PCCDRipMgr::taskImpotring(PCCDImportTask& task, int index, int total, double importPrecent)
{
    if (m_taskDelegate)
        m_taskDelegate->taskImpotring(task, index, total, importPrecent);
}

void PCCDRipMgr::taskFinished(PCCDImportTask& task)
{
    addToLibrary(task);
    if (m_taskDelegate)
        m_taskDelegate->taskFinished(task);
    for (qsizetype i = 0; i < m_importTasksArray.size(); ++i) {
        if (m_importTasksArray.at(i).get() == &task) {
            // The task is still on the call stack: it goes once that unwound.
            std::shared_ptr<PCCDImportTask> ended = m_importTasksArray.takeAt(i);
            ended->set_taskDelegate(nullptr);
            OBLMainThread::async([ended] {});
            break;
        }
    }
}

void PCCDRipMgr::addToLibrary(const PCCDImportTask& task)
{
    const QString folder = task.targetPath();
    if (folder.isEmpty())
        return;
    const QString inside = QDir(folder).absolutePath() + QLatin1Char('/');
    bool moved = false;
    for (const QString& file : task.importedFiles())
        moved = moved || QFileInfo(file).absoluteFilePath().startsWith(inside);
    if (!moved)
        return;
    // The output folder joins the library's music folders as a folder the
    // user adds would; an import of a folder already there reads what is new.
    PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory({folder});
}
