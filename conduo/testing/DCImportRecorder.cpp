#include "DCImportRecorder.h"

#include "DCError.h"
#include "PCDeviceMusic.h"
#include "DevicePlaylist.h"

void DCImportRecorder::playlistImportingDidStart(const DevicePlaylistPtr& list, const QVariant&)
{
    events.append("start " + list->playlistName());
}

bool DCImportRecorder::importing(const PCDeviceMusicPtr& music, const DevicePlaylistPtr&, int current, int total,
                                 const QVariant&)
{
    QString event = QStringLiteral("importing %1/%2").arg(current).arg(total);
    if (recordsPaths)
        event += u' ' + music->deviceMediaPath();
    events.append(event);
    return answers.isEmpty() ? true : answers.takeFirst();
}

void DCImportRecorder::imported(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int current, int,
                                const OBLError& error, const QVariant&)
{
    events.append(QStringLiteral("imported %1 %2").arg(current).arg(isErrorSet(error) ? error.code() : 0));
}

void DCImportRecorder::playlistImportingFinished(const DevicePlaylistPtr&, const OBLError& error, const QVariant&)
{
    events.append(QStringLiteral("finished %1").arg(isErrorSet(error) ? error.code() : 0));
}
