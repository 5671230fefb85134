// The gallery groups the makers of one run share: a list of files gets the
// groups of its own files, whatever list was grouped before it, and the
// groups the files' library records get.
#include "EventLibraryGenerator.h"
#include "OBLAutoEventMakeOp.h"
#include "OBLEvent.h"
#include "OBLEventFile.h"
#include "OBLEventUtility.h"
#include "PCMediaFile.h"

#include <gtest/gtest.h>

namespace {

struct Groups
{
    QHash<QString, int> types;
    QHash<QString, QStringList> quovas;
    QHash<QString, QStringList> bursts;
    bool operator==(const Groups&) const = default;
};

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
