#pragma once
// The payload of one ISO base media (MP4) box, found by its path of box
// types from the top of the file: "moov.udta.zltb" is the "zltb" box inside
// "udta" inside the first top-level "moov". At every level the first box of
// the type is taken. Box headers may carry 64-bit sizes (size 1) or run to
// the end of their parent (size 0).
//
// Nothing is trusted: a box that runs past its parent or the file ends the
// search, and a payload above the caller's limit is refused before anything
// is allocated for it.
#include <QByteArray>
#include <QString>

#include <optional>

class PCMP4BoxReader
{
public:
    PCMP4BoxReader() = delete;

    // The payload (the bytes after the box header), or none when the file
    // does not open, the path is not there, the boxes on the way are
    // malformed or the payload is longer than maxPayload.
    static std::optional<QByteArray> payloadOfBox(const QString& filePath, const QByteArray& boxPath,
                                                  qint64 maxPayload);

    // False, with the reason, for a file whose chunk offset tables or track
    // fragment headers claim more than their boxes hold, as a tag write
    // would rewrite them (lib4pm::check_offset_tables), or that does not
    // open.
    static bool offsetTablesFit(const QString& filePath, QString* reason);
};
