// New playlists and albums through the name dialog, answered by window key:
// the library album folder and its uniqueness, the refusal while a playlist
// or album task runs, the phone records of a new library playlist, and the
// phone playlist and album names.
#include "MapPoolTestSupport.h"

#include "HubrixConstants.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "PCMediaOperation.h"
#include "PCMusicPlaylist.h"
#include "PCPhotoAlbum.h"
#include "PCDeviceStorageInfo.h"
#include "VLResultSet.h"
#include "QVDialogsDelegate.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

using namespace mappooltest;

namespace {

class GatedAlbumTask : public QVOBLTask
{
public:
    GatedAlbumTask() : QVOBLTask(9) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// Types the name and presses the confirm button; a name the dialog refuses
// leaves it open, which answers as cancelled.
OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result();
    };
}

} // namespace

class desktopMediaCreate : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        operation = PCMediaOperation::sharedPCMediaOperation();
        albumRoot = HubrixConstants::galleryAlbumPath();
        QDir().mkpath(albumRoot);
    }

    void TearDown() override
    {
        if (blocker) {
            blocker->gate.open();
            QElapsedTimer limit;
            limit.start();
            while (!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() && limit.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        MapPoolTest::TearDown();
    }

    QString inRoot(const QString& name) const { return QDir(albumRoot).filePath(name); }

    std::shared_ptr<PCMediaOperation> operation;
    std::shared_ptr<GatedAlbumTask> blocker;
    QString albumRoot;
};

TEST_F(desktopMediaCreate, proposedAlbumFoldersSkipListedAlbumsAndStayInTheAlbumFolder)
{
    const QString first = PCMediaOperation::albumProposal(1);
    EXPECT_EQ(operation->uniqueFolderAblum(first), inRoot(first));
    // The folder of 1 exists and is an album (listed in other case): 2.
    QDir().mkpath(inRoot(first));
    operation->createPhotoAlbum(inRoot(first).toUpper());
    EXPECT_TRUE(operation->isNewAlbumNameExistInPC(inRoot(first)));
    EXPECT_EQ(operation->uniqueFolderAblum(first), inRoot(PCMediaOperation::albumProposal(2)));
    // Names that would lead out of the album folder get the proposal.
    for (const char* name : {"../x", "..", "a/b", "a\\b", "."})
        EXPECT_EQ(operation->uniqueFolderAblum(QString::fromLatin1(name)), inRoot(PCMediaOperation::albumProposal(2)))
            << name;
    // A folder that is no album is free; a path that is no folder is kept.
    QDir().mkpath(inRoot(QStringLiteral("Plain")));
    EXPECT_FALSE(operation->isNewAlbumNameExistInPC(inRoot(QStringLiteral("Plain"))));
    EXPECT_EQ(operation->uniqueFolder(inRoot(QStringLiteral("Plain"))), inRoot(QStringLiteral("Plain")));
    EXPECT_EQ(operation->uniqueFolder(inRoot(QStringLiteral("none"))), inRoot(QStringLiteral("none")));
}

TEST_F(desktopMediaCreate, libraryAlbumsAreMadeFromTheTypedName)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const int before = int(media->fetchAllPhotoAlbums().size());

    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typing(QStringLiteral("Trip")));
    const auto made = operation->createPhotoAlbumInPC();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->albumName(), QStringLiteral("Trip"));
    EXPECT_EQ(made->albumPath(), inRoot(QStringLiteral("Trip")));
    EXPECT_FALSE(made->albumID().isEmpty());
    EXPECT_TRUE(QFileInfo(inRoot(QStringLiteral("Trip"))).isDir());
    EXPECT_EQ(media->queryAlbumIDWithPath(made->albumPath()), made->albumID());

    // The dialog keeps a taken name open, with the same-name box: cancelled.
    presenter->answer(QStringLiteral("IDS_MediaAlbumSameName"), 1);
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typing(QStringLiteral("Trip")));
    EXPECT_FALSE(operation->createPhotoAlbumInPC());
    // Confirmed past the dialog's check, a folder already an album (case
    // ignored) gives an empty album and no row.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), [](QDialog& window) {
        window.findChild<QLineEdit*>(QStringLiteral("inputName"))->setText(QStringLiteral("TRIP"));
        return 1;
    });
    const auto again = operation->createPhotoAlbumInPC();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->albumID().isEmpty());

    // Names that would make a folder elsewhere are refused like a cancel;
    // so is the cancel button. Under its own key the dialog is asked there.
    const QString key = QStringLiteral("page album");
    for (const char* name : {"../x", "..", ".", "a/b", "a\\b"}) {
        presenter->answerWindow(key, [name](QDialog& window) {
            window.findChild<QLineEdit*>(QStringLiteral("inputName"))->setText(QString::fromLatin1(name));
            window.findChild<QPushButton*>(QStringLiteral("ok"))->click();
            return window.result() ? window.result() : 1; // confirmed whatever the dialog thought
        });
        EXPECT_FALSE(operation->createPhotoAlbumInPC(key)) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(albumRoot).filePath(QStringLiteral("../x"))));
    presenter->answerWindow(key, [](QDialog& window) {
        window.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return window.result();
    });
    EXPECT_FALSE(operation->createPhotoAlbumInPC(key));
    EXPECT_EQ(int(media->fetchAllPhotoAlbums().size()), before + 1);
    EXPECT_TRUE(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(key).isEmpty());
}

TEST_F(desktopMediaCreate, libraryPlaylistsAreRecordedForEveryKnownPhone)
{
    // A second phone, known but not connected.
    const auto other = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("OTHER-UUID"));
    ASSERT_TRUE(other);
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), typing(QStringLiteral("Road")));
    const auto made = operation->createPlaylistInPC();
    ASSERT_TRUE(made);
    ASSERT_FALSE(made->playlistID().isEmpty());
    EXPECT_EQ(made->playlistName(), QStringLiteral("Road"));
    const auto row = PCMediaDatabase::sharedPCMediaDatabase()->queryMusicPlaylistWithPlaylistID(made->playlistID());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->playlistName(), QStringLiteral("Road"));
    for (const auto& db : {database, other}) {
        auto rows = db->executeQuery(QStringLiteral("SELECT playlistName, playlistState FROM devicePlaylist WHERE id = ?"),
                                     {made->playlistID()});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn(QStringLiteral("playlistName")), QStringLiteral("Road"));
    }

    QString id, name;
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), typing(QStringLiteral("Drive")));
    EXPECT_TRUE(operation->createPlaylistInComputer({}, id, name));
    EXPECT_EQ(name, QStringLiteral("Drive"));
    presenter->answer(QStringLiteral("NEW_MEDIA_PLAYLIST"), 0);
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), {});
    EXPECT_FALSE(operation->createPlaylistInPC());
    EXPECT_FALSE(operation->createPlaylistInComputer({}, id, name));
}

TEST_F(desktopMediaCreate, phoneNamesComeFromTheDialogOrNotAtAll)
{
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), typing(QStringLiteral("Trip")));
    const auto mount = phone->currentDeviceStorage()->mountPoint();
    EXPECT_EQ(operation->createAlbumInDevice(), std::optional<QString>(QDir(mount).filePath(QStringLiteral("Pictures/Trip"))));
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), typing(QStringLiteral("../x")));
    EXPECT_EQ(operation->createAlbumInDevice(), std::nullopt);
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), {});
    presenter->answer(QStringLiteral("NEW_DEVICE_ALBUM"), 0);
    EXPECT_EQ(operation->createAlbumInDevice(), std::nullopt);

    presenter->answerWindow(QStringLiteral("NEW_DEVICE_PLAYLIST"), typing(QStringLiteral("Gym")));
    EXPECT_EQ(operation->createPlaylistInDevice(), std::optional<QString>(QStringLiteral("Gym")));

    // Without a usable phone: the box and an empty text, not nothing.
    presenter->answer(localized("DEVICE_CONNECTING_WARN"), 1);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_EQ(operation->createAlbumInDevice(), std::optional<QString>(QString()));
    EXPECT_EQ(operation->createPlaylistInDevice(), std::optional<QString>(QString()));
}

TEST_F(desktopMediaCreate, nothingIsAskedWhileAnAlbumTaskIsFirst)
{
    blocker = std::make_shared<GatedAlbumTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(blocker);
    blocker->gate.waitEntered();
    const QString wait = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    presenter->answer(wait, 1);

    const auto album = operation->createPhotoAlbumInPC();
    ASSERT_TRUE(album);
    EXPECT_TRUE(album->albumID().isEmpty());
    const auto playlist = operation->createPlaylistInPC();
    ASSERT_TRUE(playlist);
    EXPECT_TRUE(playlist->playlistID().isEmpty());
    EXPECT_EQ(operation->createAlbumInDevice(), std::nullopt);
    EXPECT_EQ(operation->createPlaylistInDevice(), std::nullopt);

    QStringList titles;
    for (const auto& request : presenter->requests()) {
        EXPECT_EQ(request.kind, OBLScriptedPresenter::Request::Kind::MessageBox);
        EXPECT_EQ(request.key, wait);
        titles.append(request.title);
    }
    const QString albumTitle = localized("DIALOGTITLE_UNABLECREATEALBUM");
    const QString playlistTitle = localized("DIALOGTITLE_UNABLECREATEPLAYLIST");
    EXPECT_EQ(titles, (QStringList{albumTitle, playlistTitle, albumTitle, playlistTitle}));
}

TEST_F(desktopMediaCreate, withoutTheDialogKitNothingIsNamedOrMade)
{
    // The name dialog answers as closed: every caller takes it as a cancel.
    QVDialogsDelegate* const kit = QVDialogsDelegate::shared();
    ASSERT_NE(kit, nullptr);
    QVDialogsDelegate::setShared(nullptr);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto albumsBefore = media->fetchAllPhotoAlbums().size();

    EXPECT_FALSE(operation->createPhotoAlbumInPC());
    EXPECT_FALSE(operation->createPlaylistInPC());
    QString id, name;
    EXPECT_FALSE(operation->createPlaylistInComputer({}, id, name));
    EXPECT_TRUE(operation->createMusicPlaylistID().isEmpty());
    EXPECT_TRUE(operation->createMusicPlaylist().isEmpty());
    EXPECT_TRUE(operation->createPhotoAlbum().isEmpty());
    EXPECT_EQ(operation->createAlbumInDevice(), std::nullopt);
    EXPECT_EQ(operation->createPlaylistInDevice(), std::nullopt);

    QVDialogsDelegate::setShared(kit);
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_EQ(media->fetchAllPhotoAlbums().size(), albumsBefore);
    for (const char* key : {"NEW_MEDIA_ALBUM", "NEW_MEDIA_PLAYLIST", "NEW_DEVICE_ALBUM", "NEW_DEVICE_PLAYLIST"})
        EXPECT_TRUE(QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(QString::fromLatin1(key)).isEmpty())
            << key;
}
