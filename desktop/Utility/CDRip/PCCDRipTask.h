#pragma once
// Reads one track of a disc into "<UUID>.caf" in the rip cache on a ripper
// thread, then has it encoded. Its delegate (the import) hears of progress
// and of the end on the main thread.
#include "PCCDTask.h"
#include "PCCDTrack.h"
#include "PCEncoderTask.h"

#include <QString>

#include <memory>
#include <thread>

class PCCDRipTask;

class PCCDRipTaskDelegate
{
public:
    virtual ~PCCDRipTaskDelegate() = default;
    virtual void ripTaskDidComplete(PCCDRipTask& task) = 0;
    virtual void ripTaskDidStop(PCCDRipTask& task) = 0;
    virtual void ripTaskDidProcessed(PCCDRipTask& task) = 0;
    virtual void encoderTaskDidProcessed(PCEncoderTask& task) = 0;
};

class PCCDRipTask : public PCCDTask, public PCEncoderTaskDelegate
{
public:
    PCCDRipTask(const std::shared_ptr<PCCDTrack>& track, const QString& deviceName);
    ~PCCDRipTask() override;

    void run();
    void stop() override;
    void setTaskDelegate(PCCDRipTaskDelegate* delegate) { m_delegate = delegate; }

    // The rip cache folder, made when missing: Caches/<application>/CDRipCache.
    static QString taskCacheDirectory();

    // Called by the ripper, on its thread.
    QList<PCCDSectorRange> sectors() const override;
    QString deviceName() const override { return m_deviceName; }
    void ripperReady(PCCDRipper& ripper) override;
    void setStarted(bool started) override;
    void setStopped(bool stopped) override;
    void setCompleted(bool completed) override;
    void updateProgress(float percent) override;

    void encoderTaskDidComplete(PCEncoderTask& task) override;
    void encoderTaskDidStop(PCEncoderTask& task) override;
    void encoderTaskDidProcessed(PCEncoderTask& task) override;

    std::shared_ptr<PCCDTrack> _track() const { return m_track; }
    QString rippedFile() const { return m_rippedFile; }
    QString encodedFile() const { return m_encodedFile; }
    int64_t encoderBitrate() const { return m_encoderBitrate; }
    void set_encoderBitrate(int64_t bitrate) { m_encoderBitrate = bitrate; }
    int64_t encoderType() const { return m_encoderType; }
    void set_encoderType(int64_t type) { m_encoderType = type; }
    // Ended for good: ripped and encoded, or stopped or failed on the way.
    bool finished() const { return m_finished; }

private:
    void joinRipper();
    void startEncoder();
    void end(bool completed);

    std::shared_ptr<PCCDTrack> m_track;
    QString m_deviceName;
    QString m_rippedFile;
    QString m_encodedFile;
    int64_t m_encoderBitrate = 128;
    int64_t m_encoderType = 0;
    PCCDRipTaskDelegate* m_delegate = nullptr;
    std::shared_ptr<PCEncoderTask> m_encoderTask;
    std::thread m_ripper;
    bool m_finished = false;
};
