#pragma once
// What the library needs to know of the volume under a path before it takes
// a folder in: whether the volume can go away (a removable or USB disk) and
// whether it is NTFS. The mount comes from /proc/self/mountinfo (the longest
// mount point that holds the path), the device's facts from udev. Both
// sources can be replaced, so that tests describe volumes of their own.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class PCVolumeInfo
{
public:
    struct Facts
    {
        bool removable = false;
        bool unmountable = false;
        bool ntfs = false;
        QString fileSystemType;
        QString mountPoint;
    };
    // The text of a mountinfo file.
    using MountTable = std::function<QByteArray()>;
    // udev properties and attributes of the device "major:minor" and of its
    // parents, merged ("removable" = "1" when any says so; "ID_BUS",
    // "ID_FS_TYPE").
    using DeviceFacts = std::function<QHash<QString, QString>(const QString& majorMinor)>;

    static Facts factsForPath(const QString& path);
    // Empty functions put the real sources back.
    static void setSources(MountTable mountTable, DeviceFacts deviceFacts);
};
