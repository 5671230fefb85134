// The gallery groups the makers of one run share: a list of files gets the
// groups of its own files, whatever list was grouped before it, and the
// groups the files' library records get.
#include "EventLibraryGenerator.h"
#include "OBLAutoEventMakeOp.h"
#include "OBLEvent.h"
#include "OBLEventFile.h"
#include "OBLEventUtility.h"
#include "PCMediaFields.h"
#include "PCMediaFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Groups
{
    QHash<QString, int> types;
    QHash<QString, QStringList> quovas;
    QHash<QString, QStringList> bursts;
    bool operator==(const Groups&) const = default;
};

// Each dictionary sorted, so that a failure reads as the difference.
void PrintTo(const Groups& groups, std::ostream* out)
{
    QStringList lines;
    for (auto it = groups.types.cbegin(); it != groups.types.cend(); ++it)
        lines.append(QStringLiteral("type %1=%2").arg(it.key()).arg(it.value()));
    for (const auto& [kind, members] : {std::pair{"highlight", &groups.quovas}, std::pair{"burst", &groups.bursts}}) {
        for (auto it = members->cbegin(); it != members->cend(); ++it)
            lines.append(QStringLiteral("%1 %2: %3").arg(QLatin1String(kind), it.key(), it.value().join(u',')));
    }
    lines.sort();
    *out << lines.join(QStringLiteral("; ")).toStdString();
}

Groups groupedAlone(const QList<std::shared_ptr<PCMediaFile>>& files)
{
    Groups groups;
    OBLEventUtility::getMediaFileGroups(files, &groups.types, &groups.quovas, &groups.bursts);
    return groups;
}

} // namespace

TEST(EventMakingGroups, eachListGetsTheGroupsOfItsOwnFiles)
{
    const EventLibraryGenerator generator(QStringLiteral("/library"));
    const QDateTime taken = EventLibraryGenerator::utc(2016, 4, 10, 12, 0);
    QList<EventLibraryGenerator::Shot> shots = generator.burst(QStringLiteral("b"), 7, taken);
    shots += generator.highlightPair(QStringLiteral("h"), 3, taken.addSecs(-60));
    shots.append(generator.shot(QStringLiteral("single"), taken.addSecs(-120)));
    QList<std::shared_ptr<PCMediaFile>> all;
    for (const auto& shot : shots)
        all.append(PCMediaFile::initByDBFields(EventLibraryGenerator::fields(shot)));
    // The same files as new records, the cover swapped for another shot (as
    // many files), the cover left out, the burst alone, nothing: each
    // differs from the list before it.
    QList<std::shared_ptr<PCMediaFile>> copies;
    for (const auto& shot : shots)
        copies.append(PCMediaFile::initByDBFields(EventLibraryGenerator::fields(shot)));
    QList<std::shared_ptr<PCMediaFile>> swapped = all;
    swapped[0] = PCMediaFile::initByDBFields(
        EventLibraryGenerator::fields(generator.shot(QStringLiteral("other"), taken.addSecs(-180))));
    const QList<std::shared_ptr<PCMediaFile>> withoutCover = all.mid(1);
    const QList<std::shared_ptr<PCMediaFile>> burstOnly = all.first(5);
    const QList<std::shared_ptr<PCMediaFile>> lists[] = {all,          all,       copies, swapped,
                                                         withoutCover, burstOnly, {},     all};
    ASSERT_NE(groupedAlone(all), groupedAlone(swapped));
    ASSERT_NE(groupedAlone(all), groupedAlone(withoutCover));
    ASSERT_EQ(groupedAlone(all).types.value(QStringLiteral("b-2")), int(OBLEvent::BurstMember));

    // The makers keep each record as an OBLEventFile: one per record, so
    // that the same records are the same files.
    QHash<const PCMediaFile*, OBLEventFilePtr> kept;
    const auto eventFiles = [&](const QList<std::shared_ptr<PCMediaFile>>& records) {
        QList<OBLEventFilePtr> files;
        for (const auto& record : records) {
            if (!kept.contains(record.get()))
                kept.insert(record.get(), OBLEventFile::of(*record));
            files.append(kept.value(record.get()));
        }
        return files;
    };
    OBLEventLibraryFiles library;
    int index = 0;
    for (const auto& files : lists) {
        SCOPED_TRACE(index++);
        Groups shared;
        library.mediaFileGroups(eventFiles(files), &shared.types, &shared.quovas, &shared.bursts);
        EXPECT_EQ(shared, groupedAlone(files));
    }
}

TEST(EventMakingGroups, burstsAndHighlightVideosAmongPlainFilesGetTheirCameraGroups)
{
    const QString photo = QStringLiteral("object.item.imageItem.photo");
    const QString movie = QStringLiteral("object.item.videoItem.movie");
    // No file is written: a new-form video found after its still is read
    // for its frames, and one that cannot be read joins nothing.
    const QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    struct File
    {
        const char* id;
        const char* path;
        bool video = false;
    };
    // Plain files before, between and after the groups; a burst whose
    // frames lie apart, one with another folder's frame of the same name,
    // one without its cover, a selfie burst, both forms of highlight video.
    const File files[] = {
        {"plain-1", "DCIM/DSC0001.jpg"},
        {"burst-1", "DCIM/IMAG0001_BURST001.jpg"},
        {"plain-2", "DCIM/IMAG0006.jpg"},
        {"burst-2", "DCIM/IMAG0001_BURST002_COVER.jpg"},
        {"burst-other", "Other/IMAG0001_BURST003.jpg"},
        {"burst-3", "DCIM/imag0001_burst004.JPG"},
        {"nocover-1", "DCIM/IMAG0002_BURST001.jpg"},
        {"nocover-2", "DCIM/IMAG0002_BURST002.jpg"},
        {"selfie-1", "DCIM/IMAG0003_SELFIE001_COVER.jpg"},
        {"selfie-2", "DCIM/IMAG0003_SELFIE002.jpg"},
        {"plain-video", "DCIM/holiday.mp4", true},
        {"old-shot", "DCIM/IMAG0004_QUOVA001_SHOT.jpg"},
        {"old-still", "DCIM/IMAG0004_QUOVA002.jpg"},
        {"old-video", "DCIM/IMAG0004_QUOVAVIDEO.mp4", true},
        {"new-video", "DCIM/QUOVA_0005.mp4", true},
        {"plain-3", "DCIM/QUOVA.jpg"},
        {"new-still", "DCIM/QUOVA_0005.jpg"},
        {"unread-still", "DCIM/QUOVA_0007.jpg"},
        {"unread-video", "DCIM/QUOVA_0007.mp4", true},
        {"lone-video", "DCIM/QUOVA_0008.mp4", true},
        {"plain-4", "DCIM/IMG_20160410.jpg"},
    };
    QList<std::shared_ptr<PCMediaFile>> records;
    QList<OBLEventFilePtr> eventFiles;
    for (const File& file : files) {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(file.id);
        fields.mediaPath = library.filePath(QString::fromLatin1(file.path));
        fields.mediaName = QString::fromLatin1(file.path).section(QLatin1Char('/'), -1);
        fields.mediaClass = file.video ? movie : photo;
        fields.mediaOriginalDate = EventLibraryGenerator::utc(2016, 4, 10, 12, 0);
        records.append(PCMediaFile::initByDBFields(fields));
        eventFiles.append(OBLEventFile::of(fields));
    }

    Groups expected;
    for (const File& file : files)
        expected.types.insert(QString::fromLatin1(file.id), int(OBLEvent::PlainItem));
    for (const char* member : {"burst-1", "burst-3", "selfie-2"})
        expected.types.insert(QString::fromLatin1(member), int(OBLEvent::BurstMember));
    for (const char* member : {"old-still", "old-video", "new-video"})
        expected.types.insert(QString::fromLatin1(member), int(OBLEvent::HighlightMember));
    expected.bursts = {{QStringLiteral("burst-2"), {QStringLiteral("burst-1"), QStringLiteral("burst-3")}},
                       {QStringLiteral("selfie-1"), {QStringLiteral("selfie-2")}}};
    expected.quovas = {{QStringLiteral("old-shot"), {QStringLiteral("old-still"), QStringLiteral("old-video")}},
                       {QStringLiteral("new-still"), {QStringLiteral("new-video")}}};

    EXPECT_EQ(groupedAlone(records), expected);
    Groups ofEventFiles;
    OBLEventUtility::getMediaFileGroups(eventFiles, &ofEventFiles.types, &ofEventFiles.quovas, &ofEventFiles.bursts);
    EXPECT_EQ(ofEventFiles, expected);
}
