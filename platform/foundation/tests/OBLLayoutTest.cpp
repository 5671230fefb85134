// Where a program or library finds the parts beside it: in a build folder,
// in an installation under a prefix, and in what only looks like one.
#include "OBLLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    const char* what;
    // The file the layout is asked about, below the test's folder.
    QString file;
    bool installed;
    // The answers, below the test's folder.
    QString bundle;
    QString orbilo;
    QString monitor;
    QString plugIns;
    QString conduo;
};

} // namespace

TEST(foundationOBLLayout, tellsAnInstallationFromABuildFolderAndAnswersEachPart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = OBLLayout::installedProgramsFolder();
    const QString lib = OBLLayout::installedLibrariesFolder();
    const QString share = OBLLayout::installedDataFolder();
    // An installation under usr/, a build folder, and a prefix that holds a
    // bin/ but no installed data folder.
    for (const QString& folder : {"usr/" + bin, "usr/" + lib + "/PlugIns", "usr/" + share, QStringLiteral("build/bin/Orbilo"),
                                  QStringLiteral("build/lib"), "other/" + bin})
        ASSERT_TRUE(QDir(root.path()).mkpath(folder)) << folder.toStdString();

    const LayoutCase cases[] = {
        {"the installed program", "usr/" + bin + "/orbilo", true, "usr/" + share, "usr/" + bin + "/orbilo",
         "usr/" + lib + "/OBLMonitor", "usr/" + lib + "/PlugIns", "usr/" + share + "/Conduo"},
        {"an installed helper program", "usr/" + lib + "/OBLMonitor", true, "usr/" + share, "usr/" + bin + "/orbilo",
         "usr/" + lib + "/OBLMonitor", "usr/" + lib + "/PlugIns", "usr/" + share + "/Conduo"},
        {"an installed library as the loader names it", "usr/" + bin + "/../" + lib + "/libConduo.so", true,
         "usr/" + share, "usr/" + bin + "/orbilo", "usr/" + lib + "/OBLMonitor", "usr/" + lib + "/PlugIns",
         "usr/" + share + "/Conduo"},
        {"the built program", QStringLiteral("build/bin/Orbilo/orbilo"), false, QStringLiteral("build/bin/Orbilo"),
         QStringLiteral("build/bin/Orbilo/orbilo"), QStringLiteral("build/bin/Orbilo/OBLMonitor"),
         QStringLiteral("build/bin/Orbilo/PlugIns"), QStringLiteral("build/bin/Orbilo/Conduo")},
        {"a built library", QStringLiteral("build/lib/libConduo.so"), false, QStringLiteral("build/lib"),
         QStringLiteral("build/lib/orbilo"), QStringLiteral("build/lib/OBLMonitor"), QStringLiteral("build/lib/PlugIns"),
         QStringLiteral("build/lib/Conduo")},
        {"a program in a bin/ of no installation", "other/" + bin + "/orbilo", false, "other/" + bin,
         "other/" + bin + "/orbilo", "other/" + bin + "/OBLMonitor", "other/" + bin + "/PlugIns",
         "other/" + bin + "/Conduo"},
    };
    const QDir base(root.path());
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const OBLLayout layout = OBLLayout::around(base.filePath(c.file));
        EXPECT_EQ(layout.isInstalled(), c.installed);
        EXPECT_EQ(layout.prefix(), c.installed ? base.filePath(QStringLiteral("usr")) : QString());
        EXPECT_EQ(layout.bundleFolder(), base.filePath(c.bundle));
        EXPECT_EQ(layout.programPath(QStringLiteral("orbilo")), base.filePath(c.orbilo));
        EXPECT_EQ(layout.helperProgramPath(QStringLiteral("OBLMonitor")), base.filePath(c.monitor));
        EXPECT_EQ(layout.plugInsFolder(), base.filePath(c.plugIns));
        EXPECT_EQ(layout.libraryBundleFolder(QStringLiteral("Conduo")), base.filePath(c.conduo));
    }
}

TEST(foundationOBLLayout, theInstalledFoldersAreRelativeToThePrefix)
{
    for (const QString& folder : {OBLLayout::installedProgramsFolder(), OBLLayout::installedLibrariesFolder(),
                                  OBLLayout::installedDataFolder()}) {
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_TRUE(QDir::isRelativePath(folder)) << folder.toStdString();
        EXPECT_EQ(QDir::cleanPath(folder), folder) << folder.toStdString();
    }
    EXPECT_TRUE(OBLLayout::installedLibrariesFolder().endsWith(QLatin1String("/orbilo")));
}

TEST(foundationOBLLayout, aProgramOfTheBuildFolderHasItsPartsBesideIt)
{
    const QString folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    const OBLLayout& layout = OBLLayout::ofRunningProgram();
    EXPECT_FALSE(layout.isInstalled());
    EXPECT_EQ(layout.bundleFolder(), folder);
    EXPECT_EQ(layout.plugInsFolder(), folder + QStringLiteral("/PlugIns"));
}
