#include "IdentifyFixtures.h"
#include "PCGracenoteContext.h"
#include "PCGracenoteQuery.h"
#include "gnsdk_script.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

using namespace identifytest;

namespace {

class Collector : public PCGracenoteQueryDelegate
{
public:
    void gracenoteReceived(bool cd, const GracenoteItem& track) override
    {
        const std::scoped_lock lock(mutex);
        cds.push_back(cd);
        items.push_back(track);
    }
    void gracenoteFailed(const QString& error) override
    {
        const std::scoped_lock lock(mutex);
        failures << error;
    }
    std::mutex mutex;
    std::vector<bool> cds;
    std::vector<GracenoteItem> items;
    QStringList failures;
};

class RecognitionQuery : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(songs(), nullptr);
        OBLHomeTest::SetUp();
        useCatalogue();
        gnsdk_script::reset();
        // The library's wait for a match has no deadline here.
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLManualClock>());
        m_context = std::make_shared<PCGracenoteContext>();
        OBLSingleton<PCGracenoteContext>::replace(m_context);
        ASSERT_TRUE(m_context->initialize("eng"));
        query.setGracenoteDelegate(&collector);
    }
    void TearDown() override
    {
        query.terminate_songs_session();
        m_context->shutdown();
        OBLSingleton<PCGracenoteContext>::replace(nullptr);
        OBLSingleton<OBLClock>::replace(nullptr);
        gnsdk_script::reset();
        OBLHomeTest::TearDown();
    }

    Collector collector;
    PCGracenoteQuery query;

private:
    std::shared_ptr<PCGracenoteContext> m_context;
};

} // namespace

TEST_F(RecognitionQuery, wavCopiesMatchTheirSongsWithTheAlbumsFallbacksAndCovers)
{
    ASSERT_EQ(query.start_songs_session(), 0);
    for (int i = 0; i < kSongs; ++i)
        ASSERT_EQ(query.add_musicid_file(QStringLiteral("id%1").arg(i), songs()->wavs[i]), 0);
    ASSERT_EQ(query.match_musicid_files(), 0);
    EXPECT_TRUE(collector.failures.isEmpty()) << qPrintable(collector.failures.join(QLatin1Char(',')));
    ASSERT_EQ(collector.items.size(), size_t(kSongs));
    for (const GracenoteItem& item : collector.items) {
        const int song = item.musicIdentify.mid(2).toInt();
        SCOPED_TRACE(song);
        EXPECT_EQ(item.trackTitle, songs()->titles[song]);
        EXPECT_EQ(item.trackNumber, QString::number(song + 1));
        EXPECT_EQ(item.trackDuration, 24000);
        EXPECT_EQ(item.musicPath, songs()->wavs[song]);
        if (song >= 6 && song < 10) {
            // Tracks without artist and genre take the album's; a cover of
            // another data type is no image.
            EXPECT_EQ(item.trackArtist, QStringLiteral("Second Artist"));
            EXPECT_EQ(item.trackGenre, QStringLiteral("Second Genre"));
            EXPECT_TRUE(item.albumThumbnail.isEmpty());
        } else {
            EXPECT_EQ(item.trackArtist, QStringLiteral("Track Artist %1").arg(song));
            EXPECT_EQ(item.trackGenre, QStringLiteral("Track Genre"));
            EXPECT_EQ(item.albumThumbnail.isEmpty(), song >= 10);
        }
        if (song < 6) {
            EXPECT_EQ(item.albumTitle, QStringLiteral("First Album"));
            EXPECT_EQ(item.albumYear, QStringLiteral("2001"));
            EXPECT_TRUE(item.albumThumbnail.startsWith("\xff\xd8"));
        }
    }
    // Songs' own files are never deleted.
    for (const QString& wav : songs()->wavs)
        EXPECT_TRUE(QFileInfo::exists(wav));
}

TEST_F(RecognitionQuery, cdLookupRows)
{
    struct Case
    {
        const char* name;
        const char* toc;
        int result;
        QStringList titles;
    };
    const Case cases[] = {
        {"no match", "150 1 2 3", -1, {}},
        {"one album: every track", kTocSingle, 0,
         {QStringLiteral("Song 0"), QStringLiteral("Song 1"), QStringLiteral("Song 2"), QStringLiteral("Song 3"),
          QStringLiteral("Song 4"), QStringLiteral("Song 5")}},
        {"several albums: the first choice", kTocShared, 0, {QStringLiteral("Song 10"), QStringLiteral("Song 11")}},
        {"an album without tracks", kTocNoTracks, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        collector.items.clear();
        collector.cds.clear();
        gnsdk_script::reset();
        gnsdk_script::record();
        ASSERT_EQ(query.start_cd_session(), 0);
        EXPECT_EQ(query.match_cd_toc(c.toc), c.result);
        query.terminate_cd_session();
        QStringList titles;
        for (const GracenoteItem& item : collector.items)
            titles << item.trackTitle;
        EXPECT_EQ(titles, c.titles);
        for (const bool cd : collector.cds)
            EXPECT_TRUE(cd);
        if (c.titles.isEmpty()) {
            EXPECT_TRUE(gnsdk_script::journal().filter(QStringLiteral("gnsdk_link_query_content_retrieve")).isEmpty());
        }
    }
}

TEST_F(RecognitionQuery, fingerprintsAreWrittenIn1024BytePiecesAfterTheHeader)
{
    gnsdk_script::record();
    ASSERT_EQ(query.start_songs_session(), 0);
    ASSERT_EQ(query.add_musicid_file(QStringLiteral("id0"), songs()->wavs[0]), 0);
    ASSERT_EQ(query.match_musicid_files(), 0);
    const QStringList journal = gnsdk_script::journal();
    EXPECT_EQ(journal.filter(QStringLiteral("gnsdk_musicidfile_fileinfo_fingerprint_begin")),
              QStringList{QStringLiteral("gnsdk_musicidfile_fileinfo_fingerprint_begin 44100 16 2")});
    const QStringList writes = journal.filter(QStringLiteral("gnsdk_musicidfile_fileinfo_fingerprint_write"));
    ASSERT_FALSE(writes.isEmpty());
    qint64 written = 0;
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const qint64 size = writes[i].split(QLatin1Char(' ')).last().toLongLong();
        if (i + 1 < writes.size()) {
            EXPECT_EQ(size, 1024);
        }
        written += size;
    }
    // The whole 24-second song is under the library's minute: all of it.
    EXPECT_EQ(written, QFileInfo(songs()->wavs[0]).size() - 44);
    EXPECT_EQ(journal.filter(QStringLiteral("gnsdk_musicidfile_fileinfo_fingerprint_end")).size(), 1);
}

TEST_F(RecognitionQuery, otherSampleWidthsAreRefused)
{
    gnsdk_script::record();
    ASSERT_EQ(query.start_songs_session(), 0);
    ASSERT_EQ(query.add_musicid_file(QStringLiteral("wide"), wide24BitCopy(homePath())), 0);
    ASSERT_EQ(query.match_musicid_files(), 0);
    EXPECT_TRUE(gnsdk_script::journal().filter(QStringLiteral("fingerprint_begin")).isEmpty());
    EXPECT_TRUE(collector.items.empty());
    EXPECT_EQ(collector.failures, QStringList{QStringLiteral("not found")});
}
