#pragma once
// The manifest of an unencrypted iTunes backup (Manifest.mbdb): one record
// per backed-up file, keyed "<domain>-<filename>".
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

using MBDBManifest = QMap<QString, QVariantMap>;

class ParseMBDB
{
public:
    ParseMBDB() = delete;

    // Reads <path>/Manifest.mbdb. None when the file cannot be read; an empty
    // manifest when its header is wrong.
    static std::optional<MBDBManifest> getFileListForPath(const QString& path);
    // The same over bytes already in memory. A record or string that would
    // run past the end stops the parse with the records read so far.
    static MBDBManifest parse(const QByteArray& data);
};
