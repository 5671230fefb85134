// What the grouping makes of a list of library records: the shown member of
// each group, highlight videos in either order, limits, the photos-only
// filter, the statuses without a phone, and members sorted by path.
#include "HighlightVideoWriter.h"
#include "PCGalleryGroupForArray.h"
#include "PCMediaFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PCMediaFilePtr record(const QString& path)
{
    PCMediaFields fields;
    fields.mediaPath = path;
    fields.mediaID = path.section(QLatin1Char('/'), -1);
    fields.mediaName = path.section(QLatin1Char('/'), -1);
    const bool video = path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive);
    fields.mediaClass = video ? QStringLiteral("object.item.videoItem.movie") : QStringLiteral("object.item.imageItem.photo");
    return PCMediaFile::initByDBFields(fields);
}

// Each entry as "shown:member,member" (just "shown" for a plain entry).
QStringList entriesOf(const PCGalleryContentList& items)
{
    QStringList entries;
    for (const PCGalleryContentPtr& item : items) {
        const auto& members = item->burstFiles() ? item->burstFiles() : item->quovaFiles();
        QStringList ids;
        for (const PCGalleryContentPtr& member : members.value_or(PCGalleryContentList()))
            ids.append(member->gallaryID());
        entries.append(members ? item->gallaryID() + u':' + ids.join(u',') : item->gallaryID());
    }
    return entries;
}

class GalleryGroupEntriesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        HighlightVideoWriter playable;
        playable.frame(1, "frame");
        ASSERT_TRUE(playable.write(m_dir.path() + QStringLiteral("/QUOVA_0001.mp4")));
        ASSERT_TRUE(HighlightVideoWriter().write(m_dir.path() + QStringLiteral("/QUOVA_0002.mp4")));
    }
    PCGalleryGroupForArray::MediaFiles records(const QStringList& names) const
    {
        PCGalleryGroupForArray::MediaFiles files;
        for (const QString& name : names)
            files.append(record(m_dir.path() + u'/' + name));
        return files;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GalleryGroupEntriesTest, groupsShowTheirMember)
{
    struct Case
    {
        const char* what;
        QStringList names;
        QStringList entries;
        bool photosOnly;
    };
    const Case cases[] = {
        {"a burst shows its cover",
         {"IMAG0001_BURST001.jpg", "IMAG0001_BURST002_COVER.jpg", "IMAG0001_BURST003.jpg", "a.jpg"},
         {"IMAG0001_BURST002_COVER.jpg:IMAG0001_BURST001.jpg,IMAG0001_BURST002_COVER.jpg,IMAG0001_BURST003.jpg",
          "a.jpg"},
         false},
        {"a burst without cover falls apart behind the rest",
         {"IMAG0002_BURST001.jpg", "IMAG0002_BURST002.jpg", "b.jpg"},
         {"b.jpg", "IMAG0002_BURST001.jpg", "IMAG0002_BURST002.jpg"},
         false},
        {"the same shot twice joins once",
         {"IMAG0001_BURST001_COVER.jpg", "IMAG0001_BURST002.jpg", "IMAG0001_BURST002.jpg"},
         {"IMAG0001_BURST001_COVER.jpg:IMAG0001_BURST001_COVER.jpg,IMAG0001_BURST002.jpg"},
         false},
        {"an old-form group, its shot first",
         {"IMAG0003_QUOVA0001_SHOT.jpg", "IMAG0003_QUOVAVIDEO.mp4", "IMAG0003_QUOVA0002.jpg"},
         {"IMAG0003_QUOVA0001_SHOT.jpg:IMAG0003_QUOVA0001_SHOT.jpg,IMAG0003_QUOVAVIDEO.mp4,IMAG0003_QUOVA0002.jpg"},
         false},
        {"an old-form group, its video first",
         {"IMAG0003_QUOVAVIDEO.mp4", "c.jpg", "IMAG0003_QUOVA0001_SHOT.jpg"},
         {"c.jpg", "IMAG0003_QUOVA0001_SHOT.jpg:IMAG0003_QUOVA0001_SHOT.jpg,IMAG0003_QUOVAVIDEO.mp4"},
         false},
        {"a new-form pair shows its still",
         {"QUOVA_0001.mp4", "QUOVA_0001.jpg"},
         {"QUOVA_0001.jpg:QUOVA_0001.jpg,QUOVA_0001.mp4"},
         false},
        {"a new-form video without frames stays apart",
         {"QUOVA_0002.jpg", "QUOVA_0002.mp4"},
         {"QUOVA_0002.jpg", "QUOVA_0002.mp4"},
         false},
        {"photos only: a plain video goes, a group's video stays",
         {"d.mp4", "IMAG0003_QUOVA0001_SHOT.jpg", "IMAG0003_QUOVAVIDEO.mp4"},
         {"IMAG0003_QUOVA0001_SHOT.jpg:IMAG0003_QUOVA0001_SHOT.jpg,IMAG0003_QUOVAVIDEO.mp4"},
         true},
    };
    for (const Case& c : cases) {
        PCGalleryGroupForArray grouper;
        EXPECT_FALSE(grouper.groupMediaFiles(records(c.names), PCGalleryGroupForArray::NoLimit, c.photosOnly)) << c.what;
        EXPECT_EQ(entriesOf(grouper.array()), c.entries) << c.what;
        for (const PCGalleryContentPtr& entry : grouper.array())
            EXPECT_EQ(entry->galleryMapStatus(), -1) << c.what << ": no phone";
    }

    PCGalleryGroupForArray burst;
    burst.groupMediaFiles(records({"IMAG0001_BURST001.jpg", "IMAG0001_BURST002_COVER.jpg", "IMAG0001_BURST003.jpg"}),
                          PCGalleryGroupForArray::NoLimit, false);
    ASSERT_EQ(burst.array().size(), 1);
    EXPECT_EQ(burst.array().first()->burstCoverIndex(), 1);
    EXPECT_EQ(burst.array().first()->galleryName(), QStringLiteral("IMAG0001"));
    EXPECT_EQ(burst.array().first()->galleryPath(), m_dir.path() + QStringLiteral("/IMAG0001_BURST002_COVER.jpg"));
}

TEST_F(GalleryGroupEntriesTest, limitStopsTheList)
{
    PCGalleryGroupForArray grouper;
    EXPECT_TRUE(grouper.groupMediaFiles(records({"a.jpg", "b.jpg", "c.jpg"}), 2, false));
    EXPECT_EQ(entriesOf(grouper.array()), QStringList({"a.jpg", "b.jpg"}));
}

TEST_F(GalleryGroupEntriesTest, sortedMembersKeepTheShownIndex)
{
    // By name the cover comes last; by path it comes first.
    const auto files = records({"IMAG0001_BURST002.jpg", "IMAG0001_BURST003.jpg", "IMAG0001_BURST001_COVER.jpg",
                                "IMAG0003_QUOVA0002.jpg", "IMAG0003_QUOVA0001_SHOT.jpg", "IMAG0003_QUOVAVIDEO.mp4"});
    const PCGalleryContentList entries = PCGalleryGroupForArray::galleryGroupWithMediaFiles(files);
    ASSERT_EQ(entries.size(), 2);
    for (const PCGalleryContentPtr& entry : entries) {
        const bool isBurst = entry->burstFiles().has_value();
        const PCGalleryContentList members = isBurst ? *entry->burstFiles() : *entry->quovaFiles();
        const qint64 shown = isBurst ? entry->burstCoverIndex() : entry->quovaShotIndex();
        for (qsizetype i = 1; i < members.size(); ++i)
            EXPECT_LT(members.at(i - 1)->galleryPath(), members.at(i)->galleryPath());
        ASSERT_LT(shown, members.size());
        EXPECT_EQ(members.at(shown)->gallaryID(), entry->gallaryID());
    }
}
