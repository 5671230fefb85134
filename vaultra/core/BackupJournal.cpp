#include "BackupJournal.h"

#include "DeviceInfo.h"
#include "PCLogControl.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

const QString BackupJournal::fileName = QStringLiteral(".CompletionJournal.plist");

namespace {

void syncJournalFileSystem(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

const QString swapsKey = QStringLiteral("swaps");
const QString workKey = QStringLiteral("work");
const QString targetKey = QStringLiteral("target");
const QString recordKey = QStringLiteral("record");
// The old folder of a swap waits under this prefix until the new one is in.
const QString asidePrefix = QStringLiteral(".Old_");

std::mutex journalSeamLock;
std::function<void(const QString&)> testSeam;

void passSeam(const QString& step)
{
    std::function<void(const QString&)> seam;
    {
        const std::scoped_lock lock(journalSeamLock);
        seam = testSeam;
    }
    if (seam)
        seam(step);
}

// Names in a journal stay inside the phone folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool renamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool removeAll(const QString& path)
{
    const QFileInfo info(path);
    if (!exists(path))
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// One swap, repeatable from wherever an earlier run of it was cut.
bool swapIn(const QString& folder, const QString& workName, const QString& targetName)
{
    const QDir dir(folder);
    const QString work = dir.filePath(workName);
    const QString target = dir.filePath(targetName);
    const QString aside = dir.filePath(asidePrefix + targetName);
    if (exists(work)) {
        if (exists(target)) {
            if (!removeAll(aside) || !renamePath(target, aside))
                return false;
        }
        if (!renamePath(work, target))
            return false;
    } else if (!exists(target) && exists(aside)) {
        // Cut between the two renames of a swap whose work folder is gone:
        // cannot happen with the order above, but never lose the old copy.
        if (!renamePath(aside, target))
            return false;
    }
    return removeAll(aside);
}

bool carryOut(const QString& folder, const QVariantMap& journal)
{
    for (const QVariant& entry : journal.value(swapsKey).toList()) {
        const QVariantMap swap = entry.toMap();
        const QString work = swap.value(workKey).toString();
        const QString target = swap.value(targetKey).toString();
        if (!isPlainName(work) || !isPlainName(target))
            return false;
        if (!swapIn(folder, work, target))
            return false;
        passSeam(QStringLiteral("swapped:") + target);
    }
    passSeam(QStringLiteral("before-record"));
    const QString record = journal.value(recordKey).toString();
    if (!record.isEmpty()) {
        if (!isPlainName(record))
            return false;
        const QString prepared = QDir(folder).filePath(record);
        if (exists(prepared) && !renamePath(prepared, QDir(folder).filePath(DeviceInfo::fileName)))
            return false;
    }
    passSeam(QStringLiteral("record-moved"));
    return QFile::remove(QDir(folder).filePath(BackupJournal::fileName));
}

} // namespace

BackupJournal::BackupJournal(QString phoneFolder) : m_phoneFolder(std::move(phoneFolder)) {}

void BackupJournal::addSwap(const QString& workName, const QString& targetName)
{
    m_swaps.append({workName, targetName});
}

void BackupJournal::setRecord(const QString& preparedName)
{
    m_record = preparedName;
}

bool BackupJournal::commit()
{
    if (m_phoneFolder.isEmpty())
        return false;
    QVariantList swaps;
    for (const auto& [work, target] : m_swaps) {
        if (!isPlainName(work) || !isPlainName(target))
            return false;
        swaps.append(QVariantMap{{workKey, work}, {targetKey, target}});
    }
    if (!m_record.isEmpty() && !isPlainName(m_record))
        return false;
    const QVariantMap journal{{swapsKey, swaps}, {recordKey, m_record}};
    // The work folders' item files are written without syncs of their own:
    // one sync of the file system makes them durable before the completion
    // is recorded.
    syncJournalFileSystem(m_phoneFolder);
    if (!PropertyList::write(QDir(m_phoneFolder).filePath(fileName), journal)) {
        PCLogControl::outputLog("backup completion: the journal cannot be written");
        return false;
    }
    passSeam(QStringLiteral("journal-written"));
    if (!carryOut(m_phoneFolder, journal))
        PCLogControl::outputLog("backup completion: a step failed; the journal is kept for the next job");
    return true;
}

bool BackupJournal::finishPending(const QString& phoneFolder)
{
    if (phoneFolder.isEmpty())
        return true;
    const QString path = QDir(phoneFolder).filePath(fileName);
    if (!exists(path))
        return true;
    const std::optional<QVariantMap> journal = PropertyList::readDictionary(path);
    if (!journal || !carryOut(phoneFolder, *journal)) {
        PCLogControl::outputLog("backup completion: an interrupted completion cannot be finished");
        return false;
    }
    return true;
}

void BackupJournal::setTestSeam(std::function<void(const QString& step)> seam)
{
    const std::scoped_lock lock(journalSeamLock);
    testSeam = std::move(seam);
}
