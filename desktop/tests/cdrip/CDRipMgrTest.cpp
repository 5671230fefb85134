// The rip manager on a three-track disc image read through the drive's image
// backend: tracks imported in the order chosen, tagged, moved out of the rip
// cache into the output folder and added to the library; stops while reading
// or while waiting; a disc imported twice; a disc whose drive will not open.
#include "CDImageFixture.h"
#include "LibraryScanTestSupport.h"
#include "OBLManualClock.h"
#include "OBLSpinUntil.h"
#include "OBLTaskQueue.h"
#include "PCCDDevice.h"
#include "PCCDRipConnection.h"
#include "PCCDRipMgr.h"
#include "PCCDRipTask.h"
#include "PCMediaFile.h"
#include "PCSettings.h"
#include "PCVolumeInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

// A guard for a hung import only.
constexpr int importCap = 180000;

struct Report
{
    int index;
    int total;
    double percent;
};

class RecordingPage : public PCCDImportTaskDelegate
{
public:
    int started = 0;
    int finished = 0;
    QList<Report> reports;
    // Runs at each progress report, on the main thread.
    std::function<void(PCCDImportTask&, const Report&)> onReport;

    void taskStarted(PCCDImportTask&) override { ++started; }
    void taskFinished(PCCDImportTask&) override { ++finished; }
    void taskImpotring(PCCDImportTask& task, int index, int total, double percent) override
    {
        reports.append({index, total, percent});
        if (onReport)
            onReport(task, reports.last());
    }
};

QImage cover()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class CDRipMgr : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        // The home is an ordinary disk: no box about removable volumes.
        PCVolumeInfo::setSources([] { return QByteArray("20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"); },
                                 [](const QString&) { return QHash<QString, QString>(); });
        PCCDImageBackend::install();
        PCCDImageBackend::Image image;
        // Three tracks of two seconds each.
        image.toc = cdimage::tocOf({cdimage::Session{1, {0, 150, 300}, 450}});
        image.sectorFile = homePath() + QStringLiteral("/disc.raw");
        cdimage::writeSectors(image.sectorFile, 450);
        image.onRead = [this](uint32_t start, uint32_t) {
            std::unique_lock lock(readsLock);
            reads.append(start);
            inRead = true;
            readsChanged.notify_all();
            readsChanged.wait(lock, [this] { return !held; });
        };
        PCCDImageBackend::addImage(QStringLiteral("sr0"), image);
        disc = std::make_shared<PCCDDevice>();
        disc->setCdBSDName(QStringLiteral("sr0"));
        disc->setCdName(QStringLiteral("Demo Disc"));
        ASSERT_TRUE(disc->openDevice());
        ASSERT_EQ(disc->cdTracks().size(), 3);
        reads.clear();
        output = homePath() + QStringLiteral("/Ripped");
        ASSERT_TRUE(QDir().mkpath(output));
        PCSettings::setDiscRipperPath(output);
        PCSettings::setDiscRipperQuality(2);
        PCSettings::setDiscRipperFormat(1);
        manager = std::make_shared<PCCDRipMgr>();
        manager->setImportTaskDelegate(&page);
    }

    void TearDown() override
    {
        release();
        OBLSingleton<OBLClock>::reset();
        manager.reset();
        PCCDRipConnection::closeAllAndWait();
        EXPECT_TRUE(drainLibrary());
        PCCDImageBackend::removeImage(QStringLiteral("sr0"));
        PCCDImageBackend::uninstall();
        PCVolumeInfo::setSources({}, {});
        LibraryScanTest::TearDown();
    }

    std::shared_ptr<PCCDTrack> track(int number) const { return disc->cdTracks().at(number - 1); }

    bool waitForImport() const
    {
        return obltest::spinUntil([this] { return page.finished > 0; }, importCap);
    }

    // Until the library's import has run and what it queued on the main
    // thread has been delivered.
    static bool drainLibrary()
    {
        if (!obltest::spinUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }, importCap))
            return false;
        OBLMainThread::runPending();
        return true;
    }

    QList<uint32_t> readStarts()
    {
        const std::scoped_lock lock(readsLock);
        return reads;
    }

    // Lets a ripper held in its reads go on.
    void release()
    {
        {
            const std::scoped_lock lock(readsLock);
            held = false;
        }
        readsChanged.notify_all();
    }

    bool ripperInRead()
    {
        const std::scoped_lock lock(readsLock);
        return inRead;
    }

    QStringList cacheEntries() const
    {
        return QDir(PCCDRipTask::taskCacheDirectory()).entryList(QDir::Files);
    }

    std::shared_ptr<PCCDDevice> disc;
    std::shared_ptr<PCCDRipMgr> manager;
    RecordingPage page;
    QString output;
    std::mutex readsLock;
    std::condition_variable readsChanged;
    QList<uint32_t> reads;
    // While held, the ripper waits in its read.
    bool held = false;
    bool inRead = false;
};

TEST_F(CDRipMgr, tracksThreeAndOneBecomeTaggedMp3sInTheOutputFolderAndTheLibrary)
{
    track(3)->set_title(QStringLiteral("Third/Song"));
    track(3)->set_artist(QStringLiteral("Ödön"));
    track(3)->set_trackAlbumart(cover());
    track(3)->set_date(QStringLiteral("1999-05-01"));
    track(1)->set_title(QStringLiteral("Opening"));
    track(1)->set_artist(QStringLiteral("Ödön"));
    ASSERT_TRUE(manager->importCD(disc, {track(3), track(1)}));
    ASSERT_EQ(manager->importTasksArray().size(), 1);
    const std::shared_ptr<PCCDImportTask> import = manager->importTasksArray().first();
    EXPECT_EQ(import->encoderBitrate(), 128);
    EXPECT_EQ(import->encoderType(), 1);
    EXPECT_EQ(import->ripperTracks(), (QList<std::shared_ptr<PCCDTrack>>{track(3), track(1)}));
    ASSERT_EQ(import->ripperTasks().size(), 2);
    EXPECT_EQ(import->ripperTasks().at(0)->tag(), 0);
    EXPECT_EQ(import->ripperTasks().at(0)->_track(), track(3));
    EXPECT_EQ(import->ripperTasks().at(1)->tag(), 1);
    EXPECT_EQ(import->ripperTasks().at(1)->encoderBitrate(), 128);
    EXPECT_EQ(disc->deviceState(), 1);
    EXPECT_EQ(disc->deviceDesc(), QStringLiteral("0%"));
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::waitingImage);
    ASSERT_TRUE(waitForImport());

    // Read in the order given: track 3 from its first sector, then track 1.
    const QList<uint32_t> starts = readStarts();
    ASSERT_FALSE(starts.isEmpty());
    EXPECT_EQ(starts.first(), 300u);
    EXPECT_EQ(starts.last(), 0u);
    EXPECT_EQ(starts.indexOf(0u), starts.lastIndexOf(300u) + 1);

    // Each track from 0 to 50 while read and to 100 while encoded, with its
    // place in the import and the import's size.
    ASSERT_FALSE(page.reports.isEmpty());
    for (int index = 0; index < 2; ++index) {
        QList<double> percents;
        for (const Report& report : page.reports) {
            EXPECT_EQ(report.total, 2);
            if (report.index == index)
                percents.append(report.percent);
        }
        ASSERT_GE(percents.size(), 3) << index;
        EXPECT_EQ(percents.first(), 0.0) << index;
        EXPECT_TRUE(percents.contains(50.0)) << index;
        EXPECT_EQ(percents.last(), 100.0) << index;
        for (qsizetype i = 1; i < percents.size(); ++i)
            EXPECT_GE(percents.at(i), percents.at(i - 1)) << index;
    }
    qsizetype lastOfFirst = 0;
    for (qsizetype i = 0; i < page.reports.size(); ++i)
        if (page.reports.at(i).index == 0)
            lastOfFirst = i;
    for (qsizetype i = 0; i < lastOfFirst; ++i)
        EXPECT_EQ(page.reports.at(i).index, 0) << "track 1 began before track 3 ended";

    // Named after their tracks, out of the cache, nothing left behind there.
    const QStringList files = import->importedFiles();
    EXPECT_EQ(files, QStringList({output + QStringLiteral("/03 Third_Song.mp3"), output + QStringLiteral("/01 Opening.mp3")}));
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(track(3)->trackImageName(), PCCDRipTask::rippedImage);
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::rippedImage);
    EXPECT_EQ(disc->deviceState(), 0);
    EXPECT_EQ(disc->deviceDesc(), QStringLiteral("Demo Disc"));

    // ID3v2 frames: title, artist, track number and a PNG cover.
    {
        TagLib::MPEG::File third(QFile::encodeName(files.at(0)).constData());
        ASSERT_TRUE(third.isValid());
        TagLib::ID3v2::Tag* tag = third.ID3v2Tag();
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->title(), TagLib::String("Third/Song"));
        EXPECT_EQ(tag->artist(), TagLib::String("Ödön", TagLib::String::UTF8));
        EXPECT_EQ(tag->track(), 3u);
        EXPECT_EQ(tag->year(), 1999u);
        const TagLib::ID3v2::FrameList pictures = tag->frameList("APIC");
        ASSERT_EQ(pictures.size(), 1u);
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->mimeType(), TagLib::String("image/png"));
        const QByteArray png(picture->picture().data(), int(picture->picture().size()));
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(png).pixelColor(4, 4), QColor(Qt::red));
    }
    {
        TagLib::MPEG::File first(QFile::encodeName(files.at(1)).constData());
        ASSERT_TRUE(first.isValid() && first.ID3v2Tag());
        EXPECT_EQ(first.ID3v2Tag()->title(), TagLib::String("Opening"));
        EXPECT_EQ(first.ID3v2Tag()->track(), 1u);
        // No cover or year given, none written.
        EXPECT_TRUE(first.ID3v2Tag()->frameList("APIC").isEmpty());
        EXPECT_TRUE(first.ID3v2Tag()->frameList("TDRC").isEmpty());
    }

    // The import is over and gone; its songs are in the library.
    EXPECT_TRUE(manager->importTasksArray().isEmpty());
    ASSERT_TRUE(drainLibrary());
    for (const QString& file : files)
        EXPECT_TRUE(LibraryScanSupport::recordAt(file)) << file.toStdString();

    // A later import into the same folder, now one of the library's, adds
    // its song beside them, each song once.
    page.finished = 0;
    ASSERT_TRUE(manager->importCD(disc, {track(2)}));
    ASSERT_TRUE(waitForImport());
    ASSERT_TRUE(drainLibrary());
    const QString second = output + QStringLiteral("/02 02.mp3");
    EXPECT_TRUE(LibraryScanSupport::recordAt(second));
    int songs = 0;
    for (const PCMediaFilePtr& record : LibraryScanSupport::storedRecords())
        songs += record->mediaPath().value_or(QString()).startsWith(output + QLatin1Char('/')) ? 1 : 0;
    EXPECT_EQ(songs, 3);
}

TEST_F(CDRipMgr, theRipAnimationStepsEveryFifthOfASecondUntilTheTrackEnds)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    {
        const std::scoped_lock lock(readsLock);
        held = true;
    }
    ASSERT_TRUE(manager->importCD(disc, {track(1)}));
    const QStringList frames = PCCDRipTask::ripImages();
    ASSERT_EQ(frames.size(), 7);
    EXPECT_EQ(frames.first(), QStringLiteral("icon_cdriping1"));
    ASSERT_TRUE(obltest::spinUntil([&] { return ripperInRead() && track(1)->trackImageName() == frames.first(); }));
    // Through the seven pictures and round to the first.
    for (int step = 1; step <= 7; ++step) {
        clock->advance(PCCDRipTask::ripTimerInterval);
        OBLMainThread::runPending();
        EXPECT_EQ(track(1)->trackImageName(), frames.at(step % 7)) << step;
    }
    OBLSingleton<OBLClock>::reset();
    release();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::rippedImage);
    // The animation ended with the track.
    clock->advance(PCCDRipTask::ripTimerInterval);
    OBLMainThread::runPending();
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::rippedImage);
}

TEST_F(CDRipMgr, aStopWhileReadingEndsThatTrackAsStoppedAndStartsTheNext)
{
    bool stopAsked = false;
    page.onReport = [&](PCCDImportTask& import, const Report& report) {
        if (report.index == 0 && !stopAsked) {
            stopAsked = true;
            import.ripperTasks().first()->stop();
        }
    };
    ASSERT_TRUE(manager->importCD(disc, {track(1), track(2)}));
    const std::shared_ptr<PCCDImportTask> import = manager->importTasksArray().first();
    ASSERT_TRUE(waitForImport());
    EXPECT_TRUE(stopAsked);
    EXPECT_EQ(page.finished, 1);
    // The stopped track was never encoded and shows it.
    for (const Report& report : page.reports) {
        if (report.index == 0) {
            EXPECT_LE(report.percent, 50.0);
        }
    }
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::stoppedImage);
    EXPECT_EQ(track(2)->trackImageName(), PCCDRipTask::rippedImage);
    EXPECT_EQ(import->importedFiles(), QStringList({output + QStringLiteral("/02 02.mp3")}));
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(QLatin1Char(',')).toStdString();
}

TEST_F(CDRipMgr, tracksStoppedWhileWaitingAreDroppedAndTheImportStillEnds)
{
    // Track 2 is stopped before its turn; then the whole import is stopped
    // while track 1 is read, leaving track 3 waiting.
    bool stopped = false;
    page.onReport = [&](PCCDImportTask& import, const Report& report) {
        if (report.index == 0 && !stopped) {
            stopped = true;
            import.ripperTasks().at(1)->stop();
        }
    };
    ASSERT_TRUE(manager->importCD(disc, {track(1), track(2), track(3)}));
    const std::shared_ptr<PCCDImportTask> import = manager->importTasksArray().first();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(import->droppedTasks(), 1);
    EXPECT_EQ(import->importedFiles().size(), 2);
    EXPECT_EQ(track(2)->trackImageName(), PCCDRipTask::waitingImage);

    page.finished = 0;
    page.onReport = [&](PCCDImportTask& running, const Report& report) {
        if (report.index == 0)
            running.stop();
    };
    ASSERT_TRUE(manager->importCD(disc, {track(1), track(3)}));
    const std::shared_ptr<PCCDImportTask> second = manager->importTasksArray().first();
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(second->droppedTasks(), 1);
    EXPECT_TRUE(second->importedFiles().isEmpty());
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::stoppedImage);
    EXPECT_EQ(disc->deviceState(), 0);
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(QLatin1Char(',')).toStdString();
}

TEST_F(CDRipMgr, theRunningDiscImportedAgainAnswersYesAndStartsNothing)
{
    ASSERT_TRUE(manager->importCD(disc, {track(2)}));
    EXPECT_TRUE(manager->importCD(disc, {track(1), track(3)}));
    EXPECT_EQ(manager->importTasksArray().size(), 1);
    EXPECT_EQ(page.started, 1);
    EXPECT_EQ(track(1)->trackImageName(), QString());
    ASSERT_TRUE(waitForImport());
    EXPECT_EQ(page.finished, 1);
    for (const Report& report : page.reports)
        EXPECT_EQ(report.total, 1);
    for (const uint32_t start : readStarts())
        EXPECT_EQ(start / 150, 1u) << start;
}

TEST_F(CDRipMgr, aMissingImageAnswersNoAndLeavesNoImportRegistered)
{
    PCCDImageBackend::removeImage(QStringLiteral("sr0"));
    // As the page shows a disc whose import it starts.
    disc->setDeviceState(1);
    disc->setDeviceDesc(QStringLiteral("0%"));
    EXPECT_FALSE(manager->importCD(disc, {track(1)}));
    EXPECT_TRUE(manager->importTasksArray().isEmpty());
    EXPECT_EQ(page.started, 0);
    EXPECT_EQ(disc->deviceState(), 0);
    EXPECT_EQ(disc->deviceDesc(), QStringLiteral("Demo Disc"));
    // Not taken for a running import: asked again, the answer is the drive's.
    EXPECT_FALSE(manager->importCD(disc, {track(1)}));
}

TEST_F(CDRipMgr, anIntermediateFileThatCannotBeMadeStopsItsTrack)
{
    // A file where the cache's folder should be: nothing can be made in it.
    const QString cache = PCCDRipTask::taskCacheDirectory();
    ASSERT_TRUE(QDir(cache).removeRecursively());
    QFile blocker(cache);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(manager->importCD(disc, {track(1), track(2)}));
    const std::shared_ptr<PCCDImportTask> import = manager->importTasksArray().first();
    ASSERT_TRUE(waitForImport());
    EXPECT_TRUE(import->importedFiles().isEmpty());
    EXPECT_EQ(track(1)->trackImageName(), PCCDRipTask::stoppedImage);
    EXPECT_EQ(track(2)->trackImageName(), PCCDRipTask::stoppedImage);
    QFile::remove(cache);
}

TEST(CDRipMgrSettings, qualityAndFormatChooseBitrateAndEncoder)
{
    const struct { int quality; int64_t bitrate; } rates[] = {{0, 320}, {1, 192}, {2, 128}, {3, 320}, {-1, 320}};
    for (const auto& row : rates)
        EXPECT_EQ(PCCDRipMgr::bitrateForQuality(row.quality), row.bitrate) << row.quality;
    const struct { int format; int64_t type; } types[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const auto& row : types)
        EXPECT_EQ(PCCDRipMgr::encoderTypeForFormat(row.format), row.type) << row.format;
}

TEST(CDRipMgrNames, songNamesAreSafeAndUnique)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile taken(folder.filePath(QStringLiteral("04 Taken.mp3")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const struct { QVariant number; QString title; QString name; } rows[] = {
        {3, QStringLiteral("Plain"), QStringLiteral("03 Plain.mp3")},
        {3, QStringLiteral("a/b\\c"), QStringLiteral("03 a_b\\c.mp3")},
        {12, QStringLiteral("line\nbreak\t"), QStringLiteral("12 line_break.mp3")},
        {3, QStringLiteral(".."), QStringLiteral("03.mp3")},
        {QVariant(), QStringLiteral(".."), QStringLiteral("Track.mp3")},
        {QVariant(), QStringLiteral("."), QStringLiteral("Track.mp3")},
        {QVariant(), QString(), QStringLiteral("Track.mp3")},
        {QVariant(), QStringLiteral("Solo"), QStringLiteral("Solo.mp3")},
        {4, QStringLiteral("Taken"), QStringLiteral("04 Taken 2.mp3")},
    };
    for (const auto& row : rows) {
        PCCDTrack track;
        track.set_trackNumber(row.number);
        track.set_title(row.title);
        EXPECT_EQ(PCCDImportTask::songFileName(folder.path(), track, QStringLiteral("mp3")), row.name)
            << row.title.toStdString();
    }
}
