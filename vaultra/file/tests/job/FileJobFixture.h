#pragma once
// What the file job tests share: phone files made from a seed, the rows and
// stored copies of a backup's file area, and a recording SyncOperationDelegate.
#include "BREDatabase.h"
#include "SyncDirectory.h"
#include "SyncOperationDelegate.h"
#include "WSItemFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <functional>
#include <mutex>

namespace filejob {

// Deterministic bytes: a file of that size and seed.
inline QByteArray contentOf(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2654435761U * quint32(seed + 1);
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525U + 1013904223U;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files below a folder, relative, sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

inline QString fileAreaOf(const QString& uuid)
{
    return SyncDirectory::syncDirectory() + QLatin1Char('/') + uuid + QStringLiteral("/File");
}

// The item rows of the backup of that UUID, by phone path (the provider
// blob's row, without one, under "").
inline QMap<QString, WSItemFilePtr> rowsOf(const QString& uuid)
{
    QMap<QString, WSItemFilePtr> rows;
    const auto db = BREDatabase::initWithPath(fileAreaOf(uuid) + QStringLiteral("/backup.db"));
    if (!db)
        return rows;
    for (const WSItemFilePtr& row : db->getItemFiles())
        rows.insert(row->path(), row);
    return rows;
}

inline QString jobDescOf(const QString& uuid)
{
    const auto db = BREDatabase::initWithPath(fileAreaOf(uuid) + QStringLiteral("/backup.db"));
    const WSJobPtr job = db ? db->getJob(uuid) : nullptr;
    return job ? job->jobDesc() : QStringLiteral("<no job row>");
}

// The manager's side of a file operation: records progress, the end and
// every question, answering questions as the test says.
class RecordingFileDelegate : public SyncOperationDelegate
{
public:
    struct Question
    {
        qint64 error;
        QString discription;
    };

    bool answers(Method) const override { return true; }
    void syncOperationProgress(qint32 progress) override
    {
        const std::scoped_lock lock(m_lock);
        progresses.append(progress);
    }
    void syncOperationEnd(bool cancelled) override
    {
        const std::scoped_lock lock(m_lock);
        ends.append(cancelled);
    }
    bool isContinuedWithError(const QVariant&, qint64 error, const QString& discription) override
    {
        const std::scoped_lock lock(m_lock);
        questions.append({error, discription});
        return answer;
    }

    bool answer = true;
    QList<qint32> progresses;
    QList<bool> ends;
    QList<Question> questions;

private:
    std::mutex m_lock;
};

} // namespace filejob
