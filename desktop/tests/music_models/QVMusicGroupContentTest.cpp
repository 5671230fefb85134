// The group model: the dictionary that selections and drops pass on, the
// archive, and the poster list a copy shares.
#include "QVMusicGroupContent.h"

#include <gtest/gtest.h>

namespace {

QVMusicGroupContentPtr group(int type, const QString& uuid, const QString& name, const QString& root = {},
                             const QString& genre = {})
{
    auto g = std::make_shared<QVMusicGroupContent>();
    g->setUuid(uuid);
    g->setGroupType(type);
    switch (type) {
    case QVMusicGroupContent::TypeArtist:
        g->setMusicArtist(name);
        break;
    case QVMusicGroupContent::TypeAlbum:
        g->setMusicAlbum(name);
        break;
    case QVMusicGroupContent::TypePlaylist:
        g->setMusicPlaylist(name);
        break;
    default:
        break;
    }
    if (!genre.isNull())
        g->setMusicGenre(genre);
    else if (type == QVMusicGroupContent::TypeGenre)
        g->setMusicGenre(name);
    g->setRootUUID(root);
    return g;
}

} // namespace

TEST(musicModelsGroup, aGroupComesBackFromItsDictionaryByItsID)
{
    struct Case
    {
        const char* name;
        QVMusicGroupContentPtr group;
        QString artist, album, playlist, genre, root;
    };
    const Case cases[] = {
        // "PC_Group_Name" holds the ID: a playlist comes back named by it.
        {"playlist", group(3, "P-17", "Road trip"), {}, {}, "P-17", {}, {}},
        {"artist", group(0, "Édith", "Édith"), "Édith", {}, {}, {}, {}},
        {"album in an artist", group(1, "ärzte", "ärzte", "Édith"), {}, "ärzte", {}, {}, "Édith"},
        // The genre is written even without a root, and a genre group's
        // genre comes from its name.
        {"album without root keeps its genre", group(1, "A", "A", {}, "Jazz"), {}, "A", {}, "Jazz", {}},
        {"genre", group(4, "Rock", "Rock", "Rock", "Other"), {}, {}, {}, "Rock", "Rock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap info = c.group->infoForMusicGroup();
        EXPECT_EQ(info.size(), 5);
        EXPECT_EQ(info.value("PC_Group_ID").toString(), c.group->uuid());
        EXPECT_EQ(info.value("PC_Group_Name").toString(), c.group->uuid());
        const QVMusicGroupContentPtr back = QVMusicGroupContent::initWithDict(info);
        EXPECT_EQ(back->uuid(), c.group->uuid());
        EXPECT_EQ(back->groupType(), c.group->groupType());
        EXPECT_EQ(back->musicArtist(), c.artist);
        EXPECT_EQ(back->musicAlbum(), c.album);
        EXPECT_EQ(back->musicPlaylist(), c.playlist);
        EXPECT_EQ(back->musicGenre(), c.genre);
        EXPECT_EQ(back->rootUUID(), c.root);
        // Read from a dictionary, a group has no poster list at all.
        EXPECT_EQ(back->posterMediaFileUUIDS(), nullptr);
        EXPECT_EQ(back->musicSongCount(), 0);
    }
    EXPECT_TRUE(QVMusicGroupContent().infoForMusicGroup().isEmpty());
    ASSERT_NE(QVMusicGroupContent().posterMediaFileUUIDS(), nullptr);
    EXPECT_TRUE(QVMusicGroupContent().posterMediaFileUUIDS()->isEmpty());
}

TEST(musicModelsGroup, theArchiveKeepsEveryFieldButTheYearAndACopySharesThePosters)
{
    const QVMusicGroupContentPtr g = group(3, "P-1", "Mix", "P-1", "Pop");
    g->setMusicSong(QStringLiteral("s"));
    g->setMusicTitle(QStringLiteral("t"));
    g->setMusicTime(QStringLiteral("1:00"));
    g->setMusicSongCount(12);
    g->setMusicAlbumCount(3);
    g->posterMediaFileUUIDS()->append({QStringLiteral("a"), QStringLiteral("b")});
    g->setCreateDate(1000);
    g->setModifyDate(2000);
    g->setPlaylistDuration(3600000);
    g->setGroupYear(QStringLiteral("1999"));
    g->updateMusicPlayingImage(true, false);

    const QVMusicGroupContentPtr back = QVMusicGroupContent::initWithCoder(g->encodeWithCoder());
    EXPECT_EQ(back->uuid(), g->uuid());
    EXPECT_EQ(back->groupType(), 3);
    EXPECT_EQ(back->musicPlaylist(), g->musicPlaylist());
    EXPECT_EQ(back->musicGenre(), g->musicGenre());
    EXPECT_EQ(back->musicSong(), g->musicSong());
    EXPECT_EQ(back->musicTitle(), g->musicTitle());
    EXPECT_EQ(back->musicTime(), g->musicTime());
    EXPECT_EQ(back->musicSongCount(), 12);
    EXPECT_EQ(back->musicAlbumCount(), 3);
    ASSERT_NE(back->posterMediaFileUUIDS(), nullptr);
    EXPECT_EQ(*back->posterMediaFileUUIDS(), *g->posterMediaFileUUIDS());
    EXPECT_NE(back->posterMediaFileUUIDS(), g->posterMediaFileUUIDS());
    EXPECT_EQ(back->createDate(), 1000);
    EXPECT_EQ(back->modifyDate(), 2000);
    EXPECT_EQ(back->playlistDuration(), 3600000);
    EXPECT_EQ(back->rootUUID(), g->rootUUID());
    EXPECT_EQ(back->musicPlayingImageName(), QStringLiteral("icon_playing"));
    EXPECT_TRUE(back->groupYear().isEmpty());
    EXPECT_EQ(QVMusicGroupContent::initWithCoder("junk")->posterMediaFileUUIDS(), nullptr);

    const QVMusicGroupContentPtr copy = g->copy();
    EXPECT_EQ(copy->groupYear(), QStringLiteral("1999"));
    EXPECT_TRUE(copy->musicPlayingImageName().isEmpty());
    copy->posterMediaFileUUIDS()->append(QStringLiteral("c"));
    EXPECT_EQ(g->posterMediaFileUUIDS()->size(), 3);
}

TEST(musicModelsGroup, thePlayingMarkerFollowsTheSelection)
{
    struct Case
    {
        bool playing, selected;
        const char* image;
    };
    for (const Case& c : {Case{true, true, "icon_playing_selected"}, Case{true, false, "icon_playing"},
                          Case{false, true, ""}, Case{false, false, ""}}) {
        QVMusicGroupContent g;
        g.setMusicPlayingImageName(QStringLiteral("stale"));
        g.updateMusicPlayingImage(c.playing, c.selected);
        EXPECT_EQ(g.musicPlayingImageName(), QLatin1String(c.image));
        EXPECT_EQ(g.musicPlayingImage().isNull(), !c.playing);
    }
}
