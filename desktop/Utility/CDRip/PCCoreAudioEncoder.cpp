#include "PCCoreAudioEncoder.h"

#include "PCCoreAudioDecoder.h"
#include "PCStopException.h"
#include "PCTaskMethods.h"

#include <QDebug>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t chunkBytes = 10240;

PCException failure(const char* call, int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return PCException(QStringLiteral("NSGenericException"),
                       QStringLiteral("The call to %1 failed: %2").arg(QLatin1String(call), QLatin1String(text)));
}

// The output side: muxer, encoder, converter and the samples waiting for a
// whole encoder frame.
struct Output
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* converter = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;
    bool fileOpen = false;
    int64_t pts = 0;

    ~Output()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&converter);
        avcodec_free_context(&codec);
        if (format) {
            if (fileOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    void drain()
    {
        for (;;) {
            const int status = avcodec_receive_packet(codec, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return;
            if (status < 0)
                throw failure("avcodec_receive_packet", status);
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            if (written < 0)
                throw failure("ExtAudioFileWrite", written);
        }
    }

    void encodeFrames(bool flush)
    {
        const int frameSize = codec->frame_size;
        while (av_audio_fifo_size(fifo) >= frameSize || (flush && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            av_frame_unref(frame);
            frame->nb_samples = count;
            frame->format = codec->sample_fmt;
            frame->sample_rate = codec->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
            int status = av_frame_get_buffer(frame, 0);
            if (status < 0)
                throw failure("av_frame_get_buffer", status);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), count) < count)
                throw failure("av_audio_fifo_read", AVERROR(EIO));
            frame->pts = pts;
            pts += count;
            if ((status = avcodec_send_frame(codec, frame)) < 0)
                throw failure("ExtAudioFileWrite", status);
            drain();
        }
        if (flush) {
            const int status = avcodec_send_frame(codec, nullptr);
            if (status < 0)
                throw failure("ExtAudioFileWrite", status);
            drain();
        }
    }
};

// Big-endian packed samples to host-order 16- or 32-bit ones.
std::vector<uint8_t> hostOrder(const uint8_t* data, uint32_t bytes, uint32_t bits)
{
    const uint32_t width = bits / 8;
    const uint32_t outWidth = bits <= 16 ? 2 : 4;
    std::vector<uint8_t> out(size_t(bytes / width) * outWidth);
    for (uint32_t i = 0, o = 0; i + width <= bytes; i += width, o += outWidth) {
        if (bits == 8) {
            const int16_t value = int16_t(int8_t(data[i]) * 256);
            std::memcpy(out.data() + o, &value, 2);
        } else if (bits == 16) {
            const int16_t value = int16_t(uint16_t(data[i]) << 8 | data[i + 1]);
            std::memcpy(out.data() + o, &value, 2);
        } else {
            uint32_t value = uint32_t(data[i]) << 24 | uint32_t(data[i + 1]) << 16 | uint32_t(data[i + 2]) << 8;
            if (bits == 32)
                value |= data[i + 3];
            std::memcpy(out.data() + o, &value, 4);
        }
    }
    return out;
}

} // namespace

bool PCCoreAudioEncoder::encodeFile(const QString& source, const QString& destination, int bitrate)
{
    PCCoreAudioDecoder decoder(QFile::encodeName(source).toStdString());
    delegate()->setStarted(true);
    const PCStreamFormat& pcm = decoder.pcmFormat();
    if (QFile::exists(destination) && !QFile::remove(destination))
        qWarning().noquote() << QStringLiteral("Decode:The call to removeFileAtPath failed.");

    const QByteArray path = QFile::encodeName(destination);
    bool created = false;
    try {
        Output out;
        int status = avformat_alloc_output_context2(&out.format, nullptr, "ipod", path.constData());
        if (status < 0)
            throw failure("ExtAudioFileCreateNew", status);
        const AVCodec* aac = avcodec_find_encoder_by_name("aac");
        if (!aac)
            throw failure("ExtAudioFileCreateNew", AVERROR_ENCODER_NOT_FOUND);
        out.codec = avcodec_alloc_context3(aac);
        out.stream = avformat_new_stream(out.format, nullptr);
        out.packet = av_packet_alloc();
        out.frame = av_frame_alloc();
        if (!out.codec || !out.stream || !out.packet || !out.frame)
            throw failure("ExtAudioFileCreateNew", AVERROR(ENOMEM));
        out.codec->sample_rate = int(pcm.sampleRate);
        av_channel_layout_default(&out.codec->ch_layout, int(pcm.channelsPerFrame));
        out.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        out.codec->bit_rate = int64_t(bitrate) * 1000;
        // A constant bit rate: no quality-driven mode.
        out.codec->flags &= ~AV_CODEC_FLAG_QSCALE;
        out.codec->time_base = AVRational{1, out.codec->sample_rate};
        if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
            out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((status = avcodec_open2(out.codec, aac, nullptr)) < 0)
            throw failure("ExtAudioFileSetProperty", status);
        if ((status = avcodec_parameters_from_context(out.stream->codecpar, out.codec)) < 0)
            throw failure("ExtAudioFileSetProperty", status);
        out.stream->time_base = out.codec->time_base;
        if ((status = avio_open(&out.format->pb, path.constData(), AVIO_FLAG_WRITE)) < 0)
            throw failure("ExtAudioFileCreateNew", status);
        out.fileOpen = created = true;
        if ((status = avformat_write_header(out.format, nullptr)) < 0)
            throw failure("ExtAudioFileCreateNew", status);

        const AVSampleFormat inFormat = pcm.bitsPerChannel <= 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
        status = swr_alloc_set_opts2(&out.converter, &out.codec->ch_layout, out.codec->sample_fmt,
                                     out.codec->sample_rate, &out.codec->ch_layout, inFormat, out.codec->sample_rate,
                                     0, nullptr);
        if (status < 0 || (status = swr_init(out.converter)) < 0)
            throw failure("ExtAudioFileSetProperty", status);
        out.fifo = av_audio_fifo_alloc(out.codec->sample_fmt, int(pcm.channelsPerFrame), out.codec->frame_size);
        if (!out.fifo)
            throw failure("ExtAudioFileSetProperty", AVERROR(ENOMEM));

        std::vector<uint8_t> chunk(chunkBytes);
        const int64_t total = decoder.totalFrames();
        int64_t remaining = total;
        for (;;) {
            PCAudioBuffer buffer{pcm.channelsPerFrame, chunkBytes, chunk.data()};
            const uint32_t frames = decoder.readAudio(&buffer, 1, chunkBytes / pcm.bytesPerFrame);
            if (frames == 0)
                break;
            const std::vector<uint8_t> samples = hostOrder(chunk.data(), buffer.dataByteSize, pcm.bitsPerChannel);
            const uint8_t* planes[1] = {samples.data()};
            std::vector<uint8_t*> converted(size_t(pcm.channelsPerFrame));
            std::vector<std::vector<float>> storage(pcm.channelsPerFrame, std::vector<float>(frames + 64));
            for (uint32_t c = 0; c < pcm.channelsPerFrame; ++c)
                converted[c] = reinterpret_cast<uint8_t*>(storage[c].data());
            const int got = swr_convert(out.converter, converted.data(), int(frames) + 64, planes, int(frames));
            if (got < 0)
                throw failure("ExtAudioFileWrite", got);
            if (av_audio_fifo_write(out.fifo, reinterpret_cast<void**>(converted.data()), got) < got)
                throw failure("ExtAudioFileWrite", AVERROR(ENOMEM));
            out.encodeFrames(false);
            if (delegate()->shouldStop())
                throw PCStopException(QStringLiteral("Stop requested by user"));
            remaining -= frames;
            delegate()->updateProgress(total > 0 ? float(double(total - remaining) / double(total) * 100) : 0.f);
        }
        out.encodeFrames(true);
        if ((status = av_write_trailer(out.format)) < 0)
            throw failure("ExtAudioFileDispose", status);
        if ((status = avio_closep(&out.format->pb)) < 0)
            throw failure("ExtAudioFileDispose", status);
        out.fileOpen = false;
    } catch (const PCStopException&) {
        throw; // a stopped encode keeps what it wrote
    } catch (...) {
        if (created)
            QFile::remove(destination);
        throw;
    }
    delegate()->setCompleted(true);
    return true;
}
