// A stored date read back: the fetches that hand records out make it the
// local date OBLLocalTime gives (wall clock and offset on both sides of a
// summer-time change), and the paged fetch the lists use hands out the same
// instant in UTC, which is all they take of it.
#include "OBLLocalTime.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");

class desktopPCDBFileDates : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        m_hadTZ = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        OBLHomeTest::SetUp();
    }
    void TearDown() override
    {
        OBLHomeTest::TearDown();
        if (m_hadTZ)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
    }

    bool m_hadTZ = false;
    QByteArray m_tz;
};

TEST_F(desktopPCDBFileDates, recordsReadBackLocalDatesAndPagesTheirInstants)
{
    // Berlin's spring change (2024-03-31 01:00 UTC: 02:00 becomes 03:00)
    // and autumn change (2024-10-27 01:00 UTC: 03:00 becomes 02:00 again).
    const qint64 spring = QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 autumn = QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    struct Case
    {
        qint64 instant;
        const char* wallClock;
        int offset;
    };
    const QList<Case> cases{
        {spring - 1, "2024-03-31 01:59:59.999", 3600},    {spring, "2024-03-31 03:00:00.000", 7200},
        {autumn - 1, "2024-10-27 02:59:59.999", 7200},    {autumn, "2024-10-27 02:00:00.000", 3600},
        {autumn + 1'800'000, "2024-10-27 02:30:00.000", 3600}, {0, "1970-01-01 01:00:00.000", 3600},
    };
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    ASSERT_TRUE(store->isStoreOpen()) << store->storeError().toStdString();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        PCMediaFields fields;
        fields.mediaID = QString::number(i);
        fields.mediaClass = kSongClass;
        fields.mediaPath = QStringLiteral("/media/%1.mp3").arg(i);
        fields.mediaImportDate = QDateTime::fromMSecsSinceEpoch(cases[i].instant, Qt::UTC);
        ASSERT_TRUE(store->insertNewObject(fields));
    }

    const VLPredicate songs = VLPredicate::equal(QStringLiteral("mediaClass"), kSongClass);
    const QList<PCMediaFilePtr> records = store->fetchMediaFiles(nullptr, songs);
    qint64 lastKey = 0;
    const QList<PCMediaFilePtr> paged = store->fetchMediaFilesAfterKey(
        songs, 0, 100, lastKey, {QStringLiteral("mediaID"), QStringLiteral("mediaImportDate")});
    const QList<PCMediaFilePtr> pagedEveryField = store->fetchMediaFilesAfterKey(songs, 0, 100, lastKey);
    ASSERT_EQ(records.size(), cases.size());
    ASSERT_EQ(paged.size(), cases.size());
    ASSERT_EQ(pagedEveryField.size(), cases.size());
    for (const PCMediaFilePtr& record : records) {
        const Case& expected = cases.at(record->mediaID()->toInt());
        SCOPED_TRACE(expected.wallClock);
        const QDateTime local = record->mediaImportDate().value();
        EXPECT_EQ(local.toMSecsSinceEpoch(), expected.instant);
        EXPECT_EQ(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), QLatin1StringView(expected.wallClock));
        EXPECT_EQ(local.offsetFromUtc(), expected.offset);
        EXPECT_EQ(local.timeSpec(), OBLLocalTime::fromMSecsSinceEpoch(expected.instant).timeSpec());
    }
    for (const QList<PCMediaFilePtr>& page : {paged, pagedEveryField}) {
        for (const PCMediaFilePtr& record : page) {
            const Case& expected = cases.at(record->mediaID()->toInt());
            SCOPED_TRACE(expected.wallClock);
            const QDateTime instant = record->mediaImportDate().value();
            EXPECT_EQ(instant.toMSecsSinceEpoch(), expected.instant);
            EXPECT_EQ(instant.timeSpec(), Qt::UTC);
            // Shown, it is the record's local date.
            const QDateTime shown = OBLLocalTime::toLocalTime(instant);
            EXPECT_EQ(shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), QLatin1StringView(expected.wallClock));
            EXPECT_EQ(shown.offsetFromUtc(), expected.offset);
        }
    }
}

} // namespace
