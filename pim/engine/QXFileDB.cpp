#include "QXFileDB.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// An ID becomes part of a file name: it must not be empty nor reach out of
// the state folder.
bool usableID(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\'))
           && !id.contains(QLatin1String(".."));
}

} // namespace

QString QXFileDB::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Pimora"));
}

bool QXFileDB::setDBFolder(const QString& folder)
{
    const QString chosen = folder.isEmpty() ? defaultFolder() : folder;
    {
        const std::scoped_lock lock(m_mutex);
        m_DBFolder = chosen;
    }
    // A folder that cannot be made shows later as a failed state-file write.
    QDir().mkpath(chosen);
    return true;
}

QString QXFileDB::getDBFolder() const
{
    const std::scoped_lock lock(m_mutex);
    return m_DBFolder;
}

QString QXFileDB::getModuleDB(const QString& plugID, const QString& phoneID, const QString& storeID) const
{
    const QString folder = getDBFolder();
    if (folder.isEmpty())
        return {};
    if (!usableID(plugID) || !usableID(phoneID) || !usableID(storeID))
        return {};
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("%1_%2_%3_V3.xml").arg(plugID, phoneID, storeID));
}
