#pragma once
// A playlist import delegate that records what the import tells it, as
// lines ("start Mix", "importing 1/3", "imported 1 0", "finished 0"; the
// code is 0 without an error), and answers "go on?" from a list (yes once
// the list is used up).
#include "DeviceDelegates.h"

#include <QList>
#include <QStringList>

class DCImportRecorder : public DevicePlaylistImportDelegate
{
public:
    QList<bool> answers;
    QStringList events;
    // "importing 1/3 /sdcard/a.mp3": each song's phone path as well.
    bool recordsPaths = false;

    void playlistImportingDidStart(const DevicePlaylistPtr& list, const QVariant&) override;
    bool importing(const PCDeviceMusicPtr& music, const DevicePlaylistPtr&, int current, int total,
                   const QVariant&) override;
    void imported(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int current, int, const OBLError& error,
                  const QVariant&) override;
    void playlistImportingFinished(const DevicePlaylistPtr&, const OBLError& error, const QVariant&) override;
};
