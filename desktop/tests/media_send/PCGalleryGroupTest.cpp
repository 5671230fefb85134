// The gallery's grouping of library records: a burst's pictures in one
// folder become one item, found by burst name and folder whatever their
// case; a burst without its cover falls apart again; grouping in pages gives
// what one call gives.
#include "PCGalleryGroupForArray.h"
#include "PCMediaFile.h"

#include <gtest/gtest.h>

namespace {

PCMediaFilePtr photo(const QString& path)
{
    PCMediaFields fields;
    fields.mediaPath = path;
    fields.mediaID = path;
    fields.mediaName = path.section(QLatin1Char('/'), -1);
    fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
    return PCMediaFile::initByDBFields(fields);
}

// Each item as its members' IDs joined by "+", in the grouper's order.
QStringList groupsOf(const PCGalleryContentList& items)
{
    QStringList groups;
    for (const PCGalleryContentPtr& item : items)
        groups.append(item->contentUUIDsAry().join(QLatin1Char('+')));
    return groups;
}

} // namespace

TEST(desktopGalleryGroup, burstsGroupByNameAndFolderAndNeedTheirCover)
{
    struct Case
    {
        const char* what;
        QStringList paths;
        QStringList groups;
    };
    const Case cases[] = {
        {"one burst, its cover first",
         {"/m/a/IMAG1_BURST002_COVER.jpg", "/m/a/x.jpg", "/m/a/IMAG1_BURST001.jpg", "/m/a/IMAG1_BURST003.jpg"},
         {"/m/a/IMAG1_BURST002_COVER.jpg+/m/a/IMAG1_BURST001.jpg+/m/a/IMAG1_BURST003.jpg", "/m/a/x.jpg"}},
        {"the same burst names in two folders stay apart; the one without its cover falls apart",
         {"/m/a/IMAG1_BURST001_COVER.jpg", "/m/b/IMAG1_BURST001.jpg", "/m/a/IMAG1_BURST002.jpg",
          "/m/b/IMAG1_BURST002.jpg"},
         {"/m/a/IMAG1_BURST001_COVER.jpg+/m/a/IMAG1_BURST002.jpg", "/m/b/IMAG1_BURST001.jpg",
          "/m/b/IMAG1_BURST002.jpg"}},
        {"name and folder compared without case",
         {"/m/Cam/IMAG7_BURST001_COVER.jpg", "/m/cAM/imag7_burst002.jpg"},
         {"/m/Cam/IMAG7_BURST001_COVER.jpg+/m/cAM/imag7_burst002.jpg"}},
        // The burst name is the part before "_BURST" or "_SELFIE".
        {"a burst and a selfie series of one number share their burst name",
         {"/m/a/IMAG2_BURST001_COVER.jpg", "/m/a/IMAG2_SELFIE001.jpg", "/m/a/IMAG3_SELFIE001_COVER.jpg"},
         {"/m/a/IMAG2_BURST001_COVER.jpg+/m/a/IMAG2_SELFIE001.jpg", "/m/a/IMAG3_SELFIE001_COVER.jpg"}},
    };
    for (const Case& c : cases) {
        PCGalleryGroupForArray::MediaFiles files;
        for (const QString& path : c.paths)
            files.append(photo(path));
        PCGalleryGroupForArray grouper;
        EXPECT_FALSE(grouper.groupMediaFiles(files, PCGalleryGroupForArray::NoLimit, false)) << c.what;
        EXPECT_EQ(groupsOf(grouper.array()), c.groups) << c.what;

        // In pages of one record each (a burst without its cover falls apart
        // at the end of each page), the same groups.
        PCGalleryGroupForArray paged;
        for (const PCMediaFilePtr& file : files)
            paged.groupMediaFiles({file}, PCGalleryGroupForArray::NoLimit, false);
        EXPECT_EQ(groupsOf(paged.array()), c.groups) << c.what << " in pages";
    }
}

TEST(desktopGalleryGroup, manyBurstsEachFindTheirOwnGroup)
{
    PCGalleryGroupForArray::MediaFiles files;
    QStringList expected;
    for (int burst = 0; burst < 300; ++burst) {
        QStringList members;
        for (int shot = 1; shot <= 5; ++shot) {
            const QString path = QStringLiteral("/m/%1/IMAG%2_BURST%3%4.jpg")
                                     .arg(burst % 7)
                                     .arg(burst / 7)
                                     .arg(shot, 3, 10, QLatin1Char('0'))
                                     .arg(shot == 3 ? QStringLiteral("_COVER") : QString());
            files.append(photo(path));
            members.append(path);
        }
        expected.append(members.join(QLatin1Char('+')));
    }
    // Interleaved: every burst's first shot, then every second shot, ...
    PCGalleryGroupForArray::MediaFiles interleaved;
    for (int shot = 0; shot < 5; ++shot) {
        for (int burst = 0; burst < 300; ++burst)
            interleaved.append(files.at(burst * 5 + shot));
    }
    PCGalleryGroupForArray grouper;
    grouper.groupMediaFiles(interleaved, PCGalleryGroupForArray::NoLimit, false);
    EXPECT_EQ(groupsOf(grouper.array()), expected);
}
