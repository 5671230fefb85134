#include "FileProcessInfo.h"

FileProcessInfo::FileProcessInfo(const QString& srcPath, const QString& dstPath, bool isDir)
{
    setSrcPath(srcPath);
    setDstPath(dstPath);
    setIsDir(isDir);
}

QString FileProcessInfo::description() const
{
    return QStringLiteral("FileProcessInfo %1->%2 isFolder[%3]")
        .arg(describe(srcPath()), describe(dstPath()), QString::number(int(isDir())));
}
