// Importing a disc image through the tasks: each track read on the ripper
// thread, encoded on the encoder thread and tagged; and the encoders alone.
#include "CDImageFixture.h"
#include "PCCDDevice.h"
#include "PCCDImportTask.h"
#include "PCCDRipTask.h"
#include "PCCoreAudioEncoder.h"
#include "PCMP3Encoder.h"
#include "PCStopException.h"

#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>

#include <taglib/fileref.h>
#include <taglib/tag.h>

using cdimage::Session;

namespace {

// A guard for a hung import only.
constexpr int importCap = 180000;

class RecordingImport : public PCCDImportTaskDelegate
{
public:
    bool startedImport = false;
    bool finished = false;
    void taskStarted(PCCDImportTask&) override { startedImport = true; }
    void taskFinished(PCCDImportTask&) override { finished = true; }
};

class RecordingEncode : public PCTaskMethods
{
public:
    bool began = false;
    bool done = false;
    void setStarted(bool) override { began = true; }
    void updateProgress(float) override {}
    bool shouldStop() const override { return false; }
    void setStopped(bool) override {}
    void setCompleted(bool) override { done = true; }
    void setFailed(const QString&) override {}
};

} // namespace

class CDImport : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCCDImageBackend::install();
        PCCDImageBackend::Image image;
        // Two tracks of two seconds each.
        image.toc = cdimage::tocOf({Session{1, {0, 150}, 300}});
        image.sectorFile = homePath() + QStringLiteral("/disc.raw");
        cdimage::writeSectors(image.sectorFile, 300);
        PCCDImageBackend::addImage(QStringLiteral("sr0"), image);
        device = std::make_shared<PCCDDevice>();
        device->setCdBSDName(QStringLiteral("sr0"));
        ASSERT_TRUE(device->openDevice());
    }
    void TearDown() override
    {
        PCCDImageBackend::removeImage(QStringLiteral("sr0"));
        PCCDImageBackend::uninstall();
        OBLHomeTest::TearDown();
    }

    QStringList import(int64_t type)
    {
        PCCDImportTask task;
        RecordingImport delegate;
        task.set_device(device);
        task.set_taskDelegate(&delegate);
        task.set_encoderType(type);
        task.set_encoderBitrate(128);
        EXPECT_TRUE(task.importCDTracks(device->cdTracks()));
        EXPECT_EQ(device->deviceState(), 1);
        EXPECT_TRUE(obltest::spinUntil([&] { return delegate.finished; }, importCap));
        EXPECT_EQ(device->deviceState(), 0);
        return task.importedFiles();
    }

    std::shared_ptr<PCCDDevice> device;
};

TEST_F(CDImport, mp3TracksCarryTheirInformationFrameAndTags)
{
    device->cdTracks().at(1)->set_artist(QStringLiteral("Ödön"));
    const QStringList files = import(1);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(QLatin1String(".mp3")));
        QFile mp3(file);
        ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
        // The tags come first; LAME's frame is the first audio frame after them.
        const QByteArray head = mp3.read(64 * 1024);
        EXPECT_TRUE(head.contains("Xing") || head.contains("Info")) << file.toStdString();
    }
    TagLib::FileRef second(QFile::encodeName(files.at(1)).constData());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second.tag()->title(), TagLib::String("02"));
    EXPECT_EQ(second.tag()->artist(), TagLib::String("Ödön", TagLib::String::UTF8));
    EXPECT_EQ(second.tag()->track(), 2u);
    // The intermediate files went with their completed encodes.
    EXPECT_TRUE(QDir(PCCDRipTask::taskCacheDirectory()).entryList({QStringLiteral("*.caf")}).isEmpty());
}

TEST_F(CDImport, m4aTracksHoldAacAt128Kbits)
{
    const QStringList files = import(0);
    ASSERT_EQ(files.size(), 2);
    const QByteArray probe = cdimage::run(
        QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels,bit_rate",
                                    "-of", "default=noprint_wrappers=1", files.first()});
    EXPECT_TRUE(probe.contains("codec_name=aac\nsample_rate=44100\nchannels=2\n")) << probe.toStdString();
    const int rate = probe.mid(probe.indexOf("bit_rate=") + 9).trimmed().toInt();
    // The encoder's constant rate, give or take the container's framing.
    EXPECT_GE(rate, 110000) << probe.toStdString();
    EXPECT_LE(rate, 140000) << probe.toStdString();
    TagLib::FileRef first(QFile::encodeName(files.first()).constData());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.tag()->title(), TagLib::String("01"));
}

TEST_F(CDImport, stopDuringTheFirstTrackEndsTheImportWithNothingEncoded)
{
    PCCDImportTask task;
    RecordingImport delegate;
    task.set_device(device);
    task.set_taskDelegate(&delegate);
    ASSERT_TRUE(task.importCDTracks(device->cdTracks()));
    task.stop();
    ASSERT_TRUE(obltest::spinUntil([&] { return delegate.finished; }, importCap));
    EXPECT_TRUE(task.importedFiles().isEmpty());
    EXPECT_EQ(device->deviceState(), 0);
}

TEST_F(CDImport, unreadableDiscQueuesNothing)
{
    PCCDImageBackend::removeImage(QStringLiteral("sr0"));
    PCCDImportTask task;
    task.set_device(device);
    EXPECT_FALSE(task.importCDTracks(device->cdTracks()));
    EXPECT_EQ(device->deviceState(), 0);
}

TEST_F(CDImport, lameRefusesSixChannels)
{
    const QString source = homePath() + QStringLiteral("/six.wav");
    cdimage::run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.2", "-ac", "6", source});
    PCMP3Encoder encoder;
    RecordingEncode delegate;
    encoder.setDelegate(&delegate);
    const QString output = homePath() + QStringLiteral("/six.mp3");
    try {
        encoder.encodeFile(source, output, 128);
        ADD_FAILURE() << "six channels encoded";
    } catch (const PCException& error) {
        EXPECT_EQ(error.reason(), QLatin1String("LAME only supports one or two channel input."));
    }
    EXPECT_TRUE(delegate.began);
    EXPECT_FALSE(delegate.done);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(CDImport, aacOutputThatCannotBeMadeIsAFailureNotACompletion)
{
    const QString source = homePath() + QStringLiteral("/tone.wav");
    cdimage::run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.2", source});
    PCCoreAudioEncoder encoder;
    RecordingEncode delegate;
    encoder.setDelegate(&delegate);
    EXPECT_THROW(encoder.encodeFile(source, homePath() + QStringLiteral("/missing/tone.m4a"), 128), PCException);
    EXPECT_FALSE(delegate.done);
}

TEST_F(CDImport, longSamplesFillTheRangeLameExpects)
{
    // The top of a 32-bit sample lands at the top of a long.
    EXPECT_EQ(PCMP3Encoder::toLongRange(INT32_MIN), std::numeric_limits<long>::min());
    EXPECT_EQ(PCMP3Encoder::toLongRange(-1) >> (8 * (sizeof(long) - 4)), -1L);
    const struct { uint32_t bits, bytes; } rows[] = {{8, 1024}, {16, 2048}, {24, 1024}, {32, 4096}, {20, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(PCMP3Encoder::chunkSizeFor(row.bits), row.bytes) << row.bits;
}
