// Closing the program while it works: fifty runs of the program, each
// closed (the window closed or SIGTERM, in turn) while a song plays and
// thumbnails wait to be written. Every run ends with status 0, every
// thumbnail written, no widget left when the run returns and none of the
// program's own threads still running. Sound goes to ALSA's null device
// through the home's asoundrc.
#include "MediaFixtures.h"
#include "OBLPrivateSessionBus.h"
#include "OBLTemporaryHome.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

namespace {

constexpr int closes = 50;

// Threads that are the program's own (worker queues, monitors, the stall
// watchdog): named by the program, they must all be joined by the quit.
// Qt's and GStreamer's own helpers are theirs to end.
const char* const ownThreadPrefixes[] = {"OBL", "PC", "QV", "Hubrix"};

struct CloseRun
{
    bool finished = false;
    bool crashed = false;
    int status = -1;
    QString output;
    QString errors;
};

CloseRun closeOnce(const QString& way, const QString& song, const QString& bus)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the address checker the child keeps its memory checks but not the
    // leak check at exit: the leak checker's own tracer, stopping the
    // program's threads as the process ends, now and then crashes on a
    // loaded machine ("Tracer caught signal 11") and turns a clean close into
    // status 1. This case is about the close's status, threads and writes;
    // leaks are the other address-checked tests' business.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer.isEmpty() ? QStringLiteral("detect_leaks=0") : sanitizer + QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ORBILO_CLOSE_CHILD), {way, song});
    CloseRun run;
    // A guard against a hang only: a run takes a few seconds.
    run.finished = child.waitForFinished(120000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.status = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

QStringList ownThreadsIn(const QString& output)
{
    QStringList own;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("threads ")))
            continue;
        for (const QString& name : line.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (const char* prefix : ownThreadPrefixes) {
                if (name.startsWith(QLatin1String(prefix)))
                    own.append(name);
            }
        }
    }
    return own;
}

// The thumbnails the child queued (named c105e…) that are files now.
QStringList writtenThumbnails(const QString& home)
{
    QStringList files;
    QDirIterator found(home, {QStringLiteral("c105e*.jpg")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(found.next());
    return files;
}

class desktopCloseDuringWork : public OBLHomeTest
{
};

TEST_F(desktopCloseDuringWork, fiftyClosesWithASongPlayingAndThumbnailsPendingEndWithStatusZero)
{
    QFile asoundrc(homePath() + QStringLiteral("/.asoundrc"));
    ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
    asoundrc.write("pcm.!default { type null }\n");
    asoundrc.close();
    snd_pcm_t* output = nullptr;
    if (snd_pcm_open(&output, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        GTEST_SKIP() << "no audio output device: ALSA's default device does not open";
    snd_pcm_close(output);

    const QString song = homePath() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(MediaFixtures::makeAudio(song, MediaFixtures::Audio::wav, 60.0));
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";

    for (int i = 0; i < closes; ++i) {
        const QString way = i % 2 == 0 ? QStringLiteral("close") : QStringLiteral("signal");
        SCOPED_TRACE(QStringLiteral("close %1 of %2, by %3").arg(i + 1).arg(closes).arg(way).toStdString());
        for (const QString& file : writtenThumbnails(homePath()))
            QFile::remove(file);
        const CloseRun run = closeOnce(way, song, bus.address());
        ASSERT_TRUE(run.finished) << "the program did not end\n" << run.output.toStdString();
        ASSERT_FALSE(run.crashed) << run.output.toStdString() << run.errors.right(4000).toStdString();
        const QRegularExpressionMatch playing =
            QRegularExpression(QStringLiteral("playing with (\\d+) of (\\d+) thumbnails made\n")).match(run.output);
        ASSERT_TRUE(playing.hasMatch()) << "closed before the song played\n" << run.output.toStdString();
        // Some still wait at the quit, or the run proves nothing about them.
        EXPECT_LT(playing.captured(1).toInt(), playing.captured(2).toInt());
        EXPECT_EQ(writtenThumbnails(homePath()).size(), playing.captured(2).toInt());
        EXPECT_EQ(run.status, 0) << run.errors.right(4000).toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String("widgets left 0\n"))) << run.output.toStdString();
        EXPECT_EQ(ownThreadsIn(run.output), QStringList()) << run.output.toStdString();
        if (HasFailure())
            break;
    }
}

} // namespace
