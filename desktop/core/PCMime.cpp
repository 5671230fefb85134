#include "PCMime.h"

#include "PCMimeTable.h"

const PCMimeEntry* PCMime::getMimeType(const QString& extension)
{
    if (extension.isEmpty())
        return nullptr;
    for (const PCMimeEntry& entry : getMimeTypeList()) {
        if (entry.extension.compare(extension, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

std::span<const PCMimeEntry> PCMime::getMimeTypeList()
{
    static const QList<PCMimeEntry> table = PCMimeTable::rows(PCMimeTable::aacProtocolInfo);
    return {table.constData(), std::size_t(table.size())};
}
