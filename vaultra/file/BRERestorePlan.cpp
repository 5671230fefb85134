#include "BRERestorePlan.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder itself does not count as below it.
bool below(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

bool usableAbsolute(const QString& path)
{
    return !path.isEmpty() && path.startsWith(u'/') && !path.contains(QChar(0));
}

} // namespace

QString BRERestorePlan::insideFolder(const QString& path, const QString& folder)
{
    if (!usableAbsolute(path) || !usableAbsolute(folder))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QFileInfo file(QDir::cleanPath(path));
    QString resolved;
    if (file.exists()) {
        resolved = file.canonicalFilePath();
    } else {
        // A link to nothing leads nowhere of ours.
        if (file.isSymLink())
            return {};
        const QString parent = QFileInfo(file.path()).canonicalFilePath();
        if (parent.isEmpty())
            return {};
        resolved = parent + u'/' + file.fileName();
    }
    return below(resolved, root) ? resolved : QString();
}

QString BRERestorePlan::movedStoredCopy(const QString& path, const QString& folder)
{
    // A backup moved to another folder, or copied from another computer,
    // keeps the stored copies' names but not the folder its rows recorded:
    // a copy of that name in this backup's folder is the row's. Only the name
    // is taken from the row, and only a copy that is there counts.
    const QString name = QFileInfo(path).fileName();
    if (!usableAbsolute(path) || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString candidate = insideFolder(QDir(folder).filePath(name), folder);
    return !candidate.isNull() && QFileInfo(candidate).isFile() ? candidate : QString();
}

QString BRERestorePlan::insideVolumes(const QString& path, const QStringList& volumes)
{
    if (!usableAbsolute(path))
        return {};
    const QString resolved = QDir::cleanPath(path);
    for (const QString& volume : volumes) {
        if (usableAbsolute(volume) && below(resolved, QDir::cleanPath(volume)))
            return resolved;
    }
    return {};
}

QString BRERestorePlan::movedOntoVolume(const QString& path, const QString& volume, const QString& mountPoint)
{
    if (mountPoint.isEmpty() || volume.isEmpty() || mountPoint == volume)
        return path;
    // The volume is the path's leading component(s) only: the same text
    // deeper down ("/sdcard/Music/sdcard-rips") belongs to a folder name.
    const bool leading =
        path == volume || (path.startsWith(volume) && (volume.endsWith(u'/') || path.at(volume.size()) == u'/'));
    return leading ? mountPoint + path.mid(volume.size()) : path;
}

BRERestorePlan BRERestorePlan::forRow(const WSItemFile& row, const Bounds& bounds)
{
    BRERestorePlan plan;
    const QString recorded = movedOntoVolume(row.path(), row.volume(), bounds.internalMountPoint);
    plan.m_phonePath = insideVolumes(recorded, bounds.volumes);
    plan.m_storedCopy = insideFolder(row.targetPath(), bounds.storedCopies);
    if (plan.m_storedCopy.isNull())
        plan.m_storedCopy = movedStoredCopy(row.targetPath(), bounds.storedCopies);
    if (plan.m_phonePath.isNull()) {
        plan.m_refusal = QStringLiteral("the backed-up file \"%1\" is not restored: its phone path lies outside the "
                                        "phone's volumes")
                             .arg(row.path());
    } else if (plan.m_storedCopy.isNull()) {
        plan.m_refusal = QStringLiteral("the backed-up file \"%1\" is not restored: its stored copy \"%2\" lies "
                                        "outside the backup")
                             .arg(row.path(), row.targetPath());
    }
    if (plan.refused()) {
        plan.m_phonePath.clear();
        plan.m_storedCopy.clear();
    }
    return plan;
}
