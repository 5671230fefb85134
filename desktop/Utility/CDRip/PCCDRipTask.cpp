#include "PCCDRipTask.h"

#include "PCCDRipper.h"
#include "PCStopException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString freshName(const QString& extension)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
}

} // namespace

PCCDRipTask::PCCDRipTask(const std::shared_ptr<PCCDTrack>& track, const QString& deviceName)
    : m_track(track), m_deviceName(deviceName)
{
    if (m_track)
        m_track->set_trackImage(QImage(QStringLiteral(":/Images/icon_cdripwaiting.png")));
}

PCCDRipTask::~PCCDRipTask()
{
    setShouldStop(true);
    joinRipper();
}

QString PCCDRipTask::taskCacheDirectory()
{
    // CacheLocation already ends in the application's own folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/CDRipCache");
    QDir().mkpath(folder);
    return folder;
}

QList<PCCDSectorRange> PCCDRipTask::sectors() const
{
    return {PCCDSectorRange::sectorRangeWithFirstSector(m_track->firstSector(), m_track->lastSector())};
}

void PCCDRipTask::run()
{
    if (m_ripper.joinable() || started())
        return;
    PCCDTask::setStarted(true);
    m_ripper = std::thread([this] { PCCDRipper::connectWithTask(this); });
}

void PCCDRipTask::stop()
{
    // The read may be over while the track is still being encoded: the task
    // is in work until it has ended.
    if (!started() || m_finished) {
        PCCDTask::stop();
        return;
    }
    setShouldStop(true);
    if (m_encoderTask)
        m_encoderTask->stop();
}

void PCCDRipTask::joinRipper()
{
    if (m_ripper.joinable() && m_ripper.get_id() != std::this_thread::get_id())
        m_ripper.join();
}

void PCCDRipTask::ripperReady(PCCDRipper& ripper)
{
    const QString path = taskCacheDirectory() + QLatin1Char('/') + freshName(QStringLiteral("caf"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PCException::assertion(QStringLiteral("Unable to create the output file."));
    ::close(fd);
    m_rippedFile = path;
    ripper.ripToFile(path);
}

void PCCDRipTask::setStarted(bool started)
{
    PCCDTask::setStarted(started);
    onMainThread([this] {
        if (m_track)
            m_track->set_trackImage(QImage(QStringLiteral(":/Images/icon_cdriping1.png")));
    });
}

void PCCDRipTask::updateProgress(float percent)
{
    PCCDTask::updateProgress(percent);
    onMainThread([this] {
        if (m_delegate)
            m_delegate->ripTaskDidProcessed(*this);
    });
}

void PCCDRipTask::setStopped(bool stopped)
{
    PCCDTask::setStopped(stopped);
    onMainThread([this] {
        joinRipper();
        if (m_track)
            m_track->set_trackImage(QImage(QStringLiteral(":/Images/icon_cdriped.png")));
        end(false);
    });
}

void PCCDRipTask::setCompleted(bool completed)
{
    PCCDTask::setCompleted(completed);
    onMainThread([this] {
        joinRipper();
        // A stopped or failed read ends the task; its partial file is not encoded.
        if (stopped() || m_finished)
            return;
        startEncoder();
    });
}

void PCCDRipTask::startEncoder()
{
    m_encoderTask = std::make_shared<PCEncoderTask>();
    const bool mp3 = m_encoderType == 1;
    m_encoderTask->set_inputFile(m_rippedFile);
    m_encoderTask->set_outputFile(taskCacheDirectory() + QLatin1Char('/')
                                  + freshName(mp3 ? QStringLiteral("mp3") : QStringLiteral("m4a")));
    m_encoderTask->set_track(m_track);
    m_encoderTask->set_encoderType(m_encoderType);
    m_encoderTask->setTag(tag());
    m_encoderTask->set_encoderClassName(mp3 ? QStringLiteral("PCMP3Encoder") : QStringLiteral("PCCoreAudioEncoder"));
    m_encoderTask->setTaskDelegate(this);
    m_encoderTask->set_encoderBitrate(m_encoderBitrate);
    if (shouldStop()) {
        encoderTaskDidStop(*m_encoderTask);
        return;
    }
    m_encoderTask->run();
}

void PCCDRipTask::end(bool completed)
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_delegate)
        return;
    if (completed)
        m_delegate->ripTaskDidComplete(*this);
    else
        m_delegate->ripTaskDidStop(*this);
}

void PCCDRipTask::encoderTaskDidComplete(PCEncoderTask& task)
{
    if (m_track)
        m_track->set_trackImage(QImage(QStringLiteral(":/Images/icon_cdriped.png")));
    m_encodedFile = task.outputFile();
    QFile::remove(m_rippedFile);
    end(true);
}

void PCCDRipTask::encoderTaskDidStop(PCEncoderTask& task)
{
    if (m_track)
        m_track->set_trackImage(QImage(QStringLiteral(":/Images/icon_cdriped.png")));
    if (task.failed())
        noteFailure();
    PCCDTask::setStopped(true);
    end(false);
}

void PCCDRipTask::encoderTaskDidProcessed(PCEncoderTask& task)
{
    if (m_delegate)
        m_delegate->encoderTaskDidProcessed(task);
}
