#pragma once
// Whole files on the phone through its file service: attributes, folders,
// rename and delete, and transfers that stream between a host file and the
// phone in parts (reads of 512 KiB, writes of 10 MiB), so that no file is
// held in memory whole. Every call runs on the caller's thread with the
// transport's default time-out.
#include "OBLError.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DCDevice;

class DCServiceFiles
{
public:
    static constexpr qint64 readPartSize = 512 * 1024;
    static constexpr qint64 writePartSize = 10 * 1024 * 1024;
    // Keys of attributes() beside the platform's size and modification date.
    static const QString isFileKey; // "ISFILE"
    static const QString isDirectoryKey; // "ISDIR"

    explicit DCServiceFiles(DCDevice& device);

    // Size, modification date (whole seconds), "ISFILE" and "ISDIR"; nothing
    // when the phone does not answer or has no such item.
    std::optional<QVariantMap> attributes(const QString& devicePath, OBLError* error = nullptr);
    bool exists(const QString& devicePath, bool* isDirectory = nullptr);
    // With its parents; true at once for an existing path.
    bool createFolder(const QString& devicePath);
    // Renames within the item's folder.
    bool rename(const QString& devicePath, const QString& toName);
    bool remove(const QString& devicePath);
    // Every path below the folder current (inside root), depth first in
    // listing order, relative to root: entries of root itself as bare names,
    // deeper ones as "/<sub-path>". A folder whose listing fails adds
    // nothing and leaves its error.
    std::optional<QStringList> subpaths(const QString& root, const QString& current, OBLError* error);
    // The names in a folder (empty, never nothing, when the phone lists none).
    QStringList contents(const QString& folder, OBLError* error);

    // The phone file into a temporary file beside the host path, renamed
    // into place once the whole file arrived; an older host file stays on
    // failure.
    bool getFile(const QString& devicePath, const QString& hostPath, OBLError* error);
    // Appends the phone file to an open host file, part after part, advancing
    // by the bytes each part brought; fails on a failed or empty read before
    // the size the phone gave.
    bool getFileSplit(const QString& devicePath, class QFileDevice& into, OBLError* error);
    // Creates (or empties) the phone file and writes the host file into it,
    // creating the phone folder first when it is missing.
    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error);
    // Appends the host file to the (empty) phone file in parts. After a
    // failed part the phone file is emptied and written once more from the
    // start, so that no part lands twice.
    bool sendFileSplit(const QString& devicePath, const QString& hostPath, OBLError* error);

private:
    bool writeParts(const QString& devicePath, class QFile& from, qint64* sent, OBLError* error);

    DCDevice& m_device;
};
