#pragma once
// Reads one track of a disc into "<UUID>.caf" in the rip cache on a ripper
// thread, then has it encoded. The ripper reaches the task only through the
// task's connection, whose calls run on the main thread; every operation of
// the task runs there. Its delegate (the import) hears of progress and of
// the one end of the track on the main thread.
#include "PCCDTask.h"
#include "PCCDTrack.h"
#include "PCEncoderTask.h"

#include "OBLClock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class PCCDRipConnection;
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
    // The status pictures of a track.
    static inline const QString waitingImage = QStringLiteral("icon_cdripwaiting");
    static inline const QString rippedImage = QStringLiteral("icon_cdriped");
    static inline const QString stoppedImage = QStringLiteral("icon_cdripstopped");
    static QStringList ripImages();
    static constexpr std::chrono::milliseconds ripTimerInterval{200};

    // Owned through a shared pointer: the connection finds the task by it.
    PCCDRipTask(const std::shared_ptr<PCCDTrack>& track, const QString& deviceName);
    ~PCCDRipTask() override;

    // Opens the connection and starts the ripper thread.
    void run();
    void stop() override;
    void setTaskDelegate(PCCDRipTaskDelegate* delegate) { m_delegate = delegate; }

    // The rip cache folder, made when missing: Caches/<application>/CDRipCache.
    static QString taskCacheDirectory();

    // The ripper's calls, on the main thread.
    QList<PCCDSectorRange> sectors() const override;
    QString deviceName() const override { return m_deviceName; }
    void ripperReady(PCCDRipper& ripper) override;
    void setStarted(bool started) override;
    void setStopped(bool stopped) override;
    void setCompleted(bool completed) override;
    void setFailed(const QString& reason) override;
    void updateProgress(float percent) override;
    // The number the open connection carries; each opening and closing
    // moves it on, so calls of an earlier ripper are refused.
    uint64_t connectionGeneration() const { return m_generation; }

    void encoderTaskDidComplete(PCEncoderTask& task) override;
    void encoderTaskDidStop(PCEncoderTask& task) override;
    void encoderTaskDidProcessed(PCEncoderTask& task) override;

    std::shared_ptr<PCCDTrack> _track() const { return m_track; }
    void set_track(const std::shared_ptr<PCCDTrack>& track) { m_track = track; }
    QString rippedFile() const { return m_rippedFile; }
    QString encodedFile() const { return m_encodedFile; }
    int64_t encoderBitrate() const { return m_encoderBitrate; }
    void set_encoderBitrate(int64_t bitrate) { m_encoderBitrate = bitrate; }
    int64_t encoderType() const { return m_encoderType; }
    void set_encoderType(int64_t type) { m_encoderType = type; }
    int64_t ripImageIndex() const { return m_ripImageIndex; }
    std::shared_ptr<PCEncoderTask> encoderTask() const { return m_encoderTask; }
    // Ended for good: ripped and encoded, or stopped or failed on the way.
    bool finished() const { return m_finished; }

private:
    void closeConnection();
    void startEncoder();
    void ripTimer();
    void showImage(const QString& name);
    void stopAnimation();
    void removeRippedFile();
    // The one report of the track's end.
    void end(bool completed);

    std::shared_ptr<PCCDTrack> m_track;
    QString m_deviceName;
    QString m_rippedFile;
    QString m_encodedFile;
    int64_t m_encoderBitrate = 128;
    int64_t m_encoderType = 0;
    PCCDRipTaskDelegate* m_delegate = nullptr;
    std::shared_ptr<PCEncoderTask> m_encoderTask;
    std::shared_ptr<PCCDRipConnection> m_connection;
    uint64_t m_generation = 0;
    // On the desktop's clock, firing on the main thread; 0 when none runs.
    OBLClock::TimerId m_ripTimer = 0;
    std::shared_ptr<OBLClock> m_ripClock;
    int64_t m_ripImageIndex = 0;
    bool m_finished = false;
};
