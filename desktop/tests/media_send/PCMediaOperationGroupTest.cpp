// Group sends and removals on the state pool's library: every music group
// type, album entries and events of the gallery pages, the older window
// tree's groups with their own types, the library-task pause of album
// sends, and playlists handed on beside the request's other groups.
#include "MediaSendTestSupport.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "TemporaryEventStore.h"
#include "PCGroupContent.h"
#include "QVAlbumContent.h"
#include "QVMusicGroupContent.h"

using namespace mediasendtest;

namespace {

// The event store of these tests: the events it was given, by identifier.
class GivenEvents : public OBLEventManager
{
public:
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
    QHash<QString, std::shared_ptr<OBLEvent>> events;
};

std::shared_ptr<QVMusicGroupContent> musicGroup(const QString& uuid, const QString& root = {},
                                                const QString& playlist = {})
{
    auto group = std::make_shared<QVMusicGroupContent>();
    group->setUuid(uuid);
    group->setRootUUID(root);
    group->setMusicPlaylist(playlist);
    return group;
}

std::shared_ptr<PCGroupContent> olderGroup(int type, const QString& uuid, const QString& name,
                                           const QString& artist = {}, const QString& genre = {})
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(type);
    group->setGroupUUID(uuid);
    group->setGroupName(name);
    group->setGroupArtist(artist);
    group->setGroupGenre(genre);
    return group;
}

std::shared_ptr<QVAlbumContent> albumEntry(const QStringList& albumIDs)
{
    auto entry = std::make_shared<QVAlbumContent>();
    entry->setUuids(albumIDs);
    return entry;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class desktopMediaGroups : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        // Albums and genres: a in Al1/Pop, b in Al2/Rock, c in Al1/Rock.
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const struct
        {
            const char* id;
            const char* album;
            const char* genre;
        } tags[] = {{"song-a", "Al1", "Pop"}, {"song-b", "Al2", "Rock"}, {"song-c", "Al1", "Rock"}};
        for (const auto& t : tags)
            store->updateMediaFileWithMediaID(QString::fromLatin1(t.id),
                                              {{QStringLiteral("mediaAlbum"), QString::fromLatin1(t.album)},
                                               {QStringLiteral("mediaGenre"), QString::fromLatin1(t.genre)}});
        store->save(nullptr, nullptr);
        // Photo albums: A1 holds photo-1, A2 photo-2, A3 nothing.
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (const char* album : {"A1", "A2", "A3"})
            ASSERT_TRUE(media->createPhotoAlbum(QString::fromLatin1(album), QString::fromLatin1(album), 0,
                                                photoFolder + u'/' + QString::fromLatin1(album)));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("p1"), QStringLiteral("A1"));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-2"), QStringLiteral("p2"), QStringLiteral("A2"));
        media->insertPhotoAlbumIDs(QStringLiteral("gone"), QStringLiteral("gone"), QStringLiteral("A2"));
    }
};

TEST_F(desktopMediaGroups, musicGroupsOfEveryType)
{
    const struct
    {
        int type;
        std::shared_ptr<QVMusicGroupContent> group;
        QStringList sent;
    } cases[] = {
        {0, musicGroup("Artist1"), {"song-b"}}, // song-a is on the phone
        {1, musicGroup("Al1"), {"song-c"}},
        {3, musicGroup("Rock"), {"song-b", "song-c"}},
        {4, musicGroup("Al1", "Artist2"), {"song-c"}},
        {5, musicGroup("Al1", "Pop"), {}},
        {9, musicGroup("Al1"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        DCLogCapture log;
        operation->sendMediaGroupToDevice(PCMediaOperation::MusicGroups{c.group}, QString(), {}, c.type);
        const QList<HandOver> handed = takeHandOvers();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSendMedia);
        EXPECT_EQ(sorted(handed[0].ids(PCDeviceTaskKey::media)), c.sent);
        EXPECT_FALSE(handed[0].task.contains(PCDeviceTaskKey::allMediaArray));
        EXPECT_EQ(log.count(QStringLiteral("OBL:sendMediaGroupToDevice: type[0] is not support yet")), c.type == 9 ? 1 : 0);

        operation->removeMediaGroupFromDevice(PCMediaOperation::MusicGroups{c.group}, QString(), {}, c.type);
        const QList<HandOver> removed = takeHandOvers();
        ASSERT_EQ(removed.size(), 1);
        EXPECT_EQ(removed[0].type, PCDeviceTaskTypeRemoveMedia);
        // Only song-a is recorded on the phone.
        const bool holdsA = c.type == 0 || c.type == 1 || c.type == 5;
        EXPECT_EQ(removed[0].ids(PCDeviceTaskKey::media), holdsA ? QStringList{"song-a"} : QStringList());
    }

    // Playlists: their names go on, no song records, sizes from the phone's
    // live playlist rows (none here: 0 bytes).
    operation->sendMediaGroupToDevice(
        PCMediaOperation::MusicGroups{musicGroup({}, {}, "Road"), musicGroup({}, {}, "Hits")}, QString(), {}, 2);
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSyncPlaylist);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::playlists).toStringList(), (QStringList{"Road", "Hits"}));

    // A nil list does nothing.
    operation->sendMediaGroupToDevice(std::optional<PCMediaOperation::MusicGroups>(), QString(), {}, 0);
    EXPECT_TRUE(takeHandOvers().isEmpty());
}

TEST_F(desktopMediaGroups, albumEntriesPauseOnceCountEachItemOnceAndAlwaysResume)
{
    const auto task = std::make_shared<CountingLibraryTask>();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->addOperation(task);
    task->gate.waitEntered();

    DCLogCapture log;
    operation->sendGalleryGroupToDevice(
        PCMediaOperation::GalleryGroups{albumEntry({"A1"}), albumEntry({"A2", "A3"}), albumEntry({"A3"})}, QString(),
        {}, 6);
    EXPECT_EQ(task->pauses.load(), 1);
    EXPECT_EQ(task->resumes.load(), 1);
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{"photo-2"});
    EXPECT_EQ(log.count(QStringLiteral("OBL:sendMediaGroupToDevice:FreeSize:%1 TotalSize:500, items:1").arg(1u << 29)),
              1);

    // Members only: still one pause and one resume; refused for want of room.
    setFreeSize(10);
    operation->sendGalleryGroupToDevice(PCMediaOperation::GalleryGroups{albumEntry({"A3"}), albumEntry({"A2"})},
                                        QString(), {}, 6);
    EXPECT_EQ(task->pauses.load(), 2);
    EXPECT_EQ(task->resumes.load(), 2);
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box("Unabletosendtophone", "DEVICE_NO_SPACE")});

    // Another type collects nothing: an empty send list goes on.
    setFreeSize(1u << 29);
    operation->sendGalleryGroupToDevice(PCMediaOperation::GalleryGroups{albumEntry({"A2"})}, QString(), {}, 5);
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed[0].records(PCDeviceTaskKey::media).isEmpty());

    // Removal: no pause, no box, no notification.
    NotificationLog posted;
    posted.take();
    setFreeSize(0);
    freshPresenter();
    operation->removeGalleryGroupFromDevice(PCMediaOperation::GalleryGroups{albumEntry({"A1", "A2"})}, QString(), {},
                                            6);
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{"photo-1"});
    EXPECT_EQ(task->pauses.load(), 2);
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_TRUE(posted.take().isEmpty());

    task->gate.open();
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->waitUntilAllOperationsAreFinished();
}

TEST_F(desktopMediaGroups, eventsGoOnWithTheirItems)
{
    TemporaryEventStore stored;
    const auto event = stored.addEvent(QStringLiteral("E1"), {photo1, photo2});
    ASSERT_TRUE(event);
    operation->sendGalleryGroupToDevice(PCMediaOperation::GalleryGroups{event}, QString(), {}, 7);
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::operationType).toInt(), 0);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::events).value<PCMediaOperation::EventList>(),
              PCMediaOperation::EventList{event});
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{"photo-2"});

    operation->removeGalleryGroupFromDevice(PCMediaOperation::GalleryGroups{event}, QString(), {}, 7);
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeRemoveMedia);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{"photo-1"});
}

TEST_F(desktopMediaGroups, olderGroupsByTheirOwnTypes)
{
    auto events = std::make_shared<GivenEvents>();
    TemporaryEventStore stored;
    events->events.insert(QStringLiteral("E1"), stored.addEvent(QStringLiteral("E1"), {photo2}));
    OBLSingleton<OBLEventManager>::replace(events);
    const struct
    {
        std::shared_ptr<PCGroupContent> group;
        QStringList sent;
        bool withEvents;
    } cases[] = {
        {olderGroup(5, "A2", "A2"), {"photo-2"}, false},
        {olderGroup(6, "E1", "E1"), {"photo-2"}, true},
        {olderGroup(6, "NO-SUCH-EVENT", "x"), {}, false},
        {olderGroup(16, {}, "Al1"), {"song-c"}, false},
        {olderGroup(17, {}, "Rock"), {"song-b", "song-c"}, false},
        {olderGroup(19, {}, {}, "Artist1"), {"song-b"}, false},
        {olderGroup(20, {}, "Al1", {}, "Rock"), {"song-c"}, false},
        {olderGroup(21, {}, "Al1", "Artist1"), {}, false},
        {olderGroup(3, {}, "Al1"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group->groupType());
        operation->sendMediaGroupToDevice(PCMediaOperation::OlderGroups{c.group}, QString(), {});
        const QList<HandOver> handed = takeHandOvers();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(sorted(handed[0].ids(PCDeviceTaskKey::media)), c.sent);
        EXPECT_EQ(handed[0].task.contains(PCDeviceTaskKey::events), c.withEvents);
    }
}

TEST_F(desktopMediaGroups, aPlaylistAmongOlderGroupsGoesOnBesideTheOthers)
{
    const PCMediaOperation::OlderGroups groups{olderGroup(14, {}, "Road"), olderGroup(16, {}, "Al2")};
    operation->sendMediaGroupToDevice(groups, QString(), {});
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSyncPlaylist);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::playlists).toStringList(), QStringList{"Road"});
    EXPECT_EQ(handed[1].type, PCDeviceTaskTypeSendMedia);
    EXPECT_EQ(handed[1].ids(PCDeviceTaskKey::media), QStringList{"song-b"});

    // One free-space rule over the sum: song-b's 200 bytes do not fit.
    setFreeSize(199);
    operation->sendMediaGroupToDevice(groups, QString(), {});
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box("Unabletosendtophone", "DEVICE_NO_SPACE")});

    // Removal: both as well.
    operation->removeMediaGroupFromDevice(PCMediaOperation::OlderGroups{olderGroup(14, {}, "Road"),
                                                                        olderGroup(16, {}, "Al1")},
                                          QString(), {});
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeRemovePlaylist);
    EXPECT_EQ(handed[1].type, PCDeviceTaskTypeRemoveMedia);
    EXPECT_EQ(handed[1].ids(PCDeviceTaskKey::media), QStringList{"song-a"});
}

// The selection dictionaries' senders: no on-phone judgement, every item
// found is sent and counted.

namespace {

QVariantMap mediaEntry(const QString& mediaID)
{
    return {{QStringLiteral("PC_Media_ID"), mediaID}};
}

QVariantMap groupEntry(int type, const QString& id, const QString& name, const QString& extend = {})
{
    return {{QStringLiteral("PC_Group_Type"), type},
            {QStringLiteral("PC_Group_ID"), id},
            {QStringLiteral("PC_Group_Name"), name},
            {QStringLiteral("PC_Group_Extend"), extend}};
}

QStringList updateIDs(const HandOver& handOver)
{
    QStringList ids;
    for (const PCMapItem& item : handOver.task.value(PCDeviceTaskKey::userData).value<QList<PCMapItem>>())
        ids.append(std::get<0>(item)->mediaID().value_or(QString()));
    return ids;
}

} // namespace

TEST_F(desktopMediaGroups, selectedSongsAndGalleryItemsAreAllSent)
{
    DCLogCapture log;
    operation->sendMusicToDevice({mediaEntry("song-a"), mediaEntry("nobody"), mediaEntry("song-b")}, QString());
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    // song-a is on the phone and goes again, counted.
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), (QStringList{"song-a", "song-b"}));
    EXPECT_EQ(updateIDs(handed[0]), (QStringList{"song-a", "song-b"}));
    EXPECT_EQ(log.count(QStringLiteral("OBL:SendToPhone:FreeSize:%1 TotalSize:300, items:2").arg(1u << 29)), 1);

    // A burst holding a Quova entry: both levels expand.
    const QVariantMap quova{{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Quova_Files")},
                            {QStringLiteral("PC_Media_Quova_Files"), QVariantList{mediaEntry("photo-2")}}};
    const QVariantMap burst{{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files")},
                            {QStringLiteral("PC_Media_Burst_Files"), QVariantList{mediaEntry("photo-1"), quova}}};
    operation->sendGalleryToDevice({burst}, QString());
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), (QStringList{"photo-1", "photo-2"}));
    EXPECT_EQ(log.count(QStringLiteral("OBL:SendToPhone:FreeSize:%1 TotalSize:900 items:2").arg(1u << 29)), 1);

    setFreeSize(899);
    operation->sendGalleryToDevice({burst}, QString());
    EXPECT_TRUE(takeHandOvers().isEmpty());
    EXPECT_EQ(boxes(), QStringList{box("Unabletosendtophone", "DEVICE_NO_SPACE")});
}

TEST_F(desktopMediaGroups, selectedGroupsAndTheirPhone)
{
    const struct
    {
        const char* what;
        QVariantList selection;
        QStringList sent;
    } cases[] = {
        {"album", {groupEntry(16, {}, "Al1")}, {"song-a", "song-c"}},
        {"genre", {groupEntry(17, {}, "Rock")}, {"song-b", "song-c"}},
        {"artist", {groupEntry(19, {}, "Artist1")}, {"song-a", "song-b"}},
        {"album within a genre", {groupEntry(20, {}, "Al1", "Rock")}, {"song-c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        operation->sendMusicGroupToDevice(c.selection, QString());
        const QList<HandOver> handed = takeHandOvers();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(sorted(handed[0].ids(PCDeviceTaskKey::media)), c.sent);
    }

    // One playlist alone goes on without a size check, its members as the
    // user data.
    setFreeSize(0);
    operation->sendMusicGroupToDevice({groupEntry(14, playlistID, "Mum's")}, QString());
    QList<HandOver> handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSyncPlaylist);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::playlists).toStringList(), QStringList{"Mum's"});
    EXPECT_EQ(sorted(updateIDs(handed[0])), (QStringList{"song-a", "song-b"}));

    // A playlist beside an album: both go on.
    setFreeSize(1u << 29);
    operation->sendMusicGroupToDevice({groupEntry(14, playlistID, "Mum's"), groupEntry(16, {}, "Al2")}, QString());
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].type, PCDeviceTaskTypeSendMedia);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), QStringList{"song-b"});
    EXPECT_EQ(handed[1].type, PCDeviceTaskTypeSyncPlaylist);

    // Photo albums: other group types are skipped.
    operation->sendGalleryAlbumGroupToDevice({groupEntry(5, "A1", "A1"), groupEntry(16, "A2", "A2"),
                                              groupEntry(5, "A2", "A2")},
                                             QString());
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), (QStringList{"photo-1", "photo-2"}));

    // A time group without event IDs: empty lists, handed on with events.
    operation->sendGalleryTimeGroupToDevice({}, QString());
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].task.value(PCDeviceTaskKey::operationType).toInt(), 0);
    EXPECT_TRUE(handed[0].records(PCDeviceTaskKey::media).isEmpty());

    // The page's phone: another listed phone is used, an unknown one is not.
    auto other = std::make_shared<PCSyncDevice>(device);
    other->setDeviceUUID(QStringLiteral("POOL-PHONE-2"));
    other->setDeviceState(3);
    other->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone, other});
    operation->sendMusicToDevice({mediaEntry("song-b")}, QStringLiteral("POOL-PHONE-2"));
    operation->sendGalleryAlbumGroupToDevice({groupEntry(5, "A1", "A1")}, QStringLiteral("POOL-PHONE-2"));
    handed = takeHandOvers();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].device(), other);
    EXPECT_EQ(handed[1].device(), other);
    operation->sendMusicToDevice({mediaEntry("song-b")}, QStringLiteral("NO-SUCH-PHONE"));
    operation->sendMusicGroupToDevice({groupEntry(16, {}, "Al1")}, QStringLiteral("NO-SUCH-PHONE"));
    EXPECT_TRUE(takeHandOvers().isEmpty());
}
