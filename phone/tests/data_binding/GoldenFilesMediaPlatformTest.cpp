// The golden documents of the file, media and platform records shared with the
// desktop's tests: the phone writes its replies byte for byte, writes the
// desktop's rewrite of each reply back into the original bytes, and reads the
// desktop's request bodies.
//
// With ORBILO_REWRITE_FIXTURES=1 in the environment the reply documents are
// written anew instead of compared (review the difference before committing).
#include "ParseHelpers.h"
#include "data_binding/Audio.h"
#include "data_binding/ApkInfo.h"
#include "data_binding/BatteryStatus.h"
#include "data_binding/DeviceStatus.h"
#include "data_binding/DirectoryList.h"
#include "data_binding/EnvironmentInfo.h"
#include "data_binding/FSStats.h"
#include "data_binding/File.h"
#include "data_binding/FileAttributes.h"
#include "data_binding/FileNames.h"
#include "data_binding/FilenameInfo.h"
#include "data_binding/MSQueryParameters.h"
#include "data_binding/MSQueryStringType.h"
#include "data_binding/MediaFile.h"
#include "data_binding/MediaFileInfo.h"
#include "data_binding/PlatformInfo.h"
#include "data_binding/Playlist.h"
#include "data_binding/RootDeviceInfo.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/Volume.h"
#include "data_binding/VolumeEx.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "data_binding/ZeltoCheckIn.h"
#include "data_binding/ZeltoPlatformInfo.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace com_pavex_ruv::data_binding;

const long long kBeyond32Bits = 1099511627776LL; // 2^40
const char* const kEscapes = "Tom & Jerry <\"Cartoons\"> '40";
const char* const kNonAscii = "Caf\xc3\xa9 \xe2\x98\x95";

std::string fixturePath(const std::string& fileName)
{
    return std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + fileName;
}

std::string fixture(const std::string& fileName)
{
    std::ifstream file(fixturePath(fileName), std::ios::binary);
    EXPECT_TRUE(file.good()) << fileName;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void expectGolden(const std::string& fileName, const std::string& bytes)
{
    const char* rewrite = std::getenv("ORBILO_REWRITE_FIXTURES");
    if (rewrite && std::string(rewrite) == "1") {
        const std::string path = fixturePath(fileName);
        const std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << bytes;
            ASSERT_TRUE(out.good()) << temporary;
        }
        ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0) << path;
        return;
    }
    EXPECT_EQ(bytes, fixture(fileName)) << fileName;
}

AbsoluteXmlName wsName(const std::string& localName)
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, localName);
}

// A reply as the result stream writes it: declaration, the list element with
// the namespace declarations, then each object without them; or one object
// with them.
class ReplyWriter {
public:
    ReplyWriter() : resolver(orbilo::WebServiceNamespaceURN), serializer(boost::make_shared<XmlNameResolver>(resolver))
    {
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        buffer.assign(declaration.begin(), declaration.end());
    }
    void beginCollection(const std::string& name)
    {
        buffer.push_back('<');
        WebServiceObjectSerializer::serializeElementNameWithPrefix(orbilo::WebServiceNamespaceURN, name, buffer,
                                                                   resolver);
        WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, resolver);
        buffer.push_back('>');
        collection = name;
    }
    void send(const IWebServiceObject& object) { serializer.serializeObject(object, collection.empty(), buffer); }
    std::string end()
    {
        if (!collection.empty())
            WebServiceObjectSerializer::serializeEndElement(orbilo::WebServiceNamespaceURN, collection, buffer,
                                                            resolver);
        return std::string(buffer.begin(), buffer.end());
    }

private:
    XmlNameResolver resolver;
    WebServiceObjectSerializer serializer;
    std::vector<unsigned char> buffer;
    std::string collection;
};

std::string single(const IWebServiceObject& object)
{
    ReplyWriter writer;
    writer.send(object);
    return writer.end();
}

template <class T>
std::string listing(const std::string& collection, const std::vector<boost::shared_ptr<T>>& items)
{
    ReplyWriter writer;
    writer.beginCollection(collection);
    for (const auto& item : items)
        writer.send(*item);
    return writer.end();
}

boost::shared_ptr<FileAttributes> attributes(bool directory, bool hidden, long long length, long long lastModified)
{
    const auto attributes = boost::make_shared<FileAttributes>(wsName("attributes"));
    attributes->setIsExists(true);
    attributes->setIsDirectory(directory);
    attributes->setIsFile(!directory);
    attributes->setIsHidden(hidden);
    attributes->setCanRead(true);
    attributes->setCanWrite(!hidden);
    attributes->setLength(length);
    attributes->setLastModified(lastModified);
    return attributes;
}

template <class T>
boost::shared_ptr<T> volume(const AbsoluteXmlName& name, const std::string& label, const std::string& mountPoint,
                            long long size, const std::string& id)
{
    const auto volume = boost::make_shared<T>(name);
    volume->setLabel(label);
    volume->setMountPoint(mountPoint);
    volume->setVolumeName(label);
    volume->setCid("");
    volume->setSize(size);
    volume->setNVolumeID(id);
    return volume;
}

boost::shared_ptr<SimpleRootObject<std::string>> fileName(const std::string& name)
{
    const auto item = boost::make_shared<SimpleRootObject<std::string>>();
    item->setValue(name);
    return item;
}

TEST(GoldenFilesMediaPlatform, thePhoneWritesItsFileRecordsByteForByte)
{
    File folder;
    folder.setFileName("Music");
    folder.setAttributes(attributes(true, false, 4096, 1400000000000LL));
    const auto song = boost::make_shared<File>(wsName("file"));
    song->setFileName(std::string(kNonAscii) + " & <Jazz>.mp3");
    song->setAttributes(attributes(false, false, kBeyond32Bits, 1400000360000LL));
    const auto hidden = boost::make_shared<File>(wsName("file"));
    hidden->setFileName(".nomedia");
    hidden->setAttributes(attributes(false, true, 0, -1));
    folder.setFiles({song, hidden});
    const auto parent = boost::make_shared<File>(wsName("parent"));
    parent->setFileName("/sdcard/");
    folder.setParent(parent);
    expectGolden("File.reply.xml", single(folder));

    DirectoryList list;
    std::vector<boost::shared_ptr<DirectoryList::Entry>> entries;
    for (const auto& [name, isDirectory] : {std::pair<std::string, bool>{"Alarms", true},
                                            {std::string(kNonAscii) + " " + kEscapes + ".txt", false},
                                            {"", false}}) {
        entries.push_back(boost::make_shared<DirectoryList::Entry>(wsName("file")));
        entries.back()->setText(name);
        entries.back()->setIsDirectory(isDirectory);
    }
    list.setFiles(entries);
    expectGolden("DirectoryList.reply.xml", single(list));

    FileNames names;
    names.setFiles({fileName("Alarms"), fileName(std::string(kNonAscii) + " " + kEscapes), fileName("")});
    expectGolden("FileNames.reply.xml", single(names));

    FSStats stats;
    stats.setAvailableBlocks(123456);
    stats.setBlockCount(2147483647);
    stats.setBlockSize(4096);
    stats.setFreeBlocks(-1);
    expectGolden("FSStats.reply.xml", single(stats));

    EnvironmentInfo environment;
    environment.setDataDirectory("/data");
    environment.setDownloadCacheDirectory("/cache");
    environment.setExternalStorageDirectory("/sdcard");
    environment.setStorageState("mounted");
    environment.setRootDirectory("");
    environment.setVolumes(
        {volume<Volume>(AbsoluteXmlName::Null, "Internal storage", "/sdcard", kBeyond32Bits, "vol-1"),
         volume<Volume>(AbsoluteXmlName::Null, std::string(kNonAscii) + " & <SD>", "/sdcard2", 31914983424LL, "")});
    expectGolden("EnvironmentInfo.reply.xml", single(environment));

    const auto internal = volume<VolumeEx>(wsName("item"), "Internal storage", "/sdcard", kBeyond32Bits, "vol-1");
    internal->setMounted(true);
    const auto card = volume<VolumeEx>(wsName("item"), std::string(kNonAscii) + " & <SD>", "/sdcard2", 0, "");
    card->setMounted(false);
    expectGolden("VolumeInfoExs.reply.xml", listing<VolumeEx>("VolumeInfoExs", {internal, card}));
}

TEST(GoldenFilesMediaPlatform, thePhoneWritesItsMediaRecordsByteForByte)
{
    const auto picture = boost::make_shared<MediaFile>(wsName("item"));
    picture->set_id(kBeyond32Bits);
    picture->setMedia_type(1);
    picture->setParent(kBeyond32Bits + 1);
    picture->setDate_added(1400000000);
    picture->setDate_modified(1400000360);
    picture->set_display_name(std::string(kNonAscii) + " <1> & 2.jpg");
    picture->setMime_type("image/jpeg");
    picture->set_size(2097152);
    picture->setTitle("");
    picture->set_data(std::string("/sdcard/DCIM/") + kNonAscii + " <1> & 2.jpg");
    const auto video = boost::make_shared<MediaFile>(wsName("item"));
    video->set_id(7);
    video->setMedia_type(3);
    video->set_data("/sdcard/DCIM/clip.mp4");
    expectGolden("MediaFiles.reply.xml", listing<MediaFile>("MediaFiles", {picture, video}));

    const auto rock = boost::make_shared<Playlist>(wsName("item"));
    rock->setId(kBeyond32Bits);
    rock->setLastModifiedTime(1400000360);
    rock->setCreationTime(1400000000);
    rock->setPlaylistName(std::string("Rock & Roll <live> ") + kNonAscii);
    rock->setData("/sdcard/Playlists/Rock.m3u");
    const auto unnamed = boost::make_shared<Playlist>(wsName("item"));
    unnamed->setId(2);
    unnamed->setPlaylistName("");
    expectGolden("Playlists.reply.xml", listing<Playlist>("Playlists", {rock, unnamed}));

    const auto audio = boost::make_shared<Audio>(wsName("item"));
    audio->setId(kBeyond32Bits);
    audio->setAlbum(kEscapes);
    audio->setAlbumArt("");
    audio->setAlbumId(kBeyond32Bits + 2);
    audio->setAlbumKey("tom jerry");
    audio->setArtist(kNonAscii);
    audio->setArtistId(-3);
    audio->setArtistKey("cafe");
    audio->setBookMark("0");
    audio->setComposer("J. S. Bach");
    audio->setDuration(215000);
    audio->setIsAlarm(0);
    audio->setIsMusic(1);
    audio->setIsNotification(0);
    audio->setIsPodcast(0);
    audio->setIsRingtone(1);
    audio->setTitleKey("song");
    audio->setTrack("3");
    audio->setYear("1999");
    audio->setData("/sdcard/Music/song.mp3");
    audio->setCreatedDate(1400000000);
    audio->setModifiedDate(1400000360);
    audio->setDisplayName("song.mp3");
    audio->setMimeType("audio/mpeg");
    audio->setSize(4194304);
    audio->setTitle("Song");
    audio->setPlayOrder(1);
    expectGolden("Audios.reply.xml", listing<Audio>("Audios", {audio}));

    const auto scanned = boost::make_shared<MediaFileInfo>(wsName("mediaFileInfo"));
    scanned->setId(kBeyond32Bits);
    scanned->setMimeType("image/jpeg");
    const auto missed = boost::make_shared<MediaFileInfo>(wsName("mediaFileInfo"));
    missed->setId(-1);
    expectGolden("mediaFileInfos.reply.xml", listing<MediaFileInfo>("mediaFileInfos", {scanned, missed}));

    SimpleRootObject<long long> changed(wsName("playlistLMT"));
    changed.setValue(kBeyond32Bits);
    expectGolden("playlistLMT.reply.xml", single(changed));
    SimpleRootObject<signed char> ready(wsName("UpdateM3UReady"));
    ready.setValue(1);
    expectGolden("UpdateM3UReady.reply.xml", single(ready));
}

TEST(GoldenFilesMediaPlatform, thePhoneWritesItsPlatformRecordsByteForByte)
{
    PlatformInfo platform;
    platform.setBuildBOARD("msm8974");
    platform.setBuildBRAND("Zelto");
    platform.setBuildDEVICE("zx1");
    platform.setBuildDISPLAY("ZX1 & <beta>");
    platform.setBuildFINGERPRINT("zelto/zx1/zx1:4.4/KOT49H/1:user/release-keys");
    platform.setBuildHOST("build-7");
    platform.setBuildID("KOT49H");
    platform.setBuildMODEL(kNonAscii);
    platform.setBuildPRODUCT("zx1");
    platform.setBuildTAGS("");
    platform.setBuildTYPE("user");
    platform.setBuildUSER("builder");
    platform.setBuildTIME("1400000000000");
    platform.setBuildVERSION_INCREMENTAL("1");
    platform.setBuildVERSION_RELEASE("4.4.2");
    platform.setBuildVERSION_SDK("19");
    expectGolden("PSPlatformInfo.reply.xml", single(platform));

    ApkInfo apk;
    apk.setAndroidVersion("1.9.0.4");
    apk.setAndroidVersionCode(19004);
    apk.setAndroidPackage("com.pavex.tervane");
    expectGolden("PSApkInfo.reply.xml", single(apk));

    ZeltoPlatformInfo zelto;
    zelto.setVeldraVersion("5.5");
    zelto.setSoftwareNumber("1.2 <beta> & rc");
    zelto.setPhoneNumber("");
    expectGolden("ZeltoPlatformInfo.reply.xml", single(zelto));

    RootDeviceInfo root;
    root.setUuid("356938035643809");
    root.setFriendlyName(kNonAscii);
    root.setManufacturer("Zelto & Co");
    root.setModelName("ZX1");
    root.setModelDescription("zx1");
    root.setModelNumber("ZX1 <beta>/4.4.2");
    root.setSerialNumber("SN0001");
    root.setIconUrl("");
    root.setProduct("zx1");
    root.setBrand("Zelto");
    root.setDisplay("1080x1920");
    root.setSdcard_syncid("sync-1");
    root.setLargeImageUrl("http://example.com/large.png?a=1&b=2");
    root.setSmallImageUrl("http://example.com/small.png");
    root.setFeatures(kBeyond32Bits);
    root.setZeltoVeldraVersion("5.5");
    expectGolden("RootDeviceInfo.reply.xml", single(root));

    ZeltoCheckIn checkIn;
    checkIn.setTimeZone("GMT+01:00");
    checkIn.setTimeZoneID("Europe/Z\xc3\xbcrich");
    checkIn.setModel_number("ZX1");
    checkIn.setIMEI("356938035643809");
    checkIn.setLocale("de_CH");
    checkIn.setSID("");
    checkIn.setCheckIn_mmc_mnc("22801");
    checkIn.setCheckIn_mid("ZX1000");
    checkIn.setCheckIn_cid("ZELTO001");
    checkIn.setCheckIn_client_version("1.9.0.4");
    checkIn.setCheckIn_build_product("zx1");
    checkIn.setCheckIn_build_firmware_version("1.2 <beta> & rc");
    checkIn.setCheckIn_build_radio("M8974");
    checkIn.setCheckIn_build_bootloader("1.0");
    checkIn.setCheckIn_build_type("user");
    checkIn.setCheckIn_build_serialno("SN0001");
    checkIn.setMFlag("0");
    checkIn.setAaReport("1");
    checkIn.setBuildType("release");
    checkIn.setApHRAddr("");
    checkIn.setSoldArea("china");
    checkIn.setCEVersion("2.0");
    checkIn.setRadioVersion("M8974-1");
    checkIn.setNetworkEnvironment("LTE");
    checkIn.setOperatorName("Swisscom");
    checkIn.setDeviceLanguage("de");
    expectGolden("ZeltoCheckIn.reply.xml", single(checkIn));

    DeviceStatus status;
    status.setSdCardMounted(true);
    status.setUuid("356938035643809");
    expectGolden("DeviceStatus.reply.xml", single(status));

    BatteryStatus battery;
    battery.setLevel("85%");
    battery.setStatus("2");
    battery.setPlugType("");
    battery.setAge(kBeyond32Bits);
    expectGolden("BatteryStatus.reply.xml", single(battery));

    SimpleRootObject<std::string> property(AbsoluteXmlName("", "PSSystemProperty"));
    property.setValue(std::string("mounted & <ro> ") + kNonAscii);
    expectGolden("PSSystemProperty.reply.xml", single(property));
    SimpleRootObject<bool> connected(wsName("ConnectedByResult"));
    connected.setValue(true);
    expectGolden("ConnectedByResult.reply.xml", single(connected));
    SimpleRootObject<bool> ringtone(wsName("setFileToCurrentDefaultRingtoneResult"));
    ringtone.setValue(true);
    expectGolden("setFileToCurrentDefaultRingtoneResult.reply.xml", single(ringtone));
}

// What the desktop writes back of a reply: its own file where its child order
// is not the phone's, else the reply with the root's type attribute added.
std::string desktopRewrite(const std::string& reply, const char* desktopFile, const char* rootType)
{
    if (desktopFile)
        return fixture(desktopFile);
    std::string document = fixture(reply);
    const std::size_t rootEnd = document.find('>', document.find("?>") + 2);
    const std::size_t insertAt = document[rootEnd - 1] == '/' ? rootEnd - 1 : rootEnd;
    return document.insert(insertAt, std::string(" xsi:type=\"") + rootType + '"');
}

template <class T>
std::string readAndWriteSingle(const std::string& document, const std::string&)
{
    const auto parsed = parseBody<T>(document, "", "", 7);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.objects.size(), 1u);
    return parsed.objects.empty() ? std::string() : single(*parsed.objects.front());
}

template <class T>
std::string readAndWriteListing(const std::string& document, const std::string& collection)
{
    const auto parsed = parseBody<T>(document, orbilo::WebServiceNamespaceURN, collection, 7);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return listing<T>(collection, parsed.objects);
}

TEST(GoldenFilesMediaPlatform, theDesktopsRewriteOfEachReplyComesBackAsTheOriginal)
{
    const struct {
        const char* reply;
        const char* desktopFile; // null: the reply with the root's type added
        const char* rootType;
        const char* collection;
        std::string (*readAndWrite)(const std::string&, const std::string&);
    } cases[] = {
        {"File.reply.xml", "File.desktop.xml", "File", "", &readAndWriteSingle<File>},
        {"FileNames.reply.xml", "FileNames.desktop.xml", "FileNames", "", &readAndWriteSingle<FileNames>},
        {"FSStats.reply.xml", nullptr, "FSStats", "", &readAndWriteSingle<FSStats>},
        {"EnvironmentInfo.reply.xml", "EnvironmentInfo.desktop.xml", "EnvironmentInfo", "",
         &readAndWriteSingle<EnvironmentInfo>},
        {"VolumeInfoExs.reply.xml", "VolumeInfoExs.desktop.xml", "", "VolumeInfoExs",
         &readAndWriteListing<VolumeEx>},
        {"MediaFiles.reply.xml", "MediaFiles.desktop.xml", "", "MediaFiles", &readAndWriteListing<MediaFile>},
        {"Playlists.reply.xml", "Playlists.desktop.xml", "", "Playlists", &readAndWriteListing<Playlist>},
        {"Audios.reply.xml", "Audios.desktop.xml", "", "Audios", &readAndWriteListing<Audio>},
        {"mediaFileInfos.reply.xml", nullptr, "CollectionOfMSMediaFileInfo", "mediaFileInfos",
         &readAndWriteListing<MediaFileInfo>},
        {"playlistLMT.reply.xml", nullptr, "playlistLMT", "", &readAndWriteSingle<SimpleRootObject<long long>>},
        {"UpdateM3UReady.reply.xml", nullptr, "UpdateM3UReady", "", &readAndWriteSingle<SimpleRootObject<signed char>>},
        {"PSPlatformInfo.reply.xml", "PSPlatformInfo.desktop.xml", "", "", &readAndWriteSingle<PlatformInfo>},
        {"PSApkInfo.reply.xml", "PSApkInfo.desktop.xml", "", "", &readAndWriteSingle<ApkInfo>},
        {"ZeltoPlatformInfo.reply.xml", "ZeltoPlatformInfo.desktop.xml", "", "",
         &readAndWriteSingle<ZeltoPlatformInfo>},
        {"RootDeviceInfo.reply.xml", "RootDeviceInfo.desktop.xml", "", "", &readAndWriteSingle<RootDeviceInfo>},
        {"ZeltoCheckIn.reply.xml", "ZeltoCheckIn.desktop.xml", "", "", &readAndWriteSingle<ZeltoCheckIn>},
        {"DeviceStatus.reply.xml", nullptr, "DeviceStatus", "", &readAndWriteSingle<DeviceStatus>},
        {"BatteryStatus.reply.xml", "BatteryStatus.desktop.xml", "", "", &readAndWriteSingle<BatteryStatus>},
        {"PSSystemProperty.reply.xml", nullptr, "PSSystemProperty", "",
         &readAndWriteSingle<SimpleRootObject<std::string>>},
        {"ConnectedByResult.reply.xml", nullptr, "ConnectedByResult", "", &readAndWriteSingle<SimpleRootObject<bool>>},
        {"setFileToCurrentDefaultRingtoneResult.reply.xml", nullptr, "setFileToCurrentDefaultRingtoneResult", "",
         &readAndWriteSingle<SimpleRootObject<bool>>},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reply);
        const std::string original = fixture(entry.reply);
        EXPECT_EQ(entry.readAndWrite(desktopRewrite(entry.reply, entry.desktopFile, entry.rootType), entry.collection),
                  original);
    }

    // The folder flag of a listing entry is read by the desktop and never
    // written back: the phone's second writing lacks exactly those attributes.
    std::string withoutFlags = fixture("DirectoryList.reply.xml");
    for (const char* flag : {" isDirectory=\"true\"", " isDirectory=\"false\""}) {
        for (std::size_t at = withoutFlags.find(flag); at != std::string::npos; at = withoutFlags.find(flag))
            withoutFlags.erase(at, std::string(flag).size());
    }
    EXPECT_EQ(readAndWriteSingle<DirectoryList>(fixture("DirectoryList.desktop.xml"), ""), withoutFlags);
}

template <class T, class Value>
Value member(const T& record, const std::string& name)
{
    Value value{};
    EXPECT_TRUE(record.getTyped(AbsoluteXmlName(record.getNameSpace(), name), value)) << name;
    return value;
}

template <class T>
bool has(const T& record, const std::string& name)
{
    return record.getValue(AbsoluteXmlName(record.getNameSpace(), name)) != nullptr;
}

std::vector<std::string> strings(const std::vector<boost::shared_ptr<MSQueryStringType>>& items)
{
    std::vector<std::string> values;
    for (const auto& item : items) {
        std::string value = "(none)";
        item->getStringValue(value);
        values.push_back(value);
    }
    return values;
}

TEST(GoldenFilesMediaPlatform, thePhoneReadsTheDesktopsRequestBodies)
{
    const auto names = parseBody<FilenameInfo>(fixture("mediafilenames.request.xml"), orbilo::WebServiceNamespaceURN,
                                               "mediafilenames", 5);
    ASSERT_TRUE(names.ok) << names.error;
    ASSERT_EQ(names.objects.size(), 2u);
    EXPECT_EQ((member<FilenameInfo, std::string>(*names.objects[0], "filename")),
              std::string("/sdcard/DCIM/") + kNonAscii + " & <1>.jpg");
    EXPECT_EQ((member<FilenameInfo, std::string>(*names.objects[1], "filename")), "");

    const auto queries = parseBody<MSQueryParameters>(fixture("MSQueryParameters.request.xml"), "", "", 5);
    ASSERT_TRUE(queries.ok) << queries.error;
    ASSERT_EQ(queries.objects.size(), 1u);
    const MSQueryParameters& query = *queries.objects[0];
    std::vector<boost::shared_ptr<MSQueryStringType>> items;
    query.getColumns(items);
    EXPECT_EQ(strings(items), (std::vector<std::string>{"_id", "_data"}));
    query.getSelectionArgs(items);
    EXPECT_EQ(strings(items), (std::vector<std::string>{"1 & <2>", ""}));
    EXPECT_EQ((member<MSQueryParameters, std::string>(query, "selection")),
              "(media_type=? or media_type=?) and v_folder='" + std::string(kNonAscii) + "'");
    EXPECT_EQ((member<MSQueryParameters, std::string>(query, "orderBy")), "date_added DESC");
    EXPECT_EQ((member<MSQueryParameters, int>(query, "offset")), 200);
    EXPECT_EQ((member<MSQueryParameters, int>(query, "limit")), 100);

    const auto playlists =
        parseBody<Playlist>(fixture("Playlists.request.xml"), orbilo::WebServiceNamespaceURN, "Playlists", 5);
    ASSERT_TRUE(playlists.ok) << playlists.error;
    ASSERT_EQ(playlists.objects.size(), 2u);
    EXPECT_FALSE(has(*playlists.objects[0], "id"));
    EXPECT_EQ((member<Playlist, long long>(*playlists.objects[0], "creationTime")), kBeyond32Bits);
    EXPECT_EQ((member<Playlist, long long>(*playlists.objects[0], "lastModifiedTime")), kBeyond32Bits + 1);
    EXPECT_EQ((member<Playlist, std::string>(*playlists.objects[0], "name")),
              std::string(kNonAscii) + " & <Chill>");
    EXPECT_EQ((member<Playlist, std::string>(*playlists.objects[0], "data")), "/sdcard/Playlists/Chill.m3u");
    EXPECT_EQ((member<Playlist, std::string>(*playlists.objects[1], "name")), "");
    EXPECT_FALSE(has(*playlists.objects[1], "data"));

    const auto files = parseBody<MediaFile>(fixture("MSMediaFile.request.xml"), "", "", 5);
    ASSERT_TRUE(files.ok) << files.error;
    ASSERT_EQ(files.objects.size(), 1u);
    const MediaFile& file = *files.objects[0];
    EXPECT_FALSE(has(file, "_id"));
    EXPECT_EQ((member<MediaFile, std::string>(file, "_data")), std::string("/sdcard/DCIM/") + kNonAscii + " & <1>.jpg");
    EXPECT_EQ((member<MediaFile, std::string>(file, "_display_name")), std::string(kNonAscii) + " & <1>.jpg");
    EXPECT_EQ((member<MediaFile, long long>(file, "_size")), kBeyond32Bits);
    EXPECT_EQ((member<MediaFile, long long>(file, "date_added")), 1400000000);
    EXPECT_EQ((member<MediaFile, long long>(file, "date_modified")), 1400000360);
    EXPECT_EQ((member<MediaFile, int>(file, "media_type")), 1);
    EXPECT_EQ((member<MediaFile, std::string>(file, "mime_type")), "image/jpeg");
    EXPECT_EQ((member<MediaFile, long long>(file, "parent")), -1);
    EXPECT_EQ((member<MediaFile, std::string>(file, "title")), "");
}

} // namespace
