#include "DelectFileToTrash.h"

#include <QFile>

void DelectFileToTrash::delectFileOperation(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::moveToTrash(path);
}
