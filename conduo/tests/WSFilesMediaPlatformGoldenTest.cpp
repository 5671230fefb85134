// The golden documents of the file, media and platform records shared with the
// phone's tests: the phone's replies are read into the values it wrote and
// written back (as the reply plus the root's type, or as the desktop's own
// document where its child order is not the phone's), and the request bodies
// are written byte for byte.
//
// With ORBILO_REWRITE_FIXTURES=1 in the environment the desktop's documents
// are written anew instead of compared (review the difference before
// committing).
#include "WSTestSupport.h"

#include "WSBatteryStatus.h"
#include "WSClassInfo.h"
#include "WSCollectionOfDirectoryList_Entry.h"
#include "WSCollectionOfFile.h"
#include "WSCollectionOfFileService_Volume.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSCollectionOfMMPFile.h"
#include "WSCollectionOfMSAudio.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSMediaFileInfo.h"
#include "WSCollectionOfMSPlaylist.h"
#include "WSCollectionOfMSQueryStringType.h"
#include "WSCollectionOfString.h"
#include "WSConnectedByResult.h"
#include "WSDeviceStatus.h"
#include "WSDirectoryList.h"
#include "WSDirectoryList_Entry.h"
#include "WSEnvironmentInfo.h"
#include "WSFSStats.h"
#include "WSFile.h"
#include "WSFileAttributes.h"
#include "WSFileNames.h"
#include "WSFileService_Volume.h"
#include "WSFileService_VolumeEx.h"
#include "WSFilenameInfo.h"
#include "WSMMPFile.h"
#include "WSMSAudio.h"
#include "WSMSMediaFile.h"
#include "WSMSMediaFileInfo.h"
#include "WSMSPlaylist.h"
#include "WSMSQueryParameters.h"
#include "WSMSQueryStringType.h"
#include "WSPSApkInfo.h"
#include "WSPSPlatformInfo.h"
#include "WSPSSystemProperty.h"
#include "WSRootDeviceInfo.h"
#include "WSUpdateM3UReady.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"
#include "WSplaylistLMT.h"
#include "WSsetFileToCurrentDefaultRingtoneResult.h"

#include <QSaveFile>

namespace {

const qint64 kBeyond32Bits = 1099511627776LL; // 2^40
const char* const kEscapes = "Tom & Jerry <\"Cartoons\"> '40";
const char* const kNonAscii = "Caf\xc3\xa9 \xe2\x98\x95";

QString nonAscii(const char* rest = "")
{
    return text(kNonAscii) + text(rest);
}

void expectGolden(const char* fileName, const QByteArray& bytes)
{
    if (qEnvironmentVariableIntValue("ORBILO_REWRITE_FIXTURES") == 1) {
        QSaveFile file(QStringLiteral(CONDUO_FIXTURES_DIR "/") + QString::fromLatin1(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName;
        file.write(bytes);
        ASSERT_TRUE(file.commit()) << fileName;
        return;
    }
    EXPECT_EQ(bytes, fixture(fileName)) << fileName;
}

// The desktop writes the type attribute on the document element too, where
// the phone's reply has none; otherwise the bytes are the phone's.
QByteArray withRootType(QByteArray document, const QString& typeName)
{
    qsizetype rootEnd = document.indexOf('>', QByteArray(WS_DECLARATION).size());
    if (document.at(rootEnd - 1) == '/')
        --rootEnd;
    return document.insert(rootEnd, " xsi:type=\"" + typeName.toUtf8() + '"');
}

template <class T>
WSObjectPtr readAs(const QByteArray& document)
{
    return readXML<T>(document);
}

TEST(conduoWSFilesMediaPlatformGolden, eachReplyWritesBackAsThePhonesBytesOrTheDesktopsDocument)
{
    const struct {
        const char* reply;
        WSObjectPtr (*read)(const QByteArray&);
        const char* rootName;
        const char* desktopFile; // null: the reply with the root's type added
    } cases[] = {
        {"File.reply.xml", &readAs<WSFile>, "File", "File.desktop.xml"},
        {"DirectoryList.reply.xml", &readAs<WSDirectoryList>, "DirectoryList", "DirectoryList.desktop.xml"},
        {"FileNames.reply.xml", &readAs<WSFileNames>, "FileNames", "FileNames.desktop.xml"},
        {"FSStats.reply.xml", &readAs<WSFSStats>, "FSStats", nullptr},
        {"EnvironmentInfo.reply.xml", &readAs<WSEnvironmentInfo>, "EnvironmentInfo", "EnvironmentInfo.desktop.xml"},
        {"VolumeInfoExs.reply.xml", &readAs<WSCollectionOfFileService_VolumeEx>, "VolumeInfoExs",
         "VolumeInfoExs.desktop.xml"},
        {"MediaFiles.reply.xml", &readAs<WSCollectionOfMSMediaFile>, "MediaFiles", "MediaFiles.desktop.xml"},
        {"Playlists.reply.xml", &readAs<WSCollectionOfMSPlaylist>, "Playlists", "Playlists.desktop.xml"},
        {"Audios.reply.xml", &readAs<WSCollectionOfMSAudio>, "Audios", "Audios.desktop.xml"},
        {"mediaFileInfos.reply.xml", &readAs<WSCollectionOfMSMediaFileInfo>, "mediaFileInfos", nullptr},
        {"playlistLMT.reply.xml", &readAs<WSplaylistLMT>, "playlistLMT", nullptr},
        {"UpdateM3UReady.reply.xml", &readAs<WSUpdateM3UReady>, "UpdateM3UReady", nullptr},
        {"PSPlatformInfo.reply.xml", &readAs<WSPSPlatformInfo>, "PSPlatformInfo", "PSPlatformInfo.desktop.xml"},
        {"PSApkInfo.reply.xml", &readAs<WSPSApkInfo>, "PSApkInfo", "PSApkInfo.desktop.xml"},
        {"ZeltoPlatformInfo.reply.xml", &readAs<WSZeltoPlatformInfo>, "ZeltoPlatformInfo",
         "ZeltoPlatformInfo.desktop.xml"},
        {"RootDeviceInfo.reply.xml", &readAs<WSRootDeviceInfo>, "RootDeviceInfo", "RootDeviceInfo.desktop.xml"},
        {"ZeltoCheckIn.reply.xml", &readAs<WSZeltoCheckIn>, "ZeltoCheckIn", "ZeltoCheckIn.desktop.xml"},
        {"DeviceStatus.reply.xml", &readAs<WSDeviceStatus>, "DeviceStatus", nullptr},
        {"BatteryStatus.reply.xml", &readAs<WSBatteryStatus>, "BatteryStatus", "BatteryStatus.desktop.xml"},
        {"PSSystemProperty.reply.xml", &readAs<WSPSSystemProperty>, "PSSystemProperty", nullptr},
        {"ConnectedByResult.reply.xml", &readAs<WSConnectedByResult>, "ConnectedByResult", nullptr},
        {"setFileToCurrentDefaultRingtoneResult.reply.xml", &readAs<WSsetFileToCurrentDefaultRingtoneResult>,
         "setFileToCurrentDefaultRingtoneResult", nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reply);
        const QByteArray reply = fixture(entry.reply);
        const WSObjectPtr object = entry.read(reply);
        ASSERT_TRUE(object);
        const QByteArray written = writeXML(*object, entry.rootName);
        if (entry.desktopFile)
            expectGolden(entry.desktopFile, written);
        else
            EXPECT_EQ(written, withRootType(reply, object->classInfo().typeName()));
    }
}

TEST(conduoWSFilesMediaPlatformGolden, fileRepliesReadIntoThePhonesValues)
{
    const auto folder = readXML<WSFile>(fixture("File.reply.xml"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->bitmap_1(), 0xfu);
    EXPECT_EQ(folder->name(), QStringLiteral("Music"));
    EXPECT_TRUE(folder->attributes()->isDirectory());
    EXPECT_EQ(folder->attributes()->bitmap_1(), 0xffu);
    EXPECT_EQ(folder->parent()->name(), QStringLiteral("/sdcard/"));
    EXPECT_EQ(folder->parent()->bitmap_1(), 1u << WSFile::kname);
    const auto entries = folder->files()->files();
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(0)->name(), nonAscii(" & <Jazz>.mp3"));
    EXPECT_EQ(entries->at(0)->attributes()->length(), kBeyond32Bits);
    EXPECT_FALSE(entries->at(0)->attributes()->isDirectory());
    EXPECT_TRUE(entries->at(1)->attributes()->isHidden());
    EXPECT_EQ(entries->at(1)->attributes()->lastModified(), -1);
    EXPECT_FALSE(entries->at(1)->parent());

    const auto names = readXML<WSFileNames>(fixture("FileNames.reply.xml"));
    ASSERT_TRUE(names);
    const QStringList parts = *names->files()->parts();
    EXPECT_EQ(parts, (QStringList{QStringLiteral("Alarms"), nonAscii(" ") + text(kEscapes), QStringLiteral("")}));
    EXPECT_FALSE(parts.last().isNull());

    const auto stats = readXML<WSFSStats>(fixture("FSStats.reply.xml"));
    ASSERT_TRUE(stats);
    EXPECT_EQ(qint64(stats->availableBlocks()) * stats->blockSize(), 505675776LL);
    EXPECT_EQ(stats->blockCount(), 2147483647);
    EXPECT_EQ(stats->freeBlocks(), -1);

    const auto environment = readXML<WSEnvironmentInfo>(fixture("EnvironmentInfo.reply.xml"));
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->bitmap_1(), 0x3fu);
    EXPECT_TRUE(environment->rootDirectory().isEmpty());
    EXPECT_FALSE(environment->rootDirectory().isNull());
    const auto volumes = *environment->volumes()->FileService_Volumes();
    ASSERT_EQ(volumes.size(), 2);
    EXPECT_EQ(volumes[0]->size(), kBeyond32Bits);
    EXPECT_EQ(volumes[1]->label(), nonAscii(" & <SD>"));
    EXPECT_EQ(volumes[1]->bitmap_1(), 0x3fu);

    const auto volumeInfos = readXML<WSCollectionOfFileService_VolumeEx>(fixture("VolumeInfoExs.reply.xml"));
    ASSERT_TRUE(volumeInfos);
    const auto items = *volumeInfos->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->mountPoint(), QStringLiteral("/sdcard"));
    EXPECT_EQ(items[0]->size(), kBeyond32Bits);
    EXPECT_TRUE(items[0]->mounted());
    EXPECT_EQ(items[0]->nVolumeID(), QStringLiteral("vol-1"));
    EXPECT_FALSE(items[1]->mounted());
    EXPECT_TRUE(items[1]->bitmap_1() & 1u << WSFileService_VolumeEx::kmounted);
    EXPECT_FALSE(items[1]->bitmap_1() &
                 (1u << WSFileService_VolumeEx::kremoved | 1u << WSFileService_VolumeEx::kwritable));
}

TEST(conduoWSFilesMediaPlatformGolden, mediaAndPlatformRepliesReadIntoThePhonesValues)
{
    const auto files = readXML<WSCollectionOfMSMediaFile>(fixture("MediaFiles.reply.xml"));
    ASSERT_TRUE(files);
    const auto picture = files->items()->at(0);
    EXPECT_EQ(picture->bitmap_1(), 0xf30fu);
    EXPECT_EQ(picture->_id(), kBeyond32Bits);
    EXPECT_EQ(picture->parent(), kBeyond32Bits + 1);
    EXPECT_EQ(picture->_display_name(), nonAscii(" <1> & 2.jpg"));
    EXPECT_TRUE(picture->title().isEmpty());
    EXPECT_FALSE(picture->title().isNull());
    EXPECT_EQ(files->items()->at(1)->bitmap_1(), 0x1005u);

    const auto playlists = readXML<WSCollectionOfMSPlaylist>(fixture("Playlists.reply.xml"));
    ASSERT_TRUE(playlists);
    EXPECT_EQ(playlists->items()->at(0)->_id(), kBeyond32Bits);
    EXPECT_EQ(playlists->items()->at(0)->name(), QStringLiteral("Rock & Roll <live> ") + nonAscii());

    const auto audios = readXML<WSCollectionOfMSAudio>(fixture("Audios.reply.xml"));
    ASSERT_TRUE(audios);
    const auto audio = audios->items()->at(0);
    EXPECT_EQ(audio->bitmap_1(), (1u << 27) - 1);
    EXPECT_EQ(audio->album(), text(kEscapes));
    EXPECT_EQ(audio->artistId(), -3);
    EXPECT_EQ(audio->isRingtone(), 1);
    EXPECT_EQ(audio->playOrder(), 1);

    const auto infos = readXML<WSCollectionOfMSMediaFileInfo>(fixture("mediaFileInfos.reply.xml"));
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->mediaFileInfos()->at(0)->_id(), kBeyond32Bits);
    EXPECT_EQ(infos->mediaFileInfos()->at(1)->_id(), -1);
    EXPECT_EQ(infos->mediaFileInfos()->at(1)->bitmap_1(), 1u);

    EXPECT_EQ(readXML<WSplaylistLMT>(fixture("playlistLMT.reply.xml"))->content(), kBeyond32Bits);
    EXPECT_EQ(readXML<WSUpdateM3UReady>(fixture("UpdateM3UReady.reply.xml"))->content(), 1);

    const auto platform = readXML<WSPSPlatformInfo>(fixture("PSPlatformInfo.reply.xml"));
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->bitmap_1(), 0xffffu);
    EXPECT_EQ(platform->android_os_Build_VERSION_RELEASE(), QStringLiteral("4.4.2"));
    EXPECT_EQ(platform->android_os_Build_MODEL(), nonAscii());
    EXPECT_EQ(readXML<WSPSApkInfo>(fixture("PSApkInfo.reply.xml"))->android_version(), QStringLiteral("1.9.0.4"));

    const auto zelto = readXML<WSZeltoPlatformInfo>(fixture("ZeltoPlatformInfo.reply.xml"));
    ASSERT_TRUE(zelto);
    EXPECT_EQ(zelto->SoftwareNumber(), QStringLiteral("1.2 <beta> & rc"));
    EXPECT_FALSE(zelto->PhoneNumber().isNull());

    const auto root = readXML<WSRootDeviceInfo>(fixture("RootDeviceInfo.reply.xml"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->bitmap_1(), 0xffffu);
    EXPECT_EQ(root->largeImageUrl(), QStringLiteral("http://example.com/large.png?a=1&b=2"));
    EXPECT_EQ(root->features(), kBeyond32Bits);
    EXPECT_EQ(root->friendlyName(), nonAscii());

    const auto checkIn = readXML<WSZeltoCheckIn>(fixture("ZeltoCheckIn.reply.xml"));
    ASSERT_TRUE(checkIn);
    EXPECT_EQ(checkIn->bitmap_1(), (1u << 26) - 1);
    EXPECT_EQ(checkIn->SoldArea(), QStringLiteral("china"));
    EXPECT_EQ(checkIn->TimeZoneID(), text("Europe/Z\xc3\xbcrich"));
    EXPECT_EQ(checkIn->CheckIn_build_firmware_version(), QStringLiteral("1.2 <beta> & rc"));

    const auto battery = readXML<WSBatteryStatus>(fixture("BatteryStatus.reply.xml"));
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->level(), QStringLiteral("85%"));
    EXPECT_EQ(battery->age(), kBeyond32Bits);
    EXPECT_TRUE(readXML<WSDeviceStatus>(fixture("DeviceStatus.reply.xml"))->sdCardMounted());
    EXPECT_EQ(readXML<WSPSSystemProperty>(fixture("PSSystemProperty.reply.xml"))->content(),
              QStringLiteral("mounted & <ro> ") + nonAscii());
    EXPECT_TRUE(readXML<WSConnectedByResult>(fixture("ConnectedByResult.reply.xml"))->content());
}

std::shared_ptr<WSCollectionOfMSQueryStringType> strings(const QStringList& values)
{
    QList<std::shared_ptr<WSMSQueryStringType>> items;
    for (const QString& value : values) {
        auto item = std::make_shared<WSMSQueryStringType>();
        item->setStringValue(value);
        item->setBitmap_1(1);
        items.append(item);
    }
    auto list = std::make_shared<WSCollectionOfMSQueryStringType>();
    list->setMSQueryStringTypes(items);
    list->setBitmap_1(1);
    return list;
}

struct RequestBody {
    const char* fileName;
    const char* rootName;
    std::shared_ptr<WSObject> object;
};

QList<RequestBody> requestBodies()
{
    auto picture = std::make_shared<WSFilenameInfo>();
    picture->setFilename(QStringLiteral("/sdcard/DCIM/") + nonAscii(" & <1>.jpg"));
    picture->setBitmap_1(0x1);
    auto unnamed = std::make_shared<WSFilenameInfo>();
    unnamed->setFilename(QStringLiteral(""));
    unnamed->setBitmap_1(0x1);
    auto names = std::make_shared<WSCollectionOfFilenameInfo>();
    names->setMediafilenames(QList<std::shared_ptr<WSFilenameInfo>>{picture, unnamed});
    names->setBitmap_1(0x1);

    auto query = std::make_shared<WSMSQueryParameters>();
    query->setColumns(strings({QStringLiteral("_id"), QStringLiteral("_data")}));
    query->setSelection(QStringLiteral("(media_type=? or media_type=?) and v_folder='") + nonAscii("'"));
    query->setSelectionArgs(strings({QStringLiteral("1 & <2>"), QStringLiteral("")}));
    query->setOrderBy(QStringLiteral("date_added DESC"));
    query->setOffset(200);
    query->setLimit(100);
    query->setBitmap_1(0x3f);

    auto chill = std::make_shared<WSMSPlaylist>();
    chill->setCreationTime(kBeyond32Bits);
    chill->setLastModifiedTime(kBeyond32Bits + 1);
    chill->setName(nonAscii(" & <Chill>"));
    chill->setData(QStringLiteral("/sdcard/Playlists/Chill.m3u"));
    chill->setBitmap_1(1u << WSMSPlaylist::kcreationTime | 1u << WSMSPlaylist::klastModifiedTime |
                       1u << WSMSPlaylist::kname | 1u << WSMSPlaylist::kdata);
    auto untitled = std::make_shared<WSMSPlaylist>();
    untitled->setName(QStringLiteral(""));
    untitled->setBitmap_1(1u << WSMSPlaylist::kname);
    auto playlists = std::make_shared<WSCollectionOfMSPlaylist>();
    playlists->setItems(QList<std::shared_ptr<WSMSPlaylist>>{chill, untitled});
    playlists->setBitmap_1(0x1);

    // A restored media-store row goes back without its id (bit 2).
    auto row = std::make_shared<WSMSMediaFile>();
    row->set_data(QStringLiteral("/sdcard/DCIM/") + nonAscii(" & <1>.jpg"));
    row->set_display_name(nonAscii(" & <1>.jpg"));
    row->set_id(kBeyond32Bits);
    row->set_size(kBeyond32Bits);
    row->setDate_added(1400000000);
    row->setDate_modified(1400000360);
    row->setMedia_type(1);
    row->setMime_type(QStringLiteral("image/jpeg"));
    row->setParent(-1);
    row->setTitle(QStringLiteral(""));
    row->setBitmap_1(0xf30fu & ~0x4u);

    auto gallery = std::make_shared<WSMMPFile>();
    gallery->set_data(QStringLiteral("/sdcard/DCIM/") + nonAscii(".jpg"));
    gallery->set_id(kBeyond32Bits);
    gallery->setC_album(text(kEscapes));
    gallery->setV_folder(QStringLiteral("v-7"));
    gallery->setBitmap_1(0xf);
    auto moved = std::make_shared<WSMMPFile>();
    moved->set_data(QStringLiteral("/sdcard/DCIM/b.jpg"));
    moved->set_id(8);
    moved->setV_folder(QStringLiteral(""));
    moved->setBitmap_1(0x1 | 0x8);
    auto mmpFiles = std::make_shared<WSCollectionOfMMPFile>();
    mmpFiles->setItems(QList<std::shared_ptr<WSMMPFile>>{gallery, moved});
    mmpFiles->setBitmap_1(0x1);

    return {
        {"mediafilenames.request.xml", "mediafilenames", names},
        {"MSQueryParameters.request.xml", "MSQueryParameters", query},
        {"Playlists.request.xml", "Playlists", playlists},
        {"MSMediaFile.request.xml", "MSMediaFile", row},
        {"MMPFiles.request.xml", "MMPFiles", mmpFiles},
    };
}

TEST(conduoWSFilesMediaPlatformGolden, requestBodiesAreWrittenByteForByteAndReadBackUnchanged)
{
    for (const RequestBody& body : requestBodies()) {
        SCOPED_TRACE(body.fileName);
        const QByteArray written = writeXML(*body.object, body.rootName);
        expectGolden(body.fileName, written);

        const std::unique_ptr<WSXMLElement> root = parseXML(written);
        ASSERT_TRUE(root);
        OBLError error;
        const WSObjectPtr read = WSObject::readFromXML(body.object->classInfo(), *root, &error);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bitmap(1), body.object->bitmap(1));
        EXPECT_EQ(writeXML(*read, body.rootName), written);
    }
}

} // namespace
