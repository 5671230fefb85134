#pragma once
// Writes the MP4 boxes and the maker table of a highlight video, for tests:
// "ftyp", an "mdat" with a 64-bit size holding the data blocks and the table,
// then "moov" > "udta" > "zltb" (the table pointer) and the "_zlt" marker.
// Every field can be set wrong on purpose. withMakerTable() adds a table to
// a real movie instead, as the phone's camera does.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <functional>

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

    struct BoxAt
    {
        qint64 offset = -1;
        qint64 size = 0;
    };
    // The first box of the type between begin and end (32-bit sizes, as the
    // muxer writes them).
    static BoxAt findBox(const QByteArray& bytes, qint64 begin, qint64 end, const char* type)
    {
        for (qint64 at = begin; at + 8 <= end;) {
            const qint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
            if (size < 8)
                return {};
            if (bytes.mid(at + 4, 4) == type)
                return {at, size};
            at += size;
        }
        return {};
    }

    // The movie with the maker table as the phone's camera adds it: a "zltb"
    // pointer in the movie box's "udta" (made when the muxer wrote none), the
    // blocks and the table in a "free" box after it, then the "_zlt" marker.
    // The muxer writes the movie box last; null otherwise.
    static QByteArray withMakerTable(const QByteArray& movie, const std::function<void(HighlightVideoWriter&)>& fill)
    {
        const BoxAt moov = findBox(movie, 0, movie.size(), "moov");
        if (moov.offset < 0 || moov.offset + moov.size != movie.size())
            return {};
        const auto rebuiltMoov = [&](const QByteArray& pointer) {
            QByteArray children;
            bool hadUserData = false;
            for (qint64 at = moov.offset + 8; at < moov.offset + moov.size;) {
                const qint64 size = qFromBigEndian<quint32>(movie.constData() + at);
                if (size < 8)
                    return QByteArray();
                if (movie.mid(at + 4, 4) == "udta") {
                    children += box("udta", movie.mid(at + 8, size - 8) + box("zltb", pointer));
                    hadUserData = true;
                } else {
                    children += movie.mid(at, size);
                }
                at += size;
            }
            if (!hadUserData)
                children += box("udta", box("zltb", pointer));
            return box("moov", children);
        };
        // The 64-bit pointer is 20 bytes whatever it holds: place, then fill.
        HighlightVideoWriter writer;
        writer.contentStart = quint64(moov.offset + rebuiltMoov(QByteArray(20, '\0')).size() + 8);
        fill(writer);
        QByteArray file = movie.left(moov.offset) + rebuiltMoov(writer.pointer());
        file += box("free", writer.content + writer.table());
        if (!writer.marker.isNull())
            file += box("_zlt", writer.marker);
        return file;
    }
};
