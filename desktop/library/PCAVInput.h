#pragma once
// One media file opened with libavformat (streams probed), closed with the
// object: what stands in for the platform's movie and sound classes.
#include <QSize>
#include <QString>

#include <memory>

struct AVFormatContext;

class PCAVInput
{
public:
    explicit PCAVInput(const QString& path);
    ~PCAVInput();
    PCAVInput(const PCAVInput&) = delete;
    PCAVInput& operator=(const PCAVInput&) = delete;

    bool isOpen() const { return m_format != nullptr; }
    // Why opening failed, as libavformat words it; empty when open.
    const QString& errorText() const { return m_errorText; }
    // True when no demuxer recognised the file's content.
    bool isUnrecognised() const { return m_unrecognised; }
    // Seconds; 0 when not open or unknown. For raw AAC (ADTS) libavformat
    // estimates it from the bit rate, as the platform's sound class did.
    double duration() const;
    bool hasVideo() const;
    // The display size (sample aspect applied) of the first video stream;
    // empty without one.
    QSize videoDisplaySize() const;

    // The estimated duration of a sound file in seconds; 0 when it cannot be
    // opened.
    static double estimatedDuration(const QString& path);

private:
    struct Closer
    {
        void operator()(AVFormatContext* context) const;
    };
    std::unique_ptr<AVFormatContext, Closer> m_format;
    QString m_errorText;
    bool m_unrecognised = false;
};
