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

void CutMark::mark(const QMimeData* data)
{
    m_marked = hasNodes(data);
    m_nodes = m_marked ? data->data(nodesType) : QByteArray();
    m_source = m_marked ? data->data(srcType) : QByteArray();
}

void CutMark::clear()
{
    m_marked = false;
    m_nodes.clear();
    m_source.clear();
}

bool CutMark::heldBy(const QMimeData* data) const
{
    return m_marked && hasNodes(data) && data->data(nodesType) == m_nodes && data->data(srcType) == m_source;
}

} // namespace FilesPasteboard
