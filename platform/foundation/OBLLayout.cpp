#include "OBLLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

// The install folders come from the build (cmake/OrbiloInstall.cmake),
// relative to the prefix.
#if !defined(ORBILO_INSTALL_BINDIR) || !defined(ORBILO_INSTALL_PKGLIBDIR) || !defined(ORBILO_INSTALL_PKGDATADIR)
#error "the install folders are defined by the build"
#endif

namespace {

const QString programsFolder = QStringLiteral(ORBILO_INSTALL_BINDIR);
const QString librariesFolder = QStringLiteral(ORBILO_INSTALL_PKGLIBDIR);
const QString dataFolder = QStringLiteral(ORBILO_INSTALL_PKGDATADIR);

// The prefix whose folder `installed` the folder is, when that prefix holds
// the installed data folder; empty otherwise.
QString prefixWhereInstalledIn(const QString& folder, const QString& installed)
{
    const QString tail = QLatin1Char('/') + installed;
    if (!folder.endsWith(tail))
        return {};
    QString prefix = folder.chopped(tail.size());
    if (prefix.isEmpty())
        prefix = QStringLiteral("/");
    return QFileInfo(QDir(prefix).filePath(dataFolder)).isDir() ? prefix : QString();
}

} // namespace

OBLLayout::OBLLayout(QString folder, QString prefix) : m_folder(std::move(folder)), m_prefix(std::move(prefix)) {}

OBLLayout OBLLayout::around(const QString& file)
{
    const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
    QString prefix = prefixWhereInstalledIn(folder, programsFolder);
    if (prefix.isEmpty())
        prefix = prefixWhereInstalledIn(folder, librariesFolder);
    return OBLLayout(folder, prefix);
}

const OBLLayout& OBLLayout::ofRunningProgram()
{
    // /proc/self/exe names the program even before a QCoreApplication exists.
    static const OBLLayout layout = around(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return layout;
}

QString OBLLayout::bundleFolder() const
{
    return isInstalled() ? QDir(m_prefix).filePath(dataFolder) : m_folder;
}

QString OBLLayout::programPath(const QString& name) const
{
    return QDir(isInstalled() ? QDir(m_prefix).filePath(programsFolder) : m_folder).filePath(name);
}

QString OBLLayout::helperProgramPath(const QString& name) const
{
    return QDir(isInstalled() ? QDir(m_prefix).filePath(librariesFolder) : m_folder).filePath(name);
}

QString OBLLayout::plugInsFolder() const
{
    return QDir(isInstalled() ? QDir(m_prefix).filePath(librariesFolder) : m_folder).filePath(QStringLiteral("PlugIns"));
}

QString OBLLayout::libraryBundleFolder(const QString& name) const
{
    return QDir(isInstalled() ? QDir(m_prefix).filePath(dataFolder) : m_folder).filePath(name);
}

QString OBLLayout::installedProgramsFolder()
{
    return programsFolder;
}

QString OBLLayout::installedLibrariesFolder()
{
    return librariesFolder;
}

QString OBLLayout::installedDataFolder()
{
    return dataFolder;
}
