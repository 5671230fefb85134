// Orbilo as an installation holds it: this build installed by `cmake
// --install` into a staging folder of the test's own (DESTDIR), read as the
// desktop's validators and the dynamic loader read it, and the installed
// orbilo started offscreen on the demo phone (this build's fake adb and
// phone service, umockdev's USB bus) until the phone is mounted, then ended
// with status 0, and started again on the tests' X server, where every
// symbol of its window is seen drawn from the icon theme, none left as the
// flat artwork that stands in for it.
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
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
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

// A program's run with its standard output apart from its error.
struct SeparateRun
{
    int status = -1;
    QByteArray output;
    QByteArray error;
};

SeparateRun runSeparately(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    SeparateRun run;
    if (!process.waitForStarted(30000))
        return run;
    // A program that does not know the option opens its window instead:
    // a guard against that hang only.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.output = process.readAllStandardOutput();
    run.error = process.readAllStandardError();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The window on the tests' 1280 x 800 screen (desktop/tests/run/on-xvfb.sh):
// centred.
const QRect kWindow(90, 40, 1100, 720);
const QPoint kMusicTab = kWindow.topLeft() + QPoint(226, 72);

// A symbol of the window: where it stands (window coordinates, with room
// around it) and the flat artwork drawn in its place when the theme's
// symbol cannot be drawn (desktop/Resources/images/NAME.png).
struct Symbol
{
    const char* name;
    QRect area;
    const char* flat;
};

// The tab strip and the left column of Home on a mounted phone.
const Symbol kHomeSymbols[] = {
    {"tab strip: Back", QRect(5, 52, 45, 40), "back_normal"},
    {"tab strip: Settings", QRect(1045, 50, 53, 45), "setting_normal"},
    {"left column: Summary", QRect(0, 125, 27, 29), "summary_normal"},
    {"left column: Transfer & Backup", QRect(0, 160, 27, 29), "transfer_normal"},
    {"left column: Sync settings", QRect(0, 195, 27, 29), "settings_normal"},
};
// The Music tab's left column and the player's bar below its pages, no
// song playing.
const Symbol kMusicSymbols[] = {
    {"left column: This computer", QRect(0, 166, 27, 28), "pc_normal"},
    {"left column: the phone", QRect(0, 223, 27, 28), "leftmenu_phone_normal"},
    {"left column: Settings", QRect(0, 258, 27, 28), "settings_normal"},
    {"left column: Delete", QRect(14, 606, 28, 26), "delete_normal"},
    {"player: previous", QRect(346, 662, 36, 36), "icon_player_back_normal"},
    {"player: play", QRect(446, 660, 40, 40), "icon_player_play_normal"},
    {"player: next", QRect(550, 662, 36, 36), "icon_player_forward_normal"},
    {"player: volume", QRect(646, 666, 34, 28), "icon_player_volume_1"},
    {"player: shuffle", QRect(894, 666, 36, 28), "icon_shuffle_off"},
    {"player: repeat", QRect(988, 666, 36, 28), "icon_player_repeat_off"},
};

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// What a symbol's area of the screen shows: its ink (the pixels nearer the
// symbol's colour than the ground's, the ground being the commonest colour
// of the area's edge) and how much of that ink has the flat artwork's shape.
struct SymbolSight
{
    int ink = 0;
    QRect inkBounds;
    // The flat artwork's opaque pixels fitted to the ink's bounds, over the
    // union of both: 1 when the flat artwork is what is drawn there.
    double flatLikeness = 0;
    // Whether the ink's bounds have the flat artwork's proportions.
    bool flatProportions = false;

    bool drawn() const { return ink >= 20; }
    bool placeholder() const { return flatProportions && flatLikeness >= 0.85; }
    // A blank square or circle: ink that fills its bounds as no symbol of
    // the theme does (theirs fill two thirds at most: strokes, holes), as a
    // picture of another kind fills them when it is drawn in the symbol's
    // one colour.
    bool blank() const
    {
        return !inkBounds.isEmpty() && double(ink) / (qint64(inkBounds.width()) * inkBounds.height()) >= 0.75;
    }
};

SymbolSight lookAtSymbol(const QImage& screen, const Symbol& symbol)
{
    SymbolSight sight;
    const QRect area = symbol.area.translated(kWindow.topLeft());
    QHash<QRgb, int> edge;
    for (int x = area.left(); x <= area.right(); ++x) {
        ++edge[screen.pixel(x, area.top())];
        ++edge[screen.pixel(x, area.bottom())];
    }
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        ++edge[screen.pixel(area.left(), y)];
        ++edge[screen.pixel(area.right(), y)];
    }
    QRgb ground = 0;
    int most = 0;
    for (auto it = edge.cbegin(); it != edge.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    int farthest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            farthest = std::max(farthest, colourDistance(screen.pixel(x, y), ground));
    const auto ink = [&](int x, int y) {
        return farthest > 60 && 2 * colourDistance(screen.pixel(x, y), ground) > farthest;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (ink(x, y)) {
                ++sight.ink;
                sight.inkBounds |= QRect(x, y, 1, 1);
            }
        }
    }
    const QImage flat = QImage(QStringLiteral(ORBILO_SOURCE_DIR "/desktop/Resources/images/%1.png")
                                   .arg(QLatin1String(symbol.flat)))
                            .convertToFormat(QImage::Format_ARGB32);
    QRect opaque;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            if (qAlpha(flat.pixel(x, y)) > 128)
                opaque |= QRect(x, y, 1, 1);
    if (sight.ink == 0 || opaque.isEmpty())
        return sight;
    const double inkShape = double(sight.inkBounds.width()) / sight.inkBounds.height();
    const double flatShape = double(opaque.width()) / opaque.height();
    sight.flatProportions = std::abs(inkShape / flatShape - 1.0) <= 0.15;
    const QImage fitted =
        flat.copy(opaque).scaled(sight.inkBounds.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int both = 0;
    int either = 0;
    for (int y = 0; y < fitted.height(); ++y) {
        for (int x = 0; x < fitted.width(); ++x) {
            const bool flatHere = qAlpha(fitted.pixel(x, y)) > 128;
            const bool inkHere = ink(sight.inkBounds.left() + x, sight.inkBounds.top() + y);
            both += flatHere && inkHere;
            either += flatHere || inkHere;
        }
    }
    sight.flatLikeness = either > 0 ? double(both) / either : 0;
    return sight;
}

QImage grabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The middles of the bands of rows that hold ink (far from the ground of
// the area's top left pixel) in an area of the screen.
QList<int> inkBandMiddles(const QImage& screen, const QRect& area)
{
    QList<int> middles;
    const QRgb ground = screen.pixel(area.topLeft());
    int start = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && y <= area.bottom() && !ink; ++x)
            ink = colourDistance(screen.pixel(x, y), ground) > 60;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            middles.append((start + y - 1) / 2);
            start = -1;
        }
    }
    return middles;
}

// Home's left column on a mounted phone: its three rows' symbols (Summary,
// Transfer & Backup, Sync settings) one row apart, and nothing below them.
bool homeRowsShown(const QImage& screen)
{
    const QList<int> middles =
        inkBandMiddles(screen, QRect(kWindow.left() + 2, kWindow.top() + 110, 18, 400));
    const int rows[] = {139, 174, 209};
    if (middles.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(middles[i] - kWindow.top() - rows[i]) > 4)
            return false;
    }
    return true;
}

// Grabs the screen until the page is shown and every symbol of the list has
// ink; the last grab.
template<size_t N>
QImage waitForSymbols(const Symbol (&symbols)[N], const std::function<bool(const QImage&)>& pageShown, int limit)
{
    QImage screen = grabScreen();
    const QDeadlineTimer deadline(limit); // guards against a hang only
    const auto ready = [&] {
        return !screen.isNull() && pageShown(screen)
               && std::all_of(std::begin(symbols), std::end(symbols),
                              [&](const Symbol& symbol) { return lookAtSymbol(screen, symbol).drawn(); });
    };
    while (!ready() && !deadline.hasExpired()) {
        QThread::msleep(200);
        screen = grabScreen();
    }
    return screen;
}

template<size_t N>
void expectSymbolsDrawn(const QImage& screen, const Symbol (&symbols)[N], const QString& kept)
{
    for (const Symbol& symbol : symbols) {
        SCOPED_TRACE(symbol.name);
        const SymbolSight sight = lookAtSymbol(screen, symbol);
        EXPECT_TRUE(sight.drawn()) << "nothing drawn; kept in " << kept.toStdString();
        EXPECT_FALSE(sight.placeholder()) << "the flat artwork " << symbol.flat << " stands in for the symbol (likeness "
                                          << sight.flatLikeness << "); kept in " << kept.toStdString();
        EXPECT_FALSE(sight.blank()) << "a blank shape stands in for the symbol (" << sight.ink << " pixels of ink in "
                                    << sight.inkBounds.width() << " x " << sight.inkBounds.height() << "); kept in "
                                    << kept.toStdString();
    }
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

    // A case that stopped half-way leaves no program of its staged
    // installation running (the paths are the case's own; an installation
    // under /usr may be the user's, whose programs are left alone).
    void TearDown() override
    {
        if (m_staged) {
            endProcesses(programPath());
            endProcesses(monitorPath());
        }
        OBLHomeTest::TearDown();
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

    // The demo phone: this build's fake adb and phone service, plugged on
    // the debug bridge and on umockdev's USB bus, as scripts/run plugs it;
    // the demo's settings: the device framework runs the fake adb.
    void plugDemoPhone(fakeadb_test::FakeAdbHarness& adb)
    {
        adb.exportEnvironment();
        const std::string phoneRoot = adb.makePhoneRoot("phone-root", {{"ro.product.model", "Zelto Z5"}});
        ASSERT_FALSE(phoneRoot.empty());
        const std::string socket = "orbilo-install-" + std::to_string(::getpid());
        ASSERT_TRUE(adb.plug(kDemoSerial.toStdString(), phoneRoot, socket));
        QSettings settings(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Orbilo/Orbilo.conf"),
                           QSettings::IniFormat);
        const QString fake = QString::fromStdString(fakeadb_test::FakeAdbHarness::program());
        settings.setValue(QStringLiteral("AdbPathAos"), fake);
        settings.setValue(QStringLiteral("AdbPathRuv"), fake);
    }
    // The installed program's environment: no session bus (and none
    // started for it), nothing of the build's libraries.
    QProcessEnvironment programEnvironment(const QString& platform) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + homePath() + "/no-session-bus");
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        environment.remove(QStringLiteral("LD_PRELOAD"));
        return environment;
    }
    // The installed program on umockdev's USB bus with the demo phone.
    void startOnDemoPhone(QProcess& program, const QString& platform) const
    {
        program.setProcessEnvironment(programEnvironment(platform));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral("umockdev-run"),
                      {QStringLiteral("-d"), QStringLiteral(ORBILO_SOURCE_DIR "/platform/adb/demo-phone.umockdev"),
                       QStringLiteral("--"), programPath()});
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
    fakeadb_test::FakeAdbHarness adb;
    ASSERT_NO_FATAL_FAILURE(plugDemoPhone(adb));
    const QByteArray catalogue = contents(dataPath(QStringLiteral("Conduo/Resources/device.xml")));

    QProcess program;
    startOnDemoPhone(program, QStringLiteral("offscreen"));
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
    // The debug bridge's server the program started went with it.
    EXPECT_TRUE(fakeadb_test::FakeAdbHarness::portClosesWithin(adb.port()))
        << "an adb server still listens on " << adb.port();
}

TEST_F(packagingInstall, theProgramsPrintTheirOptionsAndVersionAndRefuseAnUnknownOption)
{
    // A program that went on to start anyway finds the fake adb, never the
    // machine's own server.
    fakeadb_test::FakeAdbHarness adb;
    ASSERT_NO_FATAL_FAILURE(plugDemoPhone(adb));
    const QProcessEnvironment environment = programEnvironment(QStringLiteral("offscreen"));
    const struct
    {
        QString program;
        QString name;
    } programs[] = {{programPath(), QStringLiteral("orbilo")}, {monitorPath(), QStringLiteral("OBLMonitor")}};
    const struct
    {
        const char* option;
        bool version;
    } options[] = {{"--help", false}, {"-h", false}, {"--version", true}, {"-v", true}};
    for (const auto& program : programs) {
        for (const auto& option : options) {
            SCOPED_TRACE((program.name + ' ' + QLatin1String(option.option)).toStdString());
            const SeparateRun run = runSeparately(program.program, {QLatin1String(option.option)}, environment);
            EXPECT_EQ(run.status, 0) << run.error.right(4000).toStdString();
            EXPECT_FALSE(run.output.trimmed().isEmpty()) << "nothing on standard output";
            if (option.version) {
                EXPECT_TRUE(run.output.contains(ORBILO_VERSION)) << run.output.toStdString();
            }
            // A program that started for all that leaves no monitor behind
            // to stand in the next one's way.
            EXPECT_TRUE(endProcesses(monitorPath()));
        }
        SCOPED_TRACE(program.name.toStdString());
        const SeparateRun unknown = runSeparately(program.program, {QStringLiteral("--no-such-option")}, environment);
        EXPECT_EQ(unknown.status, 2) << unknown.error.right(4000).toStdString();
        EXPECT_FALSE(unknown.error.trimmed().isEmpty()) << "no word on standard error";
    }
    EXPECT_TRUE(endProcesses(monitorPath()));
}

TEST_F(packagingInstall, theInstalledWindowDrawsEverySymbolOfTheTabStripLeftColumnAndPlayer)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (desktop/tests/run/on-xvfb.sh)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    fakeadb_test::FakeAdbHarness adb;
    ASSERT_NO_FATAL_FAILURE(plugDemoPhone(adb));
    QProcess program;
    startOnDemoPhone(program, QStringLiteral("xcb"));
    ASSERT_TRUE(program.waitForStarted(30000));
    QByteArray log;
    {
        const QDeadlineTimer mounted(kMountLimit); // guards against a hang only
        while (!log.contains("deviceMounted name[Zelto Z5]") && program.state() != QProcess::NotRunning
               && !mounted.hasExpired()) {
            program.waitForReadyRead(200);
            log += program.readAll();
        }
    }
    ASSERT_TRUE(log.contains("deviceMounted name[Zelto Z5]")) << log.right(8000).toStdString();
    // A phone new to the profile opens Home's transfer page: the window
    // shows Home's rows from then on.
    {
        const QDeadlineTimer opened(120000); // guards against a hang only
        while (!log.contains(" to:<QVTransferViewController") && program.state() != QProcess::NotRunning
               && !opened.hasExpired()) {
            program.waitForReadyRead(200);
            log += program.readAll();
        }
    }
    ASSERT_TRUE(log.contains(" to:<QVTransferViewController")) << log.right(8000).toStdString();

    // Kept beside the test's other output when a symbol is amiss.
    const QString kept = QStringLiteral(ORBILO_BUILD_DIR "/packaging/installed-window.png");
    QImage screen = waitForSymbols(kHomeSymbols, homeRowsShown, 120000);
    EXPECT_TRUE(homeRowsShown(screen)) << "kept in " << kept.toStdString();
    screen.save(kept);
    expectSymbolsDrawn(screen, kHomeSymbols, kept);

    // The player's bar is under the Music tab's pages.
    QProcess click;
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(kMusicTab.x()),
                                            QString::number(kMusicTab.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForFinished(30000));
    const QString keptMusic = QStringLiteral(ORBILO_BUILD_DIR "/packaging/installed-music.png");
    screen = waitForSymbols(kMusicSymbols, [](const QImage& shown) { return !homeRowsShown(shown); }, 120000);
    screen.save(keptMusic);
    expectSymbolsDrawn(screen, kMusicSymbols, keptMusic);

    const pid_t runner = pid_t(program.processId());
    const pid_t orbilo =
        pid_t(contents(QStringLiteral("/proc/%1/task/%1/children").arg(runner)).trimmed().split(' ').value(0).toInt());
    ASSERT_GT(orbilo, 0);
    ::kill(orbilo, SIGTERM);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().right(8000).toStdString();
    EXPECT_TRUE(endProcesses(monitorPath()));
}
