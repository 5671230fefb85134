#include "FilesPasteboard.h"

#include <QMimeData>
#include <QUrl>

namespace FilesPasteboard {

bool hasNodes(const QMimeData* data)
{
    return data && data->hasFormat(nodesType);
}

QStringList fileNames(const QMimeData* data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}

int sourceStorage(const QMimeData* data)
{
    if (!data || !data->hasFormat(srcType))
        return 0;
    return QString::fromUtf8(data->data(srcType)).trimmed().toInt();
}

} // namespace FilesPasteboard
