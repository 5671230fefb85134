#pragma once
// The framework's file manager on host paths: the platform's file
// operations with file errors (domain "NSCocoaErrorDomain", codes of the
// file reading and writing errors) and the platform's file-attribute keys.
// Copies and new files are written under a temporary name beside the
// target and renamed into place, so a reader never sees half a file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class OBLError;
struct stat;

class CFileManager
{
public:
    // The error domain of file errors and the key of the path they concern.
    static const QString errorDomain;     // "NSCocoaErrorDomain"
    static const QString filePathKey;     // "NSFilePath"
    // Keys of attributesOfItemAtPath.
    static const QString fileSizeKey;             // "NSFileSize": qulonglong
    static const QString fileModificationDateKey; // "NSFileModificationDate": QDateTime
    static const QString fileTypeKey;             // "NSFileType": one of the types below
    static const QString filePosixPermissionsKey; // "NSFilePosixPermissions": int
    static const QString fileTypeRegular;         // "NSFileTypeRegular"
    static const QString fileTypeDirectory;       // "NSFileTypeDirectory"
    static const QString fileTypeSymbolicLink;    // "NSFileTypeSymbolicLink"
    static const QString fileTypeUnknown;         // "NSFileTypeUnknown"
    // Keys of attributesOfFileSystemForPath, in bytes and file nodes.
    static const QString fileSystemSizeKey;      // "NSFileSystemSize"
    static const QString fileSystemFreeSizeKey;  // "NSFileSystemFreeSize"
    static const QString fileSystemNodesKey;     // "NSFileSystemNodes"
    static const QString fileSystemFreeNodesKey; // "NSFileSystemFreeNodes"

    bool fileExistsAtPath(const QString& path) const;
    bool fileExistsAtPath(const QString& path, bool* isDirectory) const;
    std::optional<QVariantMap> attributesOfFileSystemForPath(const QString& path, OBLError* error) const;
    // The item itself, a symbolic link not followed.
    std::optional<QVariantMap> attributesOfItemAtPath(const QString& path, OBLError* error) const;
    // The same attributes of an item whose lstat status the caller holds.
    static QVariantMap attributesOfStatus(const struct stat& status);
    // Attributes: fileModificationDateKey and filePosixPermissionsKey are applied.
    bool createDirectoryAtPath(const QString& path, bool withIntermediateDirectories, const QVariantMap& attributes,
                               OBLError* error) const;
    // Replaces an existing file.
    bool createFileAtPath(const QString& path, const QByteArray& contents, const QVariantMap& attributes) const;
    // Files and whole folders.
    bool removeItemAtPath(const QString& path, OBLError* error) const;
    // Every path below the folder, relative to it.
    std::optional<QStringList> subpathsOfDirectoryAtPath(const QString& path, OBLError* error) const;
    // The names of the folder's children.
    std::optional<QStringList> contentsOfDirectoryAtPath(const QString& path, OBLError* error) const;
    // A file or a folder with everything in it. An item already at the
    // destination is replaced, but only once the copy is complete.
    bool copyItemAtPath(const QString& srcPath, const QString& dstPath, OBLError* error) const;

    // The file error code for an errno value, when reading (isRead) or
    // writing.
    static int erronToNSErrorCode(int errnoValue, bool isRead);
    // A file error of that errno value for the path, with the system's
    // error (domain "NSPOSIXErrorDomain") as its underlying error.
    static OBLError fileError(const QString& path, int errnoValue, bool isRead);
    // "/a/b": rooted, at least one component, none of them empty, "." or
    // ".."; such a path is what cleaning it would make of it.
    static bool isCleanRootedPath(QStringView path);
};
