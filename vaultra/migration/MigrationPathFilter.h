#pragma once
// The one filter for every name a migration takes out of an iPhone backup
// and puts into a path on the phone (a manifest's file name, the backup's
// "Device Name" and serial number): such a name never leads outside the
// folder it is placed in, and never names the folder itself, so that no copy
// lands, and no existing file is replaced, anywhere else.
#include <QString>

class MigrationPathFilter
{
public:
    MigrationPathFilter() = delete;

    // The most UTF-8 bytes of one step; phone file systems take no more.
    static constexpr int maxStepBytes = 255;

    // A relative path out of a backup, to be placed below a folder: empty,
    // "." and ".." steps are dropped. Null when no step remains, or when a
    // step holds a NUL character or is longer than maxStepBytes.
    static QString relativePath(const QString& name);
    // One step of a path (a folder or file name): the name itself, or null
    // when it is empty, "." or "..", holds "/" or a NUL character, or is
    // longer than maxStepBytes.
    static QString pathStep(const QString& name);
};
