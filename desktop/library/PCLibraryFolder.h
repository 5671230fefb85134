#pragma once
// One watched library folder and the kind of files it takes (2 gallery,
// 4 music, 6 both, 8 plain documents; 256 and 512 are music folders of
// other programs).
#include <QString>

class PCLibraryFolder
{
public:
    PCLibraryFolder() = default;
    PCLibraryFolder(QString path, int type) : m_folderPath(std::move(path)), m_folderType(type) {}

    const QString& folderPath() const { return m_folderPath; }
    void setFolderPath(const QString& path) { m_folderPath = path; }
    int folderType() const { return m_folderType; }
    void setFolderType(int type) { m_folderType = type; }

private:
    QString m_folderPath;
    int m_folderType = 0;
};
