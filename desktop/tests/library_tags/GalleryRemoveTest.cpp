// Gallery removal through the media operations over real files, a real
// store and media database and the freedesktop Trash in the test's home:
// burst groups, keep or delete, album folders left empty, a file the Trash
// refuses, best shot, cover marks and album rows.
#include "LibraryTagsTestSupport.h"

#include "EventStoreRefusal.h"
#include "HubrixConstants.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "TemporaryEventStore.h"
#include "OBLLocalization.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCPhotoAlbumIDs.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"

#include <QDirIterator>
#include <QImage>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace librarytags;

namespace {

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// The events of the page: the stored event of the identifier.
class StoredEventManager : public OBLEventManager
{
public:
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override
    {
        return OBLEventDBManager::sharedOBLEventDBManager()->queryEventByUUID(uuid);
    }
};

QStringList eventIDs(const OBLEvent& event)
{
    QStringList ids;
    event.enumerateItemsWithOrder(2, [&ids](const PCMediaFilePtr& record, bool&) {
        ids.append(record->mediaID().value_or(QString()));
    });
    return ids;
}

QVariantMap item(const QString& id, const QString& path = {})
{
    return {{QStringLiteral("PC_Media_ID"), id}, {QStringLiteral("PC_Media_Path"), path}};
}

QVariantMap burst(const QVariantList& shots)
{
    return {{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files")},
            {QStringLiteral("PC_Media_Burst_Files"), shots}};
}

QVariantMap albumGroup(const QString& albumID)
{
    return {{QStringLiteral("PC_Group_ID"), albumID}, {QStringLiteral("PC_Group_Type"), 0}};
}

QStringList changeIDs(const QList<PCUpdateMediaPtr>& changes)
{
    QStringList ids;
    for (const auto& change : changes) {
        EXPECT_EQ(change->mediaType(), 3);
        ids.append(change->mediaID());
    }
    ids.sort();
    return ids;
}

// Keeps a file where it is while it lives: its folder read-only, or for a
// user whom permissions do not stop, the file marked immutable.
class UnmovableFile
{
public:
    explicit UnmovableFile(const QString& path) : m_path(path), m_folder(QFileInfo(path).path())
    {
        if (::geteuid() != 0) {
            m_held = QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        m_held = setImmutable(true);
    }
    ~UnmovableFile()
    {
        if (!m_held)
            return;
        if (::geteuid() != 0)
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            setImmutable(false);
    }
    UnmovableFile(const UnmovableFile&) = delete;
    UnmovableFile& operator=(const UnmovableFile&) = delete;
    bool held() const { return m_held; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    const QString m_path;
    const QString m_folder;
    bool m_held = false;
};

std::shared_ptr<PCMediaResult> resultOf(const OBLNotification& notification)
{
    const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&notification.object());
    return result ? *result : nullptr;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class libraryTagsGallery : public LibraryTagsTest
{
protected:
    void SetUp() override
    {
        LibraryTagsTest::SetUp();
        operation = PCMediaOperation::sharedPCMediaOperation();
        albumRoot = HubrixConstants::galleryAlbumPath();
        QDir().mkpath(albumRoot);
        trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    }

    // A photo file with its record, and its membership of the album.
    QString photo(const QString& id, const QString& path, const QString& albumID = {})
    {
        writeFile(path, id.toUtf8());
        addRecord({id, path, kPhotoClass, QFileInfo(path).completeBaseName(), {}, {}, {}, 0});
        if (!albumID.isEmpty())
            PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(id, id, albumID);
        return path;
    }
    QString album(const QString& albumID, const QString& folder)
    {
        QDir().mkpath(folder);
        PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(QFileInfo(folder).fileName(), albumID, 0, folder);
        return folder;
    }
    bool inTrash(const QString& name) const
    {
        return QFileInfo(trash + QStringLiteral("/files/") + name).isFile() &&
               QFileInfo(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")).isFile();
    }
    static QStringList albumMembers(const QString& albumID)
    {
        QStringList ids;
        for (const PCPhotoAlbumIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(albumID))
            ids.append(row.photoID());
        return ids;
    }

    std::shared_ptr<PCMediaOperation> operation;
    QString albumRoot;
    QString trash;
};

TEST_F(libraryTagsGallery, theQuestionsAnswerDecidesBetweenTrashKeepAndNothing)
{
    struct AnswerCase
    {
        int answer;
        bool removed;
        bool kept;
    };
    const AnswerCase cases[] = {{1, true, false}, {16, true, true}, {0, false, false}};
    int round = 0;
    for (const AnswerCase& answer : cases) {
        SCOPED_TRACE(answer.answer);
        const QString tag = QString::number(round++);
        const QString albumID = QStringLiteral("album") + tag;
        const QString folder = album(albumID, albumRoot + QStringLiteral("/Trip") + tag);
        // A burst of two shots, one nested in a burst of its own, and a
        // highlight video's member.
        const QString a = photo(QStringLiteral("a") + tag, folder + QStringLiteral("/a") + tag + QStringLiteral(".jpg"), albumID);
        const QString b = photo(QStringLiteral("b") + tag, folder + QStringLiteral("/b") + tag + QStringLiteral(".jpg"), albumID);
        const QString c = photo(QStringLiteral("c") + tag, folder + QStringLiteral("/c") + tag + QStringLiteral(".jpg"), albumID);
        const QString q = photo(QStringLiteral("q") + tag, folder + QStringLiteral("/q") + tag + QStringLiteral(".jpg"));
        const QStringList ids{QStringLiteral("a") + tag, QStringLiteral("b") + tag, QStringLiteral("c") + tag,
                              QStringLiteral("q") + tag};
        QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(QImage(8, 8, QImage::Format_RGB32), ids[0], 1);
        const QVariantList items{
            burst({item(ids[0], a), burst({item(ids[1], b)})}),
            QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Quova_Files")},
                        {QStringLiteral("PC_Media_Quova_Files"), QVariantList{item(ids[3], q)}}},
            item(ids[2], c)};
        presenter->answer(localized("DELETE_FILES_WARN"), answer.answer);
        NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"), QStringLiteral("PC_NOTIFICATION_REMOVEALBUM")});

        EXPECT_EQ(operation->removeGallery(items), answer.removed);

        const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(ids[0], 1);
        if (!answer.removed) {
            EXPECT_TRUE(log.seen().empty());
            for (const QString& id : ids)
                EXPECT_FALSE(PCCoreDataMgr::isMediaFileSoftDeleted(recordOf(id)));
            EXPECT_EQ(albumMembers(albumID).size(), 3);
            continue;
        }
        for (const QString& id : ids) {
            const QString name = id + QStringLiteral(".jpg");
            if (answer.kept) {
                EXPECT_EQ(contentOf(folder + u'/' + name), id.toUtf8());
                EXPECT_FALSE(inTrash(name));
                ASSERT_TRUE(recordOf(id));
                EXPECT_TRUE(PCCoreDataMgr::isMediaFileSoftDeleted(recordOf(id)));
            } else {
                EXPECT_FALSE(QFile::exists(folder + u'/' + name));
                EXPECT_TRUE(inTrash(name)) << qPrintable(name);
                EXPECT_FALSE(recordOf(id));
            }
        }
        EXPECT_EQ(QFile::exists(thumbnail), answer.kept);
        EXPECT_TRUE(albumMembers(albumID).isEmpty());
        // The album left without photos is gone, and so said.
        EXPECT_FALSE(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(albumID));
        ASSERT_EQ(log.names(), (QStringList{QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"),
                                            QStringLiteral("PC_NOTIFICATION_REMOVEALBUM")}));
        const auto result = resultOf(log.seen().front());
        ASSERT_TRUE(result);
        QStringList sortedIDs = ids;
        sortedIDs.sort();
        EXPECT_EQ(changeIDs(result->removedArray()), sortedIDs);
        EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
    }
}

TEST_F(libraryTagsGallery, albumFoldersLeftWithDSStoreOnlyGoWhenTheirFilesWent)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const QString tag = keep ? QStringLiteral("Kept") : QStringLiteral("Gone");
        const QString first = album(QStringLiteral("first") + tag, albumRoot + QStringLiteral("/One") + tag);
        const QString second = album(QStringLiteral("second") + tag, albumRoot + QStringLiteral("/Two") + tag);
        photo(QStringLiteral("p") + tag, first + QStringLiteral("/p.jpg"), QStringLiteral("first") + tag);
        photo(QStringLiteral("r") + tag, second + QStringLiteral("/r.jpg"), QStringLiteral("second") + tag);
        writeFile(first + QStringLiteral("/.DS_Store"));
        // One group standing for both albums.
        operation->removingGalleryGroup(
            {QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("first") + tag},
                         {QStringLiteral("PC_Group_Type"), 0},
                         {QStringLiteral("contentType"), 1},
                         {QStringLiteral("allUUIDS"), QStringList{QStringLiteral("first") + tag, QStringLiteral("second") + tag}}}},
            keep);
        EXPECT_EQ(QFileInfo(first).isDir(), keep);
        EXPECT_EQ(QFileInfo(second).isDir(), keep);
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        EXPECT_FALSE(media->fetchPhotoAlbumWithAlbumID(QStringLiteral("first") + tag));
        EXPECT_FALSE(media->fetchPhotoAlbumWithAlbumID(QStringLiteral("second") + tag));
        EXPECT_EQ(recordOf(QStringLiteral("p") + tag) != nullptr, keep);
        EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
    }

    // Only a folder directly inside the album folder holding nothing but
    // ".DS_Store" files goes.
    struct FolderCase
    {
        QString folder;
        QStringList files;
        bool deleted;
    };
    const QString elsewhere = homePath() + QStringLiteral("/Elsewhere");
    const FolderCase cases[] = {
        {albumRoot + QStringLiteral("/Empty"), {}, true},
        {albumRoot + QStringLiteral("/Store"), {QStringLiteral(".DS_Store")}, true},
        {albumRoot + QStringLiteral("/Deep"), {QStringLiteral("x/.DS_Store")}, false},
        {albumRoot + QStringLiteral("/Photo"), {QStringLiteral(".DS_Store"), QStringLiteral("p.jpg")}, false},
        {elsewhere, {QStringLiteral(".DS_Store")}, false},
        {albumRoot + QStringLiteral("/Inner/Store"), {QStringLiteral(".DS_Store")}, false},
    };
    for (const FolderCase& entry : cases) {
        QDir().mkpath(entry.folder);
        for (const QString& file : entry.files)
            writeFile(entry.folder + u'/' + file);
        PCMediaOperation::removeEmptyFolder(entry.folder);
        EXPECT_EQ(!QFileInfo(entry.folder).exists(), entry.deleted) << qPrintable(entry.folder);
    }
}

TEST_F(libraryTagsGallery, aFileTheTrashRefusesKeepsItsRecordAndMemberships)
{
    const QString folder = album(QStringLiteral("held"), albumRoot + QStringLiteral("/Held"));
    const QString path = photo(QStringLiteral("h"), folder + QStringLiteral("/h.jpg"), QStringLiteral("held"));
    const UnmovableFile unmovable(path);
    if (!unmovable.held())
        GTEST_SKIP() << "no way here to keep a file from moving";
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")});
    operation->removingGallery({item(QStringLiteral("h"), path)}, false);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(recordOf(QStringLiteral("h")));
    EXPECT_FALSE(PCCoreDataMgr::isMediaFileSoftDeleted(recordOf(QStringLiteral("h"))));
    EXPECT_EQ(albumMembers(QStringLiteral("held")), QStringList{QStringLiteral("h")});
    EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(QStringLiteral("held")));
    ASSERT_EQ(log.seen().size(), 1u);
    EXPECT_TRUE(resultOf(log.seen().front())->removedArray().isEmpty());
}

TEST_F(libraryTagsGallery, eventsLoseTheirItemsWithOrWithoutTheFiles)
{
    const QString folder = album(QStringLiteral("ev"), albumRoot + QStringLiteral("/Ev"));
    photo(QStringLiteral("e1"), folder + QStringLiteral("/e1.jpg"), QStringLiteral("ev"));
    photo(QStringLiteral("e2"), homePath() + QStringLiteral("/Pictures/e2.jpg"));
    const QString third = photo(QStringLiteral("e3"), homePath() + QStringLiteral("/Pictures/e3.jpg"));
    TemporaryEventStore stored;
    const auto event = stored.addEvent(QStringLiteral("event-1"), {recordOf(QStringLiteral("e1")), recordOf(QStringLiteral("e2")),
                                                                  recordOf(QStringLiteral("e3"))});
    ASSERT_TRUE(event);
    // Another event loses its only file to the removal below and goes.
    ASSERT_TRUE(stored.addEvent(QStringLiteral("event-2"), {recordOf(QStringLiteral("e1"))}));
    OBLSingleton<OBLEventManager>::replace(std::make_shared<StoredEventManager>());

    // Keep from the event's page: only e3 leaves, its file stays.
    presenter->answer(localized("DELETE_FILE_WARN"), 16);
    EXPECT_TRUE(operation->removeEvent({item(QStringLiteral("e3"), third)}, {QStringLiteral("e3")},
                                       QStringLiteral("event-1")));
    EXPECT_TRUE(QFile::exists(third));
    EXPECT_TRUE(PCCoreDataMgr::isMediaFileSoftDeleted(recordOf(QStringLiteral("e3"))));
    EXPECT_EQ(eventIDs(*event), (QStringList{QStringLiteral("e1"), QStringLiteral("e2")}));

    // The whole event with its files.
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")});
    operation->removingGalleryGroup({QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("event-1")},
                                                 {QStringLiteral("PC_Group_Type"), 1}}},
                                    false);
    EXPECT_TRUE(inTrash(QStringLiteral("e1.jpg")));
    EXPECT_TRUE(inTrash(QStringLiteral("e2.jpg")));
    EXPECT_FALSE(recordOf(QStringLiteral("e1")));
    EXPECT_FALSE(recordOf(QStringLiteral("e2")));
    EXPECT_TRUE(eventIDs(*event).isEmpty());
    EXPECT_FALSE(stored.store()->queryEventByUUID(QStringLiteral("event-1")));
    EXPECT_FALSE(stored.store()->queryEventByUUID(QStringLiteral("event-2")));
    EXPECT_TRUE(albumMembers(QStringLiteral("ev")).isEmpty());
    EXPECT_FALSE(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(QStringLiteral("ev")));
    ASSERT_EQ(log.seen().size(), 1u);
    EXPECT_EQ(changeIDs(resultOf(log.seen().front())->removedArray()),
              (QStringList{QStringLiteral("e1"), QStringLiteral("e2")}));
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
}

TEST_F(libraryTagsGallery, anEventsFilesStayInTheLibraryWhenTheEventStoreRefusesToLetThemGo)
{
    struct Case
    {
        const char* name;
        int answer; // the question's answer; 0: the Finder's removal, which asks nothing
    };
    const Case cases[] = {{"removed from the event's page, files kept", 16},
                          {"removed from the event's page, files to the Trash", 1},
                          {"removed by the Finder", 0}};
    TemporaryEventStore stored;
    OBLSingleton<OBLEventManager>::replace(std::make_shared<StoredEventManager>());
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::number(round++);
        const QString id = QStringLiteral("r") + tag;
        const QString eventID = QStringLiteral("event-r") + tag;
        const QString path = photo(id, homePath() + QStringLiteral("/Pictures/") + id + QStringLiteral(".jpg"));
        photo(id + QStringLiteral("-other"), homePath() + QStringLiteral("/Pictures/") + id + QStringLiteral("-other.jpg"));
        const auto event = stored.addEvent(eventID, {recordOf(id), recordOf(id + QStringLiteral("-other"))});
        ASSERT_TRUE(event);
        const QByteArray bytes = contentOf(path);

        bool answered = false;
        {
            const EventStoreRefusal refusal(stored.path(), QStringLiteral("tEventAndItem"));
            ASSERT_TRUE(refusal.held());
            if (c.answer != 0) {
                presenter->answer(localized("DELETE_FILE_WARN"), c.answer);
                answered = operation->removeEvent({item(id, path)}, {id}, eventID);
            } else {
                answered = operation->removeEvent_inFinderOperation({item(id, path)}, {id}, eventID);
            }
        }
        EXPECT_FALSE(answered);
        // Both remain: the file with its record in the library, and in the event.
        EXPECT_EQ(contentOf(path), bytes);
        const PCMediaFilePtr record = recordOf(id);
        ASSERT_TRUE(record);
        EXPECT_FALSE(PCCoreDataMgr::isMediaFileSoftDeleted(record));
        EXPECT_EQ(eventIDs(*stored.store()->queryEventByUUID(eventID)), (QStringList{id, id + QStringLiteral("-other")}));
    }
}

TEST_F(libraryTagsGallery, bestShotKeepsOneUnmarkedAndTrashesTheOthers)
{
    const QString folder = homePath() + QStringLiteral("/Pictures/Burst");
    QVariantList shots;
    for (const char* name : {"s1", "s2_COVER", "s3"}) {
        const QString id = QString::fromLatin1(name).left(2);
        shots.append(item(id, photo(id, folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".jpg"))));
    }
    QVariantList outOfRange = shots;
    EXPECT_FALSE(operation->bestShot(outOfRange, 3));
    EXPECT_EQ(outOfRange.size(), 3);

    NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")});
    EXPECT_TRUE(operation->bestShot(shots, 1));
    EXPECT_TRUE(inTrash(QStringLiteral("s1.jpg")));
    EXPECT_TRUE(inTrash(QStringLiteral("s3.jpg")));
    EXPECT_FALSE(recordOf(QStringLiteral("s1")));
    EXPECT_FALSE(recordOf(QStringLiteral("s3")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("s2.jpg")});
    const auto kept = recordOf(QStringLiteral("s2"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->mediaPath().value_or(QString()), folder + QStringLiteral("/s2.jpg"));
    EXPECT_EQ(kept->mediaName().value_or(QString()), QStringLiteral("s2"));
    ASSERT_EQ(log.seen().size(), 1u);
    const auto result = resultOf(log.seen().front());
    EXPECT_EQ(changeIDs(result->removedArray()), (QStringList{QStringLiteral("s1"), QStringLiteral("s3")}));
    EXPECT_EQ(changeIDs(result->updatedArray()), QStringList{QStringLiteral("s2")});
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));

    // A kept shot whose file is gone changes nothing, yet answers YES.
    QVariantList missing{item(QStringLiteral("s2"), folder + QStringLiteral("/none.jpg")), item(QStringLiteral("x"), {})};
    EXPECT_TRUE(operation->bestShot(missing, 0));
    EXPECT_TRUE(recordOf(QStringLiteral("s2")));
}

TEST_F(libraryTagsGallery, coverChangesRenameOnlyWhatTheyMark)
{
    const QString folder = homePath() + QStringLiteral("/Pictures/Burst_COVER");
    const QString first = photo(QStringLiteral("f"), folder + QStringLiteral("/f.jpg"));
    const QString second = photo(QStringLiteral("g"), folder + QStringLiteral("/g.jpg"));
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")});

    // No old cover: the new one is only marked (the folder's mark stays).
    EXPECT_TRUE(operation->changeCover({}, item(QStringLiteral("f"), first)));
    const auto marked = recordOf(QStringLiteral("f"));
    EXPECT_EQ(marked->mediaPath().value_or(QString()), folder + QStringLiteral("/f_COVER.jpg"));
    EXPECT_EQ(marked->mediaName().value_or(QString()), QStringLiteral("f_COVER"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/f_COVER.jpg")));
    ASSERT_EQ(log.seen().size(), 1u);
    EXPECT_EQ(changeIDs(resultOf(log.seen().front())->updatedArray()), QStringList{QStringLiteral("f")});

    // Moving the cover: the old loses its mark, the new gains one.
    EXPECT_TRUE(operation->changeCover(item(QStringLiteral("f")), item(QStringLiteral("g"), second)));
    EXPECT_EQ(recordOf(QStringLiteral("f"))->mediaPath().value_or(QString()), first);
    EXPECT_EQ(recordOf(QStringLiteral("g"))->mediaPath().value_or(QString()), folder + QStringLiteral("/g_COVER.jpg"));
    ASSERT_EQ(log.seen().size(), 2u);
    EXPECT_EQ(changeIDs(resultOf(log.seen().back())->updatedArray()), (QStringList{QStringLiteral("f"), QStringLiteral("g")}));

    // A rename that fails leaves the record where the file is.
    writeFile(folder + QStringLiteral("/f_COVER.jpg"), "taken");
    operation->changeCover({}, item(QStringLiteral("f")));
    EXPECT_EQ(recordOf(QStringLiteral("f"))->mediaPath().value_or(QString()), first);
    EXPECT_EQ(contentOf(folder + QStringLiteral("/f_COVER.jpg")), QByteArray("taken"));
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
}

TEST_F(libraryTagsGallery, removingAnAlbumLeavesItsFilesAndRecords)
{
    const QString folder = album(QStringLiteral("al"), albumRoot + QStringLiteral("/Al"));
    const QString path = photo(QStringLiteral("m"), folder + QStringLiteral("/m.jpg"), QStringLiteral("al"));
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), QStringLiteral("PC_NOTIFICATION_REMOVEALBUM")});
    presenter->answer(localized("DELETE_FILE_WARN"), 0);
    EXPECT_FALSE(operation->removeGalleryAlbum({albumGroup(QStringLiteral("al"))}));
    EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(QStringLiteral("al")));
    EXPECT_TRUE(log.seen().empty());

    presenter->answer(localized("DELETE_FILE_WARN"), 1);
    EXPECT_TRUE(operation->removeGalleryAlbum({albumGroup(QStringLiteral("al"))}));
    EXPECT_FALSE(PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(QStringLiteral("al")));
    EXPECT_TRUE(albumMembers(QStringLiteral("al")).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(recordOf(QStringLiteral("m")));
    EXPECT_FALSE(PCCoreDataMgr::isMediaFileSoftDeleted(recordOf(QStringLiteral("m"))));
    EXPECT_EQ(log.names(), (QStringList{QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"),
                                        QStringLiteral("PC_NOTIFICATION_REMOVEALBUM")}));
    EXPECT_EQ(std::any_cast<int>(log.seen().front().object()), 1);
    const auto requests = presenter->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().title, localized("Mac_DELETE_ALBUM_TITLE"));
}

TEST(libraryTagsCoverMark, addAndRemove)
{
    struct MarkCase
    {
        const char* path;
        const char* added;   // null: nil
        const char* removed; // null: nil
    };
    const MarkCase cases[] = {
        {"/p/IMG_1.jpg", "/p/IMG_1_COVER.jpg", nullptr},
        {"/p/IMG_1_COVER.jpg", nullptr, "/p/IMG_1.jpg"},
        {"/p/IMG_1_cover.JPG", nullptr, "/p/IMG_1.JPG"},
        {"/p/a.b.png", "/p/a.b_COVER.png", nullptr},
        {"/p_COVER/IMG_2.jpg", "/p_COVER/IMG_2_COVER.jpg", nullptr},
        {"/p_COVER/IMG_2_COVER.jpg", nullptr, "/p_COVER/IMG_2.jpg"},
        {"/p/X_COVER_COVER.jpg", nullptr, "/p/X_COVER.jpg"},
        {"IMG_3", "IMG_3_COVER", nullptr},
    };
    for (const MarkCase& entry : cases) {
        const QString path = QString::fromLatin1(entry.path);
        const QString added = PCMediaOperation::addCoverSuffix(path);
        const QString removed = PCMediaOperation::removeCoverSuffix(path);
        if (entry.added)
            EXPECT_EQ(added, QString::fromLatin1(entry.added)) << entry.path;
        else
            EXPECT_TRUE(added.isNull()) << entry.path;
        if (entry.removed)
            EXPECT_EQ(removed, QString::fromLatin1(entry.removed)) << entry.path;
        else
            EXPECT_TRUE(removed.isNull()) << entry.path;
    }
}
