// A row's track table: group songs in pages of 40, each published; a search
// that matches one song of a long album; the track number's text.
#include "MusicDetailTestSupport.h"

using namespace detailtest;

namespace {

class TrackCounter : public QVTableViewDataSourceObserver
{
public:
    void queryResultUpdated(QVTableViewDataSoure*) override { ++updates; }
    void queryEnded(QVTableViewDataSoure*) override { ended = true; }
    std::atomic<int> updates{0};
    std::atomic<bool> ended{false};
};

} // namespace

TEST_F(MusicDetailTest, aLongAlbumLoadsInPagesOf40AndASearchStillReadsThemAll)
{
    const QStringList ids = addAlbum(QStringLiteral("Long"), 85);
    // Two full pages: no third, empty one.
    const QStringList even = addAlbum(QStringLiteral("Even"), 80);
    struct Case
    {
        QString album;
        QString filter;
        int updates;
        QStringList listed;
    };
    for (const Case& c : {Case{QStringLiteral("Long"), QString(), 3, ids},
                          Case{QStringLiteral("Long"), ids[49], 3, {ids[49]}},
                          Case{QStringLiteral("Even"), QString(), 2, even},
                          Case{QStringLiteral("None"), QString(), 1, {}}}) {
        auto group = std::make_shared<QVMusicGroupContent>();
        group->setGroupType(QVMusicGroupContent::TypeAlbum);
        group->setUuid(c.album);
        group->setRootUUID(c.album);
        auto state = std::make_shared<QVMusicDetailPageState>();
        state->setSearchFilter(c.filter);
        QVMusicListTVDataSource source(state);
        source.setMusicContent(group);
        TrackCounter counter;
        source.setObserver(&counter);
        source.query();
        ASSERT_TRUE(spinUntil([&] { return counter.ended.load(); }));
        EXPECT_EQ(counter.updates.load(), c.updates) << c.album.toStdString() << " " << c.filter.toStdString();
        QStringList listed;
        for (const auto& song : source.songsArr())
            listed.append(song->musicUUID());
        EXPECT_EQ(listed, c.listed) << c.album.toStdString();
        source.setObserver(nullptr);
    }
}

TEST_F(MusicDetailTest, aTrackNumberBelowZeroShowsADash)
{
    QVMusicListTVDataSource source;
    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("t"));
    source.setSongsArr({song});
    for (const auto& [number, text] : {std::pair{qint64(-1), QStringLiteral("-")}, std::pair{qint64(0), QStringLiteral("0")}}) {
        song->setMusicTrackNumber(number);
        EXPECT_EQ(source.tableViewObjectValue(nullptr, QStringLiteral("TrackNumber"), 0).toString(), text);
    }
}
