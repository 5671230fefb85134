#include "QVMIMEUtility.h"

#include "PCMimeTable.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace {

using Index = QHash<QString, qsizetype>;

// The rows never go away, so a row handed out stays valid after close().
const QList<PCMimeEntry>& rows()
{
    static const QList<PCMimeEntry> table = PCMimeTable::rows(PCMimeTable::aacProtocolInfoOfMIMEUtility);
    return table;
}

std::mutex indexMutex;
std::shared_ptr<const Index> builtIndex;

std::shared_ptr<const Index> currentIndex()
{
    const std::scoped_lock lock(indexMutex);
    if (!builtIndex) {
        auto made = std::make_shared<Index>();
        for (qsizetype i = 0; i < rows().size(); ++i)
            made->insert(rows().at(i).extension, i);
        builtIndex = std::move(made);
    }
    return builtIndex;
}

} // namespace

const PCMimeEntry* QVMIMEUtility::getMimeType(const QString& extension)
{
    const std::shared_ptr<const Index> current = currentIndex();
    const auto found = current->constFind(extension);
    return found == current->constEnd() ? nullptr : &rows().at(found.value());
}

void QVMIMEUtility::close()
{
    const std::scoped_lock lock(indexMutex);
    builtIndex.reset();
}
