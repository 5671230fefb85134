#pragma once
// The base of the encoders that turn a ripped track into a song file. The
// task that drives one is its delegate; a stop or a failure ends the encode
// by an exception that leaves encodeFile.
#include <QString>

#include <memory>

class PCTaskMethods;

class PCEncoder
{
public:
    virtual ~PCEncoder() = default;

    PCTaskMethods* delegate() const { return m_delegate; }
    void setDelegate(PCTaskMethods* delegate) { m_delegate = delegate; }

    // Bit rate in kbit/s.
    virtual bool encodeFile(const QString& source, const QString& destination, int bitrate);

    // "PCCoreAudioEncoder" or "PCMP3Encoder"; none for another name.
    static std::unique_ptr<PCEncoder> encoderNamed(const QString& className);

private:
    PCTaskMethods* m_delegate = nullptr;
};
