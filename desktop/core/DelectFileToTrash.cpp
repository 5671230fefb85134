#include "DelectFileToTrash.h"

#include <QFile>

bool DelectFileToTrash::delectFileOperation(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFile::moveToTrash(path);
}
