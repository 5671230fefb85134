#pragma once
// The phone's playlist file ("U3N"): one small UTF-8 text per playlist in the
// folder "_pavex_sync/__playlists" of a storage, named
// "(<device id>)_<yyyymmdd>_<hhmmss>_[<host id>].u3n" (".u3nd" once the
// desktop deleted it). The text is a title line, an empty line, then per
// song an id line and a path line, and a last empty line:
//     #EXTINF:title=<name>
//
//     #EXTINF:mediaid=<id>
//     <path on the phone>
//
// The reader takes the title as everything after "#EXTINF:title=", accepts
// CRLF line ends and a missing last line end; the writer refuses what the
// reader could not give back (CR or LF in a name or path; a host id holding
// "_", "/", "[" or "]" in a file name). Paths are kept as read and written
// as held.
#include "DevicePlaylist.h"

#include "OBLError.h"

#include <QDateTime>
#include <QString>

#include <optional>

class PCDevice;

class DCPlaylistFile
{
public:
    // Below a storage's mount point.
    static const QString folderRelativePath; // "_pavex_sync/__playlists"
    static const QString liveExtension;      // "u3n"
    static const QString deletedExtension;   // "u3nd"

    // The fields of a file name.
    struct NameFields
    {
        qint64 devicePlaylistID = -1;
        QString hostPlaylistID;
        // Invalid for the desktop's "00000000_000000".
        QDateTime deviceLastModifiedDate;
    };

    // The name the desktop writes: "(<id>)_00000000_000000_[<hostID>].u3n"
    // (".u3nd" when deleted). Null, with "DCDomain" 21, for a host id that
    // would not read back (empty, or holding "_", "/", "[", "]", CR or LF).
    static QString fileName(qint64 devicePlaylistID, const QString& hostPlaylistID, bool deleted,
                            OBLError* error = nullptr);
    // The fields of a name in the four-part form; nothing for any other name.
    static std::optional<NameFields> nameFields(const QString& fileName);
    // ".u3n" or ".u3nd", ignoring case.
    static bool isPlaylistFileName(const QString& fileName);
    static bool isDeletedPlaylistFileName(const QString& fileName);

    // The file's text. Null for no playlist or no name; null with "DCDomain"
    // 21 for a name or song path holding CR or LF.
    static QString dump(const DevicePlaylist* playlist, OBLError* error = nullptr);

    // The playlist a file's text describes; the path (its full path on the
    // phone) gives the name fields. Songs whose path is no music file are
    // skipped. Sizes and dates come from the device's music collection
    // (fromMediaCollection; a song missing there is asked of
    // attributesOfItemAtDevicePath) or from attributesOfItemAtDevicePath
    // alone (a song it fails for is dropped). Null with "DCDomain" 17 for
    // another extension, 18 for a malformed title or id line; null without
    // an error for a name not in the four-part form.
    static DevicePlaylistPtr parse(PCDevice& device, const QString& text, const QString& path,
                                   bool fromMediaCollection, OBLError* error = nullptr);
};
