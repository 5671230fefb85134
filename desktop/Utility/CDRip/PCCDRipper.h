#pragma once
// Copies the audio of sector ranges from a drive into a CAF file of 44.1 kHz
// stereo 16-bit big-endian PCM, reporting to the task that drives it and
// stopping between chunks when that task asks.
#include "PCCDSectorRange.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <thread>

class PCCAFWriter;
class PCCDDrive;
class PCTaskMethods;

class PCCDRipper
{
public:
    static constexpr uint32_t chunkSectors = 1024;

    // Opens its own drive; an unopenable drive throws.
    PCCDRipper(const QList<PCCDSectorRange>& sectors, const QString& deviceName);
    ~PCCDRipper();

    // The body of a ripping thread: makes a ripper for the task's job and
    // hands it over (ripperReady). Nothing thrown leaves it: a failure is
    // reported to the task.
    static void connectWithTask(PCTaskMethods* task);

    // One-way: called from another thread (the task's answer to
    // ripperReady), it only names the file, which the ripper's own thread
    // then writes once that call has returned; on the ripper's thread it
    // writes at once. Ends with exactly one final report to the delegate:
    // stopped, failed or completed.
    void ripToFile(const QString& path);

    QList<PCCDSectorRange> sectors() const { return m_sectors; }
    QString deviceName() const { return m_deviceName; }
    PCTaskMethods* delegate() const { return m_delegate; }
    void set_delegate(PCTaskMethods* delegate) { m_delegate = delegate; }

private:
    void ripSectorRange(const PCCDSectorRange& range, PCCAFWriter& file);
    void rip(const QString& path);

    QList<PCCDSectorRange> m_sectors;
    QString m_deviceName;
    std::unique_ptr<PCCDDrive> m_drive;
    int64_t m_sectorsRead = 0;
    int64_t m_grandTotalSectors = 0;
    PCTaskMethods* m_delegate = nullptr;
    std::thread::id m_thread = std::this_thread::get_id();
    QString m_pendingFile;
};
