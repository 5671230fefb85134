#pragma once
// Encrypted binary items of a category folder (the notes archive, the
// application archives): "<name>" holds the bytes AES-encrypted under the
// backup's key, and the folder's Lengths.plist their plain length, so that a
// restore hands on exactly the bytes backed up.
#include <QByteArray>
#include <QString>

#include <optional>

class BARArchiveFile
{
public:
    BARArchiveFile() = delete;

    // Written under a temporary name and renamed; false on failure.
    static bool write(const QString& folder, const QString& name, const QByteArray& plain, const QString& key);
    // None when the file is missing or empty, or does not decrypt.
    static std::optional<QByteArray> read(const QString& folder, const QString& name, const QString& key);
    // The file and its recorded length.
    static void remove(const QString& folder, const QString& name);
};
