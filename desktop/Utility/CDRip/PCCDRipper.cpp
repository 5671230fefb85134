#include "PCCDRipper.h"

#include "PCCAFWriter.h"
#include "PCCDDrive.h"
#include "PCStopException.h"
#include "PCTaskMethods.h"

#include <QFile>

#include <cstring>
#include <utility>
#include <vector>

PCCDRipper::PCCDRipper(const QList<PCCDSectorRange>& sectors, const QString& deviceName)
    : m_sectors(sectors), m_deviceName(deviceName), m_drive(std::make_unique<PCCDDrive>(deviceName))
{
    m_drive->openDevice();
    for (const PCCDSectorRange& range : m_sectors)
        m_grandTotalSectors += range.length();
}

PCCDRipper::~PCCDRipper() = default;

void PCCDRipper::connectWithTask(PCTaskMethods* task)
{
    try {
        PCCDRipper ripper(task->sectors(), task->deviceName());
        ripper.set_delegate(task);
        task->ripperReady(ripper);
        // The task named the file from its own thread: written here.
        if (!ripper.m_pendingFile.isEmpty())
            ripper.rip(std::exchange(ripper.m_pendingFile, QString()));
    } catch (const std::exception& error) {
        // Escaping here would end the program; the task hears of it instead.
        task->setFailed(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        task->setFailed(QStringLiteral("Unknown failure while ripping"));
    }
}

void PCCDRipper::ripToFile(const QString& path)
{
    if (std::this_thread::get_id() != m_thread) {
        m_pendingFile = path;
        return;
    }
    rip(path);
}

void PCCDRipper::rip(const QString& path)
{
    m_delegate->setStarted(true);
    m_delegate->updateProgress(0);
    if (!QFile::exists(path))
        throw PCException::assertion(QStringLiteral("Unable to locate the output file."));
    PCCAFWriter file;
    if (!file.open(path))
        throw PCException::assertion(QStringLiteral("The call to AudioFileInitialize failed."));
    bool stopRequested = false;
    QString failure;
    try {
        for (const PCCDSectorRange& range : m_sectors) {
            ripSectorRange(range, file);
            m_sectorsRead += range.length();
        }
    } catch (const PCException& error) {
        if (error.name() == QLatin1String("StopException")) {
            stopRequested = true;
        } else {
            failure = error.reason();
            PCCDDrive::logMessage(failure);
        }
    }
    const bool closed = file.close();
    m_drive->closeDevice();
    // One final report: a stopped or failed read is never a completed one,
    // so its partial file is never taken for the track.
    if (stopRequested)
        m_delegate->setStopped(true);
    else if (!failure.isEmpty())
        m_delegate->setFailed(failure);
    else if (!closed)
        m_delegate->setFailed(QStringLiteral("The call to ExtAudioFileDispose failed."));
    else
        m_delegate->setCompleted(true);
}

void PCCDRipper::ripSectorRange(const PCCDSectorRange& range, PCCAFWriter& file)
{
    uint32_t remaining = uint32_t(m_grandTotalSectors - m_sectorsRead);
    const uint32_t chunkSize = std::min(chunkSectors, range.length());
    std::vector<uint8_t> buffer(size_t(chunkSize) * PCCDSectorRange::bytesPerSector);
    m_drive->setSpeed(0xFFFF);
    for (uint32_t left = range.length(); left > 0;) {
        const uint32_t count = std::min(chunkSize, left);
        const PCCDSectorRange chunk =
            PCCDSectorRange::sectorRangeWithSectorCount(range.firstSector() + range.length() - left, count);
        if (m_drive->readAudio(buffer.data(), chunk) < count)
            throw PCException::assertion(QStringLiteral("Unable to read from the disc."));
        const uint64_t bytes = chunk.byteSize();
        // The disc holds little-endian samples; the file wants big-endian.
        for (uint64_t i = 0; i + 1 < bytes; i += 2)
            std::swap(buffer[i], buffer[i + 1]);
        if (!file.write(buffer.data(), bytes))
            throw PCException::assertion(QStringLiteral("The call to ExtAudioFileWrite failed."));
        if (m_delegate->shouldStop())
            throw PCStopException(QStringLiteral("Stop requested by user"));
        remaining -= count;
        const double total = double(m_grandTotalSectors);
        m_delegate->updateProgress(float((total - remaining) / total * 100));
        left -= count;
    }
}
