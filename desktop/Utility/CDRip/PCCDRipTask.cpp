#include "PCCDRipTask.h"

#include "PCCDRipConnection.h"
#include "PCCDRipper.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString freshName(const QString& extension)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
}

} // namespace

QStringList PCCDRipTask::ripImages()
{
    QStringList names;
    for (int i = 1; i <= 7; ++i)
        names.append(QStringLiteral("icon_cdriping%1").arg(i));
    return names;
}

PCCDRipTask::PCCDRipTask(const std::shared_ptr<PCCDTrack>& track, const QString& deviceName)
    : m_track(track), m_deviceName(deviceName)
{
    showImage(waitingImage);
}

PCCDRipTask::~PCCDRipTask()
{
    // A ripper still at work is refused from here on and ends at its next
    // call; the encoder task stops and joins its thread as it goes.
    closeConnection();
    stopAnimation();
    if (m_encoderTask)
        m_encoderTask->setTaskDelegate(nullptr);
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
    if (!m_track)
        return {};
    return {PCCDSectorRange::sectorRangeWithFirstSector(m_track->firstSector(), m_track->lastSector())};
}

void PCCDRipTask::run()
{
    if (started() || stopped())
        return;
    const std::shared_ptr<PCCDTask> self = weak_from_this().lock();
    if (!self) {
        qWarning("A rip task runs only when it is held by a shared pointer");
        return;
    }
    PCCDTask::setStarted(true);
    m_connection = std::make_shared<PCCDRipConnection>(std::static_pointer_cast<PCCDRipTask>(self), ++m_generation);
    PCCDRipConnection::startRipper(m_connection);
}

void PCCDRipTask::closeConnection()
{
    ++m_generation;
    if (m_connection) {
        m_connection->close();
        m_connection.reset();
    }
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

void PCCDRipTask::ripperReady(PCCDRipper& ripper)
{
    const QString path = taskCacheDirectory() + QLatin1Char('/') + freshName(QStringLiteral("caf"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Nothing to read into: the track ends here, as stopped.
        setFailed(QStringLiteral("Unable to create the output file."));
        return;
    }
    ::close(fd);
    m_rippedFile = path;
    ripper.ripToFile(path);
}

void PCCDRipTask::setStarted(bool started)
{
    PCCDTask::setStarted(started);
    if (!started || m_finished)
        return;
    // Each start shows the animation from its first picture.
    stopAnimation();
    m_ripImageIndex = 0;
    showImage(ripImages().first());
    std::weak_ptr<PCCDTask> self = weak_from_this();
    m_ripClock = OBLClock::current();
    m_ripTimer = m_ripClock->startTimer(
        ripTimerInterval, OBLClock::TimerThread::Main,
        [self] {
            if (const std::shared_ptr<PCCDTask> task = self.lock())
                static_cast<PCCDRipTask&>(*task).ripTimer();
        },
        ripTimerInterval);
}

void PCCDRipTask::ripTimer()
{
    if (!m_ripTimer)
        return;
    m_ripImageIndex = (m_ripImageIndex + 1) % ripImages().size();
    showImage(ripImages().at(m_ripImageIndex));
}

void PCCDRipTask::stopAnimation()
{
    if (m_ripTimer)
        m_ripClock->stopTimer(std::exchange(m_ripTimer, 0));
    m_ripClock.reset();
}

void PCCDRipTask::showImage(const QString& name)
{
    if (m_track)
        m_track->setTrackImageNamed(name);
}

void PCCDRipTask::updateProgress(float percent)
{
    PCCDTask::updateProgress(percent);
    if (m_delegate && !m_finished)
        m_delegate->ripTaskDidProcessed(*this);
}

void PCCDRipTask::setFailed(const QString& reason)
{
    qWarning().noquote() << reason;
    noteFailure();
    setStopped(true);
}

void PCCDRipTask::setStopped(bool stopped)
{
    PCCDTask::setStopped(stopped);
    closeConnection();
    if (m_finished)
        return;
    stopAnimation();
    showImage(stoppedImage);
    removeRippedFile();
    end(false);
}

void PCCDRipTask::setCompleted(bool completed)
{
    PCCDTask::setCompleted(completed);
    closeConnection();
    if (m_finished)
        return;
    // A stop asked for after the last chunk: the read is not encoded.
    if (shouldStop()) {
        PCCDTask::setStopped(true);
        stopAnimation();
        showImage(stoppedImage);
        removeRippedFile();
        end(false);
        return;
    }
    startEncoder();
}

void PCCDRipTask::startEncoder()
{
    m_encoderTask = std::make_shared<PCEncoderTask>();
    const bool mp3 = m_encoderType == 1;
    m_encoderTask->set_inputFile(m_rippedFile);
    m_encoderTask->set_outputFile(taskCacheDirectory() + QLatin1Char('/')
                                  + freshName(mp3 ? QStringLiteral("mp3") : QStringLiteral("m4a")));
    m_encoderTask->set_track(m_track);
    m_encoderTask->set_encoderType(mp3 ? 1 : 0);
    m_encoderTask->setTag(tag());
    m_encoderTask->set_encoderClassName(mp3 ? QStringLiteral("PCMP3Encoder") : QStringLiteral("PCCoreAudioEncoder"));
    m_encoderTask->setTaskDelegate(this);
    m_encoderTask->set_encoderBitrate(m_encoderBitrate);
    m_encoderTask->run();
}

void PCCDRipTask::removeRippedFile()
{
    if (!m_rippedFile.isEmpty() && QFileInfo::exists(m_rippedFile) && !QFile::remove(m_rippedFile))
        qWarning().noquote() << "Unable to remove" << m_rippedFile;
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
    if (m_finished)
        return;
    stopAnimation();
    showImage(rippedImage);
    m_encodedFile = task.outputFile();
    removeRippedFile();
    end(true);
}

void PCCDRipTask::encoderTaskDidStop(PCEncoderTask& task)
{
    if (m_finished)
        return;
    stopAnimation();
    // A track whose encode stopped or failed has no song: it ends as
    // stopped, and neither of its files stays behind.
    showImage(stoppedImage);
    if (task.failed())
        noteFailure();
    PCCDTask::setStopped(true);
    removeRippedFile();
    if (QFileInfo::exists(task.outputFile()))
        QFile::remove(task.outputFile());
    end(false);
}

void PCCDRipTask::encoderTaskDidProcessed(PCEncoderTask& task)
{
    if (m_delegate && !m_finished)
        m_delegate->encoderTaskDidProcessed(task);
}
