#include "PCCDImportTask.h"

#include "PCCDDevice.h"
#include "PCCDDrive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

PCCDImportTask::PCCDImportTask() = default;

PCCDImportTask::~PCCDImportTask()
{
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks)
        task->setTaskDelegate(nullptr);
    for (const std::shared_ptr<PCCDRipTask>& task : m_endedTasks)
        task->setTaskDelegate(nullptr);
}

bool PCCDImportTask::importCDTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks)
{
    if (!m_device)
        return false;
    try {
        m_drive = std::make_unique<PCCDDrive>(m_device->cdBSDName());
        m_drive->openDevice();
    } catch (const std::exception& error) {
        qWarning().noquote() << error.what();
        m_drive.reset();
    }
    if (!m_drive || !m_drive->deviceOpen())
        return false;
    m_ripperTracks.clear();
    for (const std::shared_ptr<PCCDTrack>& track : tracks) {
        if (!track)
            continue;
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
    m_device->setDeviceDesc(QStringLiteral("0%"));
    if (m_ripperTasks.isEmpty())
        finishImport();
    else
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
        // A track stopped while waiting is no longer run (dropStoppedTasks
        // takes it out once the track in work has ended).
        if (task->started() || task->stopped() || busy.contains(task->deviceName()))
            continue;
        busy.insert(task->deviceName());
        task->run();
    }
}

void PCCDImportTask::dropStoppedTasks()
{
    for (qsizetype i = 0; i < m_ripperTasks.size();) {
        const std::shared_ptr<PCCDRipTask>& task = m_ripperTasks.at(i);
        if (!task->started() && task->stopped()) {
            task->setTaskDelegate(nullptr);
            m_endedTasks.append(m_ripperTasks.takeAt(i));
            ++m_droppedTasks;
        } else {
            ++i;
        }
    }
}

void PCCDImportTask::stop()
{
    for (const std::shared_ptr<PCCDRipTask>& task : m_ripperTasks)
        if (!task->started())
            task->stop();
    dropStoppedTasks();
    const QList<std::shared_ptr<PCCDRipTask>> inWork = m_ripperTasks;
    for (const std::shared_ptr<PCCDRipTask>& task : inWork)
        task->stop();
    if (m_ripperTasks.isEmpty())
        finishImport();
}

QString PCCDImportTask::songFileName(const QString& folder, const PCCDTrack& track, const QString& extension)
{
    QString title;
    for (const QChar c : track._title().trimmed())
        title.append(c == QLatin1Char('/') || c == QChar(0) || c.category() == QChar::Other_Control ? QChar(u'_') : c);
    title = title.trimmed();
    // Long titles are cut so that the name stays within a file name's 255 bytes.
    while (title.toUtf8().size() > 200)
        title.chop(1);
    const bool numbered = track._trackNumber().isValid() && track._trackNumber().toInt() > 0;
    QString stem = numbered ? QString::asprintf("%02d", track._trackNumber().toInt()) : QString();
    if (!title.isEmpty() && title != QLatin1String(".") && title != QLatin1String(".."))
        stem = stem.isEmpty() ? title : stem + QLatin1Char(' ') + title;
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        stem = QStringLiteral("Track");
    const QDir dir(folder);
    QString name = stem + QLatin1Char('.') + extension;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("%1 %2.%3").arg(stem).arg(n).arg(extension);
    return name;
}

QString PCCDImportTask::moveToTarget(const PCCDRipTask& task)
{
    const QString encoded = task.encodedFile();
    if (m_targetPath.isEmpty() || !task._track())
        return encoded;
    if (!QDir().mkpath(m_targetPath)) {
        qWarning().noquote() << "Unable to make the folder" << m_targetPath;
        return encoded;
    }
    const QString target = QDir(m_targetPath).filePath(
        songFileName(m_targetPath, *task._track(), QFileInfo(encoded).suffix()));
    // A rename, or a copy and a removal across file systems.
    if (!QFile::rename(encoded, target)) {
        qWarning().noquote() << "Unable to move" << encoded << "to" << target;
        return encoded;
    }
    return target;
}

void PCCDImportTask::ripTaskDidComplete(PCCDRipTask& task)
{
    if (!task.encodedFile().isEmpty())
        m_importedFiles.append(moveToTarget(task));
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
    dropStoppedTasks();
    if (!m_ripperTasks.isEmpty())
        spawnRipperThreads();
    else
        finishImport();
}

void PCCDImportTask::finishImport()
{
    if (m_finished)
        return;
    m_finished = true;
    // However the last track ended, the disc is free again and shows its
    // name: a disc left busy could never be ripped again.
    if (m_device) {
        m_device->setDeviceState(0);
        m_device->setDeviceDesc(m_device->displayName());
    }
    if (m_drive)
        m_drive->closeDevice();
    if (m_taskDelegate)
        m_taskDelegate->taskFinished(*this);
}

void PCCDImportTask::ripTaskDidProcessed(PCCDRipTask& task)
{
    // Reading is the first half of a track, encoding the second.
    if (m_taskDelegate)
        m_taskDelegate->taskImpotring(*this, int(task.tag()), int(m_totalTask), task.percentComplete() / 2.0);
}

void PCCDImportTask::encoderTaskDidProcessed(PCEncoderTask& task)
{
    if (m_taskDelegate)
        m_taskDelegate->taskImpotring(*this, int(task.tag()), int(m_totalTask),
                                      50.0 + task.percentComplete() / 2.0);
}
