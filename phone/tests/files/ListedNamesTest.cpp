// File names in the form listings give them: every name as its exact bytes,
// in text XML can carry and a client can send back. Names that are plain
// text stay as they are; each byte XML cannot carry is the noncharacter
// U+FDD0 and two hexadecimal digits. Through tervane-host, over its socket
// and through its bridge, every listed name names its own file again.
#include "HostProcess.h"
#include "TestSupport.h"
#include "services/ListedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tervane_test {
namespace {

using com_pavex_ruv::ListedName;

// U+FDD0 in UTF-8.
const std::string kEscape = "\xef\xb7\x90";

struct NameCase {
    const char* label;
    std::string bytes;
    std::string listed;
};

const std::vector<NameCase>& nameCases()
{
    static const std::vector<NameCase> cases = {
        {"plain", "plain.txt", "plain.txt"},
        {"accentsPercentEuro", "caf\xc3\xa9 100% \xe2\x82\xac.txt", "caf\xc3\xa9 100% \xe2\x82\xac.txt"},
        {"xmlSpecials", "amp&<quote\">'.txt", "amp&<quote\">'.txt"},
        {"tabLineFeedReturn", "tab\tline\nreturn\r.txt", "tab\tline\nreturn\r.txt"},
        {"controlByte", "a\x01" "b.txt", "a" + kEscape + "01b.txt"},
        {"notUtf8", "latin\xe9.txt", "latin" + kEscape + "E9.txt"},
        {"truncatedSequence", "cut\xe2\x82.txt", "cut" + kEscape + "E2" + kEscape + "82.txt"},
        {"nonCharacterFFFF", "end\xef\xbf\xbf.txt", "end" + kEscape + "EF" + kEscape + "BF" + kEscape + "BF.txt"},
        {"escapeInTheName", "mark" + kEscape + "01.txt", "mark" + kEscape + "EF" + kEscape + "B7" + kEscape + "9001.txt"},
    };
    return cases;
}

TEST(ListedName, everyNameGoesOutAndComesBackAsItsBytes)
{
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ListedName::fromBytes(c.bytes), c.listed);
        EXPECT_EQ(ListedName::toBytes(c.listed), c.bytes);
    }
    // A name typed by hand with an escape that is none stays as it is.
    EXPECT_EQ(ListedName::toBytes("x" + kEscape + "G1"), "x" + kEscape + "G1");
    EXPECT_EQ(ListedName::toBytes("x" + kEscape), "x" + kEscape);
    EXPECT_EQ(ListedName::toBytes("/sdcard/" + kEscape + "e9/" + kEscape + "01"), "/sdcard/\xe9/\x01");
}

// The path as the desktop sends it in a query: every byte but the
// unreserved ones percent-encoded.
std::string percentEncoded(const std::string& text)
{
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded.push_back(char(c));
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// The texts of a listing's elements (and attributes) of that name, with the
// references the serializer writes resolved.
std::string resolved(const std::string& text)
{
    static const std::pair<const char*, const char*> references[] = {
        {"&quot;", "\""}, {"&amp;", "&"}, {"&apos;", "'"}, {"&lt;", "<"},
        {"&gt;", ">"},    {"&#13;", "\r"}, {"&#9;", "\t"}, {"&#10;", "\n"},
    };
    std::string out;
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [written, meant] : references) {
            if (text.compare(at, std::strlen(written), written) == 0) {
                out += meant;
                at += std::strlen(written);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.push_back(text[at++]);
    }
    return out;
}

std::vector<std::string> elementTexts(const std::string& document, const std::string& element)
{
    std::vector<std::string> texts;
    const std::string open = "<" + element;
    for (size_t at = document.find(open); at != std::string::npos; at = document.find(open, at + 1)) {
        const char after = document[at + open.size()];
        if (after != '>' && after != ' ')
            continue;
        const size_t start = document.find('>', at);
        const size_t end = document.find("</" + element + ">", start);
        if (start == std::string::npos || end == std::string::npos)
            break;
        texts.push_back(resolved(document.substr(start + 1, end - start - 1)));
    }
    return texts;
}

std::vector<std::string> nameAttributes(const std::string& document)
{
    std::vector<std::string> names;
    for (size_t at = document.find(" name=\""); at != std::string::npos; at = document.find(" name=\"", at + 1)) {
        const size_t end = document.find('"', at + 7);
        names.push_back(resolved(document.substr(at + 7, end - at - 7)));
    }
    return names;
}

class ListedNamesHost : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start());
        std::filesystem::create_directories(folder());
    }

    std::string folder() const { return host.phoneRoot() + "/storage/emulated/0/names"; }

    HttpReply get(bool bridged, const std::string& method, const std::string& query)
    {
        const auto client = bridged ? std::make_unique<RawClient>(host.bridgePort())
                                    : std::make_unique<RawClient>(host.socketName());
        client->send("GET /FileService/" + method + "?" + query + " HTTP/1.1\r\n\r\n");
        const std::optional<HttpReply> reply = client->readReply();
        return reply ? *reply : HttpReply{};
    }

    HostProcess host{{"--tcp", "127.0.0.1:0"}};
};

TEST_F(ListedNamesHost, everyListedNameNamesItsOwnFileAgain)
{
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        // "ab.txt" beside "a\x01b.txt": once a listing dropped the control
        // byte, both went by this name.
        std::map<std::string, std::string> contentByListed = {{"ab.txt", "other"}};
        { std::ofstream(folder() + "/ab.txt") << "other"; }
        for (const NameCase& c : nameCases()) {
            std::ofstream(folder() + "/" + c.bytes) << c.label;
            contentByListed[c.listed] = c.label;
        }

        const HttpReply files = get(bridged, "listFiles", "path=/sdcard/names");
        ASSERT_EQ(files.status, 200);
        const std::vector<std::string> listed = elementTexts(files.body, "file");
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), contentByListed.size()) << files.body;
        for (const auto& [name, content] : contentByListed)
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;

        const HttpReply directory = get(bridged, "listDirectory", "path=/sdcard/names");
        const std::vector<std::string> entries = elementTexts(directory.body, "file");
        EXPECT_EQ(std::multiset<std::string>(entries.begin(), entries.end()),
                  std::multiset<std::string>(listed.begin(), listed.end()));
        // In an attribute too (browseByPath's records), line ends and tabs
        // included.
        const HttpReply browsed = get(bridged, "browseByPath", "path=/sdcard/names");
        std::vector<std::string> attributes = nameAttributes(browsed.body);
        std::erase(attributes, "names");
        std::erase(attributes, "sdcard");
        EXPECT_EQ(std::multiset<std::string>(attributes.begin(), attributes.end()),
                  std::multiset<std::string>(listed.begin(), listed.end()));

        for (const auto& [name, content] : contentByListed) {
            SCOPED_TRACE(name);
            const std::string path = percentEncoded("/sdcard/names/" + name);
            const HttpReply info = get(bridged, "getFileInfo", "path=" + path);
            EXPECT_NE(info.body.find("<isExists>true</isExists>"), std::string::npos) << info.body;
            EXPECT_EQ(nameAttributes(info.body), std::vector<std::string>{name});
            EXPECT_EQ(get(bridged, "read", "path=" + path).body, content);
            EXPECT_EQ(get(bridged, "delete", "path=" + path).status, 200);
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder())) << "every file went by its listed name";
        // A rename to a listed form makes the bytes it stands for.
        { std::ofstream(folder() + "/plain.txt") << "x"; }
        EXPECT_EQ(get(bridged, "rename",
                      "path=/sdcard/names/plain.txt&dest=" + percentEncoded("/sdcard/names/a" + kEscape + "01b.txt"))
                      .status,
                  200);
        EXPECT_TRUE(std::filesystem::exists(folder() + "/a\x01" "b.txt"));
        std::filesystem::remove(folder() + "/a\x01" "b.txt");
    }
}

} // namespace
} // namespace tervane_test
