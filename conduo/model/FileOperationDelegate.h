#pragma once
// The file browser's side of the file-manager operations. Every method is
// optional: an operation calls one only when the delegate answers it.
// `operation` is the request's code: 1 delete, 3 copy within the phone,
// 4 phone to host, 5 host to phone.
#include "DeviceMapMedia.h"
#include "DevicePlaylist.h"
#include "FileProcessInfo.h"

#include <QList>

class FileOperationDelegate
{
public:
    enum class Method {
        fileProcessing,
        fileProcessFinished,
        conflictProcess,
        wholeProcessFinished,
        deviceMapMediaUpdated,
        deviceMapPlaylistsUpdated,
    };

    virtual ~FileOperationDelegate() = default;
    virtual bool answers(Method method) const;

    // Before an item; false: the user cancelled.
    virtual bool fileProcessing(const FileProcessInfoPtr& info, int operation);
    virtual bool fileProcessFinished(const FileProcessInfoPtr& info, int operation);
    // What to do with an item whose target exists: the conflict bits (skip,
    // both, replace); isRoot: a top-level file.
    virtual quint32 conflictProcess(const FileProcessInfoPtr& info, bool isRoot);
    // Once per copy or removal request; the result is not read.
    virtual bool wholeProcessFinished(const FileProcessInfoPtr& info, int operation);
    virtual bool deviceMapMediaUpdated(const QList<DeviceMapMediaPtr>& media);
    virtual bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists);
};
