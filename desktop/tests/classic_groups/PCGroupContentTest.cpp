// The group model: description lines by keyword, equality from either side,
// copies, the cover rules, queries whose key is a caller's text, and the
// notifier that brings a worker's changes to the main thread.
#include "ClassicGroupsTestSupport.h"

#include "PCGroupContent.h"
#include "PCMediaFile.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <thread>

using namespace classicgroups;

class classicGroupContent : public GroupsHomeTest
{
};

TEST_F(classicGroupContent, theDescriptionFollowsTheKeyword)
{
    struct Case
    {
        qint64 type;
        qint64 keyword;
        qint64 count;
        qint64 plays;
        qint64 duration;
        QString expected;
    };
    const Case cases[] = {
        {PCGroupContent::TypeMusicAlbum, 12, 1, 0, 3'723'000, QStringLiteral("01:02:03")},
        // The word agrees with the number: the singular for one alone.
        {PCGroupContent::TypeMusicAlbum, 16, 0, 0, 0, QStringLiteral("0 Songs")},
        {PCGroupContent::TypeMusicAlbum, 16, 1, 0, 0, QStringLiteral("1 Song")},
        {PCGroupContent::TypeMusicAlbum, 16, 2, 0, 0, QStringLiteral("2 Songs")},
        {PCGroupContent::TypeMusicAlbum, 17, 1, 1, 0, QStringLiteral("1 Play")},
        {PCGroupContent::TypeMusicAlbum, 17, 1, 0, 0, QStringLiteral("0 Plays")},
        {PCGroupContent::TypeMusicAlbum, 17, 1, 2, 0, QStringLiteral("2 Plays")},
        {PCGroupContent::TypePlaylist, 10, 0, 0, 0, QStringLiteral("0 Songs")},
        {PCGroupContent::TypePlaylist, 10, 3, 0, 0, QStringLiteral("3 Songs")},
        {PCGroupContent::TypeMusicAlbum, 10, 3, 0, 0, QStringLiteral("the artist")},
        // No text for these pairs: the line stays.
        {PCGroupContent::TypeGenre, 11, 3, 0, 0, QStringLiteral("before")},
        {PCGroupContent::TypeMusicAlbum, 14, 3, 0, 0, QStringLiteral("before")},
        {PCGroupContent::TypeMusicAlbum, 9, 3, 0, 0, QStringLiteral("before")},
    };
    for (const Case& c : cases) {
        PCGroupContent group;
        group.setGroupType(c.type);
        group.setGroupContensCount(c.count);
        group.setGroupPlayCounts(c.plays);
        group.setGroupDuration(c.duration);
        group.setGroupArtist(QStringLiteral("the artist"));
        group.setGroupDescription(QStringLiteral("before"));
        group.generateGroupDescription(c.keyword);
        EXPECT_EQ(group.groupDescription(), c.expected) << "type " << c.type << " keyword " << c.keyword;
        EXPECT_EQ(group.groupKeyword(), c.keyword);
    }
}

TEST_F(classicGroupContent, equalityIsTheSameFromEitherSide)
{
    struct Case
    {
        const char* uuidA;
        const char* nameA;
        const char* uuidB;
        const char* nameB;
        bool equal;
    };
    const Case cases[] = {
        {"u1", "one", "u1", "two", true},  {"u1", "one", "u2", "one", false}, {"u1", "one", "", "one", true},
        {"u1", "one", "", "two", false},   {"", "one", "", "one", true},
    };
    for (const Case& c : cases) {
        PCGroupContent a;
        a.setGroupUUID(QString::fromLatin1(c.uuidA));
        a.setGroupName(QString::fromLatin1(c.nameA));
        PCGroupContent b;
        b.setGroupUUID(QString::fromLatin1(c.uuidB));
        b.setGroupName(QString::fromLatin1(c.nameB));
        EXPECT_EQ(a.isEqual(b), c.equal) << c.uuidA << "/" << c.nameA << " vs " << c.uuidB << "/" << c.nameB;
        EXPECT_EQ(b.isEqual(a), c.equal) << "reversed";
    }
}

TEST_F(classicGroupContent, aCopyIsEqualAndIndependent)
{
    auto source = std::make_shared<PCGroupContent>();
    EXPECT_TRUE(source->groupThumbnails().isEmpty());
    EXPECT_EQ(source->groupThumbnail(), PCGroupContent::defaultImage());
    source->setGroupName(QStringLiteral("Abba"));
    source->setGroupUUID(QStringLiteral("u1"));
    source->setGroupThumbnails({QImage(4, 4, QImage::Format_RGB32)});
    source->setGroupContensCount(7);
    const PCGroupContentPtr copy = PCGroupContent::initByOtherPCGroupContent(source);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(*source));
    EXPECT_EQ(copy->groupContensCount(), 7);
    copy->setGroupName(QStringLiteral("Other"));
    copy->setGroupThumbnails({});
    EXPECT_EQ(source->groupName(), QStringLiteral("Abba"));
    EXPECT_EQ(source->groupThumbnails().size(), 1);
    EXPECT_FALSE(PCGroupContent::initByOtherPCGroupContent(nullptr));
}

TEST_F(classicGroupContent, musicCoversArePaddedToThree)
{
    QList<PCMediaFilePtr> uncovered;
    QList<PCMediaFilePtr> covered;
    for (int i = 0; i < 4; ++i) {
        auto song = std::make_shared<PCMediaFile>();
        song->setMediaID(QStringLiteral("song-%1").arg(i));
        song->setMediaThumbnail(0);
        uncovered.append(song);
        auto withCover = std::make_shared<PCMediaFile>();
        withCover->setMediaID(QStringLiteral("cover-%1").arg(i));
        withCover->setMediaThumbnail(1);
        covered.append(withCover);
    }
    EXPECT_EQ(PCGroupContent::loadMusicGroupThumbnail_2(uncovered, 3).size(), 3);
    EXPECT_EQ(PCGroupContent::loadMusicGroupThumbnail_2(covered, 4).size(), 4);
    EXPECT_EQ(PCGroupContent::loadMusicGroupThumbnail_2({}, 1).size(), 3);
}

TEST_F(classicGroupContent, aKeyThatIsNoFieldFindsNothing)
{
    addSong({QStringLiteral("s1"), QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("Pop"), 0, 0, 1, true});
    addPhoto(QStringLiteral("p1"), QStringLiteral("one.jpg"));
    save();
    // A text that would change the query if it were written into it.
    const QString injected = QStringLiteral("mediaAlbum == mediaAlbum) OR (1");
    EXPECT_EQ(PCGroupContent::loadMusicGroupThumbnail(injected, QStringLiteral("x"), 3),
              QList<QImage>(3, PCGroupContent::defaultImage()));
    const QList<QImage> album =
        PCGroupContent::loadMusicGroupThumbnail(QStringLiteral("mediaAlbum"), QStringLiteral("Abba"), 3);
    EXPECT_EQ(album.size(), 3);
    const QList<QImage> photos = PCGroupContent::loadPhotoGroupThumbnail(injected, QStringLiteral("x"));
    EXPECT_EQ(photos.size(), 3);
}

TEST_F(classicGroupContent, withoutAUsablePhoneEveryStatusIsNoPhone)
{
    addSong({QStringLiteral("s1"), QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("Pop")});
    save();
    for (const qint64 type : {qint64(PCGroupContent::TypeGalleryAlbum), qint64(PCGroupContent::TypeGalleryEvent),
                              qint64(PCGroupContent::TypePlaylist), qint64(PCGroupContent::TypeMusicAlbum),
                              qint64(PCGroupContent::TypeArtist)}) {
        PCGroupContent group;
        group.setGroupType(type);
        group.setGroupName(QStringLiteral("Abba"));
        group.setGroupMapStatus(1);
        group.refreshGroupMapStatusWithType(type);
        EXPECT_EQ(group.groupMapStatus(), PCGroupContent::MapNoPhone) << type;
        group.setGroupMapStatus(1);
        group.refreshGroupMapStatus();
        EXPECT_EQ(group.groupMapStatus(), type == PCGroupContent::TypeMusicAlbum ? PCGroupContent::MapNoPhone : 1);
    }
}

TEST_F(classicGroupContent, aWorkersChangeReachesTheTileOnTheMainThread)
{
    auto group = std::make_shared<PCGroupContent>();
    QThread* seenOn = nullptr;
    int statusSignals = 0;
    QObject::connect(group->notifier(), &PCGroupContentNotifier::groupMapStatusChanged, group->notifier(), [&] {
        seenOn = QThread::currentThread();
        ++statusSignals;
    });
    QSignalSpy pictures(group->notifier(), &PCGroupContentNotifier::groupThumbnailsChanged);
    std::thread worker([&] {
        group->setGroupMapStatus(1);
        group->setGroupThumbnails({QImage(2, 2, QImage::Format_RGB32)});
    });
    worker.join();
    EXPECT_EQ(statusSignals, 0) << "nothing is called on the worker";
    ASSERT_TRUE(pictures.wait(10'000) || pictures.count() == 1);
    EXPECT_EQ(statusSignals, 1);
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}
