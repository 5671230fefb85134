// The media service's handlers over in-memory channels, on a temporary
// phone root with a media store filled through the content resolver.
#include "FakeChannels.h"

#include "services/MediaService.h"

#include <zuza/content/AudioStore.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/FileStore.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace tervane_test {
namespace {

using com_pavex_ruv::MediaService;
using zuza::content::AudioStore;
using zuza::content::FileStore;

const std::string kNamespace = "urn:pavex:ruv:webservices";

std::string stringItems(const std::vector<std::string>& values)
{
    std::string items;
    for (const std::string& value : values)
        items += "<MSQueryStringType><stringValue>" + value + "</stringValue></MSQueryStringType>";
    return items;
}

std::vector<long long> idsIn(const std::string& body)
{
    std::vector<long long> ids;
    for (size_t at = body.find("<_id>"); at != std::string::npos; at = body.find("<_id>", at + 1))
        ids.push_back(std::stoll(body.substr(at + 5)));
    return ids;
}

class MediaServiceHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(phone.opened);
        zuza::core::ContentResolver resolver;
        std::filesystem::create_directories(phone.sdcard("m"));
        for (int i = 1; i <= 30; ++i) {
            zuza::content::ContentValues values;
            const std::string path = "/sdcard/m/" + std::to_string(i) + ".mp3";
            values.addValue("_data", zuza::base::String(path));
            values.addValue("title", zuza::base::String("t" + std::to_string(i)));
            values.addValue("mime_type", zuza::base::String("audio/mpeg"));
            values.addValue("media_type", 2);
            ASSERT_EQ(i, zuza::content::ContentUris::parseId(resolver.insert(FileStore::FILE_URI(1), values)));
            std::ofstream(phone.sdcard("m/" + std::to_string(i) + ".mp3")) << "x";
        }
    }

    FakeResponse call(const std::string& method, const std::string& target, const std::string& body = "")
    {
        FakeRequest request(method, target, body.empty() ? std::vector<std::string>{} : std::vector<std::string>{body});
        FakeResponse response;
        const std::string route = target.substr(0, target.find('?'));
        service.onServiceRequest(route.substr(route.rfind('/') + 1), request, response);
        return response;
    }

    std::vector<long long> query(const std::string& inner, const std::string& element = "MSQueryParameters")
    {
        const FakeResponse response = call(
            "POST", "/MediaService/queryMediaFiles",
            "<" + element + " xmlns=\"" + kNamespace + "\">" + inner + "</" + element + ">");
        EXPECT_EQ(200, response.status()) << inner;
        lastBody = response.body;
        return idsIn(response.body);
    }

    TemporaryPhoneRoot phone;
    MediaService service{boost::make_shared<zuza::core::Context>()};
    std::string lastBody;
};

TEST_F(MediaServiceHandlers, queriesPageSortAndBindTheirArguments)
{
    std::vector<long long> page = query("<limit>10</limit><offset>20</offset>");
    ASSERT_EQ(10u, page.size());
    EXPECT_EQ(21, page.front());
    EXPECT_EQ(30, page.back());

    page = query("<orderBy>_id DESC</orderBy><offset>5</offset>");
    ASSERT_EQ(25u, page.size());
    EXPECT_EQ(25, page.front());

    EXPECT_EQ(30u, query("<orderBy>title</orderBy><limit>0</limit><offset>-3</offset>").size());
    EXPECT_EQ(std::vector<long long>{7},
              query("<selection>title = ?</selection><selectionArgs>" + stringItems({"t7"}) + "</selectionArgs>"));
    // Any document element is read as the query.
    EXPECT_EQ(30u, query("", "Whatever").size());

    query("<columns>" + stringItems({"_id", "title"}) + "</columns><limit>1</limit>");
    EXPECT_NE(std::string::npos, lastBody.find("<item xsi:type=\"MSMediaFile\"><_id>1</_id><title>t1</title></item>"))
        << lastBody;
}

TEST_F(MediaServiceHandlers, queriesCannotBecomeOtherSql)
{
    const std::string refused[] = {
        "<selection>1); DROP TABLE files; --</selection>",
        "<selection>_id IN (SELECT audio_id FROM audio_playlists_map)</selection>",
        "<selection>_id > 0) OR (1</selection>",
        "<selection>_id IN (SELECT name FROM sqlite_master)</selection>",
        "<columns>" + stringItems({"sqlite_version()"}) + "</columns>",
        "<orderBy>(SELECT 1)</orderBy>",
        "<orderBy>_id; DELETE FROM files</orderBy>",
        "<selection>title = ?</selection><selectionArgs>" + stringItems({"a", "b"}) + "</selectionArgs>",
    };
    for (const std::string& inner : refused)
        EXPECT_TRUE(query(inner).empty()) << inner;
    EXPECT_EQ(30u, query("").size());

    EXPECT_EQ(400, call("GET", "/MediaService/queryMediaFiles").status());
    const FakeResponse broken = call("POST", "/MediaService/queryMediaFiles", "<MSQueryParameters");
    EXPECT_EQ("the query parameter is invalid", broken.body);
}

TEST_F(MediaServiceHandlers, playlistRequestsCheckTheirArguments)
{
    struct Case {
        const char* method;
        const char* target;
        const char* body;
        int status;
        const char* text;
    };
    const std::string empty = "<Playlists xmlns=\"" + kNamespace + "\"/>";
    const Case cases[] = {
        {"GET", "/MediaService/addPlaylists", "", 400, "the request must be POST"},
        {"POST", "/MediaService/addPlaylists", empty.c_str(), 400,
         "no playlist needs to be added, or the request is invalid"},
        {"POST", "/MediaService/deletePlaylist?playlistId=-1", "", 400, "invalid playlistId"},
        {"POST", "/MediaService/deletePlaylist?playlistId=0", "", 200, ""},
        {"GET", "/MediaService/getAudios?playlistId=x", "", 400, "invalid parameter playlistId"},
        {"GET", "/MediaService/updatePlaylist?playlistId=99", "", 400, "invalid playlistId or playlistName"},
        {"GET", "/MediaService/updatePlaylist?playlistId=99&playlistName=", "", 200, "0"},
        {"POST", "/MediaService/addAudioToPlaylist?audioId=1", "", 400, "invalid playlistId or audioId"},
        {"GET", "/MediaService/removeAudioFromPlaylist?audioId=1&playlistId=5", "", 200, "0"},
    };
    for (const Case& c : cases) {
        const FakeResponse response = call(c.method, c.target, c.body);
        EXPECT_EQ(c.status, response.status()) << c.target;
        EXPECT_EQ(c.text, response.body) << c.target;
    }
    EXPECT_NE(std::string::npos, call("GET", "/MediaService/getPlaylists").body.find("<Playlists"));
}

TEST_F(MediaServiceHandlers, removingAudioDeletesTheFileOnlyOnAnExplicitYes)
{
    zuza::core::ContentResolver resolver;
    zuza::content::ContentValues playlist;
    playlist.addValue(AudioStore::PLAYLISTS_NAME(), zuza::base::String("p"));
    const long long playlistId =
        zuza::content::ContentUris::parseId(resolver.insert(AudioStore::PLAYLIST_URI(1), playlist));
    for (const char* audio : {"3", "4"}) {
        EXPECT_EQ(200, call("POST", std::string("/MediaService/addAudioToPlaylist?playlistId=")
                                        + std::to_string(playlistId) + "&audioId=" + audio)
                           .status());
    }
    const std::string base = "/MediaService/removeAudioFromPlaylist?playlistId=" + std::to_string(playlistId);
    EXPECT_NE("0", call("GET", base + "&audioId=3&deleting=FALSE").body);
    EXPECT_TRUE(std::filesystem::exists(phone.sdcard("m/3.mp3")));
    EXPECT_NE("0", call("GET", base + "&audioId=4&deleting=TRUE").body);
    EXPECT_FALSE(std::filesystem::exists(phone.sdcard("m/4.mp3")));
}

TEST_F(MediaServiceHandlers, scanAnswersEveryBodyRecord)
{
    const FakeResponse none =
        call("POST", "/MediaService/scanMediaFiles", "<mediafilenames xmlns=\"" + kNamespace + "\"/>");
    EXPECT_EQ(std::vector<int>{200}, none.statuses);
    EXPECT_EQ(std::string::npos, none.body.find("<mediaFileInfo "));

    const std::string twice = "<mediafilenames xmlns=\"" + kNamespace
                              + "\"><a><filename>/sdcard/m/1.mp3</filename></a><b><filename>/sdcard/m/1.mp3"
                                "</filename></b><c/></mediafilenames>";
    const FakeResponse scanned = call("POST", "/MediaService/scanMediaFiles", twice);
    ASSERT_EQ((std::vector<int>{100, 200}), scanned.statuses);
    const std::string item = "<mediaFileInfo xsi:type=\"MSMediaFileInfo\"><id>1</id><mimeType>audio/mpeg</mimeType>"
                             "</mediaFileInfo>";
    const size_t first = scanned.body.find(item);
    ASSERT_NE(std::string::npos, first) << scanned.body;
    EXPECT_NE(std::string::npos, scanned.body.find(item, first + 1));
    EXPECT_NE(std::string::npos, scanned.body.find("<id>-1</id></mediaFileInfo>"));
    EXPECT_EQ("the request must be POST", call("GET", "/MediaService/scanMediaFiles").body);
}

} // namespace
} // namespace tervane_test
