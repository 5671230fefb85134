// What the event makers keep of a library record: the fields they read,
// given back as the same record, whatever the record lacks.
#include "OBLEventFile.h"
#include "OBLLocalTime.h"
#include "PCMediaFile.h"

#include <gtest/gtest.h>

namespace {

PCMediaFields keptFields(const PCMediaFields& fields)
{
    PCMediaFields kept;
    kept.mediaID = fields.mediaID;
    kept.mediaPath = fields.mediaPath;
    kept.mediaName = fields.mediaName;
    kept.mediaClass = fields.mediaClass;
    kept.mediaSize = fields.mediaSize;
    kept.mediaDate = fields.mediaDate;
    kept.mediaOriginalDate = fields.mediaOriginalDate;
    kept.mediaLatitude = fields.mediaLatitude;
    kept.mediaLongitude = fields.mediaLongitude;
    return kept;
}

} // namespace

TEST(eventFile, aRecordOfTheKeptFieldsComesBackWholeAndTheOthersStayBehind)
{
    const QDateTime taken = OBLLocalTime::fromMSecsSinceEpoch(1'399'971'600'123);
    const QDateTime dated = OBLLocalTime::fromMSecsSinceEpoch(1'400'000'000'000);
    PCMediaFields full;
    full.mediaID = QStringLiteral("A-1");
    full.mediaPath = QStringLiteral("/Pictures/a/IMG_1.JPG");
    full.mediaName = QStringLiteral("IMG_1");
    full.mediaClass = QStringLiteral("object.item.imageItem.photo");
    full.mediaSize = 4096;
    full.mediaDate = dated;
    full.mediaOriginalDate = taken;
    full.mediaLatitude = QStringLiteral("48.85");
    full.mediaLongitude = QStringLiteral("2.35");
    full.mediaAlbum = QStringLiteral("left behind");
    full.mediaRating = 5;
    PCMediaFields bare;
    bare.mediaID = QStringLiteral("B-2");
    PCMediaFields emptyTexts = keptFields(full);
    emptyTexts.mediaName = QString(QLatin1String(""));
    emptyTexts.mediaLatitude = QString(QLatin1String(""));
    emptyTexts.mediaSize = 0;
    PCMediaFields emptyPath = bare;
    emptyPath.mediaPath = QString(QLatin1String(""));
    PCMediaFields widePath = bare;
    widePath.mediaPath = QStringLiteral("/Bilder/Straße/写真 1.jpg");
    PCMediaFields invalidDate = bare;
    invalidDate.mediaOriginalDate = QDateTime();

    const struct
    {
        const char* name;
        PCMediaFields fields;
        PCMediaFields expected;
    } cases[] = {
        // First, while no text was kept before it on this thread.
        {"empty texts and a zero size stay there", emptyTexts, emptyTexts},
        {"every field", full, keptFields(full)},
        {"an ID alone", bare, bare},
        {"an invalid date is none", invalidDate, bare},
        {"an empty path stays there", emptyPath, emptyPath},
        {"a path of any script", widePath, widePath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OBLEventFilePtr file = OBLEventFile::of(c.fields);
        EXPECT_EQ(file->record()->fields(), c.expected);
        EXPECT_EQ(file->mediaID(), c.expected.mediaID.value_or(QString()));
        EXPECT_EQ(file->mediaOriginalDate(), c.expected.mediaOriginalDate.value_or(QDateTime()));
        EXPECT_EQ(file->mediaDate(), c.expected.mediaDate.value_or(QDateTime()));
        EXPECT_EQ(file->mediaSize(), c.expected.mediaSize.value_or(0));
        // A record filled over another keeps what it held of the rest.
        PCMediaFile reused;
        reused.setMediaAlbum(QStringLiteral("mine"));
        file->fillRecord(reused);
        PCMediaFields filled = c.expected;
        filled.mediaAlbum = QStringLiteral("mine");
        EXPECT_EQ(reused.fields(), filled);
    }
}

TEST(eventFile, aStoredRecordWithABlankNameIsNamedAsTheLibraryNamesIt)
{
    for (const QString& name : {QString(), QStringLiteral("  "), QStringLiteral("Kept")}) {
        SCOPED_TRACE(name.toStdString());
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("C-3");
        fields.mediaPath = QStringLiteral("/Pictures/b/holiday.photo.jpg");
        if (!name.isNull())
            fields.mediaName = name;
        EXPECT_EQ(OBLEventFile::ofStored(fields)->mediaName(),
                  PCMediaFile::initByDBFields(fields)->mediaName().value_or(QString()));
    }
}
