#pragma once
// Where backups live: one root for every phone, and one folder per phone
// below it named by the phone's device UUID.
#include <QString>

#include <memory>

class PCDevice;

class SyncDirectory
{
public:
    SyncDirectory() = delete;

    // The user default that holds the root.
    static const QString backupPathKey; // "BackupPath"
    // The root's folder name below the application data folder.
    static const QString defaultFolderName; // "OBLBackup"

    // The root: the user default BackupPath when it holds a text (returned
    // unchanged, nothing created); otherwise <AppDataLocation>/OBLBackup,
    // created, then stored in BackupPath. Resolved anew on every call.
    static QString syncDirectory();
    // <root>/<device UUID>, created when missing; null for no device or a
    // device without a UUID.
    static QString syncUUIDDirectoryByDevice(const std::shared_ptr<PCDevice>& device);
    // <root>/<uuid>, not created; null for a UUID that is empty or is no
    // plain folder name ("/", "." or "..").
    static QString syncUUIDDirectory(const QString& uuid);
};
