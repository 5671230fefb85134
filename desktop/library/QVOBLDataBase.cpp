#include "QVOBLDataBase.h"

#include "OBLError.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"

#include <QFileInfo>

QVOBLDataBase::QVOBLDataBase() = default;

QVOBLDataBase::~QVOBLDataBase()
{
    if (m_queue)
        m_queue->close();
}

bool QVOBLDataBase::initWithPath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    if (path.isEmpty())
        return false;
    m_path = path;
    // Looked at before the queue opens (and so makes) the file.
    const bool existed = QFileInfo::exists(path);
    auto queue = std::make_unique<VLDatabaseQueue>(path);
    if (!queue->isOpen())
        return false;
    m_queue = std::move(queue);
    m_openQueue.store(m_queue.get());
    if (!existed)
        createDB(*m_queue);
    return true;
}

void QVOBLDataBase::createDB(VLDatabaseQueue&) {}

QString QVOBLDataBase::path() const
{
    const std::scoped_lock lock(m_lock);
    return m_path;
}

VLDatabaseQueue* QVOBLDataBase::queue() const
{
    return m_openQueue.load();
}

void QVOBLDataBase::inDatabase(const Block& block)
{
    VLDatabaseQueue* q = queue();
    if (!q || !block)
        return;
    q->inDatabase(block);
}

bool QVOBLDataBase::runTransaction(const char* begin, const TransactionBlock& block)
{
    VLDatabaseQueue* q = queue();
    if (!q || !block)
        return false;
    bool committed = false;
    q->inDatabase([&](VLDatabase& db) {
        if (!db.executeUpdate(QString::fromLatin1(begin)))
            return;
        bool rollback = false;
        block(db, &rollback);
        committed = !rollback && db.commit();
        if (!committed)
            db.rollback();
    });
    return committed;
}

bool QVOBLDataBase::inTransaction(const TransactionBlock& block)
{
    return runTransaction("BEGIN EXCLUSIVE TRANSACTION", block);
}

bool QVOBLDataBase::inDeferredTransaction(const TransactionBlock& block)
{
    return runTransaction("BEGIN DEFERRED TRANSACTION", block);
}

OBLError QVOBLDataBase::inSavePoint(const TransactionBlock& block)
{
    OBLError error;
    VLDatabaseQueue* q = queue();
    if (!q || !block)
        return error;
    q->inDatabase([&](VLDatabase& db) {
        // The queue runs one block at a time, and a nested call runs inside
        // the outer one on the same thread: the depth names each level.
        const QString name = QStringLiteral("QVOBLSavePoint%1").arg(m_savePointDepth);
        const auto fail = [&] {
            error = OBLError(QStringLiteral("QVOBLDataBase"), db.lastErrorCode(),
                             {{OBLError::localizedDescriptionKey, db.lastErrorMessage()}});
        };
        if (!db.executeUpdate(QStringLiteral("SAVEPOINT ") + name)) {
            fail();
            return;
        }
        ++m_savePointDepth;
        bool rollback = false;
        block(db, &rollback);
        --m_savePointDepth;
        if (rollback)
            db.executeUpdate(QStringLiteral("ROLLBACK TO ") + name);
        if (!db.executeUpdate(QStringLiteral("RELEASE ") + name))
            fail();
    });
    return error;
}

QVariant QVOBLDataBase::bindDate(const QDateTime& date)
{
    return QVariant(date.toMSecsSinceEpoch() / 1000.0);
}

QDateTime QVOBLDataBase::unbindDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

QString QVOBLDataBase::getInStringForSQLWith(const QStringList& ids)
{
    if (ids.isEmpty())
        return {};
    QStringList quoted;
    quoted.reserve(ids.size());
    for (const QString& id : ids)
        quoted.append(QLatin1Char('\'') + QString(id).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''));
    return quoted.join(QLatin1Char(','));
}
