#include "QXBackList.h"

#include "QXUtility.h"

#include "PCLogControl.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace {

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

QXBackList::QXBackList(qint64 capacity)
{
    if (capacity < 0)
        capacity = 0;
    m_buffer = QByteArray(headerSize + recordSize * capacity, '\0');
    QxBackData* header = f_GetData();
    header->count = 0;
    header->maxLdtPC = -1;
    header->maxLdtPH = -1;
    header->reserved1 = -1;
    header->reserved2 = -1;
}

QXBackList::QXBackList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.size() < headerSize)
        return;
    qint64 count = 0;
    std::memcpy(&count, bytes.constData(), sizeof count);
    // A count that is negative or runs past the file's end is a damaged
    // file: read as none, so that the run starts over with a first sync.
    if (count < 0 || count > (bytes.size() - headerSize) / recordSize)
        return;
    m_buffer = std::move(bytes);
}

qint64 QXBackList::f_Count() const
{
    if (m_buffer.isEmpty())
        return 0;
    return reinterpret_cast<const QxBackData*>(m_buffer.constData())->count;
}

qint64 QXBackList::capacity() const
{
    if (m_buffer.isEmpty())
        return 0;
    return (m_buffer.size() - headerSize) / recordSize;
}

QxBackItem* QXBackList::f_GetBackByIndex(qint64 index)
{
    if (m_buffer.isEmpty() || index < 0 || index >= f_Count())
        return nullptr;
    return reinterpret_cast<QxBackItem*>(m_buffer.data() + headerSize) + index;
}

const QxBackItem* QXBackList::f_GetBackByIndex(qint64 index) const
{
    if (m_buffer.isEmpty() || index < 0 || index >= f_Count())
        return nullptr;
    return reinterpret_cast<const QxBackItem*>(m_buffer.constData() + headerSize) + index;
}

template<class Match>
qint64 QXBackList::findLast(Match match) const
{
    if (m_buffer.isEmpty())
        return -1;
    const auto* records = reinterpret_cast<const QxBackItem*>(m_buffer.constData() + headerSize);
    for (qint64 i = f_Count() - 1; i >= 0; --i) {
        if (match(records[i]))
            return i;
    }
    return -1;
}

qint64 QXBackList::f_FindIDPC(qint64 id) const
{
    return findLast([id](const QxBackItem& item) { return item.nIDPC == id; });
}

qint64 QXBackList::f_FindIDPH(qint64 id) const
{
    return findLast([id](const QxBackItem& item) { return item.nIDPH == id; });
}

qint64 QXBackList::f_FindGUIDPC(const unsigned char* guid) const
{
    if (!guid)
        return -1;
    return findLast([guid](const QxBackItem& item) { return f_IsSameGUID(item.guidPC(), guid); });
}

qint64 QXBackList::f_FindGUIDPC(const unsigned char* guid, const qint64* occurrenceTime) const
{
    if (!guid || !occurrenceTime)
        return -1;
    const qint64 occurrence = *occurrenceTime;
    return findLast([guid, occurrence](const QxBackItem& item) {
        return item.occurrenceTime == occurrence && f_IsSameGUID(item.guidPC(), guid);
    });
}

qint64 QXBackList::f_FindIDPC(qint64 id, const qint64* occurrenceTime) const
{
    if (!occurrenceTime)
        return -1;
    const qint64 occurrence = *occurrenceTime;
    return findLast([id, occurrence](const QxBackItem& item) {
        return item.nIDPC == id && item.occurrenceTime == occurrence;
    });
}

bool QXBackList::f_AddItem(const QxBackItem* item)
{
    if (!item || m_buffer.isEmpty())
        return false;
    QxBackData* header = f_GetData();
    if (header->count >= capacity())
        return false;
    auto* slot = reinterpret_cast<QxBackItem*>(m_buffer.data() + headerSize) + header->count;
    *slot = *item;
    slot->nUse = 0;
    ++header->count;
    if (item->ldtPC > header->maxLdtPC)
        header->maxLdtPC = item->ldtPC;
    if (item->ldtPH > header->maxLdtPH)
        header->maxLdtPH = item->ldtPH;
    return true;
}

QxBackData* QXBackList::f_GetData()
{
    if (m_buffer.isEmpty())
        return nullptr;
    return reinterpret_cast<QxBackData*>(m_buffer.data());
}

qint64 QXBackList::f_SaveFile(const QString& path) const
{
    PCLogControl::outputLog("Pimora log: Saving DB File: %s", qPrintable(path));
    if (m_buffer.isEmpty() || path.isEmpty())
        return -1;
    if (writeAtomically(path, m_buffer))
        return 0;
    if (!QFile::exists(path))
        return -1;
    if (!QFile::remove(path))
        return -1;
    if (writeAtomically(path, m_buffer))
        return 0;
    PCLogControl::outputLog("Pimora log: Save DB File failed: %s", qPrintable(path));
    return -1;
}
