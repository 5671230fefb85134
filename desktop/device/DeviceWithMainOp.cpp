#include "DeviceWithMainOp.h"

#include "NSString_FileType.h"
#include "OBLSingleton.h"
#include "PCAudioParser.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

std::shared_ptr<DeviceWithMainOp> DeviceWithMainOp::sharedDeviceWithMainOp()
{
    return OBLSingleton<DeviceWithMainOp>::instance();
}

void DeviceWithMainOp::setDeviceDelegate()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (device && device->available())
        device->setDeletgate(this);
}

PCDeviceAudioPtr DeviceWithMainOp::getMp3FromTaglib(const QString& hostPath)
{
    const QFileInfo given(hostPath);
    QString readPath = hostPath;
    // The parser picks its reader by the name: a song stored under another
    // name is read through a copy that the name marks as MP3.
    std::optional<QTemporaryDir> copyFolder;
    if (!itemIsOftype(given.fileName(), 1)) {
        copyFolder.emplace();
        if (!copyFolder->isValid())
            return nullptr;
        readPath = copyFolder->filePath(given.fileName() + QStringLiteral(".mp3"));
        if (!QFile::copy(hostPath, readPath)) {
            PCLogControl::outputLog("getMp3FromTaglib: cannot copy %s", qPrintable(hostPath));
            return nullptr;
        }
    }
    PCAudioParser parser;
    if (!parser.open(readPath))
        return nullptr;
    auto audio = std::make_shared<PCDeviceAudio>();
    audio->setDeviceAlbum(parser.getAudioAlbum());
    audio->setDeviceArtist(parser.getAudioArtist());
    audio->setDeviceDuration(qint64(parser.getAudioDuration()));
    const QString title = parser.getAudioTitle();
    audio->setDeviceName(title.trimmed().isEmpty() ? QFileInfo(readPath).completeBaseName() : title);
    audio->setDeviceSize(given.size());
    return audio;
}
