#pragma once
// Which files a walk of the library folders takes: files of the wanted
// media classes (the class follows the file's extension, as the media-type
// table gives it) that lie in no excluded folder. A filter with no classes
// takes every file name; one with no excluded folders takes every place.
#include <QString>
#include <QStringList>

class PCFileFilter
{
public:
    // The classes of the media-type table.
    static inline const QString songClass = QStringLiteral("object.item.audioItem.musicTrack");
    static inline const QString videoClass = QStringLiteral("object.item.videoItem.movie");
    static inline const QString photoClass = QStringLiteral("object.item.imageItem.photo");
    static inline const QString documentClass = QStringLiteral("object.item.");

    PCFileFilter() = default;
    PCFileFilter(QStringList mediaClasses, QStringList excludedFolders);

    const QStringList& mediaClasses() const { return m_mediaClasses; }
    const QStringList& excludedFolders() const { return m_excludedFolders; }
    // The extensions of the wanted classes, lower case; empty for a filter
    // without classes.
    QStringList extensions() const;
    // The same as name patterns ("*.mp3") for QDir and QDirIterator, which
    // a walk applies ignoring case.
    QStringList nameFilters() const;

    // By the name's extension, ignoring case.
    bool acceptsName(const QString& fileName) const;
    // Whether the folder is, or lies below, an excluded one; whole path
    // components compared, ignoring case, so "/LibraryX" is not below
    // "/Library". A walk skips such a folder whole.
    bool isExcludedFolder(const QString& folderPath) const;
    // Name and place.
    bool acceptsPath(const QString& filePath) const;

    bool operator==(const PCFileFilter&) const = default;

private:
    QStringList m_mediaClasses;
    QStringList m_excludedFolders;
};
