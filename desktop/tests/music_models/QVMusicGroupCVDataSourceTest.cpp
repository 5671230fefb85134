// The collections' data sources over the shared lists: a reload reports its
// start and end with the groups of its type, fills the other lists after,
// and the playlist hooks reload only while playlists are shown.
#include "MusicModelsTestSupport.h"

#include "OBLNotification.h"
#include "QVArtistsCVDataSource.h"
#include "QVGenreCVDataSource.h"

#include <QTest>

#include <atomic>

using namespace MusicModelsSupport;

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

class Recorder : public QVCollectionViewDataSourceObserver
{
public:
    void queryStarted(QVCollectionViewDataSource*) override { ++started; }
    void queryResultUpdated(QVCollectionViewDataSource*) override { ++updated; }
    void queryEnded(QVCollectionViewDataSource*) override { ++ended; }
    std::atomic<int> started{0};
    std::atomic<int> updated{0};
    std::atomic<int> ended{0};
};

QStringList uuidsOf(const QVariantList& items)
{
    QStringList names;
    for (const QVariant& item : items)
        names.append(item.value<QVMusicGroupContentPtr>()->uuid());
    return names;
}

} // namespace

class musicModelsGroupSources : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        for (int i = 0; i < 12; ++i)
            addSong(Song(QStringLiteral("s%1").arg(i)).onAlbum(QStringLiteral("Album %1").arg(i, 2, 10, QChar(u'0'))).by(i % 2 ? QStringLiteral("Odd") : QStringLiteral("Even")).inGenre(QStringLiteral("Pop")));
        save();
        addPlaylist(QStringLiteral("P1"), QStringLiteral("Mix"), {"s1", "s2"});
        m_shared = std::make_shared<QVMusicUniversalDataSource>();
    }

    std::shared_ptr<QVMusicUniversalDataSource> m_shared;
};

TEST_F(musicModelsGroupSources, aReloadShowsItsGroupsAndThenFillsTheOtherLists)
{
    struct Case
    {
        int groupType;
        QStringList groups;
    };
    const Case cases[] = {
        {0, {"Even", "Odd"}},
        {1, {"Album 00", "Album 01", "Album 02", "Album 03", "Album 04", "Album 05", "Album 06", "Album 07",
             "Album 08", "Album 09", "Album 10", "Album 11"}},
        {3, {"P1"}},
        {4, {"Pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupType);
        m_shared->clearAllContents();
        Recorder recorder;
        std::unique_ptr<QVMusicGroupCVDataSource> source;
        if (c.groupType == 0 || c.groupType == 1)
            source = std::make_unique<QVArtistsCVDataSource>();
        else
            source = std::make_unique<QVGenreCVDataSource>();
        source->setUniversalDS(m_shared);
        source->setGroupType(c.groupType);
        source->setObserver(&recorder);
        source->query();
        EXPECT_EQ(recorder.started.load(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended.load() == 1; }, kWaitCap));
        EXPECT_EQ(source->queryStatus(), 2);
        EXPECT_EQ(uuidsOf(source->queryItems()), c.groups);
        // The albums passed the first publication on the way.
        EXPECT_EQ(recorder.updated.load(), c.groupType == 1 ? 1 : 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_shared->musicAry().has_value(); }, kWaitCap));
        EXPECT_TRUE(m_shared->albumAry() && m_shared->artistAry() && m_shared->genreAry() && m_shared->playlistAry());
    }
}

TEST_F(musicModelsGroupSources, playlistHooksReloadOnlyThePlaylistsAndCancelStopsTheSharedBuild)
{
    QVGenreCVDataSource source;
    Recorder recorder;
    source.setUniversalDS(m_shared);
    source.setObserver(&recorder);
    const OBLNotification note(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"));
    using Hook = void (QVGenreCVDataSource::*)(const OBLNotification*);
    const Hook playlistHooks[] = {&QVGenreCVDataSource::notifyMediaRemovedFromPlayist,
                                  &QVGenreCVDataSource::notifyMediaAddToPlayist,
                                  &QVGenreCVDataSource::notifyCreatedPlaylist,
                                  &QVGenreCVDataSource::notifyImportPlaylistFinished,
                                  &QVGenreCVDataSource::notifyRemovedPlaylist};
    for (const int type : {4, 3}) {
        source.setGroupType(type);
        recorder.started = 0;
        for (const Hook hook : playlistHooks) {
            (source.*hook)(&note);
            (source.*hook)(nullptr);
        }
        EXPECT_EQ(recorder.started.load(), type == 3 ? 5 : 0) << type;
        source.notifyMusicRefreshed(nullptr);
        source.notifySyncFinished(&note);
        EXPECT_EQ(recorder.started.load(), type == 3 ? 6 : 1) << type;
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.queryStatus() == 2; }, kWaitCap));
    }
    source.cancelQuery();
    EXPECT_TRUE(source.queryCanceled());
    EXPECT_TRUE(m_shared->cancel());

    // A data source without the shared lists shows nothing.
    QVArtistsCVDataSource alone;
    alone.queryAllMusics(0);
    EXPECT_TRUE(alone.queryItems().isEmpty());
}
