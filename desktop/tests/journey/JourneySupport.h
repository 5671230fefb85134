#pragma once
// What the journeys share on top of the run tests' support: where each
// job's screenshot is kept, and waits for a text of the script's output
// after a given place in it. Keep additions small and append them.
// Appended: the program's stall log (the watchdog the program runs when
// ORBILO_STALL_LOG names a file) read for the time of one job, whether the
// machine is quiet enough for a stall to count, one screenshot kept per
// job, texts looked for on the screen as the program draws them, and a
// stand-in for the file manager that takes a drop.
// Appended: a python3 script run as the test's child (how the journeys
// write files as other programs write them and read stores from outside).
#include "ChildProgram.h"
#include "RunScriptSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace journey {

using namespace runscript;

// build/desktop/journey/<job>.png
inline QString shotPath(const QString& job)
{
    QDir().mkpath(QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS));
    return QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS) + u'/' + job + QStringLiteral(".png");
}

// The end of the first occurrence of the text after that offset; -1 when
// the script ended or the guard ran out first.
inline qsizetype waitForAfter(Script& run, const QByteArray& text, qsizetype after, int milliseconds)
{
    qsizetype found = -1;
    run.waitUntil(
        [&](const QByteArray& output) {
            found = output.indexOf(text, after);
            return found >= 0;
        },
        milliseconds);
    return found < 0 ? -1 : found + text.size();
}

// CLOCK_MONOTONIC in milliseconds, the clock of the program's stall log.
inline qint64 monotonicMilliseconds()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A stall counts only on a quiet machine: one whose load over the last
// minute is below half its processors. On a loaded one it is reported.
inline bool machineIsQuiet()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return false;
    const double average = QString::fromLatin1(load.readAll()).section(u' ', 0, 0).toDouble();
    return average < QThread::idealThreadCount() / 2.0;
}

// The longest stall of the main thread that began between two moments of
// the monotonic clock, in milliseconds (0: none over the log's 50 ms).
inline qint64 longestStall(const QString& stallLog, qint64 from, qint64 to)
{
    QFile log(stallLog);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    qint64 longest = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || fields[0] != "stall")
            continue;
        const qint64 length = fields[1].toLongLong();
        const qint64 start = fields[2].toLongLong();
        if (start >= from && start <= to)
            longest = std::max(longest, length);
    }
    return longest;
}

// The calls to the phone's service the main thread made between two
// moments of the monotonic clock, as "<service path> <ms>", in order.
inline QStringList phoneCallsOnMainThread(const QString& stallLog, qint64 from, qint64 to)
{
    QFile log(stallLog);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 4 || fields[0] != "phonecall")
            continue;
        const qint64 start = fields[2].toLongLong();
        if (start >= from && start <= to)
            calls.append(QString::fromUtf8(fields[3]) + u' ' + QString::fromLatin1(fields[1]));
    }
    return calls;
}

// One job of a journey: its screenshot and the main thread's stalls while
// it ran. The limit holds on a quiet machine; elsewhere the stall is only
// reported.
class Job
{
public:
    static constexpr qint64 stallLimit = 200;

    Job(QString name, QString stallLog) : m_name(std::move(name)), m_stallLog(std::move(stallLog)) {}

    const QString& name() const { return m_name; }
    QString screenshotPath() const { return QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS "/%1.png").arg(m_name); }
    // Keeps the screen as the job left it.
    void keep(const QImage& screen) const
    {
        QDir().mkpath(QStringLiteral(ORBILO_JOURNEY_SCREENSHOTS));
        EXPECT_TRUE(screen.save(screenshotPath())) << m_name.toStdString();
    }
    // The job's end: its longest stall, checked and told.
    qint64 finish()
    {
        const qint64 longest = longestStall(m_stallLog, m_start, monotonicMilliseconds());
        const bool quiet = machineIsQuiet();
        std::printf("journey job %s: %lld ms, longest main-thread stall %lld ms%s\n", qPrintable(m_name),
                    static_cast<long long>(monotonicMilliseconds() - m_start), static_cast<long long>(longest),
                    quiet ? "" : " (loaded machine: not checked)");
        // A call to the phone on the main thread is a fault whatever its
        // length, and on any machine: the window waited for the phone.
        const QStringList calls = phoneCallsOnMainThread(m_stallLog, m_start, monotonicMilliseconds());
        std::printf("journey job %s: %lld phone-service calls on the main thread%s%s\n", qPrintable(m_name),
                    static_cast<long long>(calls.size()), calls.isEmpty() ? "" : ": ",
                    qPrintable(calls.join(QStringLiteral(", "))));
        std::fflush(stdout);
        EXPECT_TRUE(calls.isEmpty()) << m_name.toStdString() << " called the phone's service on the main thread: "
                                     << calls.join(QStringLiteral(", ")).toStdString();
        if (quiet) {
            EXPECT_LE(longest, stallLimit) << "the main thread stalled during " << m_name.toStdString()
                                            << "; kept in " << screenshotPath().toStdString();
        }
        return longest;
    }

private:
    QString m_name;
    QString m_stallLog;
    qint64 m_start = monotonicMilliseconds();
};

// Synthetic input while this program's own windows keep answering (a drop
// window takes part in the drag it makes).
inline bool xdotoolServing(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(30000))
        return false;
    const QDeadlineTimer guard(60000); // against a hang only
    while (tool.state() != QProcess::NotRunning && !guard.hasExpired())
        QTest::qWait(20);
    return tool.state() == QProcess::NotRunning && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Waits (serving events) until done() holds; false when the guard ran out.
inline bool eventually(const std::function<bool()>& done, int milliseconds)
{
    const QDeadlineTimer guard(milliseconds); // against a hang only
    while (!done()) {
        if (guard.hasExpired())
            return done();
        QTest::qWait(100);
    }
    return true;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file manager's side of a drag out: a window that takes dropped
// files (text/uri-list) and copies each into its folder at the drop, as a
// file manager does; what it copied is in copied().
class FileManagerDropWindow : public QWidget
{
public:
    FileManagerDropWindow(const QString& folder, const QRect& place) : m_folder(folder)
    {
        setAcceptDrops(true);
        setWindowFlag(Qt::FramelessWindowHint);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(255, 220, 0));
        setPalette(colours);
        setGeometry(place);
        show();
    }
    const QStringList& copied() const { return m_copied; }
    // A drag has come over the window.
    bool entered() const { return m_entered; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        m_entered = true;
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        for (const QUrl& url : event->mimeData()->urls()) {
            const QString target = QDir(m_folder).filePath(QFileInfo(url.toLocalFile()).fileName());
            if (url.isLocalFile() && QFile::copy(url.toLocalFile(), target))
                m_copied.append(target);
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    QString m_folder;
    QStringList m_copied;
    bool m_entered = false;
};

// Appended: a file manager that copies in the background: at the drop it
// only notes the dropped files' addresses; readDropped() copies them into
// its folder later, once the drag is over (a source whose files are gone
// when its drop returns fails it).
class LateReadingDropWindow : public FileManagerDropWindow
{
public:
    LateReadingDropWindow(const QString& folder, const QRect& place) : FileManagerDropWindow(folder, place), m_into(folder)
    {
    }
    const QList<QUrl>& dropped() const { return m_dropped; }
    // The copies made of the files still there to read.
    QStringList readDropped() const
    {
        QDir().mkpath(m_into);
        QStringList copies;
        for (const QUrl& url : m_dropped) {
            const QString target = QDir(m_into).filePath(QFileInfo(url.toLocalFile()).fileName());
            if (url.isLocalFile() && QFile::copy(url.toLocalFile(), target))
                copies.append(target);
        }
        return copies;
    }

protected:
    void dropEvent(QDropEvent* event) override
    {
        m_dropped = event->mimeData()->urls();
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    QString m_into;
    QList<QUrl> m_dropped;
};

// A python3 script run by Debian's interpreter (its vobject, icalendar and
// pytz) as the test's child, started with posix_spawn through ChildProgram,
// no shell: its standard output, its errors among it. Empty, with the
// failure and what it said, when it did not end well.
inline QByteArray runPython(const QString& script, const QStringList& arguments, QString* failure)
{
    ChildProgram child(QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                                   QStringLiteral("import sys\nsys.stderr = sys.stdout\n") + script}
                       + arguments);
    if (!child.start()) {
        *failure = QStringLiteral("python3 could not be started");
        return {};
    }
    // Its output is read as it comes, so that a long one never blocks it;
    // the limit only guards against a hang.
    QElapsedTimer running;
    running.start();
    while (child.running() && running.elapsed() < 300000)
        child.output(std::chrono::milliseconds(200));
    const std::optional<int> code = child.waitExit(std::chrono::seconds(5));
    const QByteArray output = child.output();
    if (code != 0) {
        *failure = QStringLiteral("python3 ended with %1: %2").arg(code ? *code : -1).arg(QString::fromUtf8(output));
        return {};
    }
    failure->clear();
    return output;
}

// Appended: the sleeps of the clock on the main thread that the program's
// stall log holds between two moments of the monotonic clock, as
// "<ms> ms at <monotonic ms>" (a sleep there is a fault whatever the load).
inline QStringList mainThreadSleeps(const QString& stallLog, qint64 from, qint64 to)
{
    QStringList sleeps;
    QFile log(stallLog);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return sleeps;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || fields[0] != "sleep")
            continue;
        const qint64 start = fields[2].toLongLong();
        if (start >= from && start <= to)
            sleeps.append(QStringLiteral("%1 ms at %2").arg(QString::fromLatin1(fields[1])).arg(start));
    }
    return sleeps;
}

// The home goes with the case; with ORBILO_JOURNEY_STALLS naming a folder,
// the stall log (and the stacks ORBILO_STALL_STACKS asked for) are copied
// there first as "<case>.stalls.log[.stacks]", for the one who looks for a
// stall's cause. Called by a fixture's TearDown before the home goes.
inline void keepStallLog(const QString& stallLog)
{
    const QString keep = qEnvironmentVariable("ORBILO_JOURNEY_STALLS");
    if (keep.isEmpty() || !QDir().mkpath(keep))
        return;
    const QString name = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const QString& suffix : {QString(), QStringLiteral(".stacks")}) {
        const QString target = keep + QLatin1Char('/') + name + QStringLiteral(".stalls.log") + suffix;
        QFile::remove(target);
        QFile::copy(stallLog + suffix, target);
    }
}

// Sync in the older window, pressed as a user presses it until a sync
// begins: a click that is lost is clicked again, and a box that refuses the
// sync (a send that has left the screen but not yet the queue, or the
// library's own import of what the last job wrote) is answered and Sync
// pressed again once the box has gone. No click is given once the sync has
// begun: the Stop button then stands where Sync stood. The output's offset
// at the sync's start, -1 when none began.
inline qsizetype beginSyncInTheOlderWindow(Script& run)
{
    const QPoint syncButton(kWindow.left() + 1075, kWindow.top() + 128);
    const auto refusedOk = [](const QImage& image) -> std::optional<QRect> {
        const QRect boxArea(kWindow.left() + 250, kWindow.top() + 200, 600, 360);
        const std::optional<QRect> title = findTextOnScreen(image, boxArea, QStringLiteral("Unable to synchronise"));
        return title ? findTextOnScreen(image, QRect(title->topLeft(), QSize(440, 260)), QStringLiteral("OK"))
                     : std::nullopt;
    };
    qsizetype begun = -1;
    for (int press = 0; press < 10 && begun < 0; ++press) {
        const qsizetype before = run.outputSize();
        closeFirstRunTip();
        clickAt(syncButton);
        std::optional<QRect> refused;
        eventually(
            [&] {
                begun = waitForAfter(run, "OBLDeviceSync:AutoSync:Begin", before, 0);
                refused = begun < 0 ? refusedOk(grabScreen()) : std::nullopt;
                return begun >= 0 || refused;
            },
            20000);
        if (begun >= 0 || !refused)
            continue;
        clickAt(refused->center());
        bool gone = false;
        waitForScreen([&](const QImage& image) { return !refusedOk(image); }, 15000, &gone);
    }
    return begun;
}

// What every journey case has: its wall time printed at its end, no session
// bus for the test program's own windows (one started on the display would
// outlive the case), the demo's folders, and the script's environment with
// the program's stall log in the home.
class JourneyFixture : public RunScriptFixture
{
protected:
    void SetUp() override
    {
        RunScriptFixture::SetUp();
        m_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + homePath() + "/no-session-bus"));
        m_wall.start();
    }
    void TearDown() override
    {
        if (m_bus.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
        std::printf("[ journey  ] %s: %.1f s\n", testing::UnitTest::GetInstance()->current_test_info()->name(),
                    double(m_wall.elapsed()) / 1000.0);
        std::fflush(stdout);
        keepStallLog(stallLog());
        RunScriptFixture::TearDown();
    }
    // An X server with xdotool (and xclip when the case reads the clipboard).
    static bool onXServer(bool withClipboard = false)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
               && (!withClipboard || !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty());
    }
    QString demo() const { return homePath() + QStringLiteral("/.local/share/Orbilo/demo"); }
    QString phoneRoot() const { return demo() + QStringLiteral("/phone-root"); }
    QString internalStorage() const { return phoneRoot() + QStringLiteral("/storage/emulated/0"); }
    QString stallLog() const { return homePath() + QStringLiteral("/stalls.log"); }
    QProcessEnvironment journeyEnvironment() const
    {
        QProcessEnvironment environment = RunScriptFixture::environment();
        environment.insert(QStringLiteral("ORBILO_STALL_LOG"), stallLog());
        return environment;
    }

    // The older window's first start as a new user makes it: the first-run
    // tip closed, then Save pressed on the new phone's page; returns once the
    // page has gone.
    static void saveOnTheNewPhonePage(Script& run)
    {
        const QRect newPhonePage(kWindow.left(), kWindow.top() + 150, 700, 300);
        closeFirstRunTip();
        bool shown = false;
        std::optional<QRect> save;
        waitForScreen(
            [&](const QImage& image) {
                save = findTextOnScreen(image, newPhonePage, QStringLiteral("Save"));
                return save.has_value();
            },
            60000, &shown);
        ASSERT_TRUE(save.has_value()) << "no Save on the new phone's page";
        const qsizetype before = run.outputSize();
        ASSERT_TRUE(clickAt(save->center()));
        ASSERT_GE(waitForAfter(run, "PCMainWindow:exitNewDeviceSetting", before, 60000), 0) << run.tail();
    }

    // Sync in the older window until a sync begins and ends (see
    // beginSyncInTheOlderWindow): the output's offset at the sync's end, -1
    // when none ended.
    static qsizetype syncInTheOlderWindow(Script& run)
    {
        const qsizetype begun = beginSyncInTheOlderWindow(run);
        if (begun < 0)
            return -1;
        return waitForAfter(run, "PCSyncDevice synchronisation ended", begun, 180000);
    }

    QElapsedTimer m_wall;

private:
    QByteArray m_bus;
};

} // namespace journey

