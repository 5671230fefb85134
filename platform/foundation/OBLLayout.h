#pragma once
// Where Orbilo's parts lie around one of its programs or libraries. This is
// the one place that knows both layouts:
//
// - a build folder: a program has everything it uses beside it
//   (bin/Orbilo/ holds orbilo, OBLMonitor, Info.json, the Help pages and
//   PlugIns/), and a library has its bundle folder beside it (lib/Conduo/);
// - an installation under a prefix: programs in bin/, helper programs,
//   libraries and PlugIns/ in lib/<multiarch>/orbilo/, Info.json, the Help
//   pages and the libraries' bundle folders in share/orbilo/.
//
// A file counts as installed when its folder is the prefix's bin/ or
// lib/<multiarch>/orbilo/ and the prefix holds share/orbilo/; anything else
// is a build folder (or a copy of one, as the demo makes of Conduo's
// bundle beside a link to its library).
#include <QString>

class OBLLayout
{
public:
    // The layout around a program or library file (its path as loaded:
    // "bin/../lib" is fine).
    static OBLLayout around(const QString& file);
    // The running program's (/proc/self/exe); made on first use.
    static const OBLLayout& ofRunningProgram();

    bool isInstalled() const { return !m_prefix.isEmpty(); }
    // Empty in a build folder.
    const QString& prefix() const { return m_prefix; }

    // The desktop application's bundle folder: its Info.json and Help,
    // Help_FOTA and Help_UT pages.
    QString bundleFolder() const;
    // A program the user starts ("orbilo").
    QString programPath(const QString& name) const;
    // A program only Orbilo starts ("OBLMonitor").
    QString helperProgramPath(const QString& name) const;
    // The built-in plug-ins folder ("Pimora.bundle" and what it loads).
    QString plugInsFolder() const;
    // A library's bundle folder by its name ("Conduo": its Info.json and
    // Resources/).
    QString libraryBundleFolder(const QString& name) const;

    // The installed folders below a prefix, as this build installs them.
    static QString installedProgramsFolder();
    static QString installedLibrariesFolder();
    static QString installedDataFolder();

private:
    OBLLayout(QString folder, QString prefix);

    // The file's own folder, cleaned.
    QString m_folder;
    QString m_prefix;
};
