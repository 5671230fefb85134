#include "FileOperationDelegate.h"

bool FileOperationDelegate::answers(Method) const
{
    return false;
}

bool FileOperationDelegate::fileProcessing(const FileProcessInfoPtr&, int)
{
    return true;
}

bool FileOperationDelegate::fileProcessFinished(const FileProcessInfoPtr&, int)
{
    return true;
}

quint32 FileOperationDelegate::conflictProcess(const FileProcessInfoPtr&, bool)
{
    return 0;
}

bool FileOperationDelegate::wholeProcessFinished(const FileProcessInfoPtr&, int)
{
    return true;
}

bool FileOperationDelegate::deviceMapMediaUpdated(const QList<DeviceMapMediaPtr>&)
{
    return true;
}

bool FileOperationDelegate::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>&)
{
    return true;
}
