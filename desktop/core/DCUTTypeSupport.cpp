#include "DCUTTypeSupport.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

QString DCUTTypeSupport::getUTType(const QUrl& url)
{
    // By the name alone: the file need not exist, and its bytes are not
    // read.
    const QString fileName = QFileInfo(url.path()).fileName();
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
}
