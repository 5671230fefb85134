// The music drag payloads through QMimeData, the navigation tree's drop
// decisions, and the Finder rule on a temporary folder tree.
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceAudio.h"
#include "PCPhoneDragOut.h"
#include "QVMusicPasteboard.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Board = QVMusicPasteboard;

PCMusicContentPtr song(const QString& id)
{
    auto s = std::make_shared<PCMusicContent>();
    s->setMusicUUID(id);
    s->setMusicName(id + QStringLiteral(" name"));
    s->setMusicPath(QStringLiteral("/music/") + id);
    s->setMusicDuration(1000);
    return s;
}

QVMusicGroupContentPtr group(int type, const QString& uuid)
{
    auto g = std::make_shared<QVMusicGroupContent>();
    g->setGroupType(type);
    g->setUuid(uuid);
    g->posterMediaFileUUIDS()->append(uuid + QStringLiteral("-cover"));
    return g;
}

} // namespace

TEST(musicModelsPasteboard, theSixTypesRoundTripThroughMimeData)
{
    EXPECT_EQ(Board::allTypes(),
              (QStringList{"QV_MusicFiles_PboardType", "QV_MusicGroup_PboardType", "QV_MusicDetailGroup_PboardType",
                           "QV_DeviceMusicFiles_PboardType", "QV_PlaylistID_PboardType", "QV_PlaylistRow_PboardType"}));

    QMimeData data;
    data.setText(QStringLiteral("left over"));
    Board::writeSongs(data, {song("a"), song("b")}, QStringLiteral("P1"), QList<int>{4, 2});
    EXPECT_FALSE(data.hasText()); // the writer's declaration replaced it
    const PCMusicContentList songs = Board::songs(data);
    ASSERT_EQ(songs.size(), 2);
    EXPECT_EQ(songs.at(1)->musicUUID(), QStringLiteral("b"));
    EXPECT_EQ(songs.at(1)->musicPath(), QStringLiteral("/music/b"));
    EXPECT_EQ(Board::playlistID(data), QStringLiteral("P1"));
    EXPECT_EQ(Board::playlistRows(data), (QList<int>{4, 2}));
    EXPECT_EQ(Board::payloadType(data), Board::PayloadType::MusicFiles);

    Board::writeGroups(data, {group(1, "Red"), group(0, "Band")});
    const QVMusicGroupList groups = Board::groups(data);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0)->uuid(), QStringLiteral("Red"));
    EXPECT_EQ(*groups.at(0)->posterMediaFileUUIDS(), QStringList{"Red-cover"});
    EXPECT_FALSE(Board::hasType(data, Board::musicFilesType));
    EXPECT_FALSE(Board::hasType(data, Board::playlistIDType));
    EXPECT_EQ(Board::payloadType(data), Board::PayloadType::MusicGroup);

    Board::writeDetailGroups(data, {group(3, "P7"), group(1, "Red")});
    EXPECT_EQ(Board::detailGroups(data).size(), 2);
    EXPECT_EQ(Board::playlistID(data), QStringLiteral("P7"));
    EXPECT_EQ(Board::payloadType(data), Board::PayloadType::MusicDetailGroup);
    // Only the first group decides the detail page's playlist ID.
    Board::writeDetailGroups(data, {group(1, "Red"), group(3, "P7")});
    EXPECT_FALSE(Board::hasType(data, Board::playlistIDType));

    auto phoneSong = std::make_shared<PCDeviceAudio>();
    phoneSong->setDevicePath(QStringLiteral("/sdcard/Music/a.mp3"));
    phoneSong->setDeviceName(QStringLiteral("a"));
    Board::writeDeviceSongs(data, {phoneSong}, QStringLiteral("12"));
    const auto phoneSongs = Board::deviceSongs(data);
    ASSERT_EQ(phoneSongs.size(), 1);
    EXPECT_EQ(phoneSongs.first()->devicePath(), phoneSong->devicePath());
    EXPECT_EQ(Board::playlistID(data), QStringLiteral("12"));
    EXPECT_EQ(Board::payloadType(data), Board::PayloadType::DeviceMusicFiles);

    // The genre/playlist collection names a playlist only for one dragged playlist.
    EXPECT_EQ(Board::playlistIDOfDraggedGroups({group(3, "P1")}), QStringLiteral("P1"));
    EXPECT_TRUE(Board::playlistIDOfDraggedGroups({group(3, "P1"), group(3, "P2")}).isEmpty());
    EXPECT_TRUE(Board::playlistIDOfDraggedGroups({group(4, "Rock")}).isEmpty());

    // Bytes that are no archive give nothing.
    EXPECT_TRUE(Board::unarchiveSongs("junk").isEmpty());
    EXPECT_TRUE(Board::unarchiveGroups({}).isEmpty());
    EXPECT_TRUE(Board::unarchiveRows("x").isEmpty());
}

TEST(musicModelsPasteboard, theTreeDecidesByNodeKindPayloadAndPlaylist)
{
    using Kind = Board::NodeKind;
    using Payload = Board::PayloadType;
    using Cursor = Board::Cursor;
    EXPECT_EQ(Board::nodeKind("NAVI_VIEWPATH_MAC_GROUP", "P1"), Kind::MacPlaylist);
    EXPECT_EQ(Board::nodeKind("NAVI_VIEWPATH_PHONE_GROUP", "12|Road"), Kind::PhonePlaylist);
    EXPECT_EQ(Board::nodeKind("X", "NAVI_NODEID_MAC_ADD_NEW_PLAYLIST"), Kind::MacAddPlaylist);
    EXPECT_EQ(Board::nodeKind("X", "NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST"), Kind::PhoneAddPlaylist);
    EXPECT_EQ(Board::nodeKind("NAVI_VIEWPATH_MAC_MUSIC", "x"), Kind::Other);

    struct Case
    {
        const char* name;
        bool hasTarget;
        Kind kind;
        const char* nodeId;
        Payload payload;
        const char* fromPlaylist;
        int childIndex;
        Qt::DropAction operation;
        Cursor cursor;
    };
    const Case cases[] = {
        {"no target", false, Kind::MacPlaylist, "P1", Payload::MusicFiles, "", -1, Qt::IgnoreAction, Cursor::Unchanged},
        {"songs from no playlist copy", true, Kind::MacPlaylist, "P1", Payload::MusicFiles, "", -1, Qt::CopyAction,
         Cursor::DragCopy},
        {"a playlist onto another moves", true, Kind::MacPlaylist, "P1", Payload::MusicGroup, "P2", -1,
         Qt::MoveAction, Cursor::DragCopy},
        {"a playlist onto itself is refused", true, Kind::MacPlaylist, "P1", Payload::MusicGroup, "P1", -1,
         Qt::IgnoreAction, Cursor::OperationNotAllowed},
        {"between rows: refused without the cursor", true, Kind::MacPlaylist, "P1", Payload::MusicGroup, "P1", 2,
         Qt::IgnoreAction, Cursor::Unchanged},
        {"phone songs onto their own phone playlist", true, Kind::PhonePlaylist, "12|Road", Payload::DeviceMusicFiles,
         "12", -1, Qt::IgnoreAction, Cursor::OperationNotAllowed},
        {"phone songs onto another phone playlist", true, Kind::PhonePlaylist, "13|Other", Payload::DeviceMusicFiles,
         "12", -1, Qt::MoveAction, Cursor::DragCopy},
        {"onto an add node", true, Kind::PhoneAddPlaylist, "NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST", Payload::MusicGroup,
         "P1", -1, Qt::CopyAction, Cursor::DragCopy},
        {"onto another node", true, Kind::Other, "x", Payload::MusicFiles, "", -1, Qt::IgnoreAction,
         Cursor::OperationNotAllowed},
        {"nothing of the music types", true, Kind::MacPlaylist, "P1", Payload::None, "", -1, Qt::IgnoreAction,
         Cursor::OperationNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Board::TreeDropValidation expected{c.operation, c.cursor};
        EXPECT_EQ(Board::validateTreeDrop(c.hasTarget, c.kind, QLatin1String(c.nodeId), c.payload,
                                          QLatin1String(c.fromPlaylist), c.childIndex),
                  expected);
    }

    using Call = Board::TreeDropCall;
    struct CallCase
    {
        Kind kind;
        Payload payload;
        Call call;
    };
    const CallCase calls[] = {
        {Kind::MacAddPlaylist, Payload::MusicFiles, Call::AddMusicToNewPlaylist},
        {Kind::MacPlaylist, Payload::MusicFiles, Call::AddMusicToPlaylist},
        {Kind::PhonePlaylist, Payload::MusicFiles, Call::DragMusicToDevicePlaylist},
        {Kind::PhoneAddPlaylist, Payload::MusicFiles, Call::DragMusicToDevicePlaylist},
        {Kind::MacAddPlaylist, Payload::MusicGroup, Call::AddMusicGroupToNewPlaylist},
        {Kind::MacPlaylist, Payload::MusicGroup, Call::AddMusicGroupToPlaylist},
        {Kind::PhonePlaylist, Payload::MusicGroup, Call::DragMusicGroupToDevicePlaylist},
        {Kind::MacAddPlaylist, Payload::MusicDetailGroup, Call::DragMusicDetailGroupToPlaylist},
        {Kind::MacPlaylist, Payload::MusicDetailGroup, Call::DragMusicDetailGroupToPlaylist},
        {Kind::PhoneAddPlaylist, Payload::MusicDetailGroup, Call::DragMusicDetailGroupToDevicePlaylist},
        {Kind::MacPlaylist, Payload::DeviceMusicFiles, Call::DragMusicFromDevice},
        {Kind::PhonePlaylist, Payload::DeviceMusicFiles, Call::DragMusicFromDeviceToDevice},
        {Kind::Other, Payload::MusicFiles, Call::Nothing},
        {Kind::MacPlaylist, Payload::None, Call::Nothing},
    };
    for (const CallCase& c : calls)
        EXPECT_EQ(Board::treeDropCall(c.kind, c.payload), c.call) << int(c.kind) << " " << int(c.payload);
}

class musicModelsFinderDrop : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_root = homePath() + QStringLiteral("/drop");
        for (const char* folder : {"/albums/live", "/loose", "/beside/inner"})
            QDir().mkpath(m_root + QLatin1String(folder));
        for (const char* file : {"/albums/live/a.mp3", "/loose/b.mp3", "/loose/cover.jpg", "/loose/notes.txt",
                                 "/beside/c.mp3", "/beside/inner/d.mp3"}) {
            QFile f(m_root + QLatin1String(file));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QVMusicPasteboard::setFolderImport([this](const QStringList& folders) {
            imported.append(folders);
            return true;
        });
    }
    void TearDown() override
    {
        QVMusicPasteboard::setFolderImport({});
        OBLHomeTest::TearDown();
    }
    QString p(const char* relative) const { return m_root + QLatin1String(relative); }

    QString m_root;
    QList<QStringList> imported;
};

TEST_F(musicModelsFinderDrop, aFolderOrAMusicFileMakesTheDropAcceptable)
{
    struct Case
    {
        const char* name;
        QStringList paths;
        bool acceptable;
    };
    const Case cases[] = {
        {"a folder", {p("/albums")}, true},
        {"an mp3", {p("/loose/b.mp3")}, true},
        {"a picture", {p("/loose/cover.jpg")}, false},
        {"a text file", {p("/loose/notes.txt")}, false},
        {"a missing path", {p("/nothing.mp3")}, false},
        {"empty and bad paths, then a song", {QString(), p("/loose/notes.txt"), p("/loose/b.mp3")}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Board::fileDropIsAcceptable(c.paths), c.acceptable) << c.name;

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(p("/loose/b.mp3")), QUrl(QStringLiteral("https://example.com/x.mp3"))});
    EXPECT_EQ(Board::droppedFilePaths(data), QStringList{p("/loose/b.mp3")});
    EXPECT_EQ(Board::musicFilesOfDrop({p("/beside"), p("/loose/notes.txt"), p("/loose/b.mp3")}),
              (QStringList{p("/beside/c.mp3"), p("/beside/inner/d.mp3"), p("/loose/b.mp3")}));
}

TEST_F(musicModelsFinderDrop, droppedFoldersImportAtOnceAndFilesFoldersAfterTheQuestion)
{
    const auto presenter = OBLScriptedPresenter::install();
    struct Case
    {
        const char* name;
        QStringList paths;
        int answer; // -1: no question
        QStringList asked;
        QStringList importedFolders;
    };
    const Case cases[] = {
        {"a folder alone is imported at once", {p("/albums/live"), p("/albums")}, -1, {}, {p("/albums")}},
        {"a file's folder is asked for", {p("/loose/b.mp3"), p("/nothing")}, 1, {p("/loose")}, {p("/loose")}},
        {"Cancel imports none of the files' folders", {p("/albums"), p("/loose/notes.txt")}, 0, {p("/loose")},
         {p("/albums")}},
        // The file's folder holds the dropped one: asking for it covers both.
        {"a file beside its folder", {p("/beside/inner"), p("/beside/c.mp3")}, 0, {p("/beside")}, {}},
        {"only missing paths import nothing", {p("/nothing"), QString()}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imported.clear();
        const size_t before = presenter->requests().size();
        if (c.answer >= 0)
            presenter->answer(QVMusicPasteboard::importFoldersQuestionKey, c.answer);
        const bool any = Board::importDroppedFiles(c.paths);
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size() - before, c.answer >= 0 ? 1u : 0u);
        if (c.answer >= 0) {
            for (const QString& folder : c.asked)
                EXPECT_TRUE(requests.back().text.contains(folder)) << requests.back().text.toStdString();
        }
        EXPECT_EQ(any, !c.importedFolders.isEmpty());
        EXPECT_EQ(imported, c.importedFolders.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.importedFolders});
    }
}

namespace {

// Stands for the copy from the phone: an empty file of each name.
class FileStager : public PCPhoneDragOut::Stager
{
public:
    void stagePhoneMedia(const QStringList& phonePaths, const QString& folder,
                         const std::shared_ptr<PCSyncDevice>&) override
    {
        for (const QString& path : phonePaths) {
            QFile file(folder + u'/' + QFileInfo(path).fileName());
            file.open(QIODevice::WriteOnly);
        }
    }
};

} // namespace

class musicModelsPhoneDrag : public OBLHomeTest
{
};

TEST_F(musicModelsPhoneDrag, phoneSongsTravelAsStagedFilesBesideTheirRecords)
{
    PCPhoneDragOut::sharedPCPhoneDragOut()->setStager(std::make_shared<FileStager>());
    QList<std::shared_ptr<PCDeviceAudio>> songs;
    for (const char* path : {"/sdcard/Music/a.mp3", "/sdcard/Other/a.mp3"}) {
        auto song = std::make_shared<PCDeviceAudio>();
        song->setDevicePath(QString::fromLatin1(path));
        songs.append(song);
    }
    const Board::DeviceSongsDrag drag = Board::deviceSongsDrag(songs, QStringLiteral("12"), nullptr);
    ASSERT_NE(drag.mimeData, nullptr);
    EXPECT_EQ(Board::deviceSongs(*drag.mimeData).size(), 2);
    EXPECT_EQ(Board::playlistID(*drag.mimeData), QStringLiteral("12"));
    const QStringList files = Board::droppedFilePaths(*drag.mimeData);
    ASSERT_EQ(files.size(), 2); // two files of one name, each its own
    for (const QString& file : files) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(file.startsWith(drag.stagingFolder));
    }
    PCPhoneDragOut::sharedPCPhoneDragOut()->dragEnded(drag.stagingFolder);
    // Kept for the receiver until the next drag.
    EXPECT_TRUE(QFileInfo::exists(drag.stagingFolder));
    PCPhoneDragOut::sharedPCPhoneDragOut()->dragDataOfPhoneMedia({}, nullptr);
    EXPECT_FALSE(QFileInfo::exists(drag.stagingFolder));
}
