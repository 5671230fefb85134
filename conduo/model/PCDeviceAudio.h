#pragma once
// A song as the phone's media store lists it. It can be archived (a CBOR
// map under the keys below; the marker image is not archived) and copied.
#include "PCRecord.h"

#include <QByteArray>
#include <QImage>

class PCDeviceAudio : public PCRecord
{
    PC_FIELD(QString, MediaID, setMediaID)
    PC_FIELD(QString, deviceAlbum, setDeviceAlbum)
    PC_FIELD(QString, deviceArtist, setDeviceArtist)
    PC_FIELD(QString, devicePath, setDevicePath)
    PC_FIELD(QString, deviceName, setDeviceName)
    PC_FIELD(qint64, deviceDuration, setDeviceDuration)
    // Spelled so in the field and in its archive key.
    PC_FIELD(qint64, deivceAudioID, setDeivceAudioID)
    PC_FIELD(qint64, deviceModifiedDate, setDeviceModifiedDate)
    PC_FIELD(qint64, deviceSize, setDeviceSize)
    // The marker that song lists show beside the song being played.
    PC_FIELD(QImage, musicPlayingImage, setMusicPlayingImage)

public:
    PCDeviceAudio() = default;

    // The archive: a CBOR map of the nine archived fields, texts under their
    // keys when set, numbers as integers.
    QByteArray encodeWithCoder() const;
    // A record read from an archive: keys that are missing or of another kind
    // leave their field empty or 0; bytes that are not a CBOR map give an
    // empty record.
    static std::shared_ptr<PCDeviceAudio> initWithCoder(const QByteArray& archive);
    // A new record with all ten fields.
    std::shared_ptr<PCDeviceAudio> copy() const;

    // Playing: the application image "icon_playing_selected"; else none. The
    // second flag is not used.
    void updateMusicPlayingImage(bool playing, bool selected);

    QString description() const override;

private:
    PCDeviceAudio(const PCDeviceAudio&) = default;
};

using PCDeviceAudioPtr = std::shared_ptr<PCDeviceAudio>;
