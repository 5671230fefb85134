// The ripper on a disc image: chunked reads, progress over several ranges,
// a stop in the first chunk, and the CAF it writes as ffprobe and ffmpeg
// read it.
#include "CDImageFixture.h"
#include "PCCDRipper.h"
#include "PCStopException.h"
#include "PCTaskMethods.h"

#include "OBLTemporaryHome.h"

#include <QFile>

#include <mutex>

using cdimage::Session;

namespace {

// Records what the ripper reports, in order.
class RecordingTask : public PCTaskMethods
{
public:
    QList<PCCDSectorRange> ranges;
    QString output;
    bool stopRequested = false;
    QStringList events;
    QList<float> progress;

    QList<PCCDSectorRange> sectors() const override { return ranges; }
    QString deviceName() const override { return QStringLiteral("sr0"); }
    void ripperReady(PCCDRipper& ripper) override
    {
        QFile(output).open(QIODevice::WriteOnly);
        ripper.ripToFile(output);
    }
    void setStarted(bool) override { events << QStringLiteral("started"); }
    void updateProgress(float percent) override { progress << percent; }
    bool shouldStop() const override { return stopRequested; }
    void setStopped(bool) override { events << QStringLiteral("stopped"); }
    void setCompleted(bool) override { events << QStringLiteral("completed"); }
    void setFailed(const QString& reason) override { events << QStringLiteral("failed: ") + reason; }
};

} // namespace

class CDRipper : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCCDImageBackend::install();
        PCCDImageBackend::Image image;
        image.toc = cdimage::tocOf({Session{1, {0, 1000}, 4000}});
        image.sectorFile = homePath() + QStringLiteral("/disc.raw");
        cdimage::writeSectors(image.sectorFile, 4000);
        image.onRead = [this](uint32_t start, uint32_t count) {
            std::lock_guard lock(readsLock);
            reads << qMakePair(start, count);
        };
        PCCDImageBackend::addImage(QStringLiteral("sr0"), image);
        task.output = homePath() + QStringLiteral("/track.caf");
    }
    void TearDown() override
    {
        PCCDImageBackend::removeImage(QStringLiteral("sr0"));
        PCCDImageBackend::uninstall();
        OBLHomeTest::TearDown();
    }

    RecordingTask task;
    std::mutex readsLock;
    QList<QPair<uint32_t, uint32_t>> reads;
};

TEST_F(CDRipper, rangesAreReadInChunksOfAtMost1024Sectors)
{
    const struct { uint32_t first, count; QList<QPair<uint32_t, uint32_t>> requests; } rows[] = {
        {10, 1, {{10, 1}}}, {10, 1025, {{10, 1024}, {1034, 1}}}};
    for (const auto& row : rows) {
        reads.clear();
        task.events.clear();
        task.ranges = {PCCDSectorRange::sectorRangeWithSectorCount(row.first, row.count)};
        PCCDRipper::connectWithTask(&task);
        EXPECT_EQ(reads, row.requests) << row.count;
        EXPECT_EQ(task.events, QStringList({"started", "completed"}));
    }
}

TEST_F(CDRipper, progressCountsSectorsOverAllRanges)
{
    task.ranges = {PCCDSectorRange::sectorRangeWithSectorCount(0, 1000),
                   PCCDSectorRange::sectorRangeWithSectorCount(1000, 3000)};
    PCCDRipper::connectWithTask(&task);
    // 0 at the start, 25 after the first range, then the second range's chunks.
    ASSERT_EQ(task.progress.size(), 5);
    EXPECT_FLOAT_EQ(task.progress.at(0), 0.f);
    EXPECT_FLOAT_EQ(task.progress.at(1), 25.f);
    EXPECT_FLOAT_EQ(task.progress.last(), 100.f);
}

TEST_F(CDRipper, stopInFirstChunkWritesItThenReportsOnlyStopped)
{
    task.ranges = {PCCDSectorRange::sectorRangeWithSectorCount(0, 4000)};
    task.stopRequested = true;
    PCCDRipper::connectWithTask(&task);
    // One final report: a stopped read never also reports completion.
    EXPECT_EQ(task.events, QStringList({"started", "stopped"}));
    EXPECT_EQ(reads.size(), 1);
    const QByteArray pcm = cdimage::run(QStringLiteral("ffmpeg"),
                                        {"-v", "error", "-i", task.output, "-f", "s16le", "-"});
    EXPECT_EQ(pcm.size(), 1024 * 2352);
}

TEST_F(CDRipper, cafHoldsTheDiscsSamplesAsBigEndian16BitStereo)
{
    task.ranges = {PCCDSectorRange::sectorRangeWithSectorCount(1000, 1100)};
    PCCDRipper::connectWithTask(&task);
    ASSERT_EQ(task.events, QStringList({"started", "completed"}));
    const QByteArray probe = cdimage::run(
        QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                                    "-of", "default=noprint_wrappers=1", task.output});
    EXPECT_EQ(probe, "codec_name=pcm_s16be\nsample_rate=44100\nchannels=2\n");
    // Decoded back to the disc's own little-endian order: the image's bytes.
    const QByteArray pcm = cdimage::run(QStringLiteral("ffmpeg"),
                                        {"-v", "error", "-i", task.output, "-f", "s16le", "-"});
    QFile image(homePath() + QStringLiteral("/disc.raw"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    image.seek(1000 * 2352);
    EXPECT_TRUE(pcm == image.read(1100 * 2352));
}

TEST_F(CDRipper, unopenableDriveIsReportedAsAFailure)
{
    PCCDImageBackend::removeImage(QStringLiteral("sr0"));
    task.ranges = {PCCDSectorRange::sectorRangeWithSectorCount(0, 10)};
    PCCDRipper::connectWithTask(&task);
    ASSERT_EQ(task.events.size(), 1);
    EXPECT_TRUE(task.events.first().startsWith(QLatin1String("failed: Unable to open the drive")));
}
