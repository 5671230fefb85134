#include "PCFileFilter.h"

#include "PCMime.h"

#include <QDir>
#include <QFileInfo>

PCFileFilter::PCFileFilter(QStringList mediaClasses, QStringList excludedFolders)
    : m_mediaClasses(std::move(mediaClasses)), m_excludedFolders(std::move(excludedFolders))
{
}

QStringList PCFileFilter::extensions() const
{
    QStringList out;
    for (const PCMimeEntry& entry : PCMime::getMimeTypeList()) {
        if (m_mediaClasses.contains(entry.mediaClass))
            out.append(entry.extension.toLower());
    }
    return out;
}

QStringList PCFileFilter::nameFilters() const
{
    QStringList out;
    for (const QString& extension : extensions())
        out.append(QStringLiteral("*.") + extension);
    return out;
}

bool PCFileFilter::acceptsName(const QString& fileName) const
{
    if (m_mediaClasses.isEmpty())
        return true;
    const PCMimeEntry* entry = PCMime::getMimeType(QFileInfo(fileName).suffix());
    return entry && m_mediaClasses.contains(entry->mediaClass);
}

bool PCFileFilter::isExcludedFolder(const QString& folderPath) const
{
    const QString path = QDir::cleanPath(folderPath);
    for (const QString& excluded : m_excludedFolders) {
        const QString folder = QDir::cleanPath(excluded);
        if (folder.isEmpty())
            continue;
        if (!path.startsWith(folder, Qt::CaseInsensitive))
            continue;
        if (path.size() == folder.size() || folder.endsWith(u'/') || path.at(folder.size()) == u'/')
            return true;
    }
    return false;
}

bool PCFileFilter::acceptsPath(const QString& filePath) const
{
    return acceptsName(filePath) && !isExcludedFolder(QFileInfo(filePath).path());
}
