// musicid-catalogue: adds albums and their songs to the recogniser's local
// catalogue. It reads a manifest (JSON) naming each album's fields, its
// table-of-contents text and cover, and each track's fields and audio file;
// every audio file is decoded and fingerprinted.
//
//   musicid-catalogue [--catalogue PATH] MANIFEST
//
// {"albums": [{"artist": "...", "title": "...", "date": "2001", "genre": "...",
//   "toc": "150 12345 ...", "cover": "cover.jpg", "coverType": 20,
//   "tracks": [{"file": "01.mp3", "number": 1, "title": "...", "artist": "...",
//               "genre": "...", "duration": 25000}]}]}
//
// Paths are relative to the manifest; fields left out stay unknown.
#include "MusicIdCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chromaprint.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct Decoded
{
    std::vector<uint32_t> fingerprint;
    qint64 durationMs = 0;
};

struct FormatCloser
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrCloser
{
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct PrintCloser
{
    void operator()(ChromaprintContext* c) const { chromaprint_free(c); }
};

// Decodes the file to signed 16-bit samples at its own rate and channel
// count, as the recogniser's callers write them, and fingerprints them.
std::optional<Decoded> fingerprintFile(const QString& path)
{
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return std::nullopt;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return std::nullopt;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return std::nullopt;
    const int rate = decoder->sample_rate;
    const int channels = decoder->ch_layout.nb_channels;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    SwrContext* rawSwr = nullptr;
    if (swr_alloc_set_opts2(&rawSwr, &layout, AV_SAMPLE_FMT_S16, rate, &decoder->ch_layout, decoder->sample_fmt, rate,
                            0, nullptr) < 0
        || swr_init(rawSwr) < 0) {
        swr_free(&rawSwr);
        return std::nullopt;
    }
    std::unique_ptr<SwrContext, SwrCloser> swr(rawSwr);
    std::unique_ptr<ChromaprintContext, PrintCloser> printer(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
    if (!chromaprint_start(printer.get(), rate, channels))
        return std::nullopt;

    qint64 frames = 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<int16_t> samples;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame) == 0) {
            samples.resize(size_t(frame->nb_samples) * channels + 64 * channels);
            auto* out = reinterpret_cast<uint8_t*>(samples.data());
            const int converted = swr_convert(swr.get(), &out, int(samples.size() / channels),
                                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            if (converted > 0) {
                chromaprint_feed(printer.get(), samples.data(), converted * channels);
                frames += converted;
            }
        }
    };
    while (av_read_frame(format.get(), packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);

    uint32_t* items = nullptr;
    int size = 0;
    if (!chromaprint_finish(printer.get()) || !chromaprint_get_raw_fingerprint(printer.get(), &items, &size) || size == 0)
        return std::nullopt;
    Decoded decoded;
    decoded.fingerprint.assign(items, items + size);
    decoded.durationMs = frames * 1000 / rate;
    chromaprint_dealloc(items);
    return decoded;
}

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.isString() ? value.toString() : QString::number(value.toInteger());
}

std::optional<qint64> integer(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.toInteger();
}

int fail(const QString& message)
{
    std::fprintf(stderr, "musicid-catalogue: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QStringList arguments = app.arguments().mid(1);
    QString path = musicid::cataloguePath();
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--catalogue")) {
        path = arguments.at(1);
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1)
        return fail(QStringLiteral("usage: musicid-catalogue [--catalogue PATH] MANIFEST"));

    QFile manifestFile(arguments.first());
    if (!manifestFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(manifestFile.fileName()));
    const QJsonDocument manifest = QJsonDocument::fromJson(manifestFile.readAll());
    if (!manifest.isObject())
        return fail(QStringLiteral("%1 is not a JSON object").arg(manifestFile.fileName()));
    const QDir base = QFileInfo(manifestFile.fileName()).absoluteDir();

    musicid::MusicIdCatalogue catalogue(path, true);
    if (!catalogue.isOpen())
        return fail(QStringLiteral("cannot open the catalogue %1").arg(path));

    int tracksAdded = 0;
    for (const QJsonValue& albumValue : manifest.object().value(QStringLiteral("albums")).toArray()) {
        const QJsonObject albumObject = albumValue.toObject();
        musicid::CatalogueAlbum album;
        album.artist = text(albumObject, "artist");
        album.title = text(albumObject, "title");
        album.date = text(albumObject, "date");
        album.genre = text(albumObject, "genre");
        album.toc = text(albumObject, "toc");
        std::optional<musicid::CatalogueCover> cover;
        if (const auto coverPath = text(albumObject, "cover")) {
            QFile coverFile(base.absoluteFilePath(*coverPath));
            if (!coverFile.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read the cover %1").arg(coverFile.fileName()));
            cover = musicid::CatalogueCover{coverFile.readAll(),
                                            uint32_t(integer(albumObject, "coverType").value_or(20))};
        }
        const qint64 albumId = catalogue.addAlbum(album, cover);
        if (albumId == 0)
            return fail(QStringLiteral("cannot add the album %1").arg(album.title.value_or(QString())));
        for (const QJsonValue& trackValue : albumObject.value(QStringLiteral("tracks")).toArray()) {
            const QJsonObject trackObject = trackValue.toObject();
            const QString file = base.absoluteFilePath(trackObject.value(QStringLiteral("file")).toString());
            const auto decoded = fingerprintFile(file);
            if (!decoded)
                return fail(QStringLiteral("cannot fingerprint %1").arg(file));
            musicid::CatalogueTrack track;
            track.albumId = albumId;
            track.number = integer(trackObject, "number");
            track.title = text(trackObject, "title");
            track.artist = text(trackObject, "artist");
            track.genre = text(trackObject, "genre");
            track.duration = integer(trackObject, "duration");
            track.fingerprint = decoded->fingerprint;
            if (!catalogue.addTrack(track))
                return fail(QStringLiteral("cannot add %1").arg(file));
            ++tracksAdded;
        }
    }
    std::printf("musicid-catalogue: %d tracks added to %s\n", tracksAdded, qPrintable(path));
    return 0;
}
