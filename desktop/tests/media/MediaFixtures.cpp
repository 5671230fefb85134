#include "MediaFixtures.h"

#include "QVThumbnailCache.h"

#include <QFile>
#include <QTemporaryFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <future>
#include <memory>
#include <numbers>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace MediaFixtures {

namespace {

constexpr int sampleRate = 44100;

bool run(const QString& program, const QStringList& arguments)
{
    return MediaFixtures::runProgram(program, arguments);
}

struct Output
{
    AVFormatContext* format = nullptr;
    ~Output()
    {
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};
struct CodecFree
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

bool drain(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, const AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet.get()) < 0)
            return false;
    }
}

// Opens the muxer and a stream for the codec; the codec context is set up by
// the caller's function before it is opened.
template<class Setup>
bool openOutput(Output& out, std::unique_ptr<AVCodecContext, CodecFree>& codec, AVStream*& stream,
                const QString& path, const char* muxer, AVCodecID codecID, Setup setup)
{
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&out.format, nullptr, muxer, name.constData()) < 0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(codecID);
    if (!encoder)
        return false;
    stream = avformat_new_stream(out.format, nullptr);
    codec.reset(avcodec_alloc_context3(encoder));
    if (!stream || !codec)
        return false;
    setup(codec.get(), encoder);
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return false;
    if (avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return false;
    stream->time_base = codec->time_base;
    if (avio_open(&out.format->pb, name.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    return avformat_write_header(out.format, nullptr) >= 0;
}

} // namespace

QString committed(const char* name)
{
    return QStringLiteral(ORBILO_MEDIA_FIXTURES_DIR "/") + QString::fromLatin1(name);
}

bool makeMp3(const QString& path, double seconds, const QStringList& lameOptions)
{
    QTemporaryFile raw;
    if (!raw.open())
        return false;
    const int samples = int(seconds * sampleRate);
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate));
        pcm[2 * i] = char(value & 0xff);
        pcm[2 * i + 1] = char((value >> 8) & 0xff);
    }
    raw.write(pcm);
    raw.close();
    return run(QStringLiteral("lame"), QStringList{"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                                                   "--little-endian", "-m", "m", "-b", "64"}
                                           + lameOptions + QStringList{raw.fileName(), path});
}

bool makeAudio(const QString& path, Audio kind, double seconds)
{
    const char* muxer = kind == Audio::adts ? "adts" : kind == Audio::m4a ? "ipod" : "wav";
    const AVCodecID codecID = kind == Audio::wav ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC;
    Output out;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    AVStream* stream = nullptr;
    const bool opened = openOutput(out, codec, stream, path, muxer, codecID, [&](AVCodecContext* c, const AVCodec*) {
        c->sample_fmt = kind == Audio::wav ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        c->sample_rate = sampleRate;
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 96000;
        c->time_base = AVRational{1, sampleRate};
    });
    if (!opened)
        return false;
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    const int total = int(seconds * sampleRate);
    for (int at = 0; at < total; at += frameSize) {
        frame->nb_samples = std::min(frameSize, total - at);
        if (codec->frame_size > 0 && !(codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            frame->nb_samples = frameSize;
        frame->format = codec->sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        for (int i = 0; i < frame->nb_samples; ++i) {
            const double value = 0.25 * std::sin(2 * std::numbers::pi * 440 * (at + i) / sampleRate);
            if (kind == Audio::wav)
                reinterpret_cast<int16_t*>(frame->data[0])[i] = int16_t(value * 32767);
            else
                reinterpret_cast<float*>(frame->data[0])[i] = float(value);
        }
        frame->pts = at;
        if (!drain(codec.get(), stream, out.format, frame.get()))
            return false;
        av_frame_unref(frame.get());
    }
    if (!drain(codec.get(), stream, out.format, nullptr))
        return false;
    return av_write_trailer(out.format) >= 0;
}

bool makeVideo(const QString& path, int width, int height, int frames, int sampleAspectNum, int sampleAspectDen)
{
    Output out;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    AVStream* stream = nullptr;
    const bool opened =
        openOutput(out, codec, stream, path, "mp4", AV_CODEC_ID_MPEG4, [&](AVCodecContext* c, const AVCodec*) {
            c->width = width;
            c->height = height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, 10};
            c->framerate = AVRational{10, 1};
            c->gop_size = 10;
            c->bit_rate = 200000;
            if (sampleAspectNum > 0 && sampleAspectDen > 0)
                c->sample_aspect_ratio = AVRational{sampleAspectNum, sampleAspectDen};
        });
    if (!opened)
        return false;
    if (sampleAspectNum > 0 && sampleAspectDen > 0)
        stream->sample_aspect_ratio = AVRational{sampleAspectNum, sampleAspectDen};
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    for (int n = 0; n < frames; ++n) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = uint8_t(x * 255 / width);
        }
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = 90;
                frame->data[2][y * frame->linesize[2] + x] = 200;
            }
        }
        frame->pts = n;
        if (!drain(codec.get(), stream, out.format, frame.get()))
            return false;
        av_frame_unref(frame.get());
    }
    if (!drain(codec.get(), stream, out.format, nullptr))
        return false;
    return av_write_trailer(out.format) >= 0;
}

std::shared_ptr<void> holdThumbnailQueue()
{
    auto release = std::make_shared<std::promise<void>>();
    QVThumbnailCache::sharedQVThumbnailCache()->addPendingThumbnail(
        [held = release->get_future().share()] {
            held.wait();
            return QImage();
        },
        QStringLiteral("QUEUE-HOLD"), 0);
    return std::shared_ptr<void>(nullptr, [release](void*) { release->set_value(); });
}

QImage fourColours(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 0)}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[y >= height / 2][x >= width / 2]);
    }
    return image;
}

bool saveImage(const QImage& image, const QString& path, const char* format)
{
    return image.save(path, format, 95);
}

bool exiftool(const QString& path, const QStringList& assignments)
{
    return run(QStringLiteral("exiftool"), QStringList{"-q", "-q", "-overwrite_original"} + assignments + QStringList{path});
}

bool setModified(const QString& path, const QDateTime& date)
{
    const qint64 seconds = date.toSecsSinceEpoch();
    struct utimbuf times = {time_t(seconds), time_t(seconds)};
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

} // namespace MediaFixtures

// fork and exec rather than QProcess: Qt starts children with a raw clone
// that shares the parent's memory, which the thread sanitizer cannot follow
// (the parent's thread state is left changed, and its locks go unseen).
bool MediaFixtures::runProgram(const QString& program, const QStringList& arguments, bool keepErrorOutput)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            if (!keepErrorOutput)
                dup2(devNull, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
