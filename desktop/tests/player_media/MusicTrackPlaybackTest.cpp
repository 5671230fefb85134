// The application's own track on Qt Multimedia: the engine plays a two-second
// tone written here as a WAV file, its progress advances, and its end runs
// the list to its end. Sound goes to ALSA's null device through the home's
// asoundrc; where ALSA's default device does not open the test says so and
// skips.
#include "OBLNotificationCenter.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"

#include <QDataStream>
#include <QFile>

#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

using obltest::spinUntil;

// A mono 16-bit tone of 440 Hz.
bool writeTone(const QString& path, int seconds)
{
    constexpr int rate = 22050;
    const quint32 samples = quint32(rate * seconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / rate)));
    return out.status() == QDataStream::Ok;
}

class playerMedia : public OBLHomeTest
{
};

TEST_F(playerMedia, aGeneratedToneRunsToItsEndThroughQtMultimedia)
{
    QFile asoundrc(homePath() + QStringLiteral("/.asoundrc"));
    ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
    asoundrc.write("pcm.!default { type null }\n");
    asoundrc.close();
    // GStreamer plays into ALSA's default device (Qt lists devices through
    // a sound server that may not run, so its list tells nothing here).
    snd_pcm_t* output = nullptr;
    if (snd_pcm_open(&output, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        GTEST_SKIP() << "no audio output device: ALSA's default device does not open";
    snd_pcm_close(output);

    const QString path = homePath() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(writeTone(path, 2));
    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("tone"));
    song->setMusicPath(path);
    song->setMusicDuration(2000);

    std::atomic<double> furthest{0.0};
    std::atomic<double> total{0.0};
    std::atomic<bool> missed{false};
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto progress = center->addObserver(QString::fromLatin1(PCMusicTrackChangedProgressNotification),
                                              [&](const OBLNotification& n) {
                                                  furthest = std::max(furthest.load(),
                                                                      n.userInfo().value(QStringLiteral("CurrentTime")).toDouble());
                                                  total = n.userInfo().value(QStringLiteral("TotalTime")).toDouble();
                                              });
    const auto end = center->addObserver(QString::fromLatin1(PCMusicTrackMissedNotification),
                                         [&](const OBLNotification&) { missed = true; });

    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    engine->setPlaylist({song});
    ASSERT_TRUE(engine->play(0));
    EXPECT_TRUE(spinUntil([&] { return furthest.load() > 0.5; })) << "the position never advanced";
    EXPECT_TRUE(spinUntil([&] { return missed.load(); })) << "the tone never ended";
    EXPECT_NEAR(total.load(), 2.0, 0.1);
    EXPECT_TRUE(engine->playlist().isEmpty());

    center->removeObserver(progress);
    center->removeObserver(end);
    engine->waitForSoundQueue();
}

} // namespace
