// The music tree end to end on the emulated phone: the folder phone attached
// to a tervane-host and listed by the device manager, its root holding three
// songs its media service scans and a playlist of two of them. The tree
// lists the phone with that playlist; a click on it sets the view path and
// the phone's page lists the playlist's songs. Library songs dropped on its
// row land on the phone and in that playlist; the playlist's songs dragged
// from the phone's page onto a library playlist's row arrive in the library
// and in that playlist.
#include "MusicE2ETestSupport.h"

#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMusic.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCMusicPlaylist.h"
#include "PCPlaylistCollection.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataSource.h"
#include "QVNaviBackViewController.h"
#include "QVNaviMusicController.h"
#include "QVOutlineView.h"
#include "SongsTestSupport.h"

#include <QTest>

namespace {

using namespace musice2e;

const QString kPhonePlaylist = QStringLiteral("Tree Trip");
const QString kLibraryPlaylist = QStringLiteral("Tree Night");

class musicTreeOnEmulatedPhone : public musicOnEmulatedPhone
{
protected:
    void SetUp() override
    {
        musicOnEmulatedPhone::SetUp();
        if (HasFatalFailure())
            return;
        manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
        // Three tagged songs on the phone's root, which its media service
        // finds there.
        for (int i = 0; i < 3; ++i) {
            const QString devicePath = mount + QStringLiteral("/tree-song-%1.mp3").arg(i);
            const QString hostPath = QString::fromStdString(host.hostPath(devicePath.toStdString()));
            ASSERT_TRUE(MediaFixtures::makeMp3(hostPath, 1.5)) << i;
            ASSERT_TRUE(writeTags(hostPath, {QStringLiteral("Phone song %1").arg(i), QStringLiteral("Phone artist"),
                                             QStringLiteral("Phone album"), QStringLiteral("Pop")}));
            phoneSongPaths.append(devicePath);
        }
        // The phone's playlist of the first two, which the phone imports and
        // numbers.
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setIsNew(true);
        playlist->setDevicePlaylistID(-1);
        playlist->setPlaylistName(kPhonePlaylist);
        playlist->setHostPlaylistID(QStringLiteral("TREE-TRIP"));
        QList<PCDeviceMusicPtr> members;
        for (const QString& path : phoneSongPaths.mid(0, 2)) {
            auto member = std::make_shared<PCDeviceMusic>();
            member->setDeviceMediaPath(path);
            members.append(member);
        }
        playlist->setMusics(members);
        OBLError error;
        ASSERT_TRUE(device->addDevicePlaylist(playlist, &error)) << error.localizedDescription().toStdString();
        const DevicePlaylistPtr onPhone = phonePlaylist();
        ASSERT_TRUE(onPhone);
        ASSERT_EQ(onPhone->musics().size(), 2);
        phonePlaylistID = onPhone->devicePlaylistID();
        // What a mount reads of the phone's media service: its music files,
        // then its songs.
        ASSERT_TRUE(device->getMediaFileCollection(2));
        device->getAudiosCollections();
        ASSERT_EQ(device->getDeviceAudios().value_or(QList<PCDeviceAudioPtr>()).size(), 3);
    }

    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (manager) {
            manager->waitForLoads();
            drainMainThread();
            manager->setDevicePlaylists({});
        }
        if (navigation)
            navigation->view()->hide();
        navigation.reset();
        musicOnEmulatedPhone::TearDown();
    }

    // The phone's playlist as the phone holds it now.
    DevicePlaylistPtr phonePlaylist() const
    {
        const auto playlists = device->getDevicePlaylists();
        if (!playlists)
            return nullptr;
        for (const DevicePlaylistPtr& playlist : *playlists) {
            if (playlist->playlistName() == kPhonePlaylist)
                return playlist;
        }
        return nullptr;
    }

    // The tree in the left column on the music area, as the window shows it.
    void showTree()
    {
        navigation = OBLViewController::make<QVNaviBackViewController>();
        navigation->view()->resize(274, 600);
        navigation->view()->show();
        paths()->initCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil"));
        ASSERT_TRUE(navigation->setViewPath());
        ASSERT_TRUE(tree());
    }
    QVNaviMusicController* tree() const { return navigation->musicController().get(); }

    // The shown rows' titles, every row expanded.
    QStringList titles() const
    {
        for (const QVOutlineBaseNodePtr& top : tree()->rootNode()->children()) {
            if (!tree()->isItemExpanded(top.get()))
                tree()->outlineView()->expand(tree()->outlineView()->indexOfRow(tree()->rowForItem(top.get())));
        }
        QStringList shown;
        for (int row = 0; tree()->itemAtRow(row); ++row)
            shown.append(tree()->itemAtRow(row)->nodeTitle());
        return shown;
    }
    QVOutlineBaseNodePtr nodeWithId(const QString& id) const
    {
        const QVOutlineBaseNodeList found = tree()->rootNode()->nodesWithKey(QStringLiteral("nodeId"), id);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The middle of the row, scrolled into view.
    QPoint centreOf(const QString& id) const
    {
        titles();
        const QVOutlineBaseNodePtr node = nodeWithId(id);
        EXPECT_TRUE(node) << id.toStdString();
        if (!node)
            return {};
        QVOutlineView* outline = tree()->outlineView();
        const QModelIndex index = outline->indexOfRow(tree()->rowForItem(node.get()));
        outline->scrollTo(index);
        return outline->visualRect(index).center();
    }
    Qt::DropAction dropOnRow(const QMimeData& data, const QString& id) const
    {
        return dropAt(tree()->outlineView()->viewport(), data, centreOf(id));
    }

    static std::shared_ptr<QVMusicPhoneViewController> phonePage()
    {
        return std::dynamic_pointer_cast<QVMusicPhoneViewController>(split()->centerVC());
    }
    static QStringList listedOnPhonePage()
    {
        QStringList paths;
        const auto shown = phonePage();
        if (!shown || !shown->phoneViewDataSource())
            return paths;
        for (const PCDeviceAudioPtr& song : shown->phoneViewDataSource()->songs())
            paths.append(song->devicePath());
        return paths;
    }

    // The box telling that two songs were copied into the playlist.
    static QString copiedMessage(const QString& playlist)
    {
        return songstest::text("Copy_Files_Result")
            .replace(QLatin1String("[NUMBER]"), QStringLiteral("2"))
            .replace(QLatin1String("[NAME]"), playlist);
    }

    // Whether the box was shown since the request count was taken.
    bool askedSince(std::size_t count, const QString& key) const
    {
        const std::vector<OBLScriptedPresenter::Request> asked = presenter->requests();
        return std::any_of(asked.begin() + qsizetype(std::min(count, asked.size())), asked.end(),
                           [&](const OBLScriptedPresenter::Request& request) { return request.key == key; });
    }

    static QString libraryIDOf(const QString& path)
    {
        const QList<PCMediaFilePtr> files = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchAllMediaFilesWithPath(path);
        return files.isEmpty() ? QString() : files.first()->mediaID().value_or(QString());
    }

    std::shared_ptr<QVMusicPhoneViewDataManager> manager;
    std::shared_ptr<QVNaviBackViewController> navigation;
    QStringList phoneSongPaths;
    qint64 phonePlaylistID = -1;
};

TEST_F(musicTreeOnEmulatedPhone, thePhonesPlaylistIsShownFromTheTreeAndTakesDropsBothWays)
{
    ASSERT_NO_FATAL_FAILURE(importLibrary());
    PCPlaylistCollection::sharedPCPlaylistCollection();
    // An empty library playlist, made as the user makes one.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), songstest::typing(kLibraryPlaylist));
    const std::shared_ptr<PCMusicPlaylist> made = PCMediaOperation::sharedPCMediaOperation()->createPlaylistInPC();
    ASSERT_TRUE(made && !made->playlistID().isEmpty());
    const QString libraryPlaylistID = made->playlistID();
    ASSERT_TRUE(drain());

    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    ASSERT_NO_FATAL_FAILURE(showTree());
    mainView->view()->resize(1400, 900);
    mainView->view()->show();

    // Once the phone page's data is read from the phone, the tree lists the
    // phone with its playlist, under the ID the phone gave it.
    manager->reloadData();
    const QString node = QStringLiteral("%1|%2").arg(phonePlaylistID).arg(kPhonePlaylist);
    ASSERT_TRUE(waitUntil([&] { return nodeWithId(node) != nullptr; }));
    EXPECT_EQ(manager->deviceSongs().size(), 3);
    const QVOutlineBaseNodePtr phoneRow = nodeWithId(NAVI_NODEID_MUSIC_PHONE);
    ASSERT_TRUE(phoneRow);
    const QVOutlineBaseNodeList phoneChildren = phoneRow->children();
    EXPECT_TRUE(std::any_of(phoneChildren.begin(), phoneChildren.end(),
                            [&](const QVOutlineBaseNodePtr& child) { return child->nodeId() == node; }));
    EXPECT_EQ(nodeWithId(node)->nodeTitle(), kPhonePlaylist);
    const QStringList shown = titles();
    EXPECT_TRUE(shown.contains(kPhonePlaylist)) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(kLibraryPlaylist)) << shown.join(u'|').toStdString();
    ASSERT_TRUE(nodeWithId(libraryPlaylistID));

    // A click on it: level 1 holds the phone and the playlist as
    // "<id>|<name>", and the phone's page lists the playlist's two songs.
    QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(node));
    ASSERT_TRUE(waitUntil([&] { return paths()->level1Keys().contains(QStringLiteral("8")); }))
        << paths()->currentViewPath().toStdString();
    EXPECT_EQ(paths()->level1Keys(), (QStringList{QStringLiteral("2"), QStringLiteral("8")}));
    ASSERT_EQ(paths()->level1Values().size(), 2);
    EXPECT_EQ(paths()->level1Values().at(1), node);
    const QStringList expected = phoneSongPaths.mid(0, 2);
    ASSERT_TRUE(waitUntil([&] {
        QStringList listed = listedOnPhonePage();
        listed.sort();
        return listed == expected;
    })) << listedOnPhonePage().join(u'|').toStdString();
    const QList<PCDeviceAudioPtr> dragged = phonePage()->phoneViewDataSource()->songs();

    // Two library songs dropped on the phone playlist's row: their files
    // land on the phone and the playlist lists them after its own two.
    QStringList sent;
    for (const auto& [path, songTitle] : titleOfPath) {
        if (songTitle.startsWith(QLatin1String("Duet")) && sent.size() < 2)
            sent.append(path);
    }
    PCMusicContentList songsDragged;
    for (const QString& path : sent) {
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(libraryIDOf(path));
        ASSERT_FALSE(song->musicUUID().isEmpty()) << path.toStdString();
        songsDragged.append(song);
    }
    QMimeData librarySongs;
    QVMusicPasteboard::writeSongs(librarySongs, songsDragged);
    std::size_t asked = presenter->requests().size();
    presenter->answer(copiedMessage(kPhonePlaylist), 1);
    EXPECT_EQ(dropOnRow(librarySongs, node), Qt::CopyAction);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(askedSince(asked, copiedMessage(kPhonePlaylist)));
    const QStringList ids = localFileIDs();
    EXPECT_EQ(ids.size(), 2);
    const DevicePlaylistPtr grown = phonePlaylist();
    ASSERT_TRUE(grown);
    QStringList members;
    for (const auto& music : grown->musics())
        members.append(music->deviceMediaPath());
    ASSERT_EQ(members.size(), 4) << members.join(u'|').toStdString();
    EXPECT_EQ(members.mid(0, 2), phoneSongPaths.mid(0, 2));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sent[i].toStdString());
        const QString devicePath = database->fetchDeviceFilePathWithLocalFileID(songsDragged[i]->musicUUID());
        EXPECT_TRUE(members.contains(devicePath)) << devicePath.toStdString();
        const QFileInfo landed(QString::fromStdString(host.hostPath(devicePath.toStdString())));
        EXPECT_TRUE(landed.isFile()) << landed.filePath().toStdString();
        EXPECT_EQ(landed.size(), QFileInfo(sent[i]).size());
    }

    // The phone page's songs of the playlist dragged onto the library
    // playlist's row: fetched into the library and listed in that playlist.
    QMimeData phoneSongs;
    QVMusicPasteboard::writeDeviceSongs(phoneSongs, dragged, QString::number(phonePlaylistID));
    asked = presenter->requests().size();
    presenter->answer(copiedMessage(kLibraryPlaylist), 1);
    EXPECT_EQ(dropOnRow(phoneSongs, libraryPlaylistID), Qt::MoveAction);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(askedSince(asked, copiedMessage(kLibraryPlaylist)));
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    ASSERT_TRUE(waitUntil([&] { return collection->fetchMusicsFromPlaylistCollection(libraryPlaylistID).size() == 2; }))
        << collection->fetchMusicsFromPlaylistCollection(libraryPlaylistID).join(u'|').toStdString();
    QStringList names;
    QList<qint64> sizes;
    for (const QString& id : collection->fetchMusicsFromPlaylistCollection(libraryPlaylistID)) {
        const auto file = PCMusicContent().getMediaFileWithID(id);
        ASSERT_TRUE(file) << id.toStdString();
        const QString path = file->mediaPath().value_or(QString());
        EXPECT_FALSE(titleOfPath.count(path)) << path.toStdString();
        const QFileInfo arrived(path);
        EXPECT_TRUE(arrived.isFile()) << path.toStdString();
        EXPECT_TRUE(arrived.absoluteFilePath().startsWith(homePath())) << path.toStdString();
        names.append(arrived.completeBaseName());
        sizes.append(arrived.size());
    }
    ASSERT_EQ(names.size(), 2);
    // Named after the phone's files, whose content they carry.
    for (const QString& phonePath : phoneSongPaths.mid(0, 2)) {
        const QString name = QFileInfo(phonePath).completeBaseName();
        const qsizetype at = std::find_if(names.begin(), names.end(),
                                          [&](const QString& got) { return got.startsWith(name); })
                             - names.begin();
        ASSERT_LT(at, names.size()) << name.toStdString() << " in " << names.join(u'|').toStdString();
        EXPECT_EQ(sizes[at], QFileInfo(QString::fromStdString(host.hostPath(phonePath.toStdString()))).size());
    }
}

} // namespace
