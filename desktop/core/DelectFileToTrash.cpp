#include "DelectFileToTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// "<trash>/files", where <trash> is the home Trash or a volume's
// ".Trash-<uid>" or ".Trash/<uid>".
bool isTrashFilesFolder(const QString& folder)
{
    const QFileInfo files(folder);
    if (!files.isAbsolute() || files.fileName() != QLatin1String("files"))
        return false;
    const QFileInfo trash(files.path());
    const QString name = trash.fileName();
    return name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-"))
        || QFileInfo(trash.path()).fileName() == QLatin1String(".Trash");
}

} // namespace

bool DelectFileToTrash::delectFileOperation(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    const QFileInfo trashed(inTrash);
    if (isTrashFilesFolder(trashed.absolutePath()) && trashed.isAbsolute())
        return true;
    // Qt answers success when it could not make the Trash, having moved the
    // file into "files" below the working folder: the file goes back.
    QFile::rename(trashed.absoluteFilePath(), path);
    QFile::remove(QDir(trashed.absolutePath()).filePath(QStringLiteral("../info/%1.trashinfo").arg(trashed.fileName())));
    QDir().rmdir(trashed.absolutePath());
    QDir().rmdir(QDir::cleanPath(trashed.absolutePath() + QStringLiteral("/../info")));
    return false;
}
