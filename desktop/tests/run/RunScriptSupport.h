#pragma once
// What the tests that run scripts/run as a user starts it share: the script
// as a child process, the programs it left running, the phone's service and
// the library's store read from outside, the window's place on the tests'
// X server (1280 x 800, on-xvfb.sh), synthetic input and screen grabs, and
// the fixture that gives each case a home of its own.
#include "OBLTemporaryHome.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace runscript {

// Seeding a new demo profile (songs encoded, pictures drawn, the phone filled
// through its service) is the slow part of a first start: a guard against a
// hang, long enough for a loaded machine.
inline constexpr int kSeeding = 600000;

// Where the window must sit on the 1280 x 800 screen: centred.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;
inline const QRect kWindow(90, 40, 1100, 720);
inline const QRgb kTitleStrip = qRgb(40, 40, 40);
inline constexpr int kTitleStripHeight = 25;
// The device bar: the bottom of the 274-wide left column, 80 high.
inline const QRect kDeviceBar(kWindow.left(), kWindow.bottom() + 1 - 80, 274, 80);
// The navigation outline's background, and the height of its top-level rows.
inline const QRgb kOutlineBackground = qRgb(242, 242, 242);
inline constexpr int kHomeRowPitch = 35;

// scripts/run as a child: its standard output and error read as one, and
// its standard output also by itself. A thread of the script's own reads
// both pipes as the programs write them, whatever the test's thread is
// doing: a program whose pipe is full waits in its write, and a window
// that waits there is a stall the test made.
class Script
{
public:
    explicit Script(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        // The script writes into our own pipes (set up in the child).
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }
    // A script still running is stopped as Ctrl-C stops it, so that it
    // ends what it started; killed only when that does not end it.
    ~Script()
    {
        if (m_process.state() != QProcess::NotRunning) {
            interrupt();
            if (!m_process.waitForFinished(60000)) {
                m_process.kill();
                m_process.waitForFinished(10000);
            }
        }
        stopReading();
    }

    // Runs in the child before the script starts: what the script is
    // started with (its signals ignored or blocked, say).
    void setChildSetUp(const std::function<void()>& setUp) { m_childSetUp = setUp; }
    bool start(const QStringList& arguments)
    {
        int out[2] = {-1, -1}, err[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
            return false;
        m_process.setChildProcessModifier([out1 = out[1], err1 = err[1], setUp = m_childSetUp] {
            ::dup2(out1, STDOUT_FILENO);
            ::dup2(err1, STDERR_FILENO);
            if (setUp)
                setUp();
        });
        m_process.start(QStringLiteral("bash"), QStringList{QStringLiteral(ORBILO_SOURCE_DIR "/scripts/run")} + arguments);
        const bool started = m_process.waitForStarted(10000);
        ::close(out[1]);
        ::close(err[1]);
        for (const int fd : {out[0], err[0]})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_reader = std::thread([this, outFd = out[0], errFd = err[0]] { readPipes(outFd, errFd); });
        return started;
    }
    // Reads until the output holds the text, the script ends or the time is up.
    bool waitFor(const QByteArray& text, int milliseconds)
    {
        return waitUntil([&](const QByteArray& output) { return output.contains(text); }, milliseconds);
    }
    // Reads until the output satisfies done, the script ends or the time is up.
    bool waitUntil(const std::function<bool(const QByteArray&)>& done, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        readBoth();
        while (!done(m_output)) {
            // Notices the script's end, without waiting for it.
            m_process.waitForFinished(0);
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                flush();
                readBoth();
                return done(m_output);
            }
            waitForOutput(100);
            readBoth();
        }
        return true;
    }
    // Nothing once the script has ended: its process ID reads 0 then, and a
    // signal to 0 would reach the whole group, the test included.
    void interrupt()
    {
        if (const pid_t pid = pid_t(m_process.processId()); pid > 0)
            ::kill(pid, SIGINT);
    }
    // A line on the script's standard input, as typed at its prompt.
    bool writeLine(const QByteArray& line)
    {
        return m_process.write(line + '\n') == line.size() + 1 && m_process.waitForBytesWritten(10000);
    }
    // Waits for the end; the exit code, or -1 after a crash or the time up.
    // What the script wrote before its end is read by then.
    int waitForExit(int milliseconds)
    {
        const bool ended = m_process.waitForFinished(milliseconds);
        if (ended)
            flush();
        readBoth();
        return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Takes what the reader has read by now.
    void drain() { readBoth(); }
    QString output() const { return QString::fromUtf8(m_output); }
    // The bytes read so far, for offsets into what waitUntil sees.
    qsizetype outputSize() const { return m_output.size(); }
    QString standardOutput() const { return QString::fromUtf8(m_standardOutput); }
    // The end of the output, for failure messages.
    std::string tail() const { return m_output.right(12000).toStdString(); }
    // What the script has said by now that holds one of the words, its
    // last lines at most, for failure messages.
    std::string linesWith(const QList<QByteArray>& words, int lines = 80)
    {
        // What is in the pipe by now; a program that keeps talking is cut off.
        for (int read = 0; read < 50 && waitForOutput(100); ++read)
            readBoth();
        readBoth();
        QList<QByteArray> found;
        for (const QByteArray& line : m_output.split('\n')) {
            if (std::any_of(words.begin(), words.end(), [&](const QByteArray& word) { return line.contains(word); }))
                found.append(line.left(300));
        }
        return found.mid(std::max<qsizetype>(0, found.size() - lines)).join('\n').toStdString();
    }

private:
    // On the reader: both pipes as they fill, until told to stop. A word on
    // the wake pipe ('f', or 's' to stop) first takes what the pipes hold by
    // then: programs the script left running may keep them open.
    void readPipes(int outFd, int errFd)
    {
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const auto readAll = [&](int i) {
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    {
                        const std::scoped_lock lock(m_mutex);
                        m_incoming.append(buffer, got);
                        if (i == 0)
                            m_incomingOut.append(buffer, got);
                    }
                    m_changed.notify_all();
                    continue;
                }
                if (got < 0 && errno == EINTR)
                    continue;
                if (got == 0 || errno != EAGAIN) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                }
                return;
            }
        };
        for (bool stop = false; !stop;) {
            if (::poll(fds, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd >= 0 && fds[i].revents != 0)
                    readAll(i);
            }
            if (fds[2].revents == 0)
                continue;
            char words[16];
            const ssize_t told = ::read(m_wake[0], words, sizeof words);
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd >= 0)
                    readAll(i);
            }
            stop = told <= 0 || std::find(words, words + told, 's') != words + told;
            {
                const std::scoped_lock lock(m_mutex);
                ++m_flushes;
            }
            m_changed.notify_all();
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0)
                ::close(fds[i].fd);
        }
    }
    // Until the reader has more, or the time is up; whether it had.
    bool waitForOutput(int milliseconds)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return !m_incoming.isEmpty(); });
    }
    // Until the reader has taken what the pipes hold now (the script's last
    // words, once it has ended).
    void flush()
    {
        if (!m_reader.joinable())
            return;
        std::unique_lock lock(m_mutex);
        const std::uint64_t before = m_flushes;
        const char word = 'f';
        if (::write(m_wake[1], &word, 1) != 1)
            return;
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_flushes != before; });
    }
    void stopReading()
    {
        if (m_reader.joinable()) {
            const char word = 's';
            (void)!::write(m_wake[1], &word, 1);
            m_reader.join();
        }
        for (int& fd : m_wake) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    void readBoth()
    {
        const std::scoped_lock lock(m_mutex);
        m_standardOutput += m_incomingOut;
        m_output += m_incoming;
        m_incoming.clear();
        m_incomingOut.clear();
    }

    QProcess m_process;
    std::function<void()> m_childSetUp;
    std::thread m_reader;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_incoming, m_incomingOut; // under m_mutex
    std::uint64_t m_flushes = 0;          // under m_mutex
    QByteArray m_output;
    QByteArray m_standardOutput;
};

// The processes (but this one) whose environment names the folder: every
// program the script starts carries the test's home in it.
inline QHash<int, QString> processesOf(const QString& folder)
{
    const QByteArray marker = '=' + folder.toUtf8() + '/';
    QHash<int, QString> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || pid == getpid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> variables = environ.readAll().split('\0');
        const bool ours = std::any_of(variables.begin(), variables.end(), [&](const QByteArray& variable) {
            return (variable + '/').contains(marker);
        });
        if (!ours)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            found.insert(pid, QString::fromUtf8(comm.readAll().trimmed()));
    }
    return found;
}

// Waits until none of the folder's processes is left; kills what stays.
inline QStringList leftoversOf(const QString& folder, int milliseconds = 30000)
{
    QHash<int, QString> left = processesOf(folder);
    const QDeadlineTimer deadline(milliseconds);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(100);
        left = processesOf(folder);
    }
    QStringList names;
    for (auto it = left.begin(); it != left.end(); ++it) {
        names << it.value();
        ::kill(it.key(), SIGKILL);
    }
    return names;
}

inline int curlExit(const QString& socket, const QString& path, QByteArray* body = nullptr)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-sS", "--fail", "--max-time", "60", "--abstract-unix-socket", socket,
                                        "http://phone" + path});
    if (!curl.waitForFinished(90000))
        return -1;
    if (body)
        *body = curl.readAllStandardOutput();
    return curl.exitCode();
}

// The library's songs and photos in the media store of the demo profile, as
// "songs photos", read without writing (the program keeps the store open).
inline QString libraryCounts(const QString& demo)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {"-c",
                  "import sqlite3, sys\n"
                  "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                  "count = dict(db.execute('SELECT mediaType, count(*) FROM MediaFile GROUP BY mediaType'))\n"
                  "print(count.get(1, 0), count.get(2, 0))\n",
                  demo + "/data/Orbilo/PCMediaThumbnail.db3"});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

class RunScriptFixture : public OBLHomeTest
{
protected:
    // The script's environment: this build, the test's home, no session bus
    // (none is started for it either), the display as CTest set it.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBILO_RUN_BUILD_DIR"), QStringLiteral(ORBILO_BUILD_DIR));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + homePath() + "/no-session-bus");
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("LD_PRELOAD"));
        return environment;
    }
    // Whatever a failed case left running goes before its home does.
    void TearDown() override
    {
        leftoversOf(homePath(), 0);
        OBLHomeTest::TearDown();
    }
    QString socketName(const char* use) const { return QStringLiteral("orbilo-run-%1-%2").arg(use).arg(getpid()); }
};


// Synthetic X input, as a user's pointer gives it.
inline bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

inline bool clickAt(QPoint point, int button = 1)
{
    return xdotool({"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                    QString::number(button)});
}

inline QImage grabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The blue of lit titles (a checked tab, switch or page title), which is
// also the tips' ground.
inline const QRgb kTitleBlue = qRgb(21, 117, 152);

// The tips on the screen, each by its bubble's top-right corner: a bubble
// is the only thing drawn in the tips' blue in long unbroken rows (a lit
// title's strokes are short), and its top rows above its words run from
// edge to edge.
// A tip's close button from its bubble's top-right corner.
inline const QPoint kTipCloseFromCorner(-18, 18);

inline QList<QPoint> tipCorners(const QImage& image)
{
    constexpr int kLongRun = 100; // a bubble is 264 wide
    constexpr int kSameBubble = 80; // its rows of words break the runs
    struct Bubble
    {
        int top, left, right, lastRow;
    };
    QList<Bubble> bubbles;
    const auto isTip = [](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(kTitleBlue)) + std::abs(qGreen(pixel) - qGreen(kTitleBlue))
                   + std::abs(qBlue(pixel) - qBlue(kTitleBlue))
               <= 30;
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            if (!isTip(image.pixel(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && isTip(image.pixel(x, y)))
                ++x;
            if (x - start < kLongRun)
                continue;
            const int end = x - 1;
            auto bubble = std::find_if(bubbles.begin(), bubbles.end(), [&](const Bubble& b) {
                return y - b.lastRow <= kSameBubble && start <= b.right && end >= b.left;
            });
            if (bubble == bubbles.end()) {
                bubbles.append({y, start, end, y});
            } else {
                // The corner: the rightmost end among the rows above the words.
                if (y - bubble->top < 8)
                    bubble->right = std::max(bubble->right, end);
                bubble->left = std::min(bubble->left, start);
                bubble->lastRow = y;
            }
        }
    }
    // A bubble as wide as a tip's, its close button in sight (the tips'
    // blue around it): not one half under a box, nor a bar of that blue.
    const auto closeInSight = [&](QPoint close) {
        const QPoint around[] = {close + QPoint(-13, 0), close + QPoint(0, -12), close + QPoint(0, 13)};
        return std::all_of(std::begin(around), std::end(around), [&](QPoint point) {
            return image.rect().contains(point) && isTip(image.pixel(point));
        });
    };
    QList<QPoint> corners;
    for (const Bubble& bubble : std::as_const(bubbles)) {
        const QPoint corner(bubble.right, bubble.top);
        if (bubble.right - bubble.left >= 240 && bubble.right - bubble.left <= 300
            && bubble.lastRow - bubble.top >= 40 && closeInSight(corner + kTipCloseFromCorner))
            corners.append(corner);
    }
    return corners;
}

// The first-run tip takes the next click wherever it lands: tests close it
// first, by its close button, wherever the tip stands.
inline void closeFirstRunTip()
{
    for (const QPoint& corner : tipCorners(grabScreen()))
        clickAt(corner + kTipCloseFromCorner);
}

// Grabs the screen until the probe answers true; the last grab.
inline QImage waitForScreen(const std::function<bool(const QImage&)>& shows, int milliseconds, bool* shown)
{
    QImage image = grabScreen();
    const QDeadlineTimer deadline(milliseconds); // guards against a hang only
    while (!(*shown = !image.isNull() && shows(image)) && !deadline.hasExpired()) {
        QTest::qWait(200);
        image = grabScreen();
    }
    return image;
}

// Grabs the screen until the probe answers true on a screen without tips,
// closing those that show up meanwhile (the pointer then goes back to rest);
// the last grab. A tip gets one click, and no other click follows until it
// has gone: a tip still in sight after its click may be closing yet, and a
// second click on its close button then lands on the icon below, which
// takes the two as a double click and opens that photo (the album's icons
// page, waited for, was left so once).
inline QImage waitForScreenClearOfTips(const std::function<bool(const QImage&)>& shows, QPoint rest, int milliseconds,
                                       bool* shown)
{
    return waitForScreen(
        [&](const QImage& image) {
            const QList<QPoint> tips = tipCorners(image);
            if (tips.isEmpty())
                return shows(image);
            const QPoint corner = tips.first();
            clickAt(corner + kTipCloseFromCorner);
            bool gone = false;
            waitForScreen([&](const QImage& after) { return !tipCorners(after).contains(corner); }, 15000, &gone);
            xdotool({"mousemove", QString::number(rest.x()), QString::number(rest.y())});
            return false;
        },
        milliseconds, shown);
}

// Clicks at the point until the screen shows what the click opens: a click
// that lands while the window is still busy, or on a tip that came up just
// before it, is lost as it would be for a user, who clicks again. Closes the
// first-run tip before each try after the first. The last grab.
inline QImage clickUntilScreen(QPoint point, const std::function<bool(const QImage&)>& shows, bool* shown,
                               int tries = 3, int milliseconds = 15000)
{
    QImage image;
    *shown = false;
    for (int attempt = 0; attempt < tries && !*shown; ++attempt) {
        if (attempt > 0)
            closeFirstRunTip();
        if (!clickAt(point))
            continue;
        image = waitForScreen(shows, milliseconds, shown);
    }
    return image;
}

// The bands of rows of a rectangle that hold ink: pixels far from white.
inline QList<QPair<int, int>> inkBands(const QImage& image, const QRect& area)
{
    QList<QPair<int, int>> bands;
    int start = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool ink = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !ink; ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink = 765 - qRed(pixel) - qGreen(pixel) - qBlue(pixel) > 60;
        }
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.append({start, y - 1});
            start = -1;
        }
    }
    return bands;
}

// Runs open, then grabs the screen until a popup shows up from the corner
// down and to the right: the bounds of what changed there against before,
// once two grabs agree. Null when nothing does.
inline QRect popupAfter(const std::function<bool()>& open, const QImage& before, QPoint corner, QImage* after = nullptr)
{
    if (!open())
        return {};
    QRect last;
    bool shown = false;
    const QImage settledScreen = waitForScreen(
        [&](const QImage& image) {
            QRect changed;
            for (int y = corner.y(); y < image.height(); ++y) {
                for (int x = corner.x(); x < image.width(); ++x) {
                    if (image.pixel(x, y) != before.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
                }
            }
            const bool settled = !changed.isEmpty() && changed == last;
            last = changed;
            return settled;
        },
        30000, &shown);
    if (after)
        *after = settledScreen;
    return shown ? last : QRect();
}

// Where the screen shows the text inside the rectangle, drawn as the
// program draws it (none when it does not): the text is rendered in the
// default family of the tests' fonts at every size from 10 to 26 pixels,
// plain and bold, and matched as ink against its rows' background,
// wherever it sits in the rectangle.
inline std::optional<QRect> findTextOnScreen(const QImage& screen, const QRect& area, const QString& text)
{
    const QRect inside = area.intersected(screen.rect());
    if (inside.isEmpty() || text.isEmpty())
        return std::nullopt;
    // Ink is what stands out from its row's most common colour, so that text
    // on a selected row's band counts as well as text on the page.
    std::vector<QRgb> rowBackground(size_t(inside.height()));
    for (int y = 0; y < inside.height(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[screen.pixel(x, inside.top() + y) & 0xffffff];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background))
                background = it.key();
        }
        rowBackground[size_t(y)] = background;
    }
    const auto isInk = [&](QRgb pixel, int row) {
        const QRgb background = rowBackground[size_t(row)];
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
                   + std::abs(qBlue(pixel) - qBlue(background))
               > 160;
    };
    std::vector<char> ink(size_t(inside.width()) * inside.height());
    for (int y = 0; y < inside.height(); ++y) {
        for (int x = 0; x < inside.width(); ++x)
            ink[size_t(y) * inside.width() + x] = isInk(screen.pixel(inside.left() + x, inside.top() + y), y);
    }
    for (int weight : {QFont::Normal, QFont::Bold}) {
        for (int size = 10; size <= 26; ++size) {
            QFont font = QGuiApplication::font();
            font.setPixelSize(size);
            font.setWeight(QFont::Weight(weight));
            const QFontMetrics metrics(font);
            const int width = metrics.horizontalAdvance(text) + 2;
            const int height = metrics.height();
            if (width > inside.width() || height > inside.height())
                continue;
            QImage glyphs(width, height, QImage::Format_ARGB32);
            glyphs.fill(Qt::transparent);
            {
                QPainter painter(&glyphs);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(1, metrics.ascent()), text);
            }
            // The template's sure ink and sure background; edges are left out.
            QList<QPoint> sureInk;
            QList<QPoint> sureBlank;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int alpha = qAlpha(glyphs.pixel(x, y));
                    if (alpha > 200)
                        sureInk.append({x, y});
                    else if (alpha == 0)
                        sureBlank.append({x, y});
                }
            }
            if (sureInk.size() < 15)
                continue;
            const qsizetype allowed = (sureInk.size() + sureBlank.size()) / 25;
            for (int top = 0; top + height <= inside.height(); ++top) {
                for (int left = 0; left + width <= inside.width(); ++left) {
                    qsizetype misses = 0;
                    for (const QPoint& point : std::as_const(sureInk)) {
                        misses += !ink[size_t(top + point.y()) * inside.width() + left + point.x()];
                        if (misses > allowed)
                            break;
                    }
                    for (qsizetype i = 0; i < sureBlank.size() && misses <= allowed; ++i)
                        misses += ink[size_t(top + sureBlank[i].y()) * inside.width() + left + sureBlank[i].x()];
                    if (misses <= allowed)
                        return QRect(inside.left() + left, inside.top() + top, width, height);
                }
            }
        }
    }
    return std::nullopt;
}

inline bool screenShowsText(const QImage& screen, const QRect& area, const QString& text)
{
    return findTextOnScreen(screen, area, text).has_value();
}

// A box of the program's on the screen: mostly light, with dark letters.
inline bool lightBoxWithText(const QImage& image, const QRect& box)
{
    int light = 0;
    int dark = 0;
    for (int y = box.top(); y < box.bottom(); y += 4) {
        for (int x = box.left(); x < box.right(); x += 4) {
            const int grey = qGray(image.pixel(x, y));
            light += grey > 225;
            dark += grey < 60;
        }
    }
    const int samples = (box.width() / 4) * (box.height() / 4);
    return light > samples * 6 / 10 && dark > 20;
}

// The firmware prompt in its box, known by its title: the page below is
// light and lettered there too, and shows first on a loaded machine.
inline bool upgradePromptIn(const QImage& image, const QRect& box)
{
    return lightBoxWithText(image, box) && screenShowsText(image, box, QStringLiteral("Upgrade available"));
}

} // namespace runscript
