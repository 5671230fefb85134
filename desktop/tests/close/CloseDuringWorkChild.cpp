// The program as main() runs it, closed while it works: once its window
// shows, a song plays (the file named by argv[2]) and thumbnails wait to be
// written; when the song's position has moved, the quit comes the way
// argv[1] names it ("close": the main window is closed; "signal": SIGTERM).
// After the run it prints how many top-level widgets are left and the
// names of the threads still running, then returns the program's status
// (the application object and the statics go after that, as in main()).
#include "AdbRunner.h"
#include "HubrixAppDelegate.h"
#include "HubrixProgram.h"
#include "OBLMainWindowInterface.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "QVMainViewController.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Held back until the quit is asked for, as a phone import holds them: the
// quit's own steps then meet them being made and written.
constexpr int pendingThumbnails = 60;
std::atomic<int> madeThumbnails{0};

QImage drawnPicture(int seed)
{
    madeThumbnails.fetch_add(1);
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor::fromHsv(seed * 9 % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv(seed * 23 % 360, 120, 90));
    painter.fillRect(image.rect(), gradient);
    return image;
}

QStringList runningThreads()
{
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray way = argv[1];
    const QString songPath = QString::fromLocal8Bit(argv[2]);

    HubrixProgram::nameApplication();
    // No phones here: the machine's debug bridge and the USB monitor are left alone.
    QVMainViewController::setMonitorsDevicesOnLoad(false);
    AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
    AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, QDir::homePath() + QStringLiteral("/none/OBLMonitor"));

    bool started = false;
    std::optional<QVThumbnailCache::WriteHold> thumbnailHold;
    std::atomic<bool> quitAsked{false};
    // The shared centre is not held here: it goes with the program's other
    // shared objects at the end of the run.
    OBLNotificationCenter::ObserverId progress = 0;
    progress = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PCMusicTrackChangedProgressNotification), [&](const OBLNotification& n) {
            if (n.userInfo().value(QStringLiteral("CurrentTime")).toDouble() <= 0.0 || quitAsked.exchange(true))
                return;
            QMetaObject::invokeMethod(
                &application,
                [way, &progress, &thumbnailHold] {
                    OBLNotificationCenter::defaultCenter()->removeObserver(std::exchange(progress, 0));
                    std::printf("playing with %d of %d thumbnails made\n", madeThumbnails.load(), pendingThumbnails);
                    std::fflush(stdout);
                    thumbnailHold.reset();
                    if (way == "signal") {
                        ::raise(SIGTERM);
                    } else if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
                        delegate->window()->close();
                    }
                },
                Qt::QueuedConnection);
        });

    // Waits for the window as the user does: it shows once launch is done.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate();
        if (started || !delegate || !delegate->window() || !delegate->window()->isVisible())
            return;
        started = true;
        driver.stop();
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(QStringLiteral("close-tone"));
        song->setMusicPath(songPath);
        song->setMusicDuration(60000);
        const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
        engine->setPlaylist({song});
        if (!engine->play(0)) {
            std::printf("the song did not start\n");
            std::fflush(stdout);
            HubrixProgram::requestQuit();
            return;
        }
        const auto thumbnails = QVThumbnailCache::sharedQVThumbnailCache();
        thumbnailHold.emplace(QVThumbnailCache::holdWrites());
        for (int i = 0; i < pendingThumbnails; ++i)
            thumbnails->addPendingThumbnail([i] { return drawnPicture(i); },
                                            QStringLiteral("c105e%1").arg(i, 27, 10, QLatin1Char('0')), 1);
    });
    driver.start(10);

    const int status = HubrixProgram::run(application);
    driver.stop();

    const QWidgetList left = QApplication::topLevelWidgets();
    std::printf("widgets left %lld\n", static_cast<long long>(left.size()));
    // Each by its class, so that a failed run says what was left.
    for (const QWidget* widget : left)
        std::printf("left %s%s\n", widget->metaObject()->className(), widget->isVisible() ? " (shown)" : "");
    std::printf("threads %s\n", qPrintable(runningThreads().join(QLatin1Char(','))));
    std::fflush(stdout);
    return status;
}
