#pragma once
// The engine's list of item pairs: an IO's edit list, the pairs a pass
// builds, and the state file kept between runs. One contiguous buffer: a
// 40-byte header then 96-byte records; the file is that buffer byte for byte.
#include <QtGlobal>

#include <QByteArray>
#include <QString>

#include <cstddef>

// One pair record: twelve signed 64-bit little-endian words.
struct QxBackItem
{
    qint64 nIDPC = 0;
    qint64 ldtPC = 0;
    qint64 nVerPC = 0;
    qint64 nIDPH = 0;
    qint64 ldtPH = 0;
    qint64 nVerPH = 0;
    qint64 nUse = 0;
    qint64 occurrenceTime = 0;
    // Words 8 to 11: the Mac item's 16-byte GUID in words 8-9 (guidPC), or
    // scratch words the IOs use as they like. The engine copies words 8 and 9
    // between records.
    qint64 dataTmp[4] = {0, 0, 0, 0};

    const unsigned char* guidPC() const { return reinterpret_cast<const unsigned char*>(dataTmp); }
    unsigned char* guidPC() { return reinterpret_cast<unsigned char*>(dataTmp); }
};
static_assert(sizeof(QxBackItem) == 96, "a pair record is 96 bytes on disk");

// The buffer's header.
struct QxBackData
{
    qint64 count;
    qint64 maxLdtPC;
    qint64 maxLdtPH;
    qint64 reserved1;
    qint64 reserved2;
    // QxBackItem records follow.
};
static_assert(sizeof(QxBackData) == 40, "the state header is 40 bytes on disk");

class QXBackList
{
public:
    static constexpr qint64 headerSize = 40;
    static constexpr qint64 recordSize = 96;

    // An empty list with room for capacity records.
    explicit QXBackList(qint64 capacity);
    // The state file at path; f_IsLoad() is false when it cannot be read or
    // its count does not fit its size.
    explicit QXBackList(const QString& path);
    QXBackList(const QXBackList&) = delete;
    QXBackList& operator=(const QXBackList&) = delete;

    bool f_IsLoad() const { return !m_buffer.isEmpty(); }
    qint64 f_Count() const;
    qint64 capacity() const;
    // Null without a buffer; index must be below the count.
    QxBackItem* f_GetBackByIndex(qint64 index);
    const QxBackItem* f_GetBackByIndex(qint64 index) const;

    // Index of the most recently added matching record, or -1.
    qint64 f_FindIDPC(qint64 id) const;
    qint64 f_FindIDPH(qint64 id) const;
    qint64 f_FindGUIDPC(const unsigned char* guid) const;
    qint64 f_FindGUIDPC(const unsigned char* guid, const qint64* occurrenceTime) const;
    qint64 f_FindIDPC(qint64 id, const qint64* occurrenceTime) const;

    // Appends a copy with nUse 0 and keeps the header's largest stamps.
    // False (nothing added) when the list is full.
    bool f_AddItem(const QxBackItem* item);

    QxBackData* f_GetData();
    // 0 written, -1 failed.
    qint64 f_SaveFile(const QString& path) const;

    // The whole buffer as saved.
    const QByteArray& bytes() const { return m_buffer; }

private:
    template<class Match>
    qint64 findLast(Match match) const;

    QByteArray m_buffer;
};
