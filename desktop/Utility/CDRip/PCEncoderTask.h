#pragma once
// Encodes one ripped track on a thread of its own with the encoder named by
// its class name, then writes the track's tags and cover into the result.
#include "PCCDTask.h"
#include "PCCDTrack.h"

#include <QString>

#include <memory>
#include <mutex>
#include <thread>

class PCEncoder;
class PCEncoderTask;

class PCEncoderTaskDelegate
{
public:
    virtual ~PCEncoderTaskDelegate() = default;
    virtual void encoderTaskDidComplete(PCEncoderTask& task) = 0;
    virtual void encoderTaskDidStop(PCEncoderTask& task) = 0;
    virtual void encoderTaskDidProcessed(PCEncoderTask& task) = 0;
};

class PCEncoderTask : public PCCDTask
{
public:
    PCEncoderTask();
    ~PCEncoderTask() override;

    void run();
    // Not yet running, or already stopped: ends as stopped at once (its
    // delegate hears of it); running: the encoder stops at its next check.
    void stop() override;
    void setTaskDelegate(PCEncoderTaskDelegate* delegate) { m_delegate = delegate; }
    // On the encoder thread: keeps the encoder and has it encode the input
    // into the output at the task's bit rate.
    void encoderReady(std::unique_ptr<PCEncoder> encoder);
    // Writes the track's texts and cover into the output file.
    bool encoderMetaData();
    // The integer a text starts with ("1999-05-01" → 1999), 0 for none.
    static int leadingInteger(const QString& text);

    void setStopped(bool stopped) override;
    void setCompleted(bool completed) override;
    void setPercentComplete(float percent);
    void updateProgress(float percent) override { setPercentComplete(percent); }

    std::shared_ptr<PCCDTrack> track() const { return m_track; }
    void set_track(const std::shared_ptr<PCCDTrack>& track) { m_track = track; }
    QString inputFile() const { return m_inputFile; }
    void set_inputFile(const QString& path) { m_inputFile = path; }
    QString outputFile() const { return m_outputFile; }
    void set_outputFile(const QString& path) { m_outputFile = path; }
    QString encoderClassName() const { return m_encoderClassName; }
    void set_encoderClassName(const QString& name) { m_encoderClassName = name; }
    int64_t encoderBitrate() const { return m_encoderBitrate; }
    void set_encoderBitrate(int64_t bitrate) { m_encoderBitrate = bitrate; }
    int64_t encoderType() const { return m_encoderType; }
    void set_encoderType(int64_t type) { m_encoderType = type; }

private:
    void runInThread();
    void releaseEncoder();
    void finish(bool completed);

    std::shared_ptr<PCCDTrack> m_track;
    // The tags as they were when the encode began: the page may change the
    // track on the main thread while the encoder thread writes them.
    std::shared_ptr<const PCCDTrack> m_tags;
    QString m_inputFile;
    QString m_outputFile;
    QString m_encoderClassName;
    int64_t m_encoderBitrate = 128;
    int64_t m_encoderType = 0;
    PCEncoderTaskDelegate* m_delegate = nullptr;
    std::mutex m_encoderLock;
    std::unique_ptr<PCEncoder> m_encoder;
    std::thread m_thread;
};
