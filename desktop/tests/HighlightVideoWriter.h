#pragma once
// Writes the MP4 boxes and the maker table of a highlight video, for tests:
// "ftyp", an "mdat" with a 64-bit size holding the data blocks and the table,
// then "moov" > "udta" > "zltb" (the table pointer) and the "_zlt" marker.
// Every field can be set wrong on purpose.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

struct HighlightVideoWriter
{
    static QByteArray be32(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray be64(quint64 value)
    {
        QByteArray bytes(8, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray box(const QByteArray& type, const QByteArray& payload)
    {
        return be32(quint32(8 + payload.size())) + type + payload;
    }
    static QByteArray largeBox(const QByteArray& type, const QByteArray& payload)
    {
        return be32(1) + type + be64(quint64(16 + payload.size())) + payload;
    }


    // A data block "<tag><payload><trailer>"; answers its file offset.
    quint64 addBlock(const QByteArray& tag, const QByteArray& payload, const QByteArray& trailer = {})
    {
        const quint64 offset = contentStart + quint64(content.size());
        content += tag + payload + (trailer.isNull() ? tag : trailer);
        return offset;
    }
    // A data entry pointing at a block (size = payload + 8 unless given).
    void dataEntry(const QByteArray& tag, quint32 index, quint64 offset, quint32 size)
    {
        const QByteArray info = use32Bits ? be32(index) + be32(quint32(offset)) + be32(size)
                                          : be32(index) + be64(offset) + be32(size);
        rawEntry(tag, 1, info);
    }
    // A frame block and its entry.
    void frame(quint32 index, const QByteArray& jpeg)
    {
        dataEntry("QJPG", index, addBlock("QJPG", jpeg), quint32(jpeg.size() + 8));
    }
    void cover(quint32 index) { rawEntry("QCVR", 0, be32(index) + be32(0)); }
    void rawEntry(const QByteArray& tag, quint32 kind, const QByteArray& payload)
    {
        entries += tag + be32(kind) + be32(quint32(payload.size())) + payload;
    }

    QByteArray table() const { return QByteArray("ZMTa") + be32(7) + entries + "ZMTa"; }
    // The "zltb" payload for a table placed right after the content.
    QByteArray pointer() const
    {
        if (!pointerOverride.isNull())
            return pointerOverride;
        const quint64 tableOffset = contentStart + quint64(content.size());
        const quint32 tableSize = quint32(table().size());
        return be32(version) + be32(use32Bits ? 1 : 0)
            + (use32Bits ? be32(quint32(tableOffset)) + be32(tableSize) : be64(tableOffset) + be32(tableSize));
    }

    // The file's bytes; the table goes at the end of the mdat content.
    QByteArray bytes() const
    {
        QByteArray file = box("ftyp", QByteArray("isom") + be32(512));
        file += largeBox("mdat", content + table());
        file += box("moov", box("mvhd", QByteArray(100, '\0')) + box("udta", box("zltb", pointer())));
        if (!marker.isNull())
            file += box("_zlt", marker);
        return file;
    }
    bool write(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes()) >= 0;
    }

    // Where the content starts in the file: by default after "ftyp" (16
    // bytes) and the 64-bit "mdat" header.
    quint64 contentStart = 16 + 16;
    quint32 version = 1;
    bool use32Bits = false;
    QByteArray content;
    QByteArray entries;
    QByteArray pointerOverride; // used as the "zltb" payload when not null
    QByteArray marker;          // the "_zlt" payload; no box when null
};
