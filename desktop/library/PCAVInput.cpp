#include "PCAVInput.h"

#include <QFile>
#include <QString>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <mutex>

void PCAVInput::Closer::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

PCAVInput::PCAVInput(const QString& path)
{
    // Damaged files are expected here; their reasons reach our own log lines.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

    AVFormatContext* opened = nullptr;
    int status = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
    m_unrecognised = status == AVERROR_INVALIDDATA;
    if (status >= 0) {
        std::unique_ptr<AVFormatContext, Closer> format(opened);
        status = avformat_find_stream_info(format.get(), nullptr);
        if (status >= 0)
            m_format = std::move(format);
    }
    if (status < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(status, text, sizeof text);
        m_errorText = QString::fromUtf8(text);
    }
}

PCAVInput::~PCAVInput() = default;

double PCAVInput::duration() const
{
    if (!m_format || m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return 0;
    return double(m_format->duration) / AV_TIME_BASE;
}

bool PCAVInput::hasVideo() const
{
    return m_format && av_find_best_stream(m_format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
}

QSize PCAVInput::videoDisplaySize() const
{
    if (!m_format)
        return {};
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* stream = m_format->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (codec->width <= 0 || codec->height <= 0)
            return {};
        const AVRational aspect = av_guess_sample_aspect_ratio(m_format.get(), stream, nullptr);
        int width = codec->width;
        if (aspect.num > 0 && aspect.den > 0)
            width = int(std::clamp<int64_t>(int64_t(width) * aspect.num / aspect.den, 1, INT32_MAX));
        return QSize(width, codec->height);
    }
    return {};
}

double PCAVInput::estimatedDuration(const QString& path)
{
    return PCAVInput(path).duration();
}
