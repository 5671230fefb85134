#include "PCCoreAudioDecoder.h"

#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

std::runtime_error failure(const char* call, int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return std::runtime_error(std::string(call) + " failed: " + text);
}

} // namespace

struct PCCoreAudioDecoder::Av
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;

    ~Av()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

uint32_t PCCoreAudioDecoder::bitsPerChannelFor(bool appleLossless, uint32_t sourceBits)
{
    if (appleLossless)
        return sourceBits == 32 ? 32 : sourceBits == 24 ? 24 : 16;
    if (sourceBits == 0)
        return 16;
    // Widths between the ones delivered are carried in the next wider one.
    return sourceBits <= 8 ? 8 : sourceBits <= 16 ? 16 : sourceBits <= 24 ? 24 : 32;
}

PCCoreAudioDecoder::PCCoreAudioDecoder(const std::string& filename)
    : PCDecoder(filename), m_av(std::make_unique<Av>())
{
    int status = avformat_open_input(&m_av->format, filename.c_str(), nullptr, nullptr);
    if (status < 0)
        throw failure("ExtAudioFileOpen", status);
    if ((status = avformat_find_stream_info(m_av->format, nullptr)) < 0)
        throw failure("AudioFileGetProperty", status);
    const AVCodec* codec = nullptr;
    m_av->stream = av_find_best_stream(m_av->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_av->stream < 0 || !codec)
        throw failure("AudioFileGetProperty", m_av->stream < 0 ? m_av->stream : AVERROR_DECODER_NOT_FOUND);
    const AVCodecParameters* parameters = m_av->format->streams[m_av->stream]->codecpar;
    m_av->codec = avcodec_alloc_context3(codec);
    if (!m_av->codec || avcodec_parameters_to_context(m_av->codec, parameters) < 0)
        throw std::runtime_error("ExtAudioFileSetProperty failed: codec parameters");
    if ((status = avcodec_open2(m_av->codec, codec, nullptr)) < 0)
        throw failure("ExtAudioFileSetProperty", status);

    const bool appleLossless = parameters->codec_id == AV_CODEC_ID_ALAC;
    uint32_t sourceBits = uint32_t(av_get_bits_per_sample(parameters->codec_id));
    if (appleLossless)
        sourceBits = uint32_t(parameters->bits_per_raw_sample ? parameters->bits_per_raw_sample
                                                              : parameters->bits_per_coded_sample);
    const uint32_t bits = bitsPerChannelFor(appleLossless, sourceBits);
    const uint32_t channels = uint32_t(m_av->codec->ch_layout.nb_channels);
    m_pcmFormat.sampleRate = m_av->codec->sample_rate;
    m_pcmFormat.formatID = kPCLinearPCMFormatID;
    m_pcmFormat.formatFlags = kPCBigEndianSignedPackedFlags;
    m_pcmFormat.framesPerPacket = 1;
    m_pcmFormat.channelsPerFrame = channels;
    m_pcmFormat.bitsPerChannel = bits;
    m_pcmFormat.bytesPerFrame = m_pcmFormat.bytesPerPacket = bits / 8 * channels;
    if (channels == 0 || m_av->codec->sample_rate <= 0)
        throw std::runtime_error("ExtAudioFileSetProperty failed: no channels or rate");

    m_av->outFormat = bits == 8 ? AV_SAMPLE_FMT_U8 : bits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    status = swr_alloc_set_opts2(&m_av->resampler, &m_av->codec->ch_layout, m_av->outFormat,
                                 m_av->codec->sample_rate, &m_av->codec->ch_layout, m_av->codec->sample_fmt,
                                 m_av->codec->sample_rate, 0, nullptr);
    if (status < 0 || (status = swr_init(m_av->resampler)) < 0)
        throw failure("ExtAudioFileSetProperty", status);
    m_av->packet = av_packet_alloc();
    m_av->frame = av_frame_alloc();
    if (!m_av->packet || !m_av->frame)
        throw std::runtime_error("Unable to allocate memory: packet");
}

PCCoreAudioDecoder::~PCCoreAudioDecoder() = default;

std::string PCCoreAudioDecoder::sourceFormatDescription() const
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(m_av->codec->codec_id);
    return descriptor && descriptor->long_name ? descriptor->long_name : avcodec_get_name(m_av->codec->codec_id);
}

int64_t PCCoreAudioDecoder::totalFrames() const
{
    const AVStream* stream = m_av->format->streams[m_av->stream];
    const int rate = m_av->codec->sample_rate;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    if (m_av->format->duration != AV_NOPTS_VALUE && m_av->format->duration > 0)
        return av_rescale_q(m_av->format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate});
    throw std::runtime_error("ExtAudioFileGetProperty(kExtAudioFileProperty_FileLengthFrames) failed: unknown length");
}

int64_t PCCoreAudioDecoder::seekToFrame(int64_t frame)
{
    const AVStream* stream = m_av->format->streams[m_av->stream];
    const int64_t timestamp = av_rescale_q(frame, AVRational{1, m_av->codec->sample_rate}, stream->time_base);
    if (av_seek_frame(m_av->format, m_av->stream, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return m_currentFrame;
    avcodec_flush_buffers(m_av->codec);
    m_pending.clear();
    m_ended = false;
    m_pcmBuffer.reset();
    m_currentFrame = frame;
    return m_currentFrame;
}

void PCCoreAudioDecoder::convert(const uint8_t* samples, int frames)
{
    const uint32_t channels = m_pcmFormat.channelsPerFrame;
    const size_t values = size_t(frames) * channels;
    const size_t start = m_pending.size();
    m_pending.resize(start + values * (m_pcmFormat.bitsPerChannel / 8));
    uint8_t* out = m_pending.data() + start;
    for (size_t i = 0; i < values; ++i) {
        switch (m_pcmFormat.bitsPerChannel) {
        case 8:
            *out++ = uint8_t(samples[i] ^ 0x80);
            break;
        case 16: {
            int16_t value;
            std::memcpy(&value, samples + 2 * i, 2);
            *out++ = uint8_t(uint16_t(value) >> 8);
            *out++ = uint8_t(value);
            break;
        }
        default: {
            int32_t value;
            std::memcpy(&value, samples + 4 * i, 4);
            const uint32_t bits = uint32_t(value);
            *out++ = uint8_t(bits >> 24);
            *out++ = uint8_t(bits >> 16);
            *out++ = uint8_t(bits >> 8);
            if (m_pcmFormat.bitsPerChannel == 32)
                *out++ = uint8_t(bits);
        }
        }
    }
}

bool PCCoreAudioDecoder::decodeMore()
{
    for (;;) {
        int status = avcodec_receive_frame(m_av->codec, m_av->frame);
        if (status == 0) {
            const int capacity = swr_get_out_samples(m_av->resampler, m_av->frame->nb_samples);
            std::vector<uint8_t> converted(size_t(capacity) * m_pcmFormat.channelsPerFrame
                                           * size_t(av_get_bytes_per_sample(m_av->outFormat)));
            uint8_t* planes[1] = {converted.data()};
            const int frames = swr_convert(m_av->resampler, planes, capacity,
                                           const_cast<const uint8_t**>(m_av->frame->extended_data),
                                           m_av->frame->nb_samples);
            av_frame_unref(m_av->frame);
            if (frames < 0)
                throw failure("ExtAudioFileRead", frames);
            convert(converted.data(), frames);
            return true;
        }
        if (status == AVERROR_EOF)
            return false;
        if (status != AVERROR(EAGAIN))
            throw failure("ExtAudioFileRead", status);
        status = av_read_frame(m_av->format, m_av->packet);
        if (status == AVERROR_EOF) {
            avcodec_send_packet(m_av->codec, nullptr);
            continue;
        }
        if (status < 0)
            throw failure("ExtAudioFileRead", status);
        if (m_av->packet->stream_index == m_av->stream)
            status = avcodec_send_packet(m_av->codec, m_av->packet);
        av_packet_unref(m_av->packet);
        if (status < 0 && status != AVERROR(EAGAIN))
            throw failure("ExtAudioFileRead", status);
    }
}

void PCCoreAudioDecoder::fillPCMBuffer()
{
    uint8_t* write = m_pcmBuffer.exposeBufferForWriting();
    const uint32_t frameBytes = m_pcmFormat.bytesPerFrame;
    const uint32_t wanted = m_pcmBuffer.freeSpaceAvailable() / frameBytes * frameBytes;
    while (!m_ended && m_pending.size() < wanted)
        m_ended = !decodeMore();
    const uint32_t bytes = uint32_t(std::min<size_t>(wanted, m_pending.size() / frameBytes * frameBytes));
    if (bytes == 0)
        return;
    std::memcpy(write, m_pending.data(), bytes);
    m_pending.erase(m_pending.begin(), m_pending.begin() + bytes);
    m_pcmBuffer.wroteBytes(bytes);
}
