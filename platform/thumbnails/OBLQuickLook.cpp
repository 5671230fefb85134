#include "OBLQuickLook.h"

#include "OBLImageFile.h"

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <mutex>

namespace {

// A damaged video must not keep a thumbnail request reading forever.
constexpr int maxPacketsForFirstFrame = 600;

QSize fittedSize(QSize size, const QSize& maxSize)
{
    if (size.width() <= maxSize.width() && size.height() <= maxSize.height())
        return size;
    size.scale(maxSize, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

QImage fitted(const QImage& image, const QSize& maxSize)
{
    if (image.isNull())
        return {};
    const QSize size = fittedSize(image.size(), maxSize);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage pictureThumbnail(QImageReader& reader, const QSize& maxSize)
{
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // The reader scales before it turns the picture upright.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = turned ? size.transposed() : size;
        const QSize target = fittedSize(upright, maxSize);
        if (target != upright)
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    return fitted(reader.read(), maxSize);
}

struct FormatCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFreer
{
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

void quietLibav()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

QImage frameToImage(const AVFrame* frame, const AVRational& sampleAspect, const QSize& maxSize)
{
    QSize display(frame->width, frame->height);
    if (sampleAspect.num > 0 && sampleAspect.den > 0 && sampleAspect.num != sampleAspect.den)
        display.setWidth(int(qMax<int64_t>(1, int64_t(frame->width) * sampleAspect.num / sampleAspect.den)));
    const QSize target = fittedSize(display, maxSize);
    std::unique_ptr<SwsContext, ScalerFreer> scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), target.width(), target.height(),
                       AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return {};
    return image;
}

QImage firstVideoFrame(AVFormatContext* format, int streamIndex, const QSize& maxSize)
{
    AVStream* stream = format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {};
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return {};
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    const AVRational sampleAspect = av_guess_sample_aspect_ratio(format, stream, nullptr);
    bool draining = false;
    for (int packets = 0; packets < maxPacketsForFirstFrame;) {
        if (!draining) {
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                const bool ours = packet->stream_index == streamIndex;
                if (ours) {
                    ++packets;
                    avcodec_send_packet(decoder.get(), packet.get());
                }
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0)
            return frameToImage(frame.get(), sampleAspect, maxSize);
        if (received != AVERROR(EAGAIN) || draining)
            return {};
    }
    return {};
}

QImage mediaThumbnail(const QString& path, const QSize& maxSize)
{
    quietLibav();
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0) {
            const QByteArray cover = QByteArray::fromRawData(reinterpret_cast<const char*>(stream->attached_pic.data),
                                                             stream->attached_pic.size);
            QImage image;
            if (image.loadFromData(cover))
                return fitted(image, maxSize);
        }
    }
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return {};
    return firstVideoFrame(format.get(), video, maxSize);
}

} // namespace

QImage OBLQuickLook::thumbnailOfFile(const QString& path, const QSize& maxSize)
{
    if (path.isEmpty() || maxSize.isEmpty())
        return {};
    OBLImageFile file(path, OBLImageFile::Choice::byContent);
    QImageReader& reader = file.reader();
    if (reader.canRead())
        return pictureThumbnail(reader, maxSize);
    return mediaThumbnail(path, maxSize);
}
