#pragma once
// Imports tracks of one disc: one rip task per track, at most one of them in
// work per drive at a time, in the order given. The song of each track that
// completed moves from the rip cache into the output folder as
// "<track> <title>.<ext>"; importedFiles lists where they went.
#include "PCCDRipTask.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class PCCDDevice;
class PCCDDrive;
class PCCDImportTask;

class PCCDImportTaskDelegate
{
public:
    virtual ~PCCDImportTaskDelegate() = default;
    virtual void taskStarted(PCCDImportTask&) {}
    virtual void taskFinished(PCCDImportTask&) {}
    virtual void taskImpotring(PCCDImportTask&, int /*index*/, int /*total*/, double /*importPrecent*/) {}
};

class PCCDImportTask : public PCCDRipTaskDelegate
{
public:
    PCCDImportTask();
    ~PCCDImportTask() override;

    // False when the disc's drive cannot be opened; nothing is queued then.
    bool importCDTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks);
    void spawnRipperThreads();
    // Stops the track in work and drops the ones waiting.
    void stop();

    // Tracks stopped before their turn came, dropped without being read.
    int64_t droppedTasks() const { return m_droppedTasks; }
    int64_t totalTask() const { return m_totalTask; }
    QList<std::shared_ptr<PCCDRipTask>> ripperTasks() const { return m_ripperTasks; }
    bool isFinished() const { return m_finished; }

    // A file name for a song in a folder: "<track> <title>.<extension>" with
    // no path separators or control characters, never "." or "..", and not
    // yet taken there ("… 2", "… 3" otherwise).
    static QString songFileName(const QString& folder, const PCCDTrack& track, const QString& extension);

    void ripTaskDidComplete(PCCDRipTask& task) override;
    void ripTaskDidStop(PCCDRipTask& task) override;
    void ripTaskDidProcessed(PCCDRipTask& task) override;
    void encoderTaskDidProcessed(PCEncoderTask& task) override;

    std::shared_ptr<PCCDDevice> device() const { return m_device; }
    void set_device(const std::shared_ptr<PCCDDevice>& device) { m_device = device; }
    QStringList importedFiles() const { return m_importedFiles; }
    QList<std::shared_ptr<PCCDTrack>> ripperTracks() const { return m_ripperTracks; }
    PCCDImportTaskDelegate* taskDelegate() const { return m_taskDelegate; }
    void set_taskDelegate(PCCDImportTaskDelegate* delegate) { m_taskDelegate = delegate; }
    int64_t encoderBitrate() const { return m_encoderBitrate; }
    void set_encoderBitrate(int64_t bitrate) { m_encoderBitrate = bitrate; }
    int64_t encoderType() const { return m_encoderType; }
    void set_encoderType(int64_t type) { m_encoderType = type; }
    QString targetPath() const { return m_targetPath; }
    void set_targetPath(const QString& path) { m_targetPath = path; }

private:
    void taskEnded(PCCDRipTask& task);
    void dropStoppedTasks();
    void finishImport();
    QString moveToTarget(const PCCDRipTask& task);

    std::shared_ptr<PCCDDevice> m_device;
    std::unique_ptr<PCCDDrive> m_drive;
    QStringList m_importedFiles;
    QList<std::shared_ptr<PCCDRipTask>> m_ripperTasks;
    QList<std::shared_ptr<PCCDRipTask>> m_endedTasks;
    QList<std::shared_ptr<PCCDTrack>> m_ripperTracks;
    int64_t m_totalTask = 0;
    int64_t m_droppedTasks = 0;
    bool m_finished = false;
    int64_t m_encoderBitrate = 128;
    int64_t m_encoderType = 0;
    PCCDImportTaskDelegate* m_taskDelegate = nullptr;
    QString m_targetPath;
};
