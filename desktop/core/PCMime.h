#pragma once
// The media-type table by file extension: media class and the DLNA protocol
// information of each kind of file the library and the phone handle.
#include <QString>

#include <span>

struct PCMimeEntry
{
    QString extension;
    QString mediaClass;
    QString protocolInfo;
};

class PCMime
{
public:
    PCMime() = delete;

    // The first row whose extension equals the argument, ignoring case;
    // null for an empty argument or no match. Rows live as long as the process.
    static const PCMimeEntry* getMimeType(const QString& extension);
    static std::span<const PCMimeEntry> getMimeTypeList();
};
