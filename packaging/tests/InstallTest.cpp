// Orbilo as an installation holds it: this build installed by `cmake
// --install` into a staging folder of the test's own (DESTDIR), read as the
// desktop's validators and the dynamic loader read it, and the installed
// orbilo started offscreen on the demo phone (this build's fake adb and
// phone service, umockdev's USB bus) until the phone is mounted, then ended
// with status 0.
//
// ORBILO_INSTALLED_PREFIX=/usr looks at an installation that is there
// already (the Debian package installed in a clean system) instead.
#include "FakeAdbHarness.h"
#include "OBLLayout.h"
#include "OBLTemporaryHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Guards against a hang only: an install copies a few hundred megabytes, a
// first start on a loaded machine takes its time.
constexpr int kInstallLimit = 300000;
constexpr int kMountLimit = 240000;

const QString kApplicationId = QStringLiteral("org.orbilo.Orbilo");
const QString kDemoSerial = QStringLiteral("ORBILODEMO1");

struct ProgramRun
{
    int status = -1;
    QString output;
};

// A program to its end, its output and error read as one.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      int limit = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(30000)) {
        run.output = process.errorString();
        return run;
    }
    if (!process.waitForFinished(limit)) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.output = QString::fromUtf8(process.readAll());
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The whole file's bytes; empty when it cannot be read.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The vendor ids of the source's device catalogue, as sysfs writes them.
QSet<QString> catalogueVendors()
{
    QSet<QString> vendors;
    const QString catalogue =
        QString::fromUtf8(contents(QStringLiteral(ORBILO_SOURCE_DIR "/conduo/resources/transport/device.xml")));
    static const QRegularExpression vid(QStringLiteral("vid=\"0[xX]([0-9A-Fa-f]+)\""));
    for (auto it = vid.globalMatch(catalogue); it.hasNext();)
        vendors.insert(it.next().captured(1).toLower().rightJustified(4, QLatin1Char('0')));
    return vendors;
}

bool isElf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "\x7f" "ELF";
}

// A PNG's width and height from its header; (0, 0) when it is none.
QSize pngSize(const QString& path)
{
    const QByteArray bytes = contents(path);
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return {};
    const auto word = [&](int at) {
        return int(quint8(bytes[at]) << 24 | quint8(bytes[at + 1]) << 16 | quint8(bytes[at + 2]) << 8 | quint8(bytes[at + 3]));
    };
    return QSize(word(16), word(20));
}

// A value of a desktop entry's main group.
QString desktopEntryValue(const QString& path, const QString& key)
{
    const QStringList lines = QString::fromUtf8(contents(path)).split(QLatin1Char('\n'));
    bool inMain = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The processes of this user whose executable is the file.
QList<pid_t> processesRunning(const QString& program)
{
    const QString canonical = QFileInfo(program).canonicalFilePath();
    QList<pid_t> found;
    if (canonical.isEmpty())
        return found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && pid != ::getpid() && QFile::symLinkTarget("/proc/" + entry + "/exe") == canonical)
            found.append(pid);
    }
    return found;
}

// Ends the program's processes (SIGTERM) and waits until they are gone;
// whether they went.
bool endProcesses(const QString& program)
{
    for (const pid_t pid : processesRunning(program))
        ::kill(pid, SIGTERM);
    const QDeadlineTimer gone(30000); // guards against a hang only
    while (!processesRunning(program).isEmpty()) {
        if (gone.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class packagingInstall : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        const QString installed = qEnvironmentVariable("ORBILO_INSTALLED_PREFIX");
        if (!installed.isEmpty()) {
            m_prefix = installed;
            return;
        }
        // The staging folder, in the test's home; the prefix inside it is
        // the package's.
        const QString stage = homePath() + QStringLiteral("/stage");
        ASSERT_TRUE(QDir().mkpath(stage));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), stage);
        const ProgramRun install = runProgram(QStringLiteral(ORBILO_CMAKE_COMMAND),
                                              {QStringLiteral("--install"), QStringLiteral(ORBILO_BUILD_DIR),
                                               QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                              environment, kInstallLimit);
        ASSERT_EQ(install.status, 0) << install.output.right(4000).toStdString();
        m_prefix = stage + QStringLiteral("/usr");
        m_staged = true;
    }

    QString path(const QString& below) const { return QDir(m_prefix).filePath(below); }
    QString programPath() const { return path(OBLLayout::installedProgramsFolder() + QStringLiteral("/orbilo")); }
    QString monitorPath() const
    {
        return path(OBLLayout::installedLibrariesFolder() + QStringLiteral("/OBLMonitor"));
    }
    QString dataPath(const QString& below) const { return path(OBLLayout::installedDataFolder() + '/' + below); }

    // The files below a folder of the prefix (all of it: ""), relative to
    // the prefix.
    QStringList filesBelow(const QString& folder = QString()) const
    {
        QStringList files;
        for (QDirIterator it(path(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files.append(QDir(m_prefix).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QString m_prefix;
    // Whether this build was installed into the staging folder.
    bool m_staged = false;
};

} // namespace

TEST_F(packagingInstall, holdsTheProgramItsHelperLibrariesBundlesAndResourcesInTheirFolders)
{
    if (!m_staged)
        GTEST_SKIP() << "looks at the staging folder of this build's installation only";
    const QString lib = OBLLayout::installedLibrariesFolder();
    const QString share = OBLLayout::installedDataFolder();
    for (const QString& file :
         {OBLLayout::installedProgramsFolder() + "/orbilo", lib + "/OBLMonitor", lib + "/libConduo.so",
          lib + "/libBasilo.so", lib + "/libvaultra.so", lib + "/libfoundation.so",
          lib + "/PlugIns/Pimora.bundle/Pimora.so", lib + "/PlugIns/Pimora.bundle/Info.json",
          lib + "/PlugIns/Pimora.bundle/PlugIns/setting.xml",
          lib + "/PlugIns/Pimora.bundle/PlugIns/Phonio.bundle/Phonio.so",
          lib + "/PlugIns/Pimora.bundle/PlugIns/Cardora.bundle/Info.json", share + "/Info.json",
          share + "/Help/default.html", share + "/Help_FOTA/SUA_upgrade.html", share + "/Help_FOTA/SUA_repair.html",
          share + "/Conduo/Info.json", share + "/Conduo/Resources/device.xml",
          share + "/Conduo/Resources/backup/device.xml", share + "/Conduo/Resources/AndroidZeltoSync.plist",
          share + "/Conduo/Resources/RuvZeltoSync.apk", "share/applications/" + kApplicationId + ".desktop",
          "share/metainfo/" + kApplicationId + ".metainfo.xml",
          "share/icons/hicolor/scalable/apps/" + kApplicationId + ".svg",
          "share/icons/hicolor/48x48/apps/" + kApplicationId + ".png", QStringLiteral("lib/udev/rules.d/70-orbilo.rules")})
        EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
    // Each of the seven store plug-ins and Phonio beside Pimora's settings.
    const QStringList bundles = QDir(path(lib + "/PlugIns/Pimora.bundle/PlugIns")).entryList({"*.bundle"}, QDir::Dirs);
    EXPECT_EQ(bundles.size(), 8) << bundles.join(' ').toStdString();

    // What runs is the program and its helper: no test program, benchmark,
    // fake or stand-in of a phone, no library that only those use.
    QStringList programs;
    for (const QString& file : filesBelow()) {
        const QFileInfo info(path(file));
        if (info.isExecutable() && !file.endsWith(QLatin1String(".so")))
            programs.append(file);
        for (const char* foreign : {"tervane", "zuza", "fake", "mtpphone", "usb-plug", "_test", "_bench"})
            EXPECT_FALSE(info.fileName().contains(QLatin1String(foreign), Qt::CaseInsensitive)) << file.toStdString();
    }
    EXPECT_EQ(programs, (QStringList{OBLLayout::installedProgramsFolder() + "/orbilo", lib + "/OBLMonitor"}));
    // The catalogue as delivered: plain, as in the sources.
    EXPECT_EQ(contents(dataPath(QStringLiteral("Conduo/Resources/device.xml"))),
              contents(QStringLiteral(ORBILO_SOURCE_DIR "/conduo/resources/transport/device.xml")));
}

TEST_F(packagingInstall, everyProgramAndLibraryFindsWhatItLinksWithoutTheBuildFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.remove(QStringLiteral("LD_PRELOAD"));
    int objects = 0;
    const QStringList files = QStringList{QDir(m_prefix).relativeFilePath(programPath())} +
                              filesBelow(OBLLayout::installedLibrariesFolder());
    for (const QString& file : files) {
        const QString full = path(file);
        if (!isElf(full))
            continue;
        ++objects;
        SCOPED_TRACE(file.toStdString());
        // Its own search paths are relative to itself.
        const ProgramRun dynamic = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), full}, environment);
        ASSERT_EQ(dynamic.status, 0) << dynamic.output.toStdString();
        static const QRegularExpression searchPath(QStringLiteral("\\((?:RUNPATH|RPATH)\\).*\\[(.*)\\]"));
        for (auto it = searchPath.globalMatch(dynamic.output); it.hasNext();) {
            for (const QString& entry : it.next().captured(1).split(QLatin1Char(':')))
                EXPECT_TRUE(entry.startsWith(QLatin1String("$ORIGIN"))) << entry.toStdString();
        }
        // And the loader finds every library it names, none in the build.
        const ProgramRun loader = runProgram(QStringLiteral("ldd"), {full}, environment);
        EXPECT_EQ(loader.status, 0) << loader.output.toStdString();
        EXPECT_FALSE(loader.output.contains(QLatin1String("not found"))) << loader.output.toStdString();
        EXPECT_FALSE(loader.output.contains(QStringLiteral(ORBILO_BUILD_DIR))) << loader.output.toStdString();
    }
    EXPECT_GE(objects, 10);
}

TEST_F(packagingInstall, theMenuEntryIconsSoftwareCentreEntryAndUdevRulesAreValid)
{
    const QString entry = path("share/applications/" + kApplicationId + ".desktop");
    const ProgramRun desktop = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(desktop.status, 0) << desktop.output.toStdString();
    EXPECT_EQ(desktop.output, QString()) << "no hint either";
    EXPECT_EQ(desktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("orbilo"));
    EXPECT_EQ(desktopEntryValue(entry, QStringLiteral("Icon")), kApplicationId);

    const QString metainfo = path("share/metainfo/" + kApplicationId + ".metainfo.xml");
    const ProgramRun appstream =
        runProgram(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(appstream.status, 0) << appstream.output.toStdString();
    const QString component = QString::fromUtf8(contents(metainfo));
    EXPECT_TRUE(component.contains("<launchable type=\"desktop-id\">" + kApplicationId + ".desktop</launchable>"));
    // The screenshot it names is shipped, at the size it names.
    static const QRegularExpression image(QStringLiteral("<image[^>]* width=\"(\\d+)\" height=\"(\\d+)\">[^<]*/([^/<]+)</image>"));
    const QRegularExpressionMatch shot = image.match(component);
    ASSERT_TRUE(shot.hasMatch()) << component.toStdString();
    EXPECT_EQ(pngSize(dataPath("screenshots/" + shot.captured(3))), QSize(shot.captured(1).toInt(), shot.captured(2).toInt()));

    // The theme's sizes, each drawn at its size, and the scalable one.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kApplicationId + ".png");
        EXPECT_EQ(pngSize(icon), QSize(size, size)) << icon.toStdString();
    }
    EXPECT_TRUE(contents(path("share/icons/hicolor/scalable/apps/" + kApplicationId + ".svg")).contains("<svg"));

    // Every vendor of the catalogue's phones, its USB devices and their
    // serial lines open to the user at the seat, before the seat's rules
    // (73-seat-late) hand the access out.
    const QString rules = QString::fromUtf8(contents(path(QStringLiteral("lib/udev/rules.d/70-orbilo.rules"))));
    const QSet<QString> vendors = catalogueVendors();
    ASSERT_FALSE(vendors.isEmpty());
    for (const QString& vendor : vendors) {
        EXPECT_TRUE(rules.contains("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"" + vendor +
                                   "\", TAG+=\"uaccess\"\n"))
            << rules.toStdString();
        EXPECT_TRUE(rules.contains("SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"" + vendor +
                                   "\", TAG+=\"uaccess\"\n"))
            << rules.toStdString();
    }
    EXPECT_EQ(rules.count(QLatin1String("TAG+=\"uaccess\"")), 2 * vendors.size());
}

TEST_F(packagingInstall, theInstalledProgramMountsTheDemoPhoneAndQuitsWithStatusZero)
{
    // The demo phone: this build's fake adb and phone service, plugged on
    // the debug bridge and on umockdev's USB bus, as scripts/run plugs it.
    fakeadb_test::FakeAdbHarness adb;
    adb.exportEnvironment();
    const std::string phoneRoot = adb.makePhoneRoot("phone-root", {{"ro.product.model", "Zelto Z5"}});
    ASSERT_FALSE(phoneRoot.empty());
    const std::string socket = "orbilo-install-" + std::to_string(::getpid());
    ASSERT_TRUE(adb.plug(kDemoSerial.toStdString(), phoneRoot, socket));
    {
        // The demo's settings: the device framework runs the fake adb.
        QSettings settings(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Orbilo/Orbilo.conf"),
                           QSettings::IniFormat);
        const QString fake = QString::fromStdString(fakeadb_test::FakeAdbHarness::program());
        settings.setValue(QStringLiteral("AdbPathAos"), fake);
        settings.setValue(QStringLiteral("AdbPathRuv"), fake);
    }
    const QByteArray catalogue = contents(dataPath(QStringLiteral("Conduo/Resources/device.xml")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No session bus, and none started for it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + homePath() + "/no-session-bus");
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.remove(QStringLiteral("LD_PRELOAD"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("umockdev-run"),
                  {QStringLiteral("-d"), QStringLiteral(ORBILO_SOURCE_DIR "/platform/adb/demo-phone.umockdev"),
                   QStringLiteral("--"), programPath()});
    ASSERT_TRUE(program.waitForStarted(30000));
    QByteArray log;
    const auto readUntil = [&](const QByteArray& text, int limit) {
        const QDeadlineTimer deadline(limit); // guards against a hang only
        while (!log.contains(text) && program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            program.waitForReadyRead(200);
            log += program.readAll();
        }
        log += program.readAll();
        return log.contains(text);
    };
    // Its information list is the installed one (the version and the
    // logging switch), and the phone of the installed catalogue mounts.
    EXPECT_TRUE(readUntil("Orbilo version is " ORBILO_VERSION, kMountLimit)) << log.right(8000).toStdString();
    EXPECT_TRUE(readUntil("deviceMounted name[Zelto Z5]", kMountLimit)) << log.right(8000).toStdString();

    // SIGTERM to orbilo itself, below umockdev-run.
    const pid_t runner = pid_t(program.processId());
    const QList<QByteArray> children =
        contents(QStringLiteral("/proc/%1/task/%1/children").arg(runner)).trimmed().split(' ');
    const pid_t orbilo = pid_t(children.value(0).toInt());
    ASSERT_GT(orbilo, 0);
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(orbilo)), QFileInfo(programPath()).canonicalFilePath());
    ::kill(orbilo, SIGTERM);
    const bool ended = program.waitForFinished(60000);
    log += program.readAll();
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    EXPECT_TRUE(ended) << log.right(8000).toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log.right(8000).toStdString();
    EXPECT_TRUE(log.contains("obl exit stop end...")) << log.right(8000).toStdString();

    // The program started its installed USB monitor, which put its login
    // entry in place: a valid autostart entry that starts that monitor.
    const QString autostart =
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/autostart/com.pavex.OBLMonitor.desktop");
    const QDeadlineTimer written(60000); // guards against a hang only
    while (!QFileInfo::exists(autostart) && !written.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(endProcesses(monitorPath()));
    ASSERT_TRUE(QFileInfo::exists(autostart)) << log.right(8000).toStdString();
    const ProgramRun validated = runProgram(QStringLiteral("desktop-file-validate"), {autostart});
    EXPECT_EQ(validated.status, 0) << validated.output.toStdString();
    EXPECT_TRUE(desktopEntryValue(autostart, QStringLiteral("Exec"))
                    .startsWith("\"" + QFileInfo(monitorPath()).canonicalFilePath() + "\" "))
        << desktopEntryValue(autostart, QStringLiteral("Exec")).toStdString();

    // The installed catalogue was read as delivered, not rewritten.
    EXPECT_EQ(contents(dataPath(QStringLiteral("Conduo/Resources/device.xml"))), catalogue);
}
