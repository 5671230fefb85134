#include "PCDeviceAudio.h"

#include <QCborMap>
#include <QCborValue>

namespace {

struct TextKey
{
    const char* key;
    const QString& (PCDeviceAudio::*get)() const;
    void (PCDeviceAudio::*set)(const QString&);
};
struct NumberKey
{
    const char* key;
    const qint64& (PCDeviceAudio::*get)() const;
    void (PCDeviceAudio::*set)(const qint64&);
};

const TextKey textKeys[] = {
    {"MediaID", &PCDeviceAudio::MediaID, &PCDeviceAudio::setMediaID},
    {"deviceAlbum", &PCDeviceAudio::deviceAlbum, &PCDeviceAudio::setDeviceAlbum},
    {"deviceArtist", &PCDeviceAudio::deviceArtist, &PCDeviceAudio::setDeviceArtist},
    {"devicePath", &PCDeviceAudio::devicePath, &PCDeviceAudio::setDevicePath},
    {"deviceName", &PCDeviceAudio::deviceName, &PCDeviceAudio::setDeviceName},
};
const NumberKey numberKeys[] = {
    {"deviceDuration", &PCDeviceAudio::deviceDuration, &PCDeviceAudio::setDeviceDuration},
    {"deivceAudioID", &PCDeviceAudio::deivceAudioID, &PCDeviceAudio::setDeivceAudioID},
    {"deviceModifiedDate", &PCDeviceAudio::deviceModifiedDate, &PCDeviceAudio::setDeviceModifiedDate},
    {"deviceSize", &PCDeviceAudio::deviceSize, &PCDeviceAudio::setDeviceSize},
};

const QString playingImagePath = QStringLiteral(":/images/icon_playing_selected.png");

} // namespace

QByteArray PCDeviceAudio::encodeWithCoder() const
{
    QCborMap map;
    for (const TextKey& entry : textKeys) {
        const QString& text = (this->*entry.get)();
        if (!text.isNull())
            map.insert(QLatin1StringView(entry.key), text);
    }
    for (const NumberKey& entry : numberKeys)
        map.insert(QLatin1StringView(entry.key), (this->*entry.get)());
    return map.toCborValue().toCbor();
}

std::shared_ptr<PCDeviceAudio> PCDeviceAudio::initWithCoder(const QByteArray& archive)
{
    auto audio = std::make_shared<PCDeviceAudio>();
    const QCborValue value = QCborValue::fromCbor(archive);
    if (!value.isMap())
        return audio;
    const QCborMap map = value.toMap();
    for (const TextKey& entry : textKeys) {
        const QCborValue text = map.value(QLatin1StringView(entry.key));
        if (text.isString())
            (audio.get()->*entry.set)(text.toString());
    }
    for (const NumberKey& entry : numberKeys) {
        const QCborValue number = map.value(QLatin1StringView(entry.key));
        if (number.isInteger())
            (audio.get()->*entry.set)(number.toInteger());
    }
    return audio;
}

std::shared_ptr<PCDeviceAudio> PCDeviceAudio::copy() const
{
    return std::shared_ptr<PCDeviceAudio>(new PCDeviceAudio(*this));
}

void PCDeviceAudio::updateMusicPlayingImage(bool playing, bool)
{
    setMusicPlayingImage(playing ? QImage(playingImagePath) : QImage());
}

QString PCDeviceAudio::description() const
{
    return QStringLiteral("PCDeviceAudio mediaID:%1 devicePath:%2").arg(describe(MediaID()), describe(devicePath()));
}
